#include "receipt_layouts/receipt_draft.h"
#include "ledger/receipts.h"
#include "common/capitals.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/values.h"
#include <QSqlQuery>

namespace {
const QString kDraftCashPayment = QStringLiteral("现金");
const QString kDraftNumberAfterPrint = QStringLiteral("<打印完成后自动生成>");
const QString kDraftNumberAtPrint = QStringLiteral("<打印时自动生成>");

QString DraftDateText(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString DraftMoneyText(const std::optional<Money>& m) { return m ? PlainNumber(*m) : QString(); }
// Amounts show two decimals ("100.00", as the total beside them); unit prices at least two.
QString DraftAmountText(const std::optional<Money>& m) { return m ? m->toString(2) : QString(); }
QString DraftPriceText(const std::optional<Money>& m) {
    if (!m) return {};
    return m->RoundTo(2) == *m ? m->toString(2) : PlainNumber(*m);
}

// A caller's line as the six slot texts and, where it is saved, its record.
struct DraftSlotTexts {
    QString item, summary, unit, quantity, price, amount;
};

// A line's slot texts, whichever road prints it.
DraftSlotTexts DraftSlotsOf(const ReceiptDraftLine& d) {
    return {d.项目, d.摘要, d.单位, DraftMoneyText(d.数量), DraftPriceText(d.单价), DraftAmountText(d.金额)};
}

// Puts line `lineNo` into the slots of its number; false when no 项目 slot exists for it.
bool DraftPlaceLine(ReceiptSheet& sheet, int lineNo, const DraftSlotTexts& t) {
    bool itemSlot = false;
    const auto& fields = sheet.layout.elements.fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].内容 == kSlotItem && fields[i].行 == lineNo) {
            sheet.values[i] = t.item;
            itemSlot = true;
        }
    if (!itemSlot) return false;
    const std::pair<const QString*, const QString*> others[] = {
        {&kSlotSummary, &t.summary}, {&kSlotUnit, &t.unit},     {&kSlotQuantity, &t.quantity},
        {&kSlotPrice, &t.price},     {&kSlotAmount, &t.amount},
    };
    for (int i = 0; i < fields.size(); ++i)
        for (const auto& [name, value] : others)
            if (fields[i].内容 == *name && fields[i].行 == lineNo) sheet.values[i] = *value;
    return true;
}

void DraftSetFields(ReceiptSheet& sheet, const QString& name, const QString& value) {
    const auto& fields = sheet.layout.elements.fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].内容 == name && !IsLineSlotName(name)) sheet.values[i] = value;
}

// The receipt fields every role fills, then those of the role (table of the roles).
struct DraftFieldValues {
    QString payer, remark, issueDate, numberText, issuer;
    std::optional<QString> address, householdName;
};

void DraftFillFields(ReceiptSheet& sheet, const ReceiptDraft& draft, const DraftFieldValues& v) {
    DraftSetFields(sheet, QStringLiteral("付款人"), v.payer);
    const QString total = draft.Total.toString(2);
    DraftSetFields(sheet, QStringLiteral("合计金额"), total);
    const auto& fields = sheet.layout.elements.fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].内容 == QStringLiteral("合计金额")) sheet.rightAligned[i] = true;
    DraftSetFields(sheet, QStringLiteral("大写"), AmountInChineseCapitals(total));
    DraftSetFields(sheet, QStringLiteral("备注"), v.remark);
    DraftSetFields(sheet, QStringLiteral("开票日期"), v.issueDate);
    DraftSetFields(sheet, kFieldNumber, v.numberText);
    DraftSetFields(sheet, QStringLiteral("开票人"), v.issuer);
    if (v.address) DraftSetFields(sheet, QStringLiteral("地址"), *v.address);
    if (v.householdName) DraftSetFields(sheet, QStringLiteral("户名"), *v.householdName);
}

ReceiptSheet DraftSheetOf(const LoadedReceiptLayout& layout) {
    ReceiptSheet sheet;
    sheet.layout = layout;
    const int n = int(layout.elements.fields.size());
    sheet.values.resize(n);
    sheet.rightAligned.resize(n);
    for (int i = 0; i < n; ++i) {
        const QString& name = layout.elements.fields[i].内容;
        sheet.rightAligned[i] = name == kSlotQuantity || name == kSlotPrice || name == kSlotAmount;
    }
    return sheet;
}

