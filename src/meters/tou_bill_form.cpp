/*
 * Lists the time-of-use master meters of an office and month in a grid, shows the selected meter's
 * bill in a block of boxes and saves it back. Command1_Click fills the grid, MSFlexGrid1_Click
 * loads a row, and typed quantities and prices pass through lineChanged, which refreshes the
 * amounts and the period sum. The grid also carries data between steps: the selected row's hidden
 * cells give a save its master number and bill ID. Arithmetic, checks and database work are calls
 * into tou_bill.h, and amountsFit turns its out-of-range exceptions into a message.
 */
#include "meters/tou_bill_form.h"
#include "common/money.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/offices.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Columns in the order in which Command1_Click builds its cells. TouNumber and TouBillId are
// hidden and read back by the save. TouCols is the count, 7, and has to agree with the seven
// fields of the constructor's format string.
enum TouGridCol { TouNo, TouMeter, TouPrice, TouNumber, TouBillId, TouMethod, TouSpare, TouCols };

void TouMessage(const QString& text) { MsgBox(text, kAppTitle); }
}  // namespace

frm分时电表电费帐单输入::frm分时电表电费帐单输入(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm分时电表电费帐单输入"));
    setWindowTitle(QStringLiteral("分时电表电费帐单"));
    resize(900, 560);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(QStringLiteral("管理处"), this), 0, 0);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(180);
    choice->addWidget(Combo1, 0, 1);
    choice->addWidget(new QLabel(QStringLiteral("总表年月"), this), 1, 0);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    choice->addWidget(Text1, 1, 1);
    Command1 = new QPushButton(QStringLiteral("表具显示"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    choice->addWidget(Command1, 1, 2);
    left->addLayout(choice);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFormatString(QStringLiteral("<序 |<表具编号          |>单价    ||||"));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionByRow(true);
    left->addWidget(MSFlexGrid1, 1);
    root->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    Frame1 = new QGroupBox(QStringLiteral("帐单信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    // Both arrays are indexed by TouLine, as is line(): index 1 is peak, so its price box is
    // txtFS[1] and gets the object name "txtFS2".
    const QString names[4] = {QStringLiteral("txtJB"), QStringLiteral("txtFS"), QStringLiteral("txtGS"), QStringLiteral("txtPS")};
    const QString captions[4] = {QStringLiteral("基本电费(契约电费)"), QStringLiteral("峰时电费"), QStringLiteral("谷时电费"),
                                 QStringLiteral("平时电费")};
    grid->addWidget(new QLabel(QStringLiteral("数量"), Frame1), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("单价"), Frame1), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("金额"), Frame1), 0, 3);
    for (int tou = 0; tou < 4; ++tou) {
        grid->addWidget(new QLabel(captions[tou] + (tou == 0 ? QStringLiteral(" 千瓦") : QStringLiteral(" 千瓦时")), Frame1),
                        tou + 1, 0);
        for (int box = 0; box < 3; ++box) {
            auto* e = new QLineEdit(Frame1);
            e->setObjectName(names[tou] + QString::number(box + 1));
            // line() returns the member array itself, so this stores the new box in it; boxes()
            // can't be called until the loop has filled all four arrays.
            line(tou)[box] = e;
            grid->addWidget(e, tou + 1, box + 1);
            connect(e, &QLineEdit::textChanged, this, [this, tou, box] { lineChanged(tou, box); });
            if (tou != TouBase && box < 2) e->installEventFilter(this);
        }
    }
    grid->addWidget(new QLabel(QStringLiteral("峰谷平金额"), Frame1), 5, 0);
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    grid->addWidget(Text2, 5, 3);
    grid->addWidget(new QLabel(QStringLiteral("力率调整金额"), Frame1), 6, 0);
    grid->addWidget(new QLabel(QStringLiteral("力率金额"), Frame1), 6, 2);
    txtLV = new QLineEdit(Frame1);
    txtLV->setObjectName(QStringLiteral("txtLV"));
    grid->addWidget(txtLV, 6, 3);
    grid->addWidget(new QLabel(QStringLiteral("保留小数位数"), Frame1), 7, 0);
    txtXS = new QLineEdit(Frame1);
    txtXS->setObjectName(QStringLiteral("txtXS"));
    grid->addWidget(txtXS, 7, 1);
    grid->addWidget(new QLabel(QStringLiteral("单价测算"), Frame1), 8, 0);
    labCS = new QLineEdit(Frame1);
    labCS->setObjectName(QStringLiteral("labCS"));
    grid->addWidget(labCS, 8, 1);
    grid->addWidget(new QLabel(QStringLiteral("度/元"), Frame1), 8, 2);
    labShow = new QLabel(Frame1);
    labShow->setObjectName(QStringLiteral("labShow"));
    labShow->setStyleSheet(QStringLiteral("color: blue;"));
    grid->addWidget(labShow, 9, 0, 1, 4);
    right->addWidget(Frame1);
    auto* buttons = new QHBoxLayout;
    comQi = new QPushButton(QStringLiteral("契约电费按建筑面积分摊"), this);
    comSum = new QPushButton(QStringLiteral("测算单价"), this);
    comOK = new QPushButton(QStringLiteral("保 存"), this);
    comQi->setObjectName(QStringLiteral("comQi"));
    comSum->setObjectName(QStringLiteral("comSum"));
    comOK->setObjectName(QStringLiteral("comOK"));
    for (QPushButton* b : {comQi, comSum, comOK}) buttons->addWidget(b);
    right->addLayout(buttons);
    right->addStretch();
    root->addLayout(right, 1);

    // Enter follows this order too, through focusNextChild: the six period inputs lead straight to
    // comSum, and the period amounts, computed from them, come after it.
    const QList<QWidget*> order{Combo1,   Text1,    Command1, MSFlexGrid1, txtJB[0], txtJB[1], txtJB[2],
                                txtFS[0], txtFS[1], txtGS[0], txtGS[1],    txtPS[0], txtPS[1], comSum,
                                txtFS[2], txtGS[2], txtPS[2], txtLV,       txtXS,    labCS,    comQi,
                                comOK};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // activated fires on a choice by the user, not on changes made in code, so filling the combo
    // in Form_Load starts no listing.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Command1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { MSFlexGrid1_Click(); });
    // Moving to another column of the loaded row must not load it again, because a load clears
    // whatever was typed in the boxes.
    connect(MSFlexGrid1, &FlexGrid::currentCellChanged, this, [this](int row) {
        if (row != loadedRow_) MSFlexGrid1_Click();
    });
    connect(comQi, &QPushButton::clicked, this, [this] { comQi_Click(); });
    connect(comSum, &QPushButton::clicked, this, [this] { comSum_Click(); });
    connect(comOK, &QPushButton::clicked, this, [this] { comOK_Click(); });
    Form_Load();
}

QLineEdit** frm分时电表电费帐单输入::line(int tou) {
    switch (tou) {
    case TouBase: return txtJB;
    case TouPeak: return txtFS;
    case TouValley: return txtGS;
    default: return txtPS;
    }
}

// Returning true consumes the key, so the box doesn't handle Enter as well; other events go on to
// the base class.
bool frm分时电表电费帐单输入::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sets the start state and therefore runs at the end of the constructor, when the widgets exist.
// If the offices can't be read, the error is shown and the form still opens, with an empty office
// list.
void frm分时电表电费帐单输入::Form_Load() {
    Frame1->setEnabled(false);
    CenterForm(this);
    Text1->setText(YearMonth::Current());
    try {
        OfficeFilter filter;
        filter.kind = OfficeFilter::Kind::Residential;
        filter.currentOnly = false;
        for (const OfficeEntry& o : LoadOffices(db_, filter)) Combo1->addItem(o.text(), o.code);
    } catch (const DbError& e) {
        ShowError(e, QStringLiteral("Form_Load"), windowTitle());
    }
    // Adding the first item to an empty combo selects it; -1 undoes that, so Command1_Click can
    // tell that no office was chosen.
    Combo1->setCurrentIndex(-1);
    MSFlexGrid1->setRows(1);
    for (int c : {int(TouNumber), int(TouBillId), int(TouSpare)}) MSFlexGrid1->setColWidth(c, 0);
    MSFlexGrid1->setTextMatrix(0, TouMethod, QStringLiteral("测算方式"));
    comOK->setEnabled(false);
}

// Row 0 is the header, so a row outside 1 to rows() - 1 gives -1, as does a cell that isn't an
// integer. setControlsFor treats -1 as a meter without a calculation.
int frm分时电表电费帐单输入::currentMethod() const {
    const int row = MSFlexGrid1->row();
    if (row < 1 || row >= MSFlexGrid1->rows()) return -1;
    bool ok = false;
    const int m = MSFlexGrid1->textMatrix(row, TouMethod).toInt(&ok);
    return ok ? m : -1;
}

TouBillBoxes frm分时电表电费帐单输入::boxes() const {
    TouBillBoxes b;
    QLineEdit* const* lines[4] = {txtJB, txtFS, txtGS, txtPS};
    for (int tou = 0; tou < 4; ++tou) {
        b.quantity[tou] = lines[tou][0]->text();
        b.price[tou] = lines[tou][1]->text();
        b.amount[tou] = lines[tou][2]->text();
    }
    b.powerFactor = txtLV->text();
    b.unitPrice = labCS->text();
    return b;
}

// Catches MoneyRangeError alone; other exceptions pass on to the caller. On false the result
// variable that `work` was to fill hasn't been assigned, so callers leave without using it.
bool frm分时电表电费帐单输入::amountsFit(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const MoneyRangeError&) {
        const int row = MSFlexGrid1->row();
        const QString master = row >= 1 && row < MSFlexGrid1->rows() ? MSFlexGrid1->textMatrix(row, TouNumber) : QString();
        TouMessage(QStringLiteral("总表【%1】的耗用数、单价或金额太大：").arg(master) + kAmountOutOfRangeText
                   + QStringLiteral("，请改正！"));
        return false;
    }
}

