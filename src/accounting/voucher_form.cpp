/*
 * Runs the voucher screen: a filtered list on top, the sheet and attachments of one voucher below,
 * and the command panel beside them. The build step creates the controls, and Form_Load then fills
 * them. Grid row r shows list_[r - 1], and shownVoucher_ holds the id of the voucher on the sheet;
 * submitting, voiding and printing find their row through that id, not through the highlighted
 * row. While filling_ is set, the signals of the list and the payment box are ignored. A gathered
 * proposal waits in income_ or transfer_ until it is confirmed.
 */
#include "accounting/voucher_form.h"
#include "common/date_box.h"
#include "accounting/voucher_print_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_export.h"
#include "common/grid_helpers.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "common/wide_grid_print.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The sign before each heading aligns the column (left, centre or right) and the padding sets its
// starting width. The columns are addressed by number elsewhere, so their order must match
// setListRow; the last one, without a heading, holds the voucher id.
const QString kVoucherListFormat = QStringLiteral(
    "序|<凭证编号           |<生成日期   |<摘  要                          |^收款方式  |>借方金额   |>贷方金额   "
    "|<交审日期|^打印|^状态  |<制单人|");
const QString kVoucherAttachmentFormat = QStringLiteral(
    "<序  |<票据簿      |<票据           |<付款人                                  |<开票日期     |>金额           "
    "|>税额        |>收入       ||||");
const QColor kVoidedColour(255, 200, 200);
// Used by the legend label as well as by setListRow, so the two cannot drift apart.
const QColor kTransferColour(255, 255, 128);
const QColor kReceiptNumberColour(240, 240, 200);

QString VoucherDayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A small square of one colour: the chooser's pictures of fee methods, methods without fee
// and the closing entry.
QIcon VoucherChoiceIcon(const QColor& c) {
    QPixmap pm(12, 12);
    // A new pixmap has undefined content, so it is cleared before the square is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(c);
    p.setPen(Qt::darkGray);
    p.drawRect(1, 1, 10, 10);
    return QIcon(pm);
}

QLineEdit* VoucherCell(QWidget* parent, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* e = new QLineEdit(parent);
    // Read-only stops typing, and the missing focus policy keeps the cell out of the tab order:
    // the sheet shows only what code writes into it.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(align);
    return e;
}

void VoucherBusy(bool on) {
    // Override cursors form a stack, so each call with true needs one with false; an unmatched one
    // leaves the wait cursor standing for the whole application.
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

// Widens the shown columns to their texts, never narrows them; the hidden ones stay hidden.
void VoucherWidenColumns(FlexGrid& g, const QWidget* form, int hiddenFrom) {
    GridAutoColWidthAll(g, form);
    // The zero widths are set after the automatic sizing, which could otherwise give a hidden
    // column a width again.
    for (int c = hiddenFrom; c < g.cols(); ++c) g.setColWidth(c, 0);
}

}  // namespace

frm收入凭证::frm收入凭证(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(kIncomeVoucherForm);
    setWindowTitle(QStringLiteral("收入凭证"));
    build();
    // Form_Load writes into the controls that build creates, so it has to come second.
    Form_Load();
}

