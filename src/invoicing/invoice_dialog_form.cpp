/*
 * Runs the tax-control invoice dialog: it shows the receipt, hands its data to the invoicing
 * program as a file and ties the issued number to a free receipt row. Grids are filled from the
 * request, and the export reads its data back from them. An automatic export polls by timer until
 * a result arrives, the limit passes or the clerk cancels; a manual one opens the locating panel
 * at once. Both lead to 票据定位, and confirmation accepts only the row and number recorded in
 * locatedId_ and locatedNumber_. pendingImport_ outlives an attempt, so the next export first
 * deals with the file left behind.
 */
#include "invoicing/invoice_dialog_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "invoicing/invoice_export.h"
#include "invoicing/invoice_folders.h"
#include "invoicing/invoice_settings_files.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

QLabel* InvoiceDialogRedLabel(QLabel* l)
{
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

// The order must match the buyer cells written by fillFromRequest and read by gridBuyer; a change
// here has to be made in both.
const QStringList kInvoiceBuyerRowNames = {QStringLiteral("名称"), QStringLiteral("纳税人税别号"),
                                           QStringLiteral("地址、电话"), QStringLiteral("开户行及账号"),
                                           QStringLiteral("备注")};

// Enter in the number box locates the number and goes no further (no default button).
class InvoiceDialogEnterFilter : public QObject {
public:
    InvoiceDialogEnterFilter(QObject* parent, std::function<void()> onEnter)
        : QObject(parent), onEnter_(std::move(onEnter)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                // Reporting the event as handled keeps Enter from reaching the dialog, which could
                // otherwise press one of the auto-default buttons.
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }
private:
    std::function<void()> onEnter_;
};

// A database error of a handler, in words; the dialog stays where it was.
void InvoiceDialogDbError(const DbError& e)
{
    MsgBox(e.text(), kAppTitle, MsgIcon::Information);
}

} // namespace