void frm分时电表电费帐单输入::lineChanged(int tou, int box) {
    QLineEdit** l = line(tou);
    if (l[box]->text().isEmpty()) return;
    if (box < 2) {
        QString amount;
        if (!amountsFit([&] { amount = TouLineAmount(l[0]->text(), l[1]->text()); })) {
            l[2]->clear();
            return;
        }
        if (!amount.isEmpty()) l[2]->setText(amount);
        return;
    }
    QString sum;
    // The base amount is no part of the period sum, so a change of it leaves Text2 alone.
    if (tou != TouBase && amountsFit([&] { sum = TouPeriodSum(boxes()); }) && !sum.isEmpty()) Text2->setText(sum);
}

// Grid and listedMonth_ are changed after the query has succeeded, so following a refused input or
// a database error they still belong to each other.
void frm分时电表电费帐单输入::Command1_Click() {
    if (Combo1->currentIndex() < 0) return TouMessage(QStringLiteral("请选择小区信息!"));
    if (Text1->text().isEmpty()) return TouMessage(QStringLiteral("未输入总表安装年月!"));
    if (!YearMonth::IsValid(Text1->text())) return TouMessage(QStringLiteral("日期输入格式错误,请重新输入! 格式[yyyymm]"));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QList<TouMasterRow> rows;
    try {
        rows = ListTouMasters(db_, Combo1->currentData().toString(), Text1->text());
    } catch (const DbError& e) {
        QGuiApplication::restoreOverrideCursor();
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    // Kept apart from Text1, which can be edited after the listing; comOK_Click saves for this
    // month.
    listedMonth_ = Text1->text();
    // Blocked while the rows are replaced, since a change of the current cell could otherwise load
    // a bill from a half-filled grid.
    MSFlexGrid1->blockSignals(true);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const TouMasterRow& r = rows[i];
        // A bill ID of 0 becomes an empty cell, which toLongLong later reads as 0 again, the mark
        // of a month without a bill.
        const QString cells[TouCols] = {QString::number(i + 1),
                                        r.number + (r.inUse ? QStringLiteral(" [使用中]") : QStringLiteral(" [已停用]")),
                                        r.price,
                                        r.number,
                                        r.billId ? QString::number(r.billId) : QString(),
                                        QString::number(r.method),
                                        QString()};
        for (int c = 0; c < TouCols; ++c) MSFlexGrid1->setTextMatrix(i + 1, c, cells[c]);
    }
    GridWidenShownColumns(*MSFlexGrid1, this);
    MSFlexGrid1->blockSignals(false);
    // Without this, row 1 of the new list could pass for the row 1 that was loaded from the old
    // one.
    loadedRow_ = -1;
    if (!rows.isEmpty()) {
        MSFlexGrid1->setRow(1);
        MSFlexGrid1->setCurrentIndex(MSFlexGrid1->model()->index(0, TouMeter));
        MSFlexGrid1_Click();
    }
}