void frm收入凭证::build() {
    auto* root = new QVBoxLayout(this);

    // The list's filters.
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询条件："), this));
    // ShouDataToGrid1 casts the position of the checked button to VoucherFilter, so the captions,
    // the tips and the enum must keep one order.
    const char* captions[5] = {"默认", "未提交审批", "审批中", "审批通过", "审批未通过"};
    const char* tips[5] = {"显示当月及全部未提交审批或正在审批中的报销单", "显示全部未提交审批的报销单",
                           "显示正在审批中的报销单", "显示您设置的日期范围内的审批通过的报销单",
                           "显示您设置的日期范围中的未审批通过的报销单"};
    auto* filterGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        Option4[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        Option4[i]->setToolTip(QString::fromUtf8(tips[i]));
        filterGroup->addButton(Option4[i], i);
        filters->addWidget(Option4[i]);
    }
    Option4[0]->setChecked(true);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("日期范围"), this));
    for (int i = 0; i < 2; ++i) {
        Text11[i] = new QLineEdit(this);
        Text11[i]->setMaximumWidth(110);
        Command10[i] = new QPushButton(QStringLiteral("▼"), this);
        Command10[i]->setToolTip(QStringLiteral("日历"));
        Command10[i]->setMaximumWidth(28);
        Command10[i]->setAutoDefault(false);
        if (i == 1) filters->addWidget(new QLabel(QStringLiteral("至"), this));
        filters->addWidget(Text11[i]);
        filters->addWidget(Command10[i]);
        // The index is captured by value, because the loop variable no longer exists when the
        // button is pressed.
        connect(Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
    Command7 = new QPushButton(QStringLiteral("刷新"), this);
    filters->addWidget(Command7);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("图例："), this));
    Label1_11 = new QLabel(QStringLiteral("转帐凭证"), this);
    // A label normally paints no background, so without this the legend colour would not show.
    Label1_11->setAutoFillBackground(true);
    QPalette legend = Label1_11->palette();
    legend.setColor(QPalette::Window, kTransferColour);
    Label1_11->setPalette(legend);
    filters->addWidget(Label1_11);
    filters->addStretch(1);
    Command11 = new QPushButton(QStringLiteral("退出"), this);
    filters->addWidget(Command11);
    root->addLayout(filters);

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setSelectionByRow(true);
    root->addWidget(MSFlexGrid1, 1);

    // The sheet area and the command panel.
    auto* bottom = new QHBoxLayout;
    Picture1 = new QFrame(this);
    Picture1->setFrameShape(QFrame::StyledPanel);
    buildSheet(Picture1);
    bottom->addWidget(Picture1, 1);

    auto* frame1 = new QFrame(this);
    frame1->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(frame1);
    auto* modeGroup = new QButtonGroup(this);
    Option1[0] = new QRadioButton(QStringLiteral("收入凭证"), frame1);
    Option1[1] = new QRadioButton(QStringLiteral("转帐凭证"), frame1);
    modeGroup->addButton(Option1[0], 0);
    modeGroup->addButton(Option1[1], 1);
    Option1[0]->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(Option1[0]);
    modes->addWidget(Option1[1]);
    panel->addLayout(modes);
    Picture2 = new QFrame(frame1);
    auto* p2 = new QHBoxLayout(Picture2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->addWidget(new QLabel(QStringLiteral("转帐年月"), Picture2));
    DTPicker2 = new DateBox(Picture2);
    DTPicker2->setDisplayFormat(QStringLiteral("yyyy年MM月"));
    p2->addWidget(DTPicker2);
    panel->addWidget(Picture2);
    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel(QStringLiteral("截止日期"), frame1), 0, 0);
    DTPicker1 = new DateBox(frame1);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setCalendarPopup(true);
    settings->addWidget(DTPicker1, 0, 1);
    settings->addWidget(new QLabel(QStringLiteral("收款方式"), frame1), 1, 0);
    ImageCombo1 = new QComboBox(frame1);
    ImageCombo1->setMinimumContentsLength(10);
    settings->addWidget(ImageCombo1, 1, 1);
    Label1_7 = new QLabel(QStringLiteral("手续费费率"), frame1);
    settings->addWidget(Label1_7, 2, 0);
    // The pattern also accepts an empty text and a lone point, so code reading this box cannot
    // take its text for a number unchecked.
    Text6 = new QLineEdit(QStringLiteral("0"), frame1);
    // Digits and one decimal point; anything else typed is dropped without a message.
    Text6->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), Text6));
    settings->addWidget(Text6, 2, 1);
    panel->addLayout(settings);
    Command2 = new QPushButton(QStringLiteral("获取数据"), frame1);
    Command3 = new QPushButton(QStringLiteral("确定"), frame1);
    Command6 = new QPushButton(QStringLiteral("凭证打印"), frame1);
    Command9 = new QPushButton(QStringLiteral("导出附件"), frame1);
    Command8 = new QPushButton(QStringLiteral("附件打印"), frame1);
    Command4 = new QPushButton(QStringLiteral("提交审核"), frame1);
    Command5 = new QPushButton(QStringLiteral("作废"), frame1);
    for (QPushButton* b : {Command2, Command3, Command6, Command9, Command8, Command4, Command5}) panel->addWidget(b);
    panel->addStretch(1);
    bottom->addWidget(frame1);
    root->addLayout(bottom, 1);

    StatusBar2 = new QStatusBar(this);
    const char* panels[6] = {"部门", "", "岗位", "", "", ""};
    for (int i = 0; i < 6; ++i) {
        Panel[i] = new QLabel(QString::fromUtf8(panels[i]), StatusBar2);
        // Panel 3, the post name, takes the spare width; the others keep the size of their texts.
        StatusBar2->addWidget(Panel[i], i == 3 ? 1 : 0);
    }
    ShowClockIn(Panel[4], QStringLiteral("yyyy-MM-dd"));
    ShowClockIn(Panel[5], QStringLiteral("HH:mm"));
    root->addWidget(StatusBar2);

    // The calendar belongs to no layout, so it floats over the other controls. Command10_Click
    // gives it its size and place before showing it.
    MonthView1 = new QCalendarWidget(this);
    MonthView1->hide();

    for (QPushButton* b : {Command2, Command3, Command4, Command5, Command6, Command7, Command8, Command9, Command11})
        b->setAutoDefault(false);
    connect(Option1[0], &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option1[1], &QRadioButton::clicked, this, [this] { Option1_Click(); });
    // Clearing the box, adding items and resetting the selection can all emit this signal. The
    // guard keeps the handler from running while the box and choices_ are out of step.
    connect(ImageCombo1, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) ImageCombo1_Click();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { close(); });
    // clicked reports the mouse, activated the Enter key or a double click. A double click can
    // arrive through both, which does no harm: the second call writes the same date again.
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate& d) { MonthView1_DateClick(d); });
    connect(MonthView1, &QCalendarWidget::activated, this, [this](const QDate& d) { MonthView1_DateClick(d); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    // Moving through the list with the keyboard shows each voucher as a click does.
    connect(MSFlexGrid1, &FlexGrid::currentCellChanged, this, [this](int row, int) {
        // Row 0 is the heading. The size test comes before the index: with three vouchers, row 4
        // passes on it and list_[3] is never read. Comparing ids avoids loading a voucher again
        // that is already on the sheet, as when a click also moves the current cell.
        if (!filling_ && row >= 1 && (row > int(list_.size()) || list_[size_t(row - 1)].id != shownVoucher_))
            MSFlexGrid1_Click();
    });

    // Each pair starts with the control that ended the pair before, so a control put into the
    // chain needs a link on both sides.
    setTabOrder(Option1[0], Option1[1]);
    setTabOrder(Option1[1], DTPicker2);
    setTabOrder(DTPicker2, DTPicker1);
    setTabOrder(DTPicker1, ImageCombo1);
    setTabOrder(ImageCombo1, Text6);
    setTabOrder(Text6, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command6);
    setTabOrder(Command6, Command9);
    setTabOrder(Command9, Command8);
    setTabOrder(Command8, Command4);
    setTabOrder(Command4, Command5);
    setTabOrder(Command5, MSFlexGrid1);
}

// Lays out the sheet inside the given frame: six header fields, a body of seven entry rows and a
// totals row, the paging buttons with the totals, and the attachment grid to the right.
void frm收入凭证::buildSheet(QFrame* area) {
    auto* outer = new QHBoxLayout(area);
    auto* sheet = new QVBoxLayout;
    auto* header = new QGridLayout;
    const char* fields[6] = {"凭证编号", "生成日期", "收款部门", "收款方式", "交审日期", "附件数量"};
    for (int i = 0; i < 6; ++i) {
        Label5[i] = new QLabel(area);
        Label5[i]->setMinimumWidth(110);
        Label5[i]->setFrameShape(QFrame::Panel);
        Label5[i]->setFrameShadow(QFrame::Sunken);
        // Three fields go on a row, each taking a caption column and a value column: field 4 lands
        // in row 1, with its caption in column 2 and its value in column 3.
        header->addWidget(new QLabel(QString::fromUtf8(fields[i]), area), i / 3, (i % 3) * 2);
        header->addWidget(Label5[i], i / 3, (i % 3) * 2 + 1);
    }
    sheet->addLayout(header);

    auto* body = new QGridLayout;
    body->setSpacing(0);
    const char* heads[6] = {"序", "摘      要", "科目代码", "科目名称", "借方金额", "贷方金额"};
    for (int c = 0; c < 6; ++c) {
        auto* h = new QLabel(QString::fromUtf8(heads[c]), area);
        h->setAlignment(Qt::AlignCenter);
        body->addWidget(h, 0, c);
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Rows 0 to 6 hold voucher lines and row 7 the totals. There Text1 spans the memo, code and
    // name columns, and no Text2 or Text3 cell is created, so code that fills those two must stop
    // before index 7.
    for (int j = 0; j < 8; ++j) {
        auto* n = new QLabel(QString::number(j + 1), area);
        n->setAlignment(Qt::AlignCenter);
        body->addWidget(n, j + 1, 0);
        Text1[j] = VoucherCell(area);
        Text4[j] = VoucherCell(area, right);
        Text5[j] = VoucherCell(area, right);
        if (j < 7) {
            Text2[j] = VoucherCell(area);
            Text3[j] = VoucherCell(area);
            // The memo, the subject's code and its name show whole.
            WidenBoxFor(Text1[j], QStringLiteral("预收明年物业管理费"));
            WidenBoxFor(Text2[j], QStringLiteral("2221010101"));
            WidenBoxFor(Text3[j], QStringLiteral("销项税额（物业服务）"));
            body->addWidget(Text1[j], j + 1, 1);
            body->addWidget(Text2[j], j + 1, 2);
            body->addWidget(Text3[j], j + 1, 3);
        } else {
            Text1[7]->setText(QStringLiteral("合计："));
            body->addWidget(Text1[7], 8, 1, 1, 3);
        }
        body->addWidget(Text4[j], j + 1, 4);
        body->addWidget(Text5[j], j + 1, 5);
    }
    body->setColumnStretch(1, 3);
    body->setColumnStretch(3, 2);
    sheet->addLayout(body);

    auto* footer = new QHBoxLayout;
    const char* pages[4] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(pages[i]), area);
        Command1[i]->setAutoDefault(false);
        Command1[i]->setMaximumWidth(40);
        footer->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Label3 = new QLabel(area);
    footer->addWidget(Label3);
    footer->addStretch(1);
    Label4 = new QLabel(area);
    footer->addWidget(Label4);
    auto* totals = new QVBoxLayout;
    // Index 1 carries the debit total and index 0 the credit total, as printRequest reads them.
    // The debit label is added first and so stands on top.
    Label6[1] = new QLabel(area);
    Label6[0] = new QLabel(area);
    totals->addWidget(Label6[1]);
    totals->addWidget(Label6[0]);
    footer->addLayout(totals);
    sheet->addLayout(footer);
    outer->addLayout(sheet, 3);

    MSFlexGrid3 = new FlexGrid(area);
    MSFlexGrid3->setObjectName(QStringLiteral("MSFlexGrid3"));
    MSFlexGrid3->setSelectionByRow(true);
    outer->addWidget(MSFlexGrid3, 2);
}

void frm收入凭证::Form_Load() {
    Panel[1]->setText(u' ' + gDeptName);
    Panel[3]->setText(u' ' + gPostName);
    VoucherBusy(true);
    const QDate today = Today();
    Text11[0]->setText(VoucherDayText(today));
    Text11[1]->setText(VoucherDayText(today));
    DTPicker1->setDate(today);
    DTPicker2->setDate(today);
    Picture2->hide();
    try {
        收费方式刷新();
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    // The format string defines the columns, so the loop over cols() and the hiding of the last
    // column depend on it having been set.
    MSFlexGrid1->setFormatString(kVoucherListFormat);
    for (int c = 0; c < MSFlexGrid1->cols(); ++c) MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterBottom);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setColWidth(MSFlexGrid1->cols() - 1, 0);
    MSFlexGrid3->setFormatString(kVoucherAttachmentFormat);
    for (int c = 0; c < MSFlexGrid3->cols(); ++c) {
        MSFlexGrid3->setFixedAlignment(c, FlexGrid::CenterCenter);
        // Columns 0 to 7 have headings; 8 to 11 have none and are hidden.
        if (c > 7) MSFlexGrid3->setColWidth(c, 0);
    }
    MSFlexGrid3->setRows(1);
    // Before any voucher is shown.
    showEmptySheet();
    Label6[0]->setText(QStringLiteral("总计：0.00"));
    Label6[1]->setText(QStringLiteral("总计：0.00"));
    Label4->setText(QStringLiteral("制单人"));
    // Nothing has been gathered and no voucher is shown yet, so confirming, submitting, voiding
    // and printing all start disabled.
    Command3->setEnabled(false);
    setVoucherButtons(false, false);
    ShouDataToGrid1();
    VoucherBusy(false);
}

void frm收入凭证::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Form_Activate();
}