frm增值税发票打印::frm增值税发票打印(Db& db, const ReceiptPrintRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), db_(db), req_(request)
{
    setWindowTitle(QStringLiteral("增值税发票打印"));
    // The loop variable is a reference to the pointer, so the array itself is filled. Labels of
    // the locating panel are given Picture1 as parent further down and then show and hide with it.
    for (QLabel*& l : Label1)
        l = new QLabel(this);
    InvoiceDialogRedLabel(Label1[9]);
    Label1[0]->setText(QStringLiteral("增票类型"));
    Label1[1]->setText(QStringLiteral("发票项目明细"));
    InvoiceDialogRedLabel(Label1[2])->setText(QStringLiteral("合计："));
    Label1[10]->setText(QStringLiteral("商品编码版本号"));

    Combo1 = new QComboBox(this);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setFixedRows(1);
    // The bar after 税额 adds a ninth column without a heading. It is given width 0 below and
    // carries the goods code, which gridLines needs for the export.
    MSFlexGrid1->setFormatString(QStringLiteral("<项目|<规格型号|^单位|>数量|>单价|>金额|>税率|>税额|"));
    for (int c = 0; c < MSFlexGrid1->cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid1->setColWidth(0, 2200);
    MSFlexGrid1->setColWidth(1, 2400);
    MSFlexGrid1->setColWidth(8, 0);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    MSFlexGrid2 = new FlexGrid(this);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFormatString(QStringLiteral("^内容名称|<内容"));
    MSFlexGrid2->setFixedCols(1);
    // One heading row and the five buyer rows.
    MSFlexGrid2->setRows(6);
    for (int c = 0; c < 2; ++c)
        MSFlexGrid2->setFixedAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid2->setColAlignment(0, FlexGrid::CenterCenter);
    for (int r = 1; r <= 5; ++r)
        MSFlexGrid2->setTextMatrix(r, 0, kInvoiceBuyerRowNames[r - 1]);
    MSFlexGrid2->setColWidth(0, 1600);
    MSFlexGrid2->setColWidth(1, 6000);
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Only a starting text: the constructor replaces it with the stored version before it ends.
    Text2 = new QLineEdit(QStringLiteral("10.0"), this);
    Command8 = new QPushButton(QStringLiteral("保存"), this);
    Command1 = new QPushButton(QStringLiteral("批量导出文件"), this);
    Command5 = new QPushButton(QStringLiteral("手动导出文件"), this);
    Command3 = new QPushButton(QStringLiteral("取消打印"), this);
    Command9 = new QPushButton(QStringLiteral("取消等待"), this);
    Command9->hide();

    Picture1 = new QFrame(this);
    Picture1->setFrameShape(QFrame::StyledPanel);
    Label1[5]->setParent(Picture1);
    Label1[5]->setText(QStringLiteral("自动定位票据为："));
    Label1[4]->setParent(Picture1);
    Label1[4]->setText(QStringLiteral("票据"));
    Text1 = new QLineEdit(Picture1);
    Label1[8]->setParent(Picture1);
    Label1[8]->setText(QStringLiteral("票据入库单"));
    Combo2 = new QComboBox(Picture1);
    Label1[6]->setParent(Picture1);
    Label1[6]->setText(QStringLiteral("可能是废票处理"));
    List1 = new QListWidget(Picture1);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Command4 = new QPushButton(QStringLiteral("标志为废票"), Picture1);
    Command4->setEnabled(false);
    Label1[7]->setParent(Picture1);
    Label1[7]->setText(QStringLiteral("如果未能自动定位您可以输入票据编号。"));
    Label1[3]->setParent(Picture1);
    InvoiceDialogRedLabel(Label1[3])->setText(QStringLiteral("自动定位票据为："));
    Label1[3]->setWordWrap(true);
    Command2 = new QPushButton(QStringLiteral("打印完成"), Picture1);
    Command2->setEnabled(false);
    Command6 = new QPushButton(QStringLiteral("导出成功"), Picture1);
    Command7 = new QPushButton(QStringLiteral("导出失败"), Picture1);
    Command6->hide();
    Command7->hide();
    // An auto-default button answers Enter while it has the focus, so wherever a handler moves the
    // focus to a button, Enter carries out the next step.
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5, Command6, Command7, Command8, Command9})
        b->setAutoDefault(true);

    auto* panel = new QGridLayout(Picture1);
    panel->addWidget(Label1[5], 0, 0, 1, 4);
    panel->addWidget(Label1[4], 1, 0);
    panel->addWidget(Text1, 1, 1);
    panel->addWidget(Label1[8], 1, 2);
    panel->addWidget(Combo2, 1, 3);
    panel->addWidget(Label1[6], 2, 0, 1, 2);
    panel->addWidget(List1, 3, 0, 1, 2);
    auto* panelButtons = new QVBoxLayout;
    for (QPushButton* b : {Command4, Command2, Command6, Command7})
        panelButtons->addWidget(b);
    panelButtons->addStretch();
    panel->addLayout(panelButtons, 3, 2, 1, 2);
    panel->addWidget(Label1[7], 4, 0, 1, 4);
    panel->addWidget(Label1[3], 5, 0, 1, 4);
    Picture1->hide();

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(Label1[0]);
    typeRow->addWidget(Combo1, 1);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(Label1[10]);
    versionRow->addWidget(Text2);
    versionRow->addWidget(Command8);
    versionRow->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command5, Command3, Command9})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1[9]);
    main->addLayout(typeRow);
    main->addWidget(Label1[1]);
    main->addWidget(MSFlexGrid1, 2);
    main->addWidget(Label1[2]);
    main->addWidget(MSFlexGrid2, 1);
    main->addLayout(versionRow);
    main->addLayout(buttons);
    main->addWidget(Picture1, 2);
    resize(820, 680);

    waitTimer_.setInterval(200);
    connect(&waitTimer_, &QTimer::timeout, this, [this] { waitStep(); });
    // activated comes only from a choice by the user, not from setCurrentIndex. Code that selects
    // an entry itself therefore has to call the handler or refresh the lists.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this](int) { Combo2_Click(); });
    // Text1 is the filter's parent and deletes it.
    Text1->installEventFilter(new InvoiceDialogEnterFilter(Text1, [this] { 票据定位(); }));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });

    fillFromRequest();
    票据类型列表();
    Text2->setText(ReadInvoiceGoodsCodeVersion());
    // With the type chosen the clerk starts the export; otherwise the type comes first.
    (Combo1->currentIndex() >= 0 ? static_cast<QWidget*>(Command1) : Combo1)->setFocus();
}