// Empties the boxes first, so a row without a bill, a bill that is gone or a failed read shows
// blanks and not the previous meter's figures. Setting the amounts also rebuilds Text2 through
// lineChanged.
void frm分时电表电费帐单输入::MSFlexGrid1_Click() {
    for (int tou = 0; tou < 4; ++tou)
        for (int box = 0; box < 3; ++box) line(tou)[box]->clear();
    txtLV->clear();
    labCS->clear();
    Text2->clear();
    const int row = MSFlexGrid1->row();
    loadedRow_ = row;
    if (MSFlexGrid1->rows() <= 1 || row < 1) return;
    const qint64 billId = MSFlexGrid1->textMatrix(row, TouBillId).toLongLong();
    if (billId != 0) {
        try {
            if (const std::optional<TouBillBoxes> b = LoadTouBill(db_, billId)) {
                // Each line's stored amount is filled after its quantity and price, so it stays.
                for (int tou = 0; tou < 4; ++tou) {
                    line(tou)[0]->setText(b->quantity[tou]);
                    line(tou)[1]->setText(b->price[tou]);
                    line(tou)[2]->setText(b->amount[tou]);
                }
                labCS->setText(b->unitPrice);
                txtLV->setText(b->powerFactor);
            }
        } catch (const DbError& e) {
            ShowErrorDetails(e, kAppTitle);
        }
    }
    // Looks for the mark that Command1_Click appends to the meter number, so the two literals must
    // stay alike.
    Frame1->setEnabled(!MSFlexGrid1->textMatrix(row, TouMeter).contains(QStringLiteral("已停用")));
    setControlsFor(currentMethod());
}