// A quantity or price of a caller's grid; Null when it is empty or no number.
std::optional<Money> DraftOptionalAmount(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const AmountResult r = ParseCallerAmount(text);
    if (!r.ok()) return std::nullopt;
    return r.value;
}

// Loads the intake's layout, by its row when the caller names one, else by name, and takes its
// book word and management from it; false (with the message) when there is none.
bool DraftLoadLayout(Db& db, const QString& deptCode, bool anyDepartment, ReceiptIntake& in, qint64 layoutId = 0) {
    const auto layout = layoutId > 0 ? LoadReceiptLayoutOfId(db, layoutId)
                                     : LoadReceiptLayout(db, in.layoutName, deptCode, anyDepartment);
    if (!layout) {
        in.messages << kLayoutNotFoundText;
        return false;
    }
    in.found = true;
    in.sheet = DraftSheetOf(*layout);
    in.draft.BookNo = layout->record.编号字;
    in.draft.Managed = layout->record.票据管理 != 0;
    return true;
}

void DraftIntakeCashier(Db& db, const ReceiptPrintRequest& req, const QString& deptCode, const QString& userName,
                        QDate today, ReceiptIntake& in) {
    const CollectRequest& c = req.receipt;
    in.layoutName = req.receiptTypeText.split(u' ').value(1);
    if (c.kind == ReceiptKind::ManagedLayout) in.typeEntry = req.receiptTypeText;
    in.draft.PayMethod = c.header.method;
    in.draft.IssueDate = c.header.issueDate.isValid() ? c.header.issueDate : today;
    in.draft.CollectDate = c.header.collectDate.isValid() ? c.header.collectDate : today;
    in.draft.PreIssue = c.header.preIssue;
    if (!DraftLoadLayout(db, deptCode, !in.typeEntry.isEmpty(), in)) return;
    int lineNo = 0;
    for (const ReceiptLine& l : c.lines.lines) {
        ++lineNo;
        ReceiptDraftLine d;
        d.项目 = l.项目;
        d.摘要 = l.摘要;
        d.单位 = l.单位;
        if (l.数量) d.数量 = Money::FromDouble(*l.数量);
        d.单价 = l.单价;
        d.金额 = l.金额;
        d.税率 = l.rateFraction;
        d.税额 = l.税额;
        d.科目代号 = l.科目代号;
        d.应税科目 = l.应税科目;
        d.收费项目代号 = l.收费项目代号;
        d.非日常 = l.fromReceivables ? 0 : 1;
        in.draft.Lines.push_back(d);
        in.draft.Total += l.金额.value_or(Money());
        if (!DraftPlaceLine(in.sheet, lineNo, DraftSlotsOf(d))) {
            in.refused = true;
            in.messages << kTooFewSlotsText;
            break;
        }
    }
    DraftFieldValues v;
    v.payer = c.header.payer;
    v.remark = c.header.remark;
    v.issueDate = DraftDateText(in.draft.IssueDate);
    v.numberText = kDraftNumberAfterPrint;
    v.issuer = userName;
    v.address = c.header.address;
    if (!req.payerName.isEmpty()) v.householdName = req.payerName;
    DraftFillFields(in.sheet, in.draft, v);
}

// The exchange roles and the renovation role: the caller's lines as texts.
void DraftIntakeCaller(Db& db, const ReceiptPrintRequest& req, const QString& deptCode, const QString& userName,
                       QDate today, ReceiptIntake& in) {
    const CallerReceiptData data = req.callerReceipt.value_or(CallerReceiptData{});
    const bool renovation = req.role == kRenovationPrintRole;
    in.layoutName = data.layoutName;
    in.draft.PayMethod = kDraftCashPayment;
    in.draft.IssueDate = data.issueDate.isValid() ? data.issueDate : today;
    in.draft.CollectDate = in.draft.IssueDate;
    in.draft.PreIssue = data.preIssue;
    in.draft.storeWithReceipt = req.storeWithReceipt;
    if (!DraftLoadLayout(db, deptCode, false, in, data.layoutId)) return;
    int lineNo = 0;
    for (const CallerReceiptLine& l : data.lines) {
        if (req.role == kExchangePrintRole && l.项目.isEmpty()) break;
        ++lineNo;
        const AmountResult amount = ParseCallerAmount(l.金额);
        if (!amount.ok()) {
            in.refused = true;
            in.messages << QStringLiteral("第%1行的金额“%2”不是有效的金额：%3\n请在原界面改正后再打印票据。")
                               .arg(lineNo)
                               .arg(l.金额, amount.message());
            break;
        }
        in.draft.Total += amount.value;
        ReceiptDraftLine d;
        d.项目 = l.项目;
        d.摘要 = l.摘要;
        d.单位 = l.单位;
        d.数量 = DraftOptionalAmount(l.数量);
        d.单价 = DraftOptionalAmount(l.单价);
        d.金额 = amount.value;
        d.科目代号 = l.科目代号;
        d.收费项目代号 = l.收费项目代号;
        // The exchange screens save their own lines; the renovation receipt's lines are saved here.
        if (renovation) in.draft.Lines.push_back(d);
        // Printed as the desk prints its lines; a cell that is no number prints as it stands.
        DraftSlotTexts texts = DraftSlotsOf(d);
        if (!d.数量) texts.quantity = l.数量;
        if (!d.单价) texts.price = l.单价;
        if (!DraftPlaceLine(in.sheet, lineNo, texts)) {
            in.refused = true;
            in.messages << kTooFewSlotsText;
            break;
        }
    }
    DraftFieldValues v;
    v.payer = data.payer;
    v.remark = data.remark;
    v.address = data.address;
    v.issueDate = DraftDateText(in.draft.IssueDate);
    v.numberText = kDraftNumberAtPrint;
    v.issuer = userName;
    DraftFillFields(in.sheet, in.draft, v);
}

