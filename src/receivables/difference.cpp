#include "receivables/difference.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/receivables.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {
constexpr int kDifferenceChunk = 400;

void ForEachDifferenceChunk(const QList<qint64>& keys,
                            const std::function<void(const QVariantList&, const QString&)>& work) {
    for (qsizetype i = 0; i < keys.size(); i += kDifferenceChunk) {
        QVariantList values;
        QStringList marks;
        for (qsizetype j = i; j < std::min(keys.size(), i + kDifferenceChunk); ++j) {
            values << keys[j];
            marks << QStringLiteral("?");
        }
        work(values, marks.join(u','));
    }
}

struct DifferenceStandard {
    QDate start;    // StDate, read by the date parser
    QString month;  // its YYYYMM
    Money amount;
    qint64 id = 0;
};

struct DifferenceHouseholdInfo {
    QString addressAndName, nature;
};
}  // namespace

QList<DifferenceTreeBuilding> LoadDifferenceTree(Db& db, const QString& officeCode, bool roomWord) {
    QStringList order;
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1,'')").arg(i));
    QSqlQuery q = db.exec(QStringLiteral("SELECT L.L_ID, %1, S.室, Z.ZH_ID, Z.姓名, S.字 FROM 楼表 L "
                                         "INNER JOIN 室表 S ON S.L_ID = L.L_ID INNER JOIN 业主表 Z ON Z.S_ID = S.S_ID "
                                         "WHERE L.管理处 = ? AND Z.说明 = '新进户' "
                                         "ORDER BY %2, L.L_ID, %3, Z.ZH_ID")
                              .arg(AddressSql(QStringLiteral("L")), order.join(u','),
                                   NaturalOrderSql(QStringLiteral("COALESCE(S.室,'')"))),
                          {officeCode});
    QList<DifferenceTreeBuilding> out;
    QHash<qint64, int> at;
    while (q.next()) {
        const qint64 building = q.value(0).toLongLong();
        auto it = at.constFind(building);
        if (it == at.constEnd()) {
            it = at.insert(building, int(out.size()));
            out << DifferenceTreeBuilding{building, TextOf(q.value(1)), {}};
        }
        QString room = TextOf(q.value(2));
        if (roomWord && !room.isEmpty()) room += TextOf(q.value(5));
        const QString name = TextOf(q.value(4));
        out[*it].households << DifferenceTreeHousehold{q.value(3).toLongLong(),
                                                       name.isEmpty() ? room : room + u' ' + name};
    }
    return out;
}