// Methods 1 and 2 open the base line and the save; the contract charge button and the power factor
// belong to method 1 alone. The `priced` test also keeps the index into kMeterPriceMethodTexts at
// 1 or 2.
void frm分时电表电费帐单输入::setControlsFor(int method) {
    const bool priced = method == 1 || method == 2;
    for (QLineEdit* e : txtJB) e->setEnabled(priced);
    comQi->setEnabled(method == 1);
    txtLV->setEnabled(method == 1);
    comOK->setEnabled(priced);
    if (!priced) comSum->setEnabled(false);
    labShow->setText(priced ? kMeterPriceMethodTexts[method] : QString());
}

// Fills the base amount and enables comSum; no shares are worked out here. The number check comes
// first because TouLineAmount answers a box that isn't a number with an empty text, which would
// blank the amount without a message.
void frm分时电表电费帐单输入::comQi_Click() {
    if (txtJB[0]->text().isEmpty()) return TouMessage(QStringLiteral("请填写实耗数(千瓦时)!"));
    if (txtJB[1]->text().isEmpty()) return TouMessage(QStringLiteral("请填写单价!"));
    if (const QString p = TouLineNumberProblem(TouBase, txtJB[0]->text(), txtJB[1]->text()); !p.isEmpty())
        return TouMessage(p);
    QString amount;
    if (!amountsFit([&] { amount = TouLineAmount(txtJB[0]->text(), txtJB[1]->text()); })) return;
    txtJB[2]->setText(amount);
    comSum->setEnabled(true);
}

// Works on the texts as they stand at the click. Missing quantities are reported before missing
// prices, then the missing number of decimals; the result goes into labCS, from where a save takes
// it.
void frm分时电表电费帐单输入::comSum_Click() {
    comOK->setEnabled(true);
    const TouBillBoxes b = boxes();
    for (int tou : {TouPeak, TouValley, TouNormal})
        if (b.quantity[tou].isEmpty()) return TouMessage(QStringLiteral("请填写实耗数(千瓦时)!"));
    for (int tou : {TouPeak, TouValley, TouNormal})
        if (b.price[tou].isEmpty()) return TouMessage(QStringLiteral("请填写单价!"));
    if (txtXS->text().isEmpty()) return TouMessage(QStringLiteral("必须填写保留几位小数!"));
    if (MSFlexGrid1->rows() <= 1) return;
    TouPriceResult r;
    if (!amountsFit([&] { r = CalculateTouPrice(currentMethod(), b, txtXS->text()); })) return;
    if (!r.problem.isEmpty()) return TouMessage(r.problem);
    labCS->setText(r.price);
}

// The grid row is changed after a reply without a problem, so when another workstation was first
// the row stays as listed.
void frm分时电表电费帐单输入::comOK_Click() {
    const TouBillBoxes b = boxes();
    const QString problem = TouSaveProblem(b);
    if (!problem.isEmpty()) return TouMessage(problem);
    const int row = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() <= 1 || row < 1) return;
    TouSave s;
    s.master = MSFlexGrid1->textMatrix(row, TouNumber);
    s.month = listedMonth_;
    s.userCode = gUserCode;
    s.method = currentMethod();
    s.billId = MSFlexGrid1->textMatrix(row, TouBillId).toLongLong();
    s.boxes = b;
    TouSaveResult r;
    try {
        r = SaveTouBill(db_, s);
    } catch (const DbError& e) {
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    if (!r.problem.isEmpty()) return TouMessage(r.problem);
    // With the ID in the row, a second save refers to the stored bill and not to a new one.
    MSFlexGrid1->setTextMatrix(row, TouBillId, QString::number(r.billId));
    MSFlexGrid1->setTextMatrix(row, TouPrice, labCS->text());
    MsgBox(QStringLiteral("保存成功!"), kAppTitle, MsgIcon::Information);
}