const QString kDraftTakenText =
    QStringLiteral("票据%1（票据簿%2）已被其他工作站使用或已作废，本票据未保存，请重新选择票据编号。");
}

int ReceiptSheet::firstField(const QString& name) const {
    for (int i = 0; i < layout.elements.fields.size(); ++i)
        if (layout.elements.fields[i].内容 == name && !IsLineSlotName(name)) return i;
    return -1;
}

bool IsLineSlotName(const QString& name) {
    return name == kSlotItem || name == kSlotSummary || name == kSlotUnit || name == kSlotQuantity ||
           name == kSlotPrice || name == kSlotAmount;
}

AmountResult ParseCallerAmount(const QString& text) {
    QString plain;
    for (QChar ch : text)
        if (ch != u',' && ch != u'，' && !ch.isSpace()) plain += ch;
    return ParseAmount(plain, AmountRules{.leading = false, .emptyIsZero = true});
}

ReceiptIntake TakeCallerReceipt(Db& db, const ReceiptPrintRequest& request, const QString& deptCode,
                                const QString& userName, QDate today) {
    ReceiptIntake in;
    if (request.role == kCashierPrintRole) {
        in.knownRole = true;
        DraftIntakeCashier(db, request, deptCode, userName, today, in);
    } else if (request.role == kInternalExchangePrintRole || request.role == kExchangePrintRole ||
               request.role == kRenovationPrintRole) {
        in.knownRole = true;
        DraftIntakeCaller(db, request, deptCode, userName, today, in);
    }
    return in;
}

ReceiptBoxTexts BoxTextsOf(const ReceiptSheet& sheet) {
    ReceiptBoxTexts t;
    if (int i = sheet.firstField(QStringLiteral("付款人")); i >= 0) t.payer = sheet.values[i];
    if (int i = sheet.firstField(QStringLiteral("地址")); i >= 0) t.address = sheet.values[i];
    if (int i = sheet.firstField(QStringLiteral("备注")); i >= 0) t.remark = sheet.values[i];
    return t;
}