void frm收入凭证::Form_Activate() {
    // The show event comes again each time the form is shown after being hidden. The flag limits
    // maximising to the first time, so a size the user picks later is kept.
    if (maximised_) return;
    maximised_ = true;
    // The parent is a sub-window only when the form sits in an MDI area; under another parent, or
    // none, the form keeps its size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
}

bool frm收入凭证::transferMode() const { return Option1[1]->isChecked(); }

void frm收入凭证::Option1_Click() {
    if (transferMode()) {
        Picture2->show();
        // The button's clicked signal fires even if it was already checked, so pressing it again
        // also puts the month back to the current one.
        DTPicker2->setDate(Today());
    } else {
        Picture2->hide();
    }
}

// ---- Payment methods --------------------------------------------------------------------

void frm收入凭证::收费方式刷新() {
    filling_ = true;
    ImageCombo1->clear();
    choices_ = LoadPaymentChoices(db_);
    for (const PaymentChoice& c : choices_) {
        const QColor colour = c.closing ? QColor(70, 130, 180) : c.fee != FeeKind::None ? QColor(220, 120, 40)
                                                                                        : QColor(80, 160, 80);
        // Items are added in the order of choices_, which makes the box's current index an index
        // into that vector. Sorting the box or adding an item of its own would make
        // ImageCombo1_Click pick the wrong fee.
        ImageCombo1->addItem(VoucherChoiceIcon(colour), c.text, c.key());
    }
    // Adding the first item to an empty box selects it, so the selection is cleared here and the
    // clerk has to choose a method.
    ImageCombo1->setCurrentIndex(-1);
    filling_ = false;
}

