/*
 * Reads a month's master and sub-meter consumptions, splits their difference into shares, and
 * saves, undoes or bills those shares. LoadMasterReadings and LoadSubMeters supply the rows,
 * TotalsOf and ShareDifference calculate on them without the database, and SaveShares, UndoShares
 * and BillShares each write in one transaction. Two marks on the master reading hold the state: 分摊
 * is set by saving and cleared by undoing, 单据生成 is set once no share is left unbilled. The writing
 * functions test these marks in their statements and check the affected row count, so a change
 * made by another workstation meanwhile is noticed.
 */
#include "meters/difference_sharing.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/shares.h"
#include "ledger/states.h"
#include "meters/meter_values.h"
#include <QHash>
#include <QSet>
#include <vector>

namespace {
// (present − previous) × multiplier, exact at six decimals; Null readings count 0.
Decimal SharingUse(const QVariant& previous, const QVariant& present, const QVariant& multiplier) {
    // Readings of 100 and 150 with a multiplier of 2 give (150 − 100) × 2 = 100. A Null multiplier
    // counts as 1, whereas a stored 0 makes the consumption 0 and the callers leave the row out.
    const Decimal use = DecimalDifference(Decimal::FromDouble(present.toDouble()), Decimal::FromDouble(previous.toDouble()));
    const Decimal times = multiplier.isNull() ? Decimal{1, 0} : Decimal::FromDouble(multiplier.toDouble());
    return DecimalProduct(use, times, 6);
}

// Keeps Null apart from zero: a Null share is shown as an empty cell. Multiplying by 1 serves to
// bring the value to three decimals.
QString ShareText(const QVariant& v) {
    return v.isNull() ? QString() : PlainDecimal(DecimalProduct(Decimal::FromDouble(v.toDouble()), {1, 0}, 3));
}

// Turns an end date into a month that compares as text with yyyymm: 2024-03-15 becomes 20240315
// and then 202403.
const QString kDifferenceEndMonth = QStringLiteral("substr(replace(l.终止日期, '-', ''), 1, 6)");
}  // namespace

QList<MasterReading> LoadMasterReadings(Db& db, const DifferenceScope& s) {
    // A reading without a 设置ID belongs to no household link, which separates the master readings
    // from the household ones. A register entry with no 类型 is taken as a master.
    QSqlQuery q = db.exec(QStringLiteral("SELECT r.ID, r.表具编号, r.上月抄见数, r.本月抄见数, r.倍率, r.单据生成 FROM 单元抄表信息 r "
                                         "JOIN 电表设置 m ON m.电表编号 = r.表具编号 AND m.管理处 = r.管理处 AND m.种类 = r.表具种类 "
                                         "WHERE r.设置ID IS NULL AND COALESCE(m.类型, 1) = 1 AND r.管理处 = ? AND r.年月 = ? "
                                         "AND r.表具种类 = ? ORDER BY r.表具编号"),
                          {s.office, s.month, s.type});
    QList<MasterReading> out;
    while (q.next()) {
        const Decimal use = SharingUse(q.value(2), q.value(3), q.value(4));
        if (use.digits == 0) continue;
        out << MasterReading{TextOf(q.value(1)), PlainDecimal(use), q.value(5).toInt() != 0, q.value(0).toLongLong()};
    }
    return out;
}

SubMeterList LoadSubMeters(Db& db, const DifferenceScope& s, const QString& master) {
    SubMeterList out;
    // Saved shares take precedence over the readings. They keep the consumption and price of the
    // time of sharing, even if a reading has been changed since.
    QSqlQuery saved = db.exec(QStringLiteral("SELECT ID, 表具编号, 耗量, 分摊数, 单价, 金额, 单据生成, ZH_ID FROM 差额分摊 "
                                             "WHERE 管理处 = ? AND 年月 = ? AND 种类 = ? AND 总表编号 = ? ORDER BY 表具编号, ID"),
                              {s.office, s.month, s.type, master});
    while (saved.next()) {
        SubMeterShare r;
        r.shareId = saved.value(0).toLongLong();
        r.meter = TextOf(saved.value(1));
        r.use = MeterNumberText(saved.value(2));
        r.share = ShareText(saved.value(3));
        r.price = Money::FromVariant(saved.value(4)).toString(4);
        r.amount = saved.value(5).isNull() ? QString() : Money::FromVariant(saved.value(5)).toString(2);
        r.billed = saved.value(6).toInt() != 0;
        r.householdId = saved.value(7).toLongLong();
        out.rows << r;
    }
    if (!out.rows.isEmpty()) {
        out.saved = true;
        return out;
    }
    // Reached when nothing is saved. A link counts from its starting month to the month of its end
    // date, both included, so the month is bound twice; one without an end date stays in force. A
    // link ending on 2024-03-15 still counts for 202403 but not for 202404.
    QSqlQuery q = db.exec(QStringLiteral("SELECT r.表具编号, r.上月抄见数, r.本月抄见数, r.倍率, r.单价, r.ZH_ID FROM 单元抄表信息 r "
                                         "JOIN 单元表具设置 l ON l.设置ID = r.设置ID "
                                         "JOIN 电表设置 m ON m.电表编号 = l.表具编号 AND m.种类 = l.表具种类 "
                                         "WHERE r.管理处 = ? AND r.年月 = ? AND r.表具种类 = ? AND m.对应总表 = ? "
                                         "AND l.起始年月 <= ? AND (l.终止日期 IS NULL OR %1 >= ?) ORDER BY r.表具编号, r.ID")
                              .arg(kDifferenceEndMonth),
                          {s.office, s.month, s.type, master, s.month, s.month});
    while (q.next()) {
        const Decimal use = SharingUse(q.value(1), q.value(2), q.value(3));
        if (use.digits == 0) continue;
        SubMeterShare r;
        r.meter = TextOf(q.value(0));
        r.use = PlainDecimal(use);
        r.price = Money::FromVariant(q.value(4)).toString(4);
        r.householdId = q.value(5).toLongLong();
        out.rows << r;
    }
    return out;
}

