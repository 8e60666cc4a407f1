#include "collection/bank_withholding_form.h"
#include "collection/floating_panels.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/run_progress.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "ledger/left_values.h"
#include "receivables/typed_values.h"
#include "print_file/batch_print.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// ---- New batch ---------------------------------------------------------------------------------

void frm银行扣缴处理::Command1_Click() {
    const QString month = YearMonth::Current();
    Text3->setText(month);
    Text2[0]->setText(month);
    Text2[1]->setText(month);
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setCheckState(Qt::Unchecked);
    Command12->hide();
    Picture3->hide();
    Command10->setEnabled(false);
    Label1_10->setText(QStringLiteral("0.00"));
    candidates = {};
    MSFlexGrid2->setRows(1);
    StatusBar2->clearMessage();
    MSFlexGrid1->setRows(1);
    lines.clear();
    disableStateButtons();
    Picture2->move(std::max(0, (width() - Picture2->width()) / 2), std::max(0, (height() - Picture2->height()) / 2));
    Picture2->show();
    Picture2->raise();
    Text3->setFocus();
}

void frm银行扣缴处理::Command9_Click() {
    QStringList items;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked) items << List1->item(i)->text().section(u' ', 0, 0);
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择管理项目"), {}, MsgIcon::Information);
        return;
    }
    if (items.isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目"), {}, MsgIcon::Information);
        return;
    }
    for (QLineEdit* e : {Text2[0], Text2[1]})
        if (!YearMonth::IsValid(TypedMonth(e->text()))) {
            MsgBox(QStringLiteral("年月范围应为六位年月（YYYYMM）"), {}, MsgIcon::Information);
            e->setFocus();
            return;
        }
    const QString fromMonth = TypedMonth(Text2[0]->text()), toMonth = TypedMonth(Text2[1]->text());
    if (fromMonth > toMonth) {
        MsgBox(QStringLiteral("年月范围的起始年月不能晚于截止年月"), {}, MsgIcon::Information);
        Text2[0]->setFocus();
        return;
    }
    // A large office takes seconds to read, and the window has no turn meanwhile: the wait
    // cursor and the status line, painted now, say that it reads.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatusBar2->showMessage(QStringLiteral("正在读取扣缴业主，请稍候……"));
    StatusBar2->repaint();
    try {
        candidates = ListCandidates(db_, officeCode(), items, fromMonth, toMonth, householdAddresses);
    } catch (const DbError& e) {
        StatusBar2->clearMessage();
        dbError(e);
        return;
    }
    showCandidates();
    QApplication::restoreOverrideCursor();
    StatusBar2->showMessage(QStringLiteral("扣缴业主 %1 户").arg(candidates.rows.size()));
    QStringList left;
    if (!candidates.left.isEmpty()) left << ledger::LeftValuesText(candidates.left, QStringLiteral("交银行扣缴"));
    if (!candidates.leftMonths.isEmpty()) left << ledger::LeftMonthsText(candidates.leftMonths, QStringLiteral("没有列入扣缴"));
    if (!left.isEmpty()) MsgBox(left.join(u'\n'), {}, MsgIcon::Information);
}

void frm银行扣缴处理::candidateConditionsChanged() {
    if (!Picture2->isVisible() || candidates.rows.isEmpty()) return;
    // A list for other items or months is never built into a batch: it is listed again, or
    // emptied while the conditions are incomplete.
    candidates = {};
    showCandidates();
    StatusBar2->clearMessage();
    Picture3->hide();
    Command12->hide();
    bool anyItem = false;
    for (int i = 0; i < List1->count(); ++i) anyItem = anyItem || List1->item(i)->checkState() == Qt::Checked;
    if (anyItem && Combo1->currentIndex() >= 0 && YearMonth::IsValid(TypedMonth(Text2[0]->text())) &&
        YearMonth::IsValid(TypedMonth(Text2[1]->text())))
        Command9_Click();
}