void frm增值税发票打印::fillFromRequest()
{
    role_ = req_.role;
    officeText_ = req_.officeText;
    if (!req_.caption.isEmpty())
        Label1[9]->setText(req_.caption);
    if (!req_.receiptTypeText.isEmpty())
        Label1[0]->setText(QStringLiteral("发票类型：") + req_.receiptTypeText);
    const QList<InvoiceLine> lines = InvoiceLinesOf(req_.receipt.lines);
    // A receipt without lines leaves just the heading row.
    MSFlexGrid1->setRows(1 + int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const InvoiceLine& l = lines[i];
        // The position in this list is the grid column, and gridLines reads the columns back in
        // the same order. A new cell has to be added in both places and in the format string.
        const QStringList cells{l.itemName, l.spec, l.unit, l.quantity, l.unitPrice, l.amount, l.rate, l.tax, l.goodsCode};
        for (int c = 0; c < cells.size(); ++c)
            MSFlexGrid1->setTextMatrix(i + 1, c, cells[c]);
    }
    Label1[2]->setText(InvoiceTotalsText(lines));
    const InvoiceBuyer b = InvoiceBuyerOf(req_.receipt.header);
    const QStringList buyer{b.name, b.taxNumber, b.address, b.bank, b.remark};
    for (int r = 1; r <= 5; ++r)
        MSFlexGrid2->setTextMatrix(r, 1, buyer[r - 1]);
    // Done after filling, so that the texts are there when the columns are widened.
    GridWidenShownColumns(*MSFlexGrid1, this);
    GridWidenShownColumns(*MSFlexGrid2, this);
}

// The export takes its lines from the grid, hidden goods code included, so what is sent is what
// the clerk saw. The columns must follow the field order of InvoiceLine, as the initialiser goes
// by position.
QList<InvoiceLine> frm增值税发票打印::gridLines() const
{
    QList<InvoiceLine> out;
    const FlexGrid& g = *MSFlexGrid1;
    for (int r = 1; r < g.rows(); ++r)
        out << InvoiceLine{g.textMatrix(r, 0), g.textMatrix(r, 1), g.textMatrix(r, 2), g.textMatrix(r, 3),
                           g.textMatrix(r, 4), g.textMatrix(r, 5), g.textMatrix(r, 6), g.textMatrix(r, 7),
                           g.textMatrix(r, 8)};
    return out;
}

InvoiceBuyer frm增值税发票打印::gridBuyer() const
{
    const FlexGrid& g = *MSFlexGrid2;
    return {g.textMatrix(1, 1), g.textMatrix(2, 1), g.textMatrix(3, 1), g.textMatrix(4, 1), g.textMatrix(5, 1)};
}

// Entries read "<代号> <类型>", so the code ends at the first blank. With nothing selected the code is
// empty.
QString frm增值税发票打印::typeCode() const
{
    return Combo1->currentText().section(u' ', 0, 0);
}

// ---- Receipt type and books ---------------------------------------------------------

void frm增值税发票打印::票据类型列表()
{
    Combo1->clear();
    // After a database error the list is empty and neither search below finds an entry, so the
    // window opens without a type and the focus goes to Combo1.
    try {
        Combo1->addItems(InvoiceReceiptTypes(db_));
    } catch (const DbError& e) {
        InvoiceDialogDbError(e);
    }
    savedType_ = ReadInvoiceDefaultReceiptType().value_or(QString());
    // The window starts on the type its label shows (the caller's); else on the saved default.
    const int shown = req_.receiptTypeText.isEmpty() ? -1 : Combo1->findText(req_.receiptTypeText, Qt::MatchExactly);
    // Lists the books directly instead of through Combo1_Click, which would ask to save the
    // caller's type whenever it differs from the default.
    if (shown >= 0) {
        Combo1->setCurrentIndex(shown);
        可用入库单列表();
        return;
    }
    const int index = savedType_.isEmpty() ? -1 : Combo1->findText(savedType_, Qt::MatchExactly);
    Combo1->setCurrentIndex(index);
    // The entry equals savedType_ here, so Combo1_Click asks nothing and goes straight on to the
    // books.
    if (index >= 0)
        Combo1_Click();
}