void frm收入凭证::ImageCombo1_Click() {
    // The state for a method without a fee is set first, so both early returns below leave a
    // disabled box holding 0, whatever the entry chosen before had put there.
    Label1_7->setEnabled(false);
    Text6->setEnabled(false);
    Text6->setReadOnly(false);
    Text6->setText(QStringLiteral("0"));
    const int i = ImageCombo1->currentIndex();
    if (i < 0 || i >= int(choices_.size())) return;
    const PaymentChoice& c = choices_[size_t(i)];
    if (c.closing || c.fee == FeeKind::None) return;
    Label1_7->setEnabled(true);
    if (c.fee == FeeKind::Rate) {
        // This format drops trailing zeros: a rate of 0.006 shows as 0.006, not 0.006000.
        Text6->setText(QString::number(c.rate.toDouble(), 'g', 10));
        // The rate comes from the method table, so it can be seen and copied here but not changed.
        Text6->setReadOnly(true);
        Label1_7->setText(QStringLiteral("手续费费率"));
    } else {
        // The amount starts empty instead of 0, so one not entered yet can be told from a zero
        // that was typed.
        Text6->setText(QString());
        Label1_7->setText(QStringLiteral("手续费费用"));
    }
    Text6->setEnabled(true);
}

// ---- The voucher list -------------------------------------------------------------------