void frm银行扣缴处理::showCandidates() {
    FlexGrid& g = *MSFlexGrid2;
    g.setUpdatesEnabled(false);
    g.setRows(1 + int(candidates.rows.size()));
    for (int i = 0; i < candidates.rows.size(); ++i) {
        const WithholdingCandidate& c = candidates.rows[i];
        const QStringList cells = {QString::number(i + 1), c.name, c.address, c.amount.toString(2), QString(), c.mobile,
                                   c.certNumber, c.certKind, c.itemCodes, c.subjects, c.itemAmounts,
                                   QString::number(c.ZH_ID), c.province, c.city, c.bankCode, c.itemNames,
                                   c.receivableKeys, c.bankName, c.account, c.holder};
        for (int col = 0; col < cells.size(); ++col) g.setTextMatrix(i + 1, col, cells[col]);
    }
    if (!candidates.rows.isEmpty()) g.setRow(1);
    g.setUpdatesEnabled(true);
    Command10->setEnabled(!candidates.rows.isEmpty());
    Label1_10->setText(candidates.total.toString(2));
}

void frm银行扣缴处理::Command12_Click() {
    const int row = MSFlexGrid2->row();
    if (row < 1 || row > candidates.rows.size()) return;
    QList<CandidateReceivable> details;
    try {
        details = CandidateReceivables(db_, candidates.rows[row - 1].receivables);
    } catch (const DbError& e) {
        dbError(e);
        return;
    }
    FlexGrid& g = *MSFlexGrid3;
    g.setRows(1 + int(details.size()));
    for (int i = 0; i < details.size(); ++i) {
        QString item;
        for (int k = 0; k < List1->count(); ++k)
            if (List1->item(k)->text().section(u' ', 0, 0) == details[i].itemCode) item = List1->item(k)->text();
        const QStringList cells = {QString::number(i + 1), item, details[i].month, details[i].amount.toString(2)};
        for (int c = 0; c < cells.size(); ++c) g.setTextMatrix(i + 1, c, cells[c]);
    }
    const QRect cell = MSFlexGrid2->visualRect(MSFlexGrid2->model()->index(row - 1, 4));
    const QPoint at = MSFlexGrid2->viewport()->mapTo(Picture2, cell.topLeft());
    int top = at.y() + cell.height();
    if (top + Picture3->height() > Picture2->height()) top = at.y() - Picture3->height();
    Picture3->move(std::max(0, at.x() - Picture3->width()), std::max(0, top));
    Picture3->show();
    Picture3->raise();
    Command13->setFocus();
}

void frm银行扣缴处理::Command10_Click() {
    const QString month = TypedMonth(Text3->text());
    if (!YearMonth::IsValid(month)) {
        MsgBox(QStringLiteral("扣缴单生成年月应为六位年月（YYYYMM）"), {}, MsgIcon::Information);
        Text3->setFocus();
        return;
    }
    if (candidates.rows.isEmpty()) return;
    if (const QString m = CheckCandidateBanks(candidates.rows); !m.isEmpty()) {
        MsgBox(m);
        return;
    }
    if (month.left(4) != Text1->text().trimmed()) {
        Text1->setText(month.left(4));
        Combo1_Click();
    }
    NewWithholdingBatch b;
    b.officeCode = officeCode();
    b.officeName = officeName();
    b.month = month;
    b.fromMonth = TypedMonth(Text2[0]->text());
    b.toMonth = TypedMonth(Text2[1]->text());
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked) b.itemCodes << List1->item(i)->text().section(u' ', 0, 0);
    b.candidates = candidates.rows;
    WithholdingBatchResult r;
    try {
        r = WaitingForLocks(db_, {.words = kBankBatchBuildWait, .window = this}, [&] {
            RunProgress progress(this, QStringLiteral("正在生成扣缴单"), int(b.candidates.size()));
            return BuildWithholdingBatch(db_, b, ledger::CurrentActor(), [&](int done, int) { return progress.step(done); });
        });
    } catch (const DbError& e) {
        dbError(e);
        return;
    }
    if (!r.ok) {
        MsgBox(r.message, {}, MsgIcon::Information);
        return;
    }
    Combo1_Click();
    if (QTreeWidgetItem* node = batchNode(r.number)) {
        TreeView1->setCurrentItem(node);
        TreeView1->scrollToItem(node);
    }
    清单列表(r.number);
    setStateButtons(WithholdingBatchState::NotExported);
    Picture2->hide();
    Command2->setFocus();
}