void frm增值税发票打印::Combo1_Click()
{
    const QString entry = Combo1->currentText();
    if (entry != savedType_ &&
        MsgBox(QStringLiteral("您选择了") + entry +
                   QStringLiteral("这个票据类型，为增票的票据类型，是否要保存这个选择？\n"
                                  "(保存这个选择后，以后每次进入这个窗体时就不必选择了)\n\n[是] 保存     [否] 不保存"),
               {}, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes) {
        const QString refused = SaveInvoiceDefaultReceiptType(entry);
        // savedType_ follows only a save that succeeded. After a No or a refusal the question
        // comes again at the next choice of that type.
        if (refused.isEmpty())
            savedType_ = entry;
        else
            MsgBox(refused, {}, MsgIcon::Information);
    }
    可用入库单列表();
}

void frm增值税发票打印::可用入库单列表()
{
    // The listed numbers and the located row belong to a book of the earlier list, so they are
    // dropped together with it; otherwise a row of another type could be confirmed.
    Combo2->clear();
    List1->clear();
    lower_.clear();
    locatedId_ = 0;
    Command4->setEnabled(false);
    try {
        Combo2->addItems(InvoiceUsableBooks(db_, gDeptCode, typeCode()));
    } catch (const DbError& e) {
        InvoiceDialogDbError(e);
    }
    // Filling an empty combo box selects its first entry. Taking that back means no book counts as
    // chosen until a number has been located or the clerk picks one.
    Combo2->setCurrentIndex(-1);
}

// ---- Export and wait ----------------------------------------------------------------

void frm增值税发票打印::setExportButtons(bool on)
{
    // 取消打印 is switched with the export buttons: keyPressEvent takes its disabled state outside a
    // wait as the sign that a file went out.
    for (QPushButton* b : {Command1, Command5, Command3})
        b->setEnabled(on);
}

// Returns true only when the file was exported and its number, folder and path are stored. On
// false the clerk has already been told, and the caller only has to enable its buttons again.
bool frm增值税发票打印::建立接口文件(bool manual)
{
    // A retry after a time-out or a cancelled wait takes back the file the outside program
    // has not answered; one it has read already could still be issued, so the clerk decides.
    if (!pendingImport_.isEmpty()) {
        switch (WithdrawInvoiceImport(pendingImport_)) {
        case InvoiceImportWithdrawal::Removed: break;
        case InvoiceImportWithdrawal::Failed:
            MsgBox(QStringLiteral("无法删除上次未回写的导入文件") + QDir::toNativeSeparators(pendingImport_) +
                       QStringLiteral("，请检查目录后再导出"),
                   {}, MsgIcon::Warning);
            return false;
        case InvoiceImportWithdrawal::Gone:
            if (MsgBox(QStringLiteral("上次导出的开票数据（") + exportNumber_ +
                           QStringLiteral("）已被开票软件读取但未回写结果，再次导出可能重复开票。\n请先在开票软件中核对，是否仍要再次导出？"),
                       {}, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
                return false;
            break;
        }
        // Reached when the old file was removed or the clerk accepted the risk. The returns above
        // keep the path, so the next attempt meets the same check again.
        pendingImport_.clear();
    }
    InvoiceExportRequest r;
    r.officeCode = InvoiceOfficeCode(officeText_);
    r.manual = manual;
    r.buyer = gridBuyer();
    r.lines = gridLines();
    r.userName = gUserName;
    r.goodsCodeVersion = Text2->text();
    r.role = role_;
    InvoiceExportOutcome out;
    try {
        out = RunInvoiceExport(db_, r);
    } catch (const DbError& e) {
        InvoiceDialogDbError(e);
        return false;
    }
    if (!out.ok()) {
        MsgBox(out.message, {}, MsgIcon::Information);
        return false;
    }
    // These describe the running attempt: waitStep and 解析回写文件 find the answer by number and
    // folder, and the path is kept for withdrawal. They are set only after success, so a failed
    // export does not overwrite them.
    exportNumber_ = out.exportNumber;
    resultFolder_ = out.resultFolder;
    pendingImport_ = out.importPath;
    Label1[3]->setText((manual ? QStringLiteral("手动导入，导入文件：") : QStringLiteral("自动导入，导入文件：")) +
                       QDir::toNativeSeparators(out.importPath));
    return true;
}

void frm增值税发票打印::Command1_Click()
{
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择票据类型"));
        return;
    }
    // Disabled before the export and enabled again only if it fails. While the wait runs they stay
    // off, so no second export can start.
    setExportButtons(false);
    if (!建立接口文件(false)) {
        setExportButtons(true);
        return;
    }
    // A manual export or a cancelled wait has hidden this hint.
    Label1[7]->show();
    // Nothing but the cancel of the wait answers while it lasts.
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Text2, Command8})
        w->setEnabled(false);
    // -1 means that no unreadable result has been seen in this wait; a value left from an earlier
    // one would cut the grace time short.
    unreadableSinceMs_ = -1;
    waitClock_.start();
    Command9->show();
    Command9->setEnabled(true);
    Command9->setFocus();
    waitTimer_.start();
}

