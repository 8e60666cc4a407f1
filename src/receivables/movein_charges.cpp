/*
 * Carries a household's move-in charges between the receivable table and an editable list of text
 * cells. Rows are loaded with both their cell texts and the typed values read, or are expanded
 * from a list of items; CheckMoveInRows then has to pass before SaveMoveInCharges turns the cells
 * back into values. The values as read are what ties the steps together: the save compares against
 * them to find changed rows, and hands them to the ledger with each revision or deletion. Rows
 * that are not open stay in the list but are passed over by check and save.
 */
#include "receivables/movein_charges.h"
#include "common/db.h"
#include "common/values.h"
#include "property/entry_values.h"
#include "ledger/states.h"
#include <QSet>

namespace {
ledger::ClosedPeriods MoveInPeriods(const QString& office) {
    return {ledger::PeriodTest::OfficeMonth(office),
            ledger::PeriodTest::NotTested(QStringLiteral("move-in charges write no dates"))};
}


// The stored values of a row that CheckMoveInRows has passed.
ledger::MoveInCharge MoveInChargeOf(const MoveInChargeRow& r) {
    // Blank quantity and price cells leave their fields unset instead of 0. Parse results are used
    // without a test here, which is why the rows must have been checked first.
    ledger::MoveInCharge c;
    c.itemCode = MoveInItemCode(r.item);
    if (!r.quantity.trimmed().isEmpty()) c.quantity = Decimal::Parse(r.quantity.trimmed()).toDouble();
    if (!r.unitPrice.trimmed().isEmpty()) c.unitPrice = ParseAmount(r.unitPrice).value;
    c.amount = ParseAmount(r.amount).value;
    c.receiptType = r.receiptType;
    return c;
}
}

// The code is what stands before the first space: "A01 Deposit" gives "A01". Text without a space
// is returned whole, and text that starts with one gives an empty code, which the check refuses.
QString MoveInItemCode(const QString& itemText) { return itemText.section(u' ', 0, 0); }

// The joins are inner ones, so a receivable appears only if its item belongs to the move-in
// category and has an accounting subject. NULL numbers become blank cells.
QList<MoveInChargeRow> LoadMoveInCharges(Db& db, qint64 zhId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_ID, w.ZJ_LX, x.XM, w.实耗数, w.单价, w.ZJ_JE, k.科目名称, k.科目代号, "
                                         "w.票据类型, w.发票号码, CASE WHEN ") +
                              ledger::states::OpenReceivable(QStringLiteral("w")) +
                              QStringLiteral(" THEN 1 ELSE 0 END FROM WYZJ w "
                                         "JOIN SETUPSFXM x ON x.DH = w.ZJ_LX JOIN 财务科目 k ON k.科目代号 = x.对应科目 "
                                         "WHERE w.ZH_ID = ? AND x.收费类别 = ? ORDER BY w.ZJ_LX, w.ZJ_ID"),
                          {zhId, kMoveInCategory});
    QList<MoveInChargeRow> out;
    while (q.next()) {
        MoveInChargeRow r;
        r.zjId = q.value(0).toLongLong();
        r.item = TextOf(q.value(1)) + u' ' + TextOf(q.value(2));
        ledger::MoveInCharge c;
        c.itemCode = TextOf(q.value(1));
        if (!q.value(3).isNull()) {
            c.quantity = q.value(3).toDouble();
            r.quantity = PlainNumberText(*c.quantity);
        }
        if (!q.value(4).isNull()) {
            c.unitPrice = Money::FromVariant(q.value(4));
            r.unitPrice = c.unitPrice->toString(2);
        }
        if (!q.value(5).isNull()) {
            c.amount = Money::FromVariant(q.value(5));
            r.amount = c.amount.toString(2);
        }
        r.subjectName = TextOf(q.value(6));
        r.subjectCode = TextOf(q.value(7));
        c.receiptType = TextOf(q.value(8));
        r.receiptType = c.receiptType;
        r.receiptNo = TextOf(q.value(9));
        r.open = q.value(10).toInt() == 1;
        // Typed values are kept beside the texts because the cells will be edited, and the save
        // needs the state from before the edit.
        r.asRead = c;
        out << r;
    }
    return out;
}