// ---- Bank file and reply -----------------------------------------------------------------------

void frm银行扣缴处理::Command2_Click() {
    if (lines.isEmpty()) {
        MsgBox(QStringLiteral("无内容导出"));
        return;
    }
    if (Text4->text().isEmpty()) {
        MsgBox(QStringLiteral("请输入银联编号"));
        return;
    }
    if (const QString m = CheckMerchantNumber(Text4->text()); !m.isEmpty()) {
        MsgBox(m);
        return;
    }
    if (Combo2->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择业务类型"));
        return;
    }
    BankExportResult r;
    // The clerk is asked once about a file: an export that waited for another's turn and is
    // tried again takes the answer given.
    QHash<QString, bool> answered;
    const auto replace = [&answered](const QString& path) {
        if (!answered.contains(path))
            answered.insert(path, MsgBox(BankFileReplaceQuestion(path), {}, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes);
        return answered.value(path);
    };
    const QDateTime now = Now();
    try {
        r = WaitingForLocks(db_, {.words = kBankExportWait, .window = this}, [&] {
            return ExportBankFile(db_, Label1_11->text(), Text4->text(), Combo2->currentText().section(u' ', 0, 0), bankFolder,
                                  gUserCode, now, replace);
        });
    } catch (const DbError& e) {
        dbError(e);
        return;
    }
    if (r.unknown) {
        MsgBox(r.message);
        return;
    }
    if (!r.ok) {
        MsgBox(r.message.startsWith(QStringLiteral("文件导出失败")) ? r.message : QStringLiteral("文件导出失败\n") + r.message);
        return;
    }
    MsgBox(QStringLiteral("文件导出成功，文件保存为") + r.path);
    if (const auto b = chosenBatch()) refreshNode(*b);
    Command4->setEnabled(false);
    Command3->setFocus();
}

void frm银行扣缴处理::Command3_Click() {
    const auto batch = chosenBatch();
    if (!batch) return;
    const QString expected = BankReplyName(QFileInfo(QDir::fromNativeSeparators(batch->fileName)).fileName());
    const QString path = ChooseOpenFile(QStringLiteral("导入扣缴成功文件"), QStringLiteral("Excel文件 (*.xlsx)"),
                                        QDir(bankFolder).filePath(expected));
    if (path.isEmpty()) return;
    if (const QString m = CheckReplyFile(path, batch->fileName); !m.isEmpty()) {
        MsgBox(m);
        return;
    }
    try {
        if (const QString m = CheckReplyAnswers(db_, *batch, path); !m.isEmpty()) {
            MsgBox(m);
            return;
        }
    } catch (const DbError& e) {
        dbError(e);
        return;
    }
    try {
        reply = ReadBankReply(path, lines);
    } catch (const XlsxError& e) {
        MsgBox(e.text());
        MsgBox(QStringLiteral("导入失败"));
        return;
    }
    showLines();
    // The counts in the box, and the rows that match no line in a list of their own, however many.
    if (reply->unmatchedRows.isEmpty())
        MsgBox(reply->summary());
    else
        ShowLines(reply->summary() + QStringLiteral("\n\n") + BankReply::unmatchedHeading(), {},
                  reply->unmatchedRows);
    Command4->setEnabled(true);
    Command3->setEnabled(false);
    Command4->setFocus();
}

void frm银行扣缴处理::Command4_Click() {
    const QString number = Label1_11->text();
    QList<LineOutcome> outcomes;
    BankReply shown = reply ? *reply : BankReply{};
    if (!reply) {
        shown.lines.resize(lines.size());
        shown.failed = int(lines.size());
    }
    // A failed line without a reason from the reply keeps the 备注 it holds.
    for (int i = 0; i < lines.size(); ++i) {
        const ReplyLineResult& r = shown.lines[i];
        outcomes << LineOutcome{lines[i].id, r.withheld, r.withheld ? QString() : r.reason};
    }
    QString summary = shown.summary();
    summary.replace(QStringLiteral("银行反馈信息导入完成"),
                    reply ? QStringLiteral("银行反馈信息") : QStringLiteral("尚未导入银行回复文件，全部明细将作为扣缴失败处理"));
    if (MsgBox(summary + QStringLiteral("\n\n是否确认扣缴结果？"), {}, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!saved(kBankBatchConfirmWait, [&] {
            RunProgress progress(this, QStringLiteral("正在确认扣缴结果"), int(outcomes.size()));
            return ConfirmWithholding(db_, number, outcomes, ledger::CurrentActor(),
                                      [&](int done, int) { return progress.step(done); });
        }))
        return;
    清单列表(number);
    if (const auto b = chosenBatch()) refreshNode(*b);
    Command5->setFocus();
}

// ---- Invoices ----------------------------------------------------------------------------------

void frm银行扣缴处理::buildInvoicePanel() {
    Picture4 = FloatingPanel(this);
    auto* v = new QGridLayout(Picture4);
    List5 = new QListWidget(Picture4);
    List5->addItems(PrintFileTaxItems());
    List4 = new QListWidget(Picture4);
    List6 = new QListWidget(Picture4);
    Text5 = new QLineEdit(Picture4);
    Text5->setReadOnly(true);
    Command18 = new QPushButton(QStringLiteral("撤销"), Picture4);
    Command19 = new QPushButton(QStringLiteral("确定"), Picture4);
    Command20 = new QPushButton(QStringLiteral("删除"), Picture4);
    Combo3 = new QComboBox(Picture4);
    Label1_17 = new QLabel(QStringLiteral("此票据类型没有批打印票据功能，无法打印"), Picture4);
    Label1_17->setStyleSheet(QStringLiteral("color: red"));
    Label1_17->hide();
    Command16 = new QPushButton(QStringLiteral("确定"), Picture4);
    Command17 = new QPushButton(QStringLiteral("取消"), Picture4);
    v->addWidget(new QLabel(QStringLiteral("开票项目"), Picture4), 0, 0);
    v->addWidget(new QLabel(QStringLiteral("收费项目（双击添加）"), Picture4), 0, 1);
    v->addWidget(new QLabel(QStringLiteral("开票类别"), Picture4), 0, 2);
    v->addWidget(List5, 1, 0);
    v->addWidget(List4, 1, 1);
    v->addWidget(List6, 1, 2);
    auto* edit = new QHBoxLayout;
    edit->addWidget(Text5, 1);
    edit->addWidget(Command18);
    edit->addWidget(Command19);
    edit->addWidget(Command20);
    v->addLayout(edit, 2, 0, 1, 3);
    auto* type = new QHBoxLayout;
    type->addWidget(new QLabel(QStringLiteral("请选择发票类型"), Picture4));
    type->addWidget(Combo3, 1);
    type->addWidget(Label1_17);
    type->addWidget(Command16);
    type->addWidget(Command17);
    v->addLayout(type, 3, 0, 1, 3);
    Picture4->resize(900, 360);
    editor.categories = PrintFileTaxItems();
}

void frm银行扣缴处理::showEditor() {
    List4->clear();
    List4->addItems(editor.itemsLeft);
    List6->clear();
    List6->addItems(editor.groupings);
    if (editor.selectedGrouping >= 0) List6->setCurrentRow(editor.selectedGrouping);
    List6->setEnabled(editor.groupingsEnabled);
    Text5->setText(editor.text);
    Command18->setText(editor.modeCaption());
    const bool chosen = !editor.newMode && editor.selectedGrouping >= 0;
    Command20->setEnabled(chosen);
    Command19->setEnabled(editor.newMode || chosen);
}

void frm银行扣缴处理::Command5_Click() {
    QString message;
    QStringList items;
    try {
        items = BatchChargeItems(db_, Label1_11->text(), &message);
    } catch (const DbError& e) {
        dbError(e);
        return;
    }
    if (!message.isEmpty()) MsgBox(message);
    editor.open(items);
    showEditor();
    Command16->setEnabled(false);
    Combo3->setCurrentIndex(-1);
    Label1_17->hide();
    Picture4->move(std::max(0, (width() - Picture4->width()) / 2), std::max(0, height() - Picture4->height() - 60));
    Picture4->show();
    Picture4->raise();
    List5->setFocus();
}

void frm银行扣缴处理::Combo3_Click() {
    Label1_17->hide();
    Command16->setEnabled(false);
    if (Combo3->currentIndex() < 0) return;
    if (Combo3->currentData().toInt() == 4)
        Command16->setEnabled(true);
    else
        Label1_17->show();
}

void frm银行扣缴处理::List5_Click(int row) {
    editor.clickCategory(row);
    showEditor();
}
void frm银行扣缴处理::List4_DoubleClick(int row) {
    editor.addItem(row);
    showEditor();
}
void frm银行扣缴处理::List6_Click(int row) {
    editor.clickGrouping(row);
    showEditor();
}
void frm银行扣缴处理::Command18_Click() {
    editor.toggleMode();
    showEditor();
}
void frm银行扣缴处理::Command19_Click() {
    if (const QString m = editor.store(); !m.isEmpty()) MsgBox(m, {}, MsgIcon::Information);
    showEditor();
}
void frm银行扣缴处理::Command20_Click() {
    editor.remove();
    showEditor();
}

void frm银行扣缴处理::Command16_Click() {
    if (const QString m = CheckGroupings(editor.groupings, editor.itemsLeft); !m.isEmpty()) {
        MsgBox(m);
        return;
    }
    const auto batch = chosenBatch();
    if (!batch) return;
    if (batch->state() != WithholdingBatchState::AwaitingInvoices) {
        MsgBox(QStringLiteral("扣缴单 %1 的发票已由其他工作站打印").arg(batch->number.trimmed()), {}, MsgIcon::Information);
        refreshNode(*batch);
        return;
    }
    const QString typeText = Combo3->currentText();
    bool allDone = true;
    for (const QString& text : editor.groupings) {
        const InvoiceGroupingText grouping = InvoiceGroupingText::Parse(text);
        std::vector<BulkPrintRecord> records;
        try {
            records = GroupingRecords(lines, grouping, batch->monthRange(), PrintFileCertKinds(),
                                      InvoicedLineItems(db_, batch->number));
        } catch (const DbError& e) {
            dbError(e);
            return;
        }
        if (records.empty()) continue;  // no withheld line holds its items
        BulkPrintRequest req;
        req.receiptTypeCode = typeText.section(u' ', 0, 0);
        req.receiptTypeName = typeText.section(u' ', 1, 1);
        *req.records = records;
        RunScreen(kPrintFileForm, ScreenRequest{kBankWithholdingPrintRole, this, req});
        if (!*req.done) {
            allDone = false;
            continue;
        }
        QString refusal;
        try {
            refusal = WaitingForLocks(db_, {.words = kBankInvoicesWait, .window = this}, [&] {
                return SaveGroupingReceipts(db_, lines, *req.records, batch->confirmedAt.left(10), batch->officeCode,
                                            ledger::CurrentActor());
            });
        } catch (const DbError& e) {
            dbError(e);
            refusal = e.text();
        }
        if (!refusal.isEmpty()) {
            MsgBox(refusal, {}, MsgIcon::Information);
            allDone = false;
        }
    }
    if (!allDone) {
        MsgBox(QStringLiteral("有票据组未完成打印，扣缴单仍为发票尚未打印状态，可再次打印未完成的票据"), {},
               MsgIcon::Information);
        return;
    }
    saved(kBankInvoicedWait, [&] { return MarkBatchInvoiced(db_, batch->number, TodayText()); });
    Picture4->hide();
    if (const auto b = chosenBatch()) refreshNode(*b);
}