DifferenceResult FindDifferences(Db& db, const DifferenceSearch& search, const std::function<void(int, int)>& progress) {
    DifferenceResult result{search.itemCode, search.firstMonth, search.lastMonth, {}, {}};
    QList<qint64> ids;
    QSet<qint64> taken;
    for (qint64 id : search.householdIds)
        if (!taken.contains(id)) {
            taken.insert(id);
            ids << id;
        }
    if (progress) progress(0, int(ids.size()));
    if (ids.isEmpty()) return result;

    QHash<qint64, DifferenceHouseholdInfo> info;
    QHash<qint64, QList<DifferenceStandard>> standards;
    QHash<qint64, QHash<QString, Money>> raised;
    ForEachDifferenceChunk(ids, [&](const QVariantList& keys, const QString& marks) {
        QSqlQuery h = db.exec(QStringLiteral("SELECT Z.ZH_ID, Z.姓名, S.室, S.房屋性质, %1, S.字 FROM 业主表 Z "
                                             "INNER JOIN 室表 S ON S.S_ID = Z.S_ID INNER JOIN 楼表 L ON L.L_ID = S.L_ID "
                                             "WHERE Z.ZH_ID IN (%2)")
                                  .arg(AddressSql(QStringLiteral("L")), marks),
                              keys);
        while (h.next()) {
            const QString room = TextOf(h.value(2));
            QString text = TextOf(h.value(4));
            if (!room.isEmpty()) text += room + (search.roomWord ? TextOf(h.value(5)) : QStringLiteral("室"));
            info.insert(h.value(0).toLongLong(), {text + u'/' + TextOf(h.value(1)), TextOf(h.value(3))});
        }
        QVariantList params{search.itemCode};
        params += keys;
        QSqlQuery s = db.exec(QStringLiteral("SELECT ZH_ID, StDate, JE, ID FROM WYDJ WHERE DH = ? AND ZH_ID IN (%1)").arg(marks),
                              params);
        while (s.next()) {
            DifferenceStandard d;
            d.start = ReadStoredDate(s.value(1));
            if (!d.start.isValid()) continue;  // never in force
            d.month = d.start.toString(QStringLiteral("yyyyMM"));
            d.amount = Money::FromVariant(s.value(2));
            d.id = s.value(3).toLongLong();
            standards[s.value(0).toLongLong()] << d;
        }
        params = {search.itemCode, search.firstMonth, search.lastMonth};
        params += keys;
        QSqlQuery r = db.exec(QStringLiteral("SELECT ZH_ID, ZJ_CNY, SUM(ZJ_JE) FROM WYZJ WHERE ZJ_LX = ? AND ZJ_CNY >= ? "
                                             "AND ZJ_CNY <= ? AND ZH_ID IN (%1) GROUP BY ZH_ID, ZJ_CNY")
                                  .arg(marks),
                              params);
        while (r.next()) raised[r.value(0).toLongLong()].insert(TextOf(r.value(1)), Money::FromVariant(r.value(2)));
    });
    for (auto& list : standards)
        std::sort(list.begin(), list.end(), [](const DifferenceStandard& a, const DifferenceStandard& b) {
            if (a.start != b.start) return a.start > b.start;
            return a.id > b.id;
        });

    QStringList months;
    if (search.firstMonth <= search.lastMonth)
        for (QString m = search.firstMonth; m <= search.lastMonth; m = YearMonth::Next(m)) months << m;

    int done = 0;
    for (qint64 id : ids) {
        const auto sums = raised.value(id);
        const auto list = standards.value(id);
        for (const QString& m : months) {
            auto sum = sums.constFind(m);
            if (sum == sums.constEnd()) continue;  // nothing raised: the completeness check's business
            auto s = std::find_if(list.begin(), list.end(), [&m](const DifferenceStandard& d) { return d.month <= m; });
            if (s == list.end() || s->amount.isZero()) continue;
            // The cells as shown: the standard and the sum each rounded to the fen, then subtracted,
            // so that a month once made whole is never listed again.
            const Money standard = s->amount.RoundTo(2), raisedSum = sum->RoundTo(2);
            const Money difference = standard - raisedSum;
            if (difference.isZero()) continue;
            const auto who = info.value(id);
            result.rows << DifferenceRow{who.addressAndName, m, standard, raisedSum, difference, id, who.nature};
        }
        if (progress) progress(++done, int(ids.size()));
    }
    return result;
}

QList<int> GenerateDifferences(Db& db, const ledger::Actor& actor, const DifferenceResult& list) {
    QList<int> written;
    const QString today = actor.todayText(), current = YearMonth::FromDate(actor.today);
    const ledger::ClosedPeriods periods{ledger::PeriodTest::OfficeMonth(list.officeCode),
                                        ledger::PeriodTest::DeptDate(actor.deptCode)};
    Transaction t(db);
    std::vector<qint64> households;
    for (const auto& row : list.rows) households.push_back(row.householdId);
    ledger::LockPayers(db, households);
    for (int i = 0; i < list.rows.size(); ++i) {
        const DifferenceRow& row = list.rows[i];
        ledger::NewReceivable n;
        n.householdId = row.householdId;
        n.itemCode = list.itemCode;
        n.month = row.month;
        n.natureCode = row.natureCode;
        n.mark = kDifferenceMark;
        n.stampDateOnly = true;
        if (row.month < current) n.lateEntry = today;
        // The difference against what is raised now (the household is locked).
        const Money now = Money::FromVariant(db.scalar(
            QStringLiteral("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = ? AND ZJ_CNY = ?"),
            {row.householdId, list.itemCode, row.month}));
        n.amount = row.standard.RoundTo(2) - now.RoundTo(2);
        if (n.amount.isZero()) continue;
        ledger::Raise(db, actor, n, periods);
        written << i;
    }
    t.commit();
    return written;
}