// Quantity 85.5 at 1.20 gives "102.60"; a blank quantity gives "0.00".
QString MoveInProductText(const QString& quantity, const QString& unitPrice) {
    // Both cells whole numbers (an empty one counts 0); else no amount, and the save names the cell.
    bool quantityOk = quantity.trimmed().isEmpty();
    const Decimal q = quantityOk ? Decimal{} : Decimal::Parse(quantity.trimmed(), &quantityOk);
    const AmountResult price = ParseAmount(unitPrice, {.emptyIsZero = true});
    if (!quantityOk || !price.ok()) return {};
    try {
        return price.value.times(q, 2).toString(2);
    } catch (const MoneyRangeError&) {
        // A product beyond the range of Money leaves the amount blank, and CheckMoveInRows then
        // stops at that cell.
        return {};
    }
}

QString MoveInTotalText(const QList<MoveInChargeRow>& rows) {
    // An amount cell that is no number counts nothing; the save refuses it in words.
    Money total;
    // Rows that are not open count towards the total as well.
    for (const MoveInChargeRow& r : rows) {
        const AmountResult a = ParseAmount(r.amount, {.emptyIsZero = true});
        if (a.ok()) total += a.value;
    }
    return total.toString(2);
}

// Items whose code is already present are reported in skipped and not added a second time. For the
// others the pricing decides the cells: by area, 90 at 2.50 fills in 225.00; by quantity, the
// item's default quantity is used, or a blank one that makes the amount 0.00; a fixed price fills
// the amount alone.
ExpandedMoveInList ExpandMoveInList(const QList<MoveInListItem>& items, const QString& areaText,
                                    const QStringList& presentItemCodes) {
    ExpandedMoveInList out;
    for (const MoveInListItem& i : items) {
        const QString text = i.itemCode + u' ' + i.itemName;
        if (presentItemCodes.contains(i.itemCode)) {
            out.skipped << text;
            continue;
        }
        MoveInChargeRow r;
        r.item = text;
        switch (i.pricing) {
        case MoveInPricing::ByArea:
            r.quantity = areaText;
            r.unitPrice = i.amount.toString(2);
            r.amount = MoveInProductText(r.quantity, r.unitPrice);
            break;
        case MoveInPricing::ByQuantity:
            r.quantity = i.defaultQuantity ? PlainNumberText(*i.defaultQuantity) : QString();
            r.unitPrice = i.amount.toString(2);
            r.amount = MoveInProductText(r.quantity, r.unitPrice);
            break;
        case MoveInPricing::Fixed:
            r.amount = i.amount.toString(2);
            break;
        }
        r.subjectName = i.subjectName;
        r.subjectCode = i.subjectCode;
        r.receiptType = i.receiptType;
        out.rows << r;
    }
    return out;
}

// Returns the first problem found, with the row counted from 1 and the cell as 1 item, 2 quantity,
// 3 unit price or 4 amount.
std::optional<MoveInRowProblem> CheckMoveInRows(const QList<MoveInChargeRow>& rows,
                                                const QList<MoveInItemChoice>& items) {
    for (int i = 0; i < rows.size(); ++i) {
        const MoveInChargeRow& r = rows[i];
        if (!r.open) continue;
        const int row = i + 1;
        const QString prefix = QStringLiteral("第%1行：").arg(row);
        const QString code = MoveInItemCode(r.item);
        const bool known = std::any_of(items.begin(), items.end(), [&](const MoveInItemChoice& c) { return c.code == code; });
        // An item missing from the choices is still accepted on a row that came from the database,
        // so an old charge can be saved after its item is no longer offered.
        if (code.isEmpty() || (!known && !r.asRead))
            return MoveInRowProblem{row, 1, prefix + QStringLiteral("请选择进户收费项目")};
        if (!r.quantity.trimmed().isEmpty()) {
            bool ok = false;
            Decimal::Parse(r.quantity.trimmed(), &ok);
            if (!ok) return MoveInRowProblem{row, 2, prefix + QStringLiteral("数量必须是数字")};
        }
        if (!r.unitPrice.trimmed().isEmpty() && !ParseAmount(r.unitPrice).ok())
            return MoveInRowProblem{row, 3, prefix + QStringLiteral("单价必须是数字")};
        // Unlike quantity and unit price, the amount may not be blank.
        const ledger::TypedAmount a = ledger::ParseTypedAmount(r.amount);
        if (a.empty) return MoveInRowProblem{row, 4, prefix + QStringLiteral("请输入金额")};
        if (!a.ok) return MoveInRowProblem{row, 4, prefix + a.message};
    }
    return std::nullopt;
}