// With a master consumption of 100 and sub-meters of 30 and 50, the total is 80 and the difference
// 20. The coefficient stays empty, as it is known only after ShareDifference.
DifferenceTotals TotalsOf(const QString& masterUse, const QList<SubMeterShare>& rows) {
    Decimal sub, shares;
    for (const SubMeterShare& r : rows) {
        sub = DecimalSum(sub, CellNumber(r.use));
        shares = DecimalSum(shares, CellNumber(r.share));
    }
    return {PlainDecimal(sub), PlainDecimal(DecimalDifference(CellNumber(masterUse), sub)), QString(), PlainDecimal(shares)};
}

QString ShareDifference(const QString& master, QList<SubMeterShare>& rows, DifferenceTotals& totals, bool equal,
                        int decimals) {
    const QString nothing = master + QStringLiteral(" 没有分表抄见数，不能分摊");
    const Decimal subTotal = CellNumber(totals.subTotal);
    // Guards the divisions below: the equal split divides by the number of rows, the proportional
    // one by the total consumption. The equal split therefore works even if that total is 0.
    if (rows.isEmpty() || (!equal && subTotal.digits == 0)) return nothing;
    const Decimal difference = CellNumber(totals.difference);
    // For display only. A difference of 20 over a total of 80 gives 0.25, and consumptions of 30
    // and 50 then get shares of 7.5 and 12.5.
    const Decimal coefficient = equal ? DecimalQuotient(difference, Decimal{int64_t(rows.size()), 0}, 3)
                                      : DecimalQuotient(difference, subTotal, 3);
    // The shares add up to the difference at three decimals: each is its exact part of it
    // (not the coefficient shown, which is rounded), the largest remainders taking what
    // rounding leaves.
    std::vector<Decimal> weights;
    for (const SubMeterShare& r : rows) weights.push_back(equal ? Decimal{1, 0} : CellNumber(r.use));
    // Splitting 10 equally over three rows gives one share of 3.334 and two of 3.333, which add up
    // to 10; three times the coefficient 3.333 would give 9.999.
    const std::vector<Decimal> shares = ledger::ShareOut(difference, weights, 3);
    Decimal sum;
    for (int i = 0; i < rows.size(); ++i) {
        SubMeterShare& r = rows[i];
        const Decimal share = shares[size_t(i)];
        r.share = PlainDecimal(share);
        // A share of 3.334 at a price of 0.5 is 1.667; with one decimal it becomes 1.7 and is
        // written as 1.70.
        r.amount = CellMoney(r.price).times(share, decimals).toString(2);  // rounded to the precision, shown as an amount
        sum = DecimalSum(sum, share);
    }
    totals.coefficient = PlainDecimal(coefficient);
    totals.shareTotal = PlainDecimal(sum);
    return {};
}