ReceiptIssueResult IssueLayoutReceipt(Db& db, ReceiptDraft& draft, const ReceiptBoxTexts& boxes,
                                      const ChosenReceiptNumber& chosen, const QString& deptCode,
                                      const QString& userName) {
    ReceiptIssueResult r;
    if (draft.Managed && chosen.id <= 0) {
        r.message = QStringLiteral("请确定票据编号");
        return r;
    }
    if (!draft.Managed && draft.BookNo.isEmpty()) {
        r.message = QStringLiteral("该票据格式没有票据类别编号，不能生成票据编号，请在票据格式设置中输入票据类别编号。");
        return r;
    }
    try {
        Transaction t(db);
        QString book = chosen.book, number = chosen.number;
        qint64 id = chosen.id;
        const ledger::Actor actor = ledger::Actor::At({}, userName, deptCode);
        if (!draft.Managed) {
            const ledger::NewNumber g = ledger::CreateGeneratedNumber(db, actor, draft.BookNo);
            book = draft.BookNo;
            number = g.number;
            id = g.id;
        }
        ledger::ReceiptIssue issue;
        issue.issueDate = draft.IssueDate.toString(QStringLiteral("yyyy-MM-dd"));
        issue.issuer = userName;
        issue.amount = draft.Total;
        Money tax;
        for (const ReceiptDraftLine& l : draft.Lines) tax += l.税额;
        issue.tax = tax;  // the sum of its lines' tax, as every receipt records it
        issue.preIssue = draft.PreIssue;
        // A pre-issued receipt is paid later: no collection date, payee or method yet.
        issue.collectDate = draft.CollectDate.toString(QStringLiteral("yyyy-MM-dd"));
        issue.payee = userName;
        issue.method = draft.PayMethod;
        issue.printed = true;  // a number printed meanwhile by the print file stays
        if (boxes.payer) issue.payer = *boxes.payer;
        if (boxes.address) issue.address = *boxes.address;
        if (boxes.remark) issue.remark = *boxes.remark;
        std::vector<ledger::ReceiptLineRow> lines;
        for (const ReceiptDraftLine& l : draft.Lines) {
            ledger::ReceiptLineRow row;
            row.项目 = l.项目;
            row.摘要 = l.摘要;
            row.单位 = l.单位;
            if (l.数量) row.数量 = l.数量->toDouble();
            row.单价 = l.单价;
            row.金额 = l.金额;
            row.税率 = l.税率.toDouble();
            row.税额 = l.税额;
            row.科目代号 = l.科目代号;
            row.应税科目 = l.应税科目;
            row.收费项目代号 = l.收费项目代号;
            row.非日常 = l.非日常 != 0;
            lines.push_back(row);
        }
        // The department's closed date, as at the cashier.
        const ledger::ClosedPeriods periods{
            ledger::PeriodTest::NotTested(QStringLiteral("layout receipt: no receivable month is written")),
            ledger::PeriodTest::DeptDate(deptCode)};
        try {
            ledger::Issue(db, actor, {id, book, number}, issue, periods);
            ledger::WriteLines(db, actor, {id, book, number}, lines, true);
            if (draft.storeWithReceipt) draft.storeWithReceipt(db, PrintResult{book, number, id});
        } catch (const ledger::LedgerError& e) {
            r.message = e.reason() == ledger::Refusal::ClosedPeriod ? QStringLiteral("该月已封帐,不能收款!")
                        : e.reason() == ledger::Refusal::FractionOfFen ? e.text()
                                                                       : kDraftTakenText.arg(number, book);
            return r;
        }
        t.commit();
        draft.ReceiptNo = number;
        r.ok = true;
        r.id = id;
        r.book = book;
        r.number = number;
    } catch (const DbError& e) {
        r.lostConnection = e.number() == kConnectionLostError;
        r.message = SaveFailedText(QStringLiteral("票据保存失败，已全部撤销，本票据未打印："), e);
    }
    return r;
}

namespace {
ledger::Actor DraftActor(const QString& userCode, const QString& userName) {
    return ledger::Actor::At(userCode, userName, {});
}

// Runs one ledger transition in its own transaction; false when the ledger refused it.
bool DraftRun(Db& db, const std::function<void()>& step) {
    try {
        Transaction t(db);
        step();
        t.commit();
        return true;
    } catch (const ledger::LedgerError&) {
        return false;
    }
}
}  // namespace

bool VoidFreeReceiptNumber(Db& db, qint64 receiptId, const QString& userCode) {
    return DraftRun(db, [&] { ledger::VoidFreeNumbers(db, DraftActor(userCode, {}), {{receiptId, {}, {}}}); });
}

bool VoidUnprintedReceipt(Db& db, qint64 receiptId, const QString& userName, const QString& reason) {
    return DraftRun(db, [&] { ledger::VoidUnprinted(db, DraftActor({}, userName), receiptId, reason); });
}

void CheckServerAnswers(Db& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT FWXZ_ID FROM FWXZK WHERE FWXZ_ID = 0"));
    q.finish();
}

std::optional<DbError> RunWithServerRetries(Db& db, const std::function<void()>& step) {
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return std::nullopt;
        } catch (const DbError& e) {
            if (e.number() != kConnectionLostError || attempt >= kAttempts) return e;
            try {
                db.reconnect();
            } catch (const DbError&) {
                // the next attempt reports the loss again
            }
        }
    }
}

QString LayoutPrintCaption(LayoutPrintStep step) {
    return step == LayoutPrintStep::Reprint ? QStringLiteral("重新打印") : QStringLiteral("打印");
}