// Runs at every timer tick. The result is looked for before the limit is tested, so an answer that
// arrives with the last tick still counts.
void frm增值税发票打印::waitStep()
{
    const qint64 elapsed = waitClock_.elapsed();
    if (InvoiceResultArrived(resultFolder_, exportNumber_)) {
        // A line that cannot be read yet may still be being written: look again a little later.
        if (!ReadInvoiceResultFile(resultFolder_, exportNumber_).readable) {
            if (unreadableSinceMs_ < 0)
                unreadableSinceMs_ = elapsed;
            // Gives an unreadable file two seconds, but not beyond the wait limit. First seen so
            // at 3000 ms, it is left alone until 5000 ms; then the wait ends and 解析回写文件 reports
            // the export as failed.
            if (elapsed - unreadableSinceMs_ < 2000 && elapsed <= waitLimitMs_)
                return;
        }
        // The timer is stopped before anything is shown, because a modal message box runs an event
        // loop in which further ticks would arrive.
        endWait();
        解析回写文件();
        return;
    }
    if (elapsed > waitLimitMs_) {
        endWait();
        timedOut();
    }
}

// Leaves the export buttons as they are; each caller decides whether another export may start.
void frm增值税发票打印::endWait()
{
    waitTimer_.stop();
    Command9->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Text2, Command8})
        w->setEnabled(true);
}