QString SaveShares(Db& db, const DifferenceScope& s, const QString& master, qint64 masterReadingId,
                   QList<SubMeterShare>& rows) {
    Transaction t(db);
    // Marks the master reading first and lets the row count decide. Of two workstations saving the
    // same master, the second finds the mark set, changes no row and is refused.
    db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 分摊 = 1 WHERE ID = ? AND COALESCE(分摊, 0) = 0 AND COALESCE(单据生成, 0) = 0"),
            {masterReadingId});
    if (db.lastAffected() != 1
        || db.exists(QStringLiteral("SELECT 1 FROM 差额分摊 WHERE 管理处 = ? AND 年月 = ? AND 种类 = ? AND 总表编号 = ?"),
                     {s.office, s.month, s.type, master}))
        return QStringLiteral("总表【") + master + QStringLiteral("】本月的差额已经分摊，请重新选择总表！");
    QList<qint64> ids(rows.size(), 0);
    for (int i = 0; i < rows.size(); ++i) {
        const SubMeterShare& r = rows[i];
        // A row without consumption is not stored; its entry in ids stays 0, and so its shareId is
        // left alone below.
        if (CellNumber(r.use).digits == 0) continue;
        ids[i] = db.insertReturningId(
            QStringLiteral("INSERT INTO 差额分摊 (管理处, 年月, 种类, 总表编号, 表具编号, 耗量, ZH_ID, 分摊数, 单价, 金额, 单据生成) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) RETURNING ID"),
            {s.office, s.month, s.type, master, r.meter, CellNumber(r.use).toDouble(), r.householdId,
             CellNumber(r.share).toDouble(), QVariant::fromValue(CellMoney(r.price)), QVariant::fromValue(CellMoney(r.amount))});
    }
    t.commit();
    // The IDs go into the rows only after the commit. If an insert fails, the caller's rows do not
    // point to records that were never stored.
    for (int i = 0; i < rows.size(); ++i)
        if (ids[i] != 0) rows[i].shareId = ids[i];
    return {};
}

QString UndoShares(Db& db, const DifferenceScope& s, const QString& master, qint64 masterReadingId) {
    Transaction t(db);
    const QVariantList key{s.office, s.month, s.type, master};
    // One billed share blocks the whole undo, because its amount has already gone onto a
    // receivable.
    if (db.exists(QStringLiteral("SELECT 1 FROM 差额分摊 WHERE 管理处 = ? AND 年月 = ? AND 种类 = ? AND 总表编号 = ? "
                                 "AND 单据生成 = 1"),
                  key))
        return QStringLiteral("总表【") + master + QStringLiteral("】的差额分摊已生成单据，不能恢复分摊！");
    db.exec(QStringLiteral("DELETE FROM 差额分摊 WHERE 管理处 = ? AND 年月 = ? AND 种类 = ? AND 总表编号 = ? "
                           "AND COALESCE(单据生成, 0) = 0"),
            key);
    db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 分摊 = 0 WHERE ID = ? AND COALESCE(单据生成, 0) = 0"), {masterReadingId});
    // If the master reading is gone or billed, this returns before the commit, so the deletion
    // above does not take effect either.
    if (db.lastAffected() != 1) return QStringLiteral("总表【") + master + QStringLiteral("】的抄见数已不存在或已生成单据，不能恢复分摊！");
    t.commit();
    return {};
}