// Expects rows that CheckMoveInRows has passed. New rows are raised for the month of the actor's
// today, and the whole list is saved or none of it.
void SaveMoveInCharges(Db& db, const ledger::Actor& actor, const QString& office, qint64 zhId,
                       QList<MoveInChargeRow>& rows) {
    const QString month = actor.today.toString(QStringLiteral("yyyyMM"));
    QList<std::pair<qint64, ledger::MoveInCharge>> saved;
    Transaction t(db);
    // The household's row is taken first: two workstations saving its move-in charges
    // queue here, and the second finds the first one's new rows.
    db.exec(QStringLiteral("UPDATE 业主表 SET ZH_ID = ZH_ID WHERE ZH_ID = ?"), {zhId});
    // Splits the list into the ids it already knows and the item codes it is about to add, for the
    // comparison with the stored rows below.
    QSet<qint64> known;
    QSet<QString> added;
    for (const MoveInChargeRow& r : rows) {
        if (r.zjId != 0) known << r.zjId;
        else added << MoveInItemCode(r.item);
    }
    QStringList others;
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_ID, w.ZJ_LX, x.XM, w.ZJ_JE FROM WYZJ w JOIN SETUPSFXM x ON x.DH = w.ZJ_LX "
                                         "WHERE w.ZH_ID = ? AND x.收费类别 = ? ORDER BY w.ZJ_ID"),
                          {zhId, kMoveInCategory});
    // A stored row is a conflict when its id is not in the list and its item is being added. If
    // the list adds A01 and row 9 with A01 has appeared meanwhile, the save stops; an unknown row
    // of an item not being added does not matter.
    while (q.next())
        if (!known.contains(q.value(0).toLongLong()) && added.contains(TextOf(q.value(1))))
            others << TextOf(q.value(1)) + u' ' + TextOf(q.value(2)) + u' ' + Money::FromVariant(q.value(3)).toString(2);
    if (!others.isEmpty())
        throw ConcurrencyError(QStringLiteral("其他工作站已为该业户录入了以下进户收费，本次保存没有写入，请重新显示后再处理：\n") +
                               others.join(u'\n'));
    for (const MoveInChargeRow& r : rows) {
        // Nothing is written for such a row, but its entry keeps saved in step with rows, which
        // the last loop relies on.
        if (!r.open) {
            saved << std::pair{r.zjId, r.asRead.value_or(ledger::MoveInCharge{})};
            continue;
        }
        const ledger::MoveInCharge next = MoveInChargeOf(r);
        if (r.zjId != 0 && r.asRead) {
            // Unchanged rows cause no ledger write.
            if (!(next == *r.asRead))
                ledger::ReviseMoveInCharge(db, actor, r.zjId, *r.asRead, next, MoveInPeriods(office));
            saved << std::pair{r.zjId, next};
            continue;
        }
        ledger::NewReceivable n;
        n.householdId = zhId;
        n.itemCode = next.itemCode;
        n.month = month;
        n.amount = next.amount;
        n.receiptType = next.receiptType;
        n.unitPrice = next.unitPrice;
        n.used = next.quantity;
        n.numbered = false;
        saved << std::pair{ledger::Raise(db, actor, n, MoveInPeriods(office)).zjId, next};
    }
    t.commit();
    // The caller's rows change only after the commit. After a failure new rows still have id 0 and
    // can be saved again; after success a second save compares with the values just stored and
    // does not raise them twice.
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].open) continue;
        rows[i].zjId = saved[i].first;
        rows[i].asRead = saved[i].second;
    }
}

void DeleteMoveInCharge(Db& db, const ledger::Actor& actor, const QString& office, const MoveInChargeRow& row) {
    // A row not yet stored has nothing to remove from the database, so this returns without a
    // transaction.
    if (row.zjId == 0 || !row.asRead) return;
    Transaction t(db);
    ledger::RemoveMoveInCharge(db, actor, row.zjId, *row.asRead, MoveInPeriods(office));
    t.commit();
}