void frm增值税发票打印::timedOut()
{
    if (MsgBox(QStringLiteral("税控盘软件无反应，请确定开票软件是否正常\n\n是否要继续打印？"), {}, MsgIcon::Question,
               MsgButtons::YesNo) == MsgResult::No) {
        // No leaves the dialog without a result.
        QDialog::reject();
        return;
    }
    if (MsgBox(QStringLiteral("是否要转成手动导出模式？"), {}, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes) {
        // The manual export goes through 建立接口文件 again, which first withdraws the file the program
        // has not answered.
        Command5_Click();
        return;
    }
    setExportButtons(true);
}

// The exported file is not touched here. pendingImport_ keeps its path, so the next export
// withdraws it or asks the clerk.
void frm增值税发票打印::Command9_Click()
{
    if (!waiting())
        return;
    endWait();
    Label1[7]->hide();
    setExportButtons(true);
    Command1->setFocus();
}

// QDialog sends the close box here as well. Handlers that mean to leave call QDialog::reject
// directly and so skip the test for a wait.
void frm增值税发票打印::reject()
{
    // Escape or the close box while waiting only ends the wait.
    if (waiting()) {
        Command9_Click();
        return;
    }
    QDialog::reject();
}

void frm增值税发票打印::keyPressEvent(QKeyEvent* e)
{
    // Escape is taken out before QDialog sees it, since QDialog would answer it with reject.
    if (e->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(e);
        return;
    }
    e->accept();
    // Escape always answers: it ends a wait, leaves as 取消打印 does while that is offered,
    // and once a file went out says why the window stays.
    if (waiting())
        Command9_Click();
    else if (Command3->isVisible() && Command3->isEnabled())
        Command3_Click();
    else
        MsgBox(QStringLiteral("开票数据已经导出，发票可能已经开出，不能直接关闭本窗口：请按“打印完成”确认。"));
}

void frm增值税发票打印::showPanel()
{
    Picture1->show();
    Picture1->raise();
}

void frm增值税发票打印::解析回写文件()
{
    pendingImport_.clear();  // answered
    bool found = false;
    const InvoiceResult r = ReadInvoiceResultFile(resultFolder_, exportNumber_, &found);
    // The file was there when the wait ended but is gone now. This says nothing about whether the
    // invoice was issued, so the clerk is asked to locate the number by hand instead of being told
    // that the export failed.
    if (!found) {
        MsgBox(QStringLiteral("未找到") +
               QDir::toNativeSeparators(QDir(resultFolder_).filePath(InvoiceResultFileName(exportNumber_))) +
               QStringLiteral("文件"));
        Text1->clear();
        Label1[5]->setText(QStringLiteral("请手动定位票据编号"));
        showPanel();
        Text1->setFocus();
        return;
    }
    if (!r.readable || !r.issued) {
        MsgBox(kInvoiceExportFailed);
        Command1->setEnabled(true);
        Command5->setEnabled(true);
        return;
    }
    // 票据定位 takes the number from this box, so a number read from the file and one typed by the
    // clerk go the same way.
    Text1->setText(r.invoiceNumber);
    showPanel();
    票据定位();
}

void frm增值税发票打印::Command5_Click()
{
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择票据类型"));
        return;
    }
    // Like the automatic export, but no timer starts: no result file is awaited, and the clerk
    // reports the outcome with 导出成功 or 导出失败.
    setExportButtons(false);
    Command2->setEnabled(false);
    if (!建立接口文件(true)) {
        setExportButtons(true);
        return;
    }
    Label1[7]->hide();
    Label1[5]->setText(QStringLiteral("请定位票据"));
    Command6->show();
    Command7->show();
    // Stays off until the clerk reports success or a number has been located.
    Command2->setEnabled(false);
    showPanel();
    Command6->setFocus();
}

void frm增值税发票打印::Command6_Click()
{
    // Enabling the button does not confirm anything yet: Command2_Click still refuses while no row
    // is located.
    Command2->setEnabled(true);
    MsgBox(QStringLiteral("请输入票据编号"));
    Text1->setFocus();
}

