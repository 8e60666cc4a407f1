#include "meters/reading_billing.h"
#include "common/db.h"
#include "common/values.h"
#include "ledger/shares.h"
#include "meters/meter_values.h"
#include <algorithm>
#include <cmath>

namespace {
struct StoredReading {
    qint64 household = 0, link = 0;
    QString month, item, surchargeItem, date;
    QVariant previous, present, previousValley, presentValley;
    QString confirmedBy;  // who confirmed billing a reading below the last one
    double used = 0;
    QVariant multiplier, price, valleyPrice, storedSubsidy, storedSurcharge, storedRate;  // as stored (Null kept)
    Money subsidy, amount, surcharge;
    Decimal rate;
    QString note;  // the link's 备注; empty when Null or the link is gone
};

std::optional<StoredReading> ReadStored(Db& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT r.ZH_ID, r.设置ID, r.年月, r.收费项目, r.附加收费项目, r.抄表日期, r.上月抄见数, "
                                         "r.本月抄见数, r.耗量, r.谷时耗量, r.固定补贴金额, r.应收, r.附加金额, r.附加费率, l.备注, "
                                         "r.上月谷时抄见数, r.本月谷时抄见数, r.低读数确认人, r.倍率, r.单价, r.谷时单价 "
                                         "FROM 单元抄表信息 r LEFT JOIN 单元表具设置 l ON l.设置ID = r.设置ID WHERE r.ID = ?"),
                          {id});
    if (!q.next()) return std::nullopt;
    StoredReading s;
    s.household = q.value(0).toLongLong();
    s.link = q.value(1).toLongLong();
    s.month = TextOf(q.value(2));
    s.item = TextOf(q.value(3)).trimmed();
    s.surchargeItem = TextOf(q.value(4)).trimmed();
    s.date = TextOf(q.value(5));
    s.previous = q.value(6);
    s.present = q.value(7);
    s.used = q.value(8).toDouble() + q.value(9).toDouble();
    s.subsidy = Money::FromVariant(q.value(10));
    s.amount = Money::FromVariant(q.value(11));
    s.surcharge = Money::FromVariant(q.value(12));
    s.rate = Decimal::FromDouble(q.value(13).toDouble(), 6);
    s.note = TextOf(q.value(14));
    s.previousValley = q.value(15);
    s.presentValley = q.value(16);
    s.confirmedBy = TextOf(q.value(17)).trimmed();
    s.multiplier = q.value(18);
    s.price = q.value(19);
    s.valleyPrice = q.value(20);
    s.storedSubsidy = q.value(10);
    s.storedSurcharge = q.value(12);
    s.storedRate = q.value(13);
    return s;
}

std::optional<double> Reading(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

// amount / consumption at four decimals, halves away from zero; none without consumption.
std::optional<Money> UnitPrice(Money amount, double used) {
    const Decimal u = Decimal::FromDouble(used, 6);
    if (u.digits == 0) return std::nullopt;
    return Money::FromRaw(DecimalQuotient(Decimal{amount.raw(), 4}, u, 4).digits);
}
}  // namespace

QString ReadingMonthClosedText(const QString& month) {
    return QStringLiteral("账期【") + month + QStringLiteral("】已经封帐,不能再生成该月份的单据!");
}

namespace {
bool ReadingStillToBill(const ReadingRow& r) {
    using namespace HouseholdCol;
    return r[LinkId].toLongLong() != 0 && (r[Billed].isEmpty() || r[Billed] == kBilledNo);
}
}  // namespace

QString ReadingBelowLast::text() const {
    return QStringLiteral("第%1行【%2】%3：上次%4，本次%5").arg(row + 1).arg(meter, caption, previous, present);
}