void frm收入凭证::ShouDataToGrid1() {
    VoucherFilter filter = VoucherFilter::Default;
    for (int i = 0; i < 5; ++i)
        if (Option4[i]->isChecked()) filter = VoucherFilter(i);
    QDate from, to;
    // Only these two filters use the date range. For the others the typed dates are not checked,
    // and from and to stay invalid dates.
    if (filter == VoucherFilter::Approved || filter == VoucherFilter::Refused) {
        const QString problem = CheckVoucherDateRange(Text11[0]->text(), Text11[1]->text(), &from, &to);
        if (!problem.isEmpty()) {
            MsgBox(problem, kAppTitle, MsgIcon::Information);
            return;
        }
    }
    // The rows are read into a local vector first, so a database error leaves both the grid and
    // list_ as they were.
    std::vector<VoucherListRow> rows;
    try {
        rows = ListVouchers(db_, gDeptCode, filter, from, to, Today());
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    // Removing and adding rows moves the current cell. Until list_ and the grid agree again,
    // filling_ keeps that from opening a voucher by a row number that belongs to the other list.
    filling_ = true;
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRows(1);
    list_ = std::move(rows);
    MSFlexGrid1->setRows(int(list_.size()) + 1);
    for (int i = 0; i < int(list_.size()); ++i) setListRow(i + 1, list_[size_t(i)]);
    VoucherWidenColumns(*MSFlexGrid1, this, MSFlexGrid1->cols() - 1);
    MSFlexGrid1->setUpdatesEnabled(true);
    // The voucher on show stays the current row; when it is no longer listed, the commands
    // that act on the current row wait for a new choice.
    const int shown = listRowOfVoucher(shownVoucher_);
    if (shown > 0) {
        MSFlexGrid1->setRow(shown);
    } else {
        // The last row becomes current when the voucher on show is not listed or there is none.
        // filling_ is still set, so this does not open that row's voucher.
        MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
        if (shownVoucher_ != 0) setVoucherButtons(false, false);
    }
    filling_ = false;
}

void frm收入凭证::setListRow(int row, const VoucherListRow& v) {
    FlexGrid& g = *MSFlexGrid1;
    g.setTextMatrix(row, 0, QString::number(row));
    g.setTextMatrix(row, 1, v.number);
    g.setTextMatrix(row, 2, v.date);
    g.setTextMatrix(row, 3, v.summary);
    g.setTextMatrix(row, 4, v.method);
    // A voucher without a debit amount shows an empty cell, not 0.00.
    g.setTextMatrix(row, 5, v.debit ? v.debit->toString(2) : QString());
    g.setTextMatrix(row, 6, v.credit.toString(2));
    g.setTextMatrix(row, 7, v.submitted);
    g.setTextMatrix(row, 8, v.printed ? QStringLiteral("√") : QString());
    g.setTextMatrix(row, 9, v.state);
    g.setTextMatrix(row, 10, v.maker);
    g.setTextMatrix(row, 11, QString::number(v.id));
    g.setRowData(row, v.transfer ? 1 : 0);
    // Both colours are set on every call, including the empty colour for ordinary rows, so filling
    // a row again does not rely on how it was coloured before.
    g.setCellBackColor(row, 9, v.voided() ? kVoidedColour : QColor());
    g.setCellBackColor(row, 1, v.transfer ? kTransferColour : QColor());
}

int frm收入凭证::listRowOfVoucher(qint64 id) const {
    // Id 0 means that no voucher is on show. The result is -1, since row 0 is the heading; callers
    // take any value below 1 as not found.
    if (id == 0) return -1;
    // The vector counts from 0 and the data rows from 1: the entry at index 2 is row 3.
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].id == id) return int(i) + 1;
    return -1;
}