void frm增值税发票打印::Command7_Click()
{
    if (MsgBox(QStringLiteral("是否继续尝试打印？"), {}, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::No) {
        QDialog::reject();
        return;
    }
    // Back to the state before the export. pendingImport_ is kept, so another attempt first deals
    // with the file of this one.
    Picture1->hide();
    setExportButtons(true);
}

// ---- Locating, voiding, confirming --------------------------------------------------

void frm增值税发票打印::票据定位()
{
    // Searches the books now listed in Combo2. An empty list means that no usable book was found
    // for the chosen type.
    QStringList books;
    for (int i = 0; i < Combo2->count(); ++i)
        books << Combo2->itemText(i);
    if (books.isEmpty()) {
        MsgBox(QStringLiteral("没有领用过 ") + Combo1->currentText() + QStringLiteral(" 票据"));
        return;
    }
    std::vector<InvoiceLocated> found;
    try {
        found = LocateInvoiceNumber(db_, Text1->text().trimmed(), books);
    } catch (const DbError& e) {
        InvoiceDialogDbError(e);
        return;
    }
    if (found.empty()) {
        MsgBox(QStringLiteral("票据定位失败，请核对票据的编号是否正确"));
        // Brings back the full list of usable books, since an earlier find leaves only its own
        // books in Combo2. This also clears the located row.
        可用入库单列表();
        Text1->setFocus();
        Text1->selectAll();
        return;
    }
    // The same number can be free in several books. Only those are offered, the first by book
    // order is preselected, and the clerk is asked to check the book.
    Combo2->clear();
    for (const InvoiceLocated& f : found)
        Combo2->addItem(f.book);
    Combo2->setCurrentIndex(0);
    // Called by hand because setCurrentIndex does not trigger the handler. This is the step that
    // sets locatedId_ and lists the lower free numbers.
    Combo2_Click();
    MsgBox(QStringLiteral("请核对票据入库单编号"));
    Command2->setEnabled(true);
    // By keyboard the located number is confirmed next.
    Command2->setFocus();
}

void frm增值税发票打印::Combo2_Click()
{
    未用票据列表();
}

void frm增值税发票打印::未用票据列表()
{
    List1->clear();
    lower_.clear();
    // Cleared before anything can return or fail, so that without a book or after a database error
    // there is no row left to confirm.
    locatedId_ = 0;
    Command4->setEnabled(false);
    if (Combo2->currentIndex() < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const InvoiceUnissued u = UnissuedUpTo(db_, Combo2->currentText(), Text1->text().trimmed());
        locatedId_ = u.locatedId;
        // Kept with the id so that Command2_Click can tell when the text has been changed since.
        // Trimmed here as it is there, so stray blanks do not count as a change.
        locatedNumber_ = Text1->text().trimmed();
        lower_ = u.lower;
    } catch (const DbError& e) {
        // Override cursors stack, so each way out has to undo the one set above; here it is done
        // before the message appears.
        QApplication::restoreOverrideCursor();
        MsgBox(e.text());
        return;
    }
    // Adds one row for each entry of lower_ in the same order. Command4_Click relies on this to
    // get from a selected row to its number, so the list must not be sorted or filtered on its
    // own.
    for (const FreeNumber& f : lower_) {
        auto* item = new QListWidgetItem(f.number, List1);
        item->setData(Qt::UserRole, f.id);
    }
    Command4->setEnabled(List1->count() > 0);
    QApplication::restoreOverrideCursor();
}

void frm增值税发票打印::Command4_Click()
{
    std::vector<FreeNumber> chosen;
    for (int i = 0; i < List1->count() && i < int(lower_.size()); ++i)
        if (List1->item(i)->isSelected())
            chosen.push_back(lower_[size_t(i)]);
    if (chosen.empty()) {
        MsgBox(QStringLiteral("您没有选择任何要标志为作废的票据"));
        return;
    }
    QString refused;
    try {
        refused = VoidSkippedInvoiceNumbers(db_, Combo2->currentText(), chosen, gUserCode, NowText());
    } catch (const DbError& e) {
        InvoiceDialogDbError(e);
        return;
    }
    // Read again after a refusal too: it means that another workstation took a number, so the list
    // on screen is out of date. A database error returns earlier and leaves list and selection as
    // they were.
    未用票据列表();
    MsgBox(refused.isEmpty() ? QStringLiteral("作废处理完成") : refused);
}

void frm增值税发票打印::Command2_Click()
{
    const QString number = Text1->text().trimmed();
    // The row must be the located one of this book and number, not merely a book chosen;
    // a number typed over after locating is located again first.
    if (Combo2->currentIndex() < 0 || locatedId_ == 0 || number != locatedNumber_) {
        MsgBox(QStringLiteral("请定位票据"));
        return;
    }
    const QString book = Combo2->currentText();
    QString refused;
    try {
        refused = ConfirmInvoiceReceipt(db_, role_, book, number, locatedId_, TodayText());
    } catch (const DbError& e) {
        InvoiceDialogDbError(e);
        return;
    }
    if (!refused.isEmpty()) {
        MsgBox(refused, {}, MsgIcon::Information);
        // The row was taken meanwhile. Reading again sets locatedId_ to 0 if the number is no
        // longer free in this book, and the next press then asks to locate it.
        未用票据列表();
        return;
    }
    // Written before accept, so the caller finds it filled when the dialog closes. The target
    // belongs to the caller and must outlive the dialog; it may be null, and on the other ways out
    // it is left untouched.
    if (InvoiceRoleGetsResult(role_) && req_.result)
        *req_.result = PrintResult{book, number, locatedId_};
    accept();
}

void frm增值税发票打印::Command3_Click()
{
    QDialog::reject();
}

void frm增值税发票打印::Command8_Click()
{
    // Saves the text as typed and speaks up only when refused. The export reads Text2 itself, so a
    // version that was not saved still applies to this invoice.
    const QString refused = SaveInvoiceGoodsCodeVersion(Text2->text());
    if (!refused.isEmpty())
        MsgBox(refused);
}