QList<ReadingBelowLast> ReadingsBelowLast(const QList<ReadingRow>& rows) {
    using namespace HouseholdCol;
    QList<ReadingBelowLast> out;
    for (int i = 0; i < rows.size(); ++i) {
        const ReadingRow& r = rows[i];
        if (!ReadingStillToBill(r)) continue;
        const std::pair<int, int> pairs[] = {{PrevNormal, CurNormal}, {PrevValley, CurValley}};
        for (const auto& [prev, cur] : pairs) {
            const Decimal present = CellNumber(r[cur]);
            if (present.digits == 0 || DecimalDifference(present, CellNumber(r[prev])).digits >= 0) continue;
            out << ReadingBelowLast{i, r[Meter], cur == CurNormal ? QStringLiteral("平时抄见数") : QStringLiteral("谷时抄见数"),
                                    PlainDecimal(CellNumber(r[prev])), PlainDecimal(present)};
        }
    }
    return out;
}

QString ReadingsBelowLastQuestion(const QList<ReadingBelowLast>& below) {
    QStringList lines;
    for (const ReadingBelowLast& b : below) lines << b.text();
    return QStringLiteral("以下表具的本次抄见数小于上次抄见数，耗量和应收金额为负数：\n") + lines.join(u'\n') +
           QStringLiteral("\n确认按这些抄见数生成应收帐吗？");
}

namespace {
// A stored reading as an exact number (Null, as 0 was stored, is 0).
Decimal StoredNumber(const QVariant& v) { return v.isNull() ? Decimal{} : Decimal::FromDouble(v.toDouble(), 6); }

// The stored reading's pairs whose present reading is below the previous one, as the clerk's
// question names them.
QList<ReadingBelowLast> StoredBelowLast(const StoredReading& s, int row, const QString& meter) {
    QList<ReadingBelowLast> out;
    const struct {
        const QVariant &previous, &present;
        const char* caption;
    } pairs[] = {{s.previous, s.present, "平时抄见数"}, {s.previousValley, s.presentValley, "谷时抄见数"}};
    for (const auto& p : pairs) {
        const Decimal present = StoredNumber(p.present), previous = StoredNumber(p.previous);
        if (present.digits == 0 || DecimalDifference(present, previous).digits >= 0) continue;
        out << ReadingBelowLast{row, meter, QString::fromUtf8(p.caption), PlainDecimal(previous), PlainDecimal(present)};
    }
    return out;
}

// Whether the stored reading is the one the clerk's grid row shows: its readings and amount.
// A reading is stored as the floating number of its text, and shown again with 15 digits: the
// two agree to that precision. A previous reading of 0 is stored as Null, and the grid then
// shows the meter's latest one: a Null previous reading is not compared.
bool ReadingSameNumber(const QVariant& stored, const QString& shown) {
    const double a = stored.isNull() ? 0 : stored.toDouble(), b = BoxNumber(shown);
    return std::fabs(a - b) <= 1e-12 * std::max({1.0, std::fabs(a), std::fabs(b)});
}
bool StoredAsShown(const StoredReading& s, const ReadingRow& r) {
    using namespace HouseholdCol;
    const struct {
        const QVariant& stored;
        int col;
        bool previous;
    } cells[] = {{s.previous, PrevNormal, true},
                 {s.present, CurNormal, false},
                 {s.previousValley, PrevValley, true},
                 {s.presentValley, CurValley, false}};
    for (const auto& c : cells) {
        if (c.previous && c.stored.isNull()) continue;
        if (!ReadingSameNumber(c.stored, r[c.col])) return false;
    }
    return s.amount == CellMoney(r[Amount]);
}
// The same for the terms the amount is worked out by (multiplier, prices, subsidy) and the
// surcharge billed with it: another set of terms may give the same amount. A term stored as
// Null (an empty cell, or an older program's row) is shown again from the link: not compared.
bool StoredTermsAsShown(const StoredReading& s, const ReadingRow& r) {
    using namespace HouseholdCol;
    if (!s.multiplier.isNull() && !ReadingSameNumber(s.multiplier, r[Multiplier])) return false;
    const struct {
        const QVariant& stored;
        int col;
    } amounts[] = {{s.price, Price}, {s.valleyPrice, ValleyPrice}, {s.storedSubsidy, Subsidy}, {s.storedSurcharge, Surcharge}};
    for (const auto& c : amounts)
        if (!c.stored.isNull() && Money::FromVariant(c.stored) != CellMoney(r[c.col])) return false;
    return true;
}
}  // namespace