// Submitting and voiding switch together, as do the two print commands. Export is left out because
// it works on the attachment grid alone and needs no listed voucher.
void frm收入凭证::setVoucherButtons(bool submitAndVoid, bool printing) {
    Command4->setEnabled(submitAndVoid);
    Command5->setEnabled(submitAndVoid);
    Command6->setEnabled(printing);
    Command8->setEnabled(printing);
}

// ---- Commands ---------------------------------------------------------------------------

void frm收入凭证::Command2_Click() {
    // Decides only what is gathered; Command3_Click goes by the proposal that is waiting, not by
    // the mode.
    if (!transferMode()) {
        收入凭证数据获取();
        return;
    }
    // A transfer proposal carries no attachments, so the rows left by an earlier voucher are
    // removed before gathering.
    MSFlexGrid3->setRows(1);
    VoucherBusy(true);
    转帐凭证数据获取();
    VoucherBusy(false);
}

void frm收入凭证::Command3_Click() {
    // The voucher gathered is the one confirmed, whichever mode is chosen meanwhile.
    if (income_) 收入凭证确定();
    else if (transfer_) 转帐凭证确定();
}

void frm收入凭证::Command4_Click() {
    const int row = listRowOfVoucher(shownVoucher_);
    if (row < 1) return;
    // v refers into list_, which ShouDataToGrid1 replaces, so the list must not be reloaded while
    // v is still in use.
    VoucherListRow& v = list_[size_t(row - 1)];
    try {
        WaitingForLocks(db_, {.words = kVoucherSubmitWait, .window = this}, [&] { SubmitVoucher(db_, ledger::CurrentActor(), v.id); });
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    // Reached only once the database has accepted the change. The entry and its row are updated in
    // place without a new query, so the voucher stays listed until the next refresh even if the
    // chosen filter no longer covers its state.
    v.state = QStringLiteral("审核中");
    v.submitted = VoucherDayText(Today());
    MSFlexGrid1->setTextMatrix(row, 9, v.state);
    MSFlexGrid1->setTextMatrix(row, 7, v.submitted);
    // Submitting ends both submitting and voiding from this screen for the voucher on show; the
    // print commands keep their state.
    Command4->setEnabled(false);
    Command5->setEnabled(false);
}

void frm收入凭证::Command5_Click() {
    const int row = listRowOfVoucher(shownVoucher_);
    if (row < 1) return;
    VoucherListRow& v = list_[size_t(row - 1)];
    // Any answer but Yes, closing the box included, leaves the voucher untouched.
    if (MsgBox(QStringLiteral("是否确认要作废 ") + v.number + QStringLiteral(" ？"), kAppTitle, MsgIcon::Information,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        WaitingForLocks(db_, {.words = kVoucherVoidWait, .window = this}, [&] { VoidVoucher(db_, ledger::CurrentActor(), v.id); });
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
        return;
    }
    v.state = QStringLiteral("已作废");
    MSFlexGrid1->setTextMatrix(row, 9, v.state);
    // The same colour setListRow gives a voided voucher, so the row looks no different after a
    // refresh.
    MSFlexGrid1->setCellBackColor(row, 9, kVoidedColour);
    Command4->setEnabled(false);
    Command5->setEnabled(false);
}

VoucherPrintRequest frm收入凭证::printRequest() const {
    VoucherPrintRequest r;
    const int row = listRowOfVoucher(shownVoucher_);
    // The id and kind come from the list entry, the other fields from the sheet. When the voucher
    // is not listed these two keep their defaults; Command6_Click checks for that before it asks
    // for a request.
    if (row >= 1) {
        r.voucherId = list_[size_t(row - 1)].id;
        r.kind = list_[size_t(row - 1)].transfer ? QStringLiteral("1") : QStringLiteral("0");
    }
    // The texts are taken from the labels as they stand, so the print carries the same header and
    // totals as the screen, with no second query or formatting.
    r.sheetNumber = Label5[0]->text();
    r.date = Label5[1]->text();
    r.unit = Label5[2]->text();
    r.method = Label5[3]->text();
    r.submitted = Label5[4]->text();
    r.count = Label5[5]->text();
    r.maker = Label4->text();
    r.creditTotal = Label6[0]->text();
    r.debitTotal = Label6[1]->text();
    return r;
}

void frm收入凭证::Command6_Click() {
    if (listRowOfVoucher(shownVoucher_) < 1) return;
    RunScreen(kVoucherPrintForm, ScreenRequest{QString(), this, printRequest()});
}

void frm收入凭证::Command7_Click() { ShouDataToGrid1(); }

void frm收入凭证::Command8_Click() {
    const int row = listRowOfVoucher(shownVoucher_);
    // Without a listed voucher the title is just the fixed wording, with no number in front.
    const QString title = (row >= 1 ? list_[size_t(row - 1)].number : QString()) + QStringLiteral("凭证附件清单");
    // The title is copied into the callback, while the grid is read when the callback runs, so the
    // print shows the attachment rows held at that moment.
    RunPrintJob(title, [this, title](QPrinter& p) { PrintWideGrid(p, *MSFlexGrid3, title, QString(), true, 1); }, false);
}

void frm收入凭证::Command9_Click() {
    const QString name = QStringLiteral("收入凭证附件列表");
    try {
        ShowGridExport(MSFlexGrid3, name, name, QString(), this);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
}

// ---- The calendar of the date range -----------------------------------------------------

void frm收入凭证::Command10_Click(int i) {
    const QRect box = Text11[i]->geometry();
    // The box's geometry is relative to its own parent, while the calendar is placed in the form's
    // coordinates, so the corner is converted first.
    const QPoint bottomRight = Text11[i]->parentWidget()->mapTo(this, box.bottomRight());
    // No layout sizes the calendar, and the next line needs its final width.
    MonthView1->adjustSize();
    // Lines up the right edges: with the box ending at x 400 and a calendar 300 wide, it starts at
    // 101 and its last pixel is 400. It opens just below the box.
    MonthView1->move(bottomRight.x() - MonthView1->width() + 1, bottomRight.y() + 2);
    const QDate d = ParseDate(Text11[i]->text());
    // A text that is no date leaves the calendar on its previous selection.
    if (d.isValid()) MonthView1->setSelectedDate(d);
    // Remembers which box gets the date that MonthView1_DateClick receives.
    calendarFor_ = i;
    // The button works as a toggle: pressing it while the calendar is open closes it.
    MonthView1->setVisible(MonthView1->isHidden());
    // Raising puts the calendar above sibling controls that would otherwise cover it.
    MonthView1->raise();
    if (!MonthView1->isHidden()) MonthView1->setFocus();
}

void frm收入凭证::MonthView1_DateClick(const QDate& d) {
    // The value is an index into the two date boxes, so anything but 0 or 1 is ignored.
    if (calendarFor_ < 0 || calendarFor_ > 1) return;
    Text11[calendarFor_]->setText(VoucherDayText(d));
    MonthView1->hide();
    // The calendar held the focus and is now hidden, so the focus is handed to the box just
    // filled.
    Text11[calendarFor_]->setFocus();
}