ShareBilling BillShares(Db& db, const ledger::Actor& actor, const DifferenceScope& s, qint64 masterReadingId,
                        QList<SubMeterShare>& rows, int decimals) {
    ShareBilling out;
    const ledger::ClosedPeriods periods{ledger::PeriodTest::OfficeMonth(s.office), ledger::PeriodTest::OfficeMonth(s.office)};
    // Checked before the transaction starts, so a closed month is refused with nothing claimed.
    // The same periods object is handed on to Raise and AddShares.
    if (periods.months.closed(db, s.month)) {
        out.problem = s.month + QStringLiteral("已经封帐,不能再生成该月份的单据");
        return out;
    }
    // Each share is claimed and checked row by row (another workstation may bill first);
    // what it adds goes onto the receivables together, a batch an item (a receivable that two
    // shares go onto takes the second in a later batch).
    struct Put {
        qint64 householdId;
        QString code;
        Money add;
        QString addedNote, newNote;
    };
    QList<Put> puts;
    QList<int> done;
    Transaction t(db);
    for (int i = 0; i < rows.size(); ++i) {
        SubMeterShare& r = rows[i];
        // Skips rows that were never saved and rows already billed, so a second run after a
        // partial billing handles just the rest.
        if (r.shareId == 0 || r.billed) continue;
        QSqlQuery link = db.exec(QStringLiteral("SELECT l.项目ID, l.收附加费, l.附加费项目ID, l.附加费费率, x.XM FROM 单元表具设置 l "
                                                "JOIN SETUPSFXM x ON x.DH = l.项目ID "
                                                "WHERE l.表具种类 = ? AND l.表具编号 = ? AND l.ZH_ID = ? ORDER BY l.设置ID"),
                                 {s.type, r.meter, r.householdId});
        // The link tells which item to charge. A row without one is reported by its meter number
        // and not claimed, so it can be billed later.
        if (r.householdId == 0 || !link.next()) {
            out.unbilled << r.meter;
            continue;
        }
        const QString item = TextOf(link.value(0)).trimmed(), surchargeItem = TextOf(link.value(2)).trimmed();
        // A surcharge needs both the flag and an item to charge it to; a flag without an item adds
        // nothing.
        const bool surcharge = link.value(1).toInt() != 0 && !surchargeItem.isEmpty();
        const QString rate = MeterNumberText(link.value(3)), itemName = TextOf(link.value(4));
        // Claim the share: a share another workstation billed first makes this 0.
        db.exec(QStringLiteral("UPDATE 差额分摊 SET 单据生成 = 1 WHERE ID = ? AND COALESCE(单据生成, 0) = 0"), {r.shareId});
        if (db.lastAffected() != 1) {
            // Billed elsewhere, so no amount is added here, but the row is reported as done and
            // the form shows it as billed.
            done << i;
            continue;
        }
        // Takes the amount from the stored record, not from the row's text, so what is charged is
        // what was saved.
        const Money amount = Money::FromVariant(db.scalar(QStringLiteral("SELECT 金额 FROM 差额分摊 WHERE ID = ?"), {r.shareId}));
        const QString amountText = amount.toString(2);
        // The household and the item stand first because their placeholders come first in the
        // query below.
        QVariantList held{r.householdId, item};
        const QString ofMonth = ledger::states::ChargeMonthIs({}, s.month, held);
        // The reading's own receivable must exist before a share can go onto it. The exception
        // leaves before the commit, so the claims made for earlier rows are not kept.
        if (!db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = ? AND ") + ofMonth, held))
            throw ledger::LedgerError(ledger::Refusal::Invalid, kShareReceivableMissingText + QStringLiteral("（表具") + r.meter
                                                                   + QStringLiteral("）"));
        const QString shareNote = QStringLiteral(" 应收加上差额分摊数") + amountText;
        // Each put carries two notes: one that starts with a separator, to follow the remark of an
        // existing receivable, and one without it, as the whole remark of a new one.
        puts << Put{r.householdId, item, amount, shareNote, shareNote.mid(1)};
        if (surcharge) {
            const QString note = itemName + QStringLiteral("差额分摊数") + amountText + QStringLiteral("×") + rate;
            puts << Put{r.householdId, surchargeItem, SurchargeOf(amount, rate, decimals), u',' + note, note};
        }
        done << i;
    }
    // Batches in the order of the shares: each takes, of every item, the first put of each
    // household not yet placed.
    QList<bool> placed(puts.size(), false);
    // If household 1 has two puts for item A and household 2 has one, the first pass places one
    // put of each household and the second pass the remaining one. Each pass places at least the
    // first put still open, so the loop ends.
    for (qsizetype left = puts.size(); left > 0;) {
        // Keeps the items in the order of their first put, since a QHash has no defined order to
        // iterate in.
        QList<QString> codes;
        QHash<QString, QList<qsizetype>> batch;  // item -> puts
        QSet<QPair<qint64, QString>> taken;
        for (qsizetype k = 0; k < puts.size(); ++k) {
            const Put& p = puts[k];
            if (placed[k] || taken.contains({p.householdId, p.code})) continue;
            taken.insert({p.householdId, p.code});
            if (!batch.contains(p.code)) codes << p.code;
            batch[p.code] << k;
        }
        for (const QString& code : codes) {
            std::vector<qint64> households;
            for (qsizetype k : batch[code]) households.push_back(puts[k].householdId);
            // Read anew for each batch, so a second put for the same household and item starts
            // from the receivable as the earlier batch left it.
            const QHash<qint64, ledger::Seen> open = ledger::OpenReceivablesOf(db, households, code, s.month);
            std::vector<ledger::ShareOnto> onto;
            for (qsizetype k : batch[code]) {
                const Put& p = puts[k];
                if (const auto at = open.constFind(p.householdId); at != open.constEnd()) {
                    onto.push_back({*at, p.add, p.addedNote, {}});
                } else {
                    // The household has no open receivable for this item and month, so the amount
                    // becomes a new one of its own.
                    ledger::NewReceivable n;
                    n.householdId = p.householdId;
                    n.itemCode = code;
                    n.month = s.month;
                    n.amount = p.add;
                    n.remark = p.newNote;
                    ledger::Raise(db, actor, n, periods);
                }
                placed[k] = true;
                --left;
            }
            ledger::AddShares(db, actor, onto, periods);
        }
    }
    const bool all = out.unbilled.isEmpty();
    if (all) {
        // The condition 分摊 = 1 catches an undo made elsewhere in the meantime. In that case no row
        // changes, and the exception leaves all of this run's billing uncommitted.
        db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 单据生成 = 1 WHERE ID = ? AND 分摊 = 1"), {masterReadingId});
        if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("总表的抄见数已被其他工作站修改，请重新选择总表！"));
    }
    t.commit();
    // The caller's rows change only after the commit, so a failed run leaves them shown as
    // unbilled.
    for (int i : done) rows[i].billed = true;
    out.billed = done;
    out.masterBilled = all;
    return out;
}