ReadingBilling BillReadings(Db& db, const ledger::Actor& actor, const ReadingSelection& loaded, QList<ReadingRow>& rows,
                            const QSet<int>& changedRows, const std::function<void(int)>& progress,
                            const QSet<int>& confirmedBelowLast) {
    using namespace HouseholdCol;
    ReadingBilling out;
    for (const ReadingBelowLast& b : ReadingsBelowLast(rows))
        if (!confirmedBelowLast.contains(b.row) && !CellMoney(rows[b.row][Amount]).isZero()) {
            out.problem = b.text() + QStringLiteral("。本次抄见数小于上次抄见数，须经确认后才能生成应收帐！");
            return out;
        }
    QList<int> toBill;
    for (int i = 0; i < rows.size(); ++i) {
        const ReadingRow& r = rows[i];
        if (!ReadingStillToBill(r)) continue;
        if (CellMoney(r[Amount]).isZero()) continue;
        if (r[ReadingId].toLongLong() == 0 || changedRows.contains(i)) {
            out.problem = QStringLiteral("第%1行【%2】的抄见数尚未存盘，请先存盘再生成应收帐！").arg(i + 1).arg(r[Meter]);
            return out;
        }
        toBill << i;
    }
    const ledger::ClosedPeriods periods{ledger::PeriodTest::OfficeMonth(loaded.office),
                                        ledger::PeriodTest::OfficeMonth(loaded.office)};
    QHash<int, qint64> receivables;
    Transaction t(db);
    for (int i : toBill) {
        const qint64 id = rows[i][ReadingId].toLongLong();
        // Claim the reading: another workstation that billed it first makes this 0. A reading
        // below the last that the clerk confirmed keeps who confirmed it.
        const QString confirmer = actor.userName.isEmpty() ? actor.userCode : actor.userName;
        db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 单据生成 = 1, 低读数确认人 = CASE WHEN ? = 1 THEN ? ELSE 低读数确认人 END "
                               "WHERE ID = ? AND 年月 = ? AND 设置ID = ? AND COALESCE(单据生成, 0) = 0"),
                {confirmedBelowLast.contains(i) ? 1 : 0, confirmer, id, loaded.month, rows[i][LinkId].toLongLong()});
        if (db.lastAffected() != 1) {
            if (!db.exists(QStringLiteral("SELECT 1 FROM 单元抄表信息 WHERE ID = ? AND 单据生成 = 1"), {id}))
                throw ConcurrencyError(QStringLiteral("第%1行【%2】的抄见数已被其他工作站删除或修改，请重新显示！")
                                           .arg(i + 1)
                                           .arg(rows[i][Meter]));
            out.billedElsewhere << i;
            if (progress) progress(i);
            continue;
        }
        const std::optional<StoredReading> s = ReadStored(db, id);
        if (!s || s->amount.isZero()) throw ConcurrencyError(QStringLiteral("第%1行【%2】的抄见数已被其他工作站修改，请重新显示！")
                                                                 .arg(i + 1)
                                                                 .arg(rows[i][Meter]));
        // What is billed is the stored reading: below the last one only as a clerk confirmed it,
        // and only as the clerk's grid shows it.
        if (const QList<ReadingBelowLast> below = StoredBelowLast(*s, i, rows[i][Meter]); !below.isEmpty() && s->confirmedBy.isEmpty())
            throw ConcurrencyError(below.first().text() + QStringLiteral("。本次抄见数小于上次抄见数，须经确认后才能生成应收帐！"));
        if (!StoredAsShown(*s, rows[i]))
            throw ConcurrencyError(QStringLiteral("第%1行【%2】存盘的抄见数（本次%3）或应收金额（%4）与本窗口显示的（本次%5，%6）不同，"
                                                  "已被其他工作站修改，请重新显示！")
                                       .arg(i + 1)
                                       .arg(rows[i][Meter], PlainDecimal(StoredNumber(s->present)), s->amount.toString(2),
                                            PlainDecimal(CellNumber(rows[i][CurNormal])), CellMoney(rows[i][Amount]).toString(2)));
        if (!StoredTermsAsShown(*s, rows[i]))
            throw ConcurrencyError(QStringLiteral("第%1行【%2】存盘的倍率、单价、固定补贴金额或附加费与本窗口显示的不同，"
                                                  "已被其他工作站修改，请重新显示！")
                                       .arg(i + 1)
                                       .arg(rows[i][Meter]));
        QString remark = QStringLiteral("固定补贴金额：") + PlainNumber(s->subsidy);
        if (!s->note.isEmpty()) remark += QStringLiteral(",备注：") + s->note;
        ledger::NewReceivable row;
        row.householdId = s->household;
        row.itemCode = s->item;
        row.month = loaded.month;
        row.amount = s->amount;
        row.mark = remark;
        row.remark = remark;
        row.unitPrice = UnitPrice(s->amount, s->used);
        row.used = s->used;
        row.lastReading = Reading(s->previous);
        row.thisReading = Reading(s->present);
        row.readingDate = s->date;
        row.meterKind = loaded.type;
        const qint64 zj = ledger::Raise(db, actor, row, periods).zjId;
        db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 单据ID = ? WHERE ID = ? AND 单据生成 = 1"), {zj, id});
        if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("抄见数标记失败，请重新显示！"));
        receivables.insert(i, zj);

        // A row with a surcharge item puts its surcharge onto the household's open receivable of
        // that item and month (or a new one), also a surcharge of 0, whose notes then name this
        // reading's surcharge: "无附加费金额" where the grid shows none. A surcharge or rate
        // stored as Null (an older program's row) is the one the grid shows from the link.
        if (!s->surchargeItem.isEmpty()) {
            const QString shown = rows[i][Surcharge].trimmed();
            const Money surcharge = s->storedSurcharge.isNull() ? CellMoney(shown) : s->surcharge;
            const Decimal rate = s->storedRate.isNull() ? CellNumber(rows[i][Rate]) : s->rate;
            if (const std::optional<ledger::Seen> open =
                    ledger::OpenReceivableOf(db, s->household, s->surchargeItem, loaded.month)) {
                QString mark = shown.isEmpty() ? QStringLiteral("无附加费金额") : QStringLiteral("附加费金额：") + surcharge.toString(2);
                QString remark = mark;
                if (!s->note.isEmpty()) {
                    mark += QStringLiteral(",备注:") + s->note;
                    remark += (shown.isEmpty() ? QStringLiteral(",") : QStringLiteral(",备注:")) + s->note;
                }
                ledger::AddTo(db, actor, *open, surcharge, periods, ledger::RowNotes{mark, remark});
            } else {
                QString note = QStringLiteral("附加费金额：") + PlainNumber(s->amount.times(rate, 4));
                if (!s->note.isEmpty()) note += QStringLiteral(",备注:") + s->note;
                ledger::NewReceivable extra;
                extra.householdId = s->household;
                extra.itemCode = s->surchargeItem;
                extra.month = loaded.month;
                extra.amount = surcharge;
                extra.mark = note;
                extra.remark = note;
                ledger::Raise(db, actor, extra, periods);
            }
        }
        if (progress) progress(i);
    }
    t.commit();
    for (auto it = receivables.cbegin(); it != receivables.cend(); ++it) {
        rows[it.key()][Billed] = kBilledYes;
        rows[it.key()][ReceivableId] = QString::number(it.value());
        out.billed << it.key();
    }
    for (int i : out.billedElsewhere) rows[i][Billed] = kBilledYes;
    std::sort(out.billed.begin(), out.billed.end());
    return out;
}
