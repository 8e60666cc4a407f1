#include "receivables/payment_notices.h"
#include "ledger/receivables.h"
#include "common/capitals.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/values.h"
#include "common/year_month.h"
#include "receivables/generation.h"
#include "receivables/ledger.h"
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString kNoticeBuildingAddress = QStringLiteral(
    "COALESCE(l.地址1, '') || COALESCE(l.字1, '') || COALESCE(l.地址2, '') || COALESCE(l.字2, '') || "
    "COALESCE(l.地址3, '') || COALESCE(l.字3, '') || COALESCE(l.地址4, '') || COALESCE(l.字4, '')");

// Open receivables: not collected, not on a receipt, not settled.
const QString kNoticeDeletable = QStringLiteral(" AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND ZJ_JZRQ IS NULL");

void NoticeFillPayers(Db& db, const QList<qint64>& payers) {
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_notice_payer"));
    db.exec(QStringLiteral("CREATE TEMP TABLE recv_notice_payer (id INTEGER)"));
    QSqlQuery q(db.raw());
    if (!q.prepare(QStringLiteral("INSERT INTO recv_notice_payer (id) VALUES (?)")))
        throw DbError(-2147217900, q.lastError().text());
    for (qint64 id : payers) {
        q.bindValue(0, id);
        if (!q.exec()) throw DbError(-2147217900, q.lastError().text());
    }
}

QVariantList NoticeValues(const QStringList& list) {
    QVariantList out;
    for (const QString& s : list) out << s;
    return out;
}

struct NoticeSum {
    qint64 householdId = 0;
    QVariant tenantId;
    QString dz, room, propertyNo, nature, name;
    Money amount;
    int rows = 0;
};
}

QList<MonthBlock> NoticeBlocks(const QString& from, const QString& to, int length) {
    QList<MonthBlock> out;
    if (length < 1 || !YearMonth::IsValid(from) || !YearMonth::IsValid(to) || from > to) return out;
    QString start = from;
    while (start <= to) {
        QString end = YearMonth::FromDate(YearMonth::FirstDay(start).addMonths(length - 1));
        if (end > to) end = to;
        out << MonthBlock{start, end};
        start = YearMonth::Next(end);
    }
    return out;
}

NoticeBuildResult BuildNotices(Db& db, const NoticeRequest& r) {
    NoticeBuildResult result;
    if (r.inBlocks && r.blockLength < 1) {
        result.badBlockLength = true;
        return result;
    }
    QList<MonthBlock> blocks;
    if (r.inBlocks) {
        blocks = NoticeBlocks(r.fromMonth, r.toMonth, r.blockLength);
    } else {
        for (const QString& m : MonthRange(r.fromMonth, r.toMonth)) blocks << MonthBlock{m, {}};
    }
    if (blocks.isEmpty() || r.itemCodes.isEmpty() || r.payers.isEmpty()) return result;

    const QString itemList = r.itemCodes.join(u',');
    const QString items = InPlaces(int(r.itemCodes.size()));
    const QString difference = r.differenceOnly ? QStringLiteral(" AND w.ZJ_BZ = '差额'") : QString();
    // An owner's notice sums every row of the household, its sub-tenants' included; a
    // sub-tenant's notice its own rows.
    const QString payerMatch = r.tenants ? QStringLiteral("w.ZL_ID = p.id") : QStringLiteral("w.ZH_ID = p.id");
    const QString payerKey = r.tenants ? QStringLiteral("w.ZL_ID") : QStringLiteral("CAST(NULL AS INTEGER)");
    const QString nameColumn = r.tenants ? QStringLiteral("z.户主名称") : QStringLiteral("y.姓名");
    const QString tenantJoin = r.tenants ? QStringLiteral(" JOIN 租赁户表 z ON z.租赁ID = hj.ZL_ID AND z.ZH_ID = y.ZH_ID") : QString();
    const QString sums = QStringLiteral(
        "SELECT SUM(w.ZJ_JE) AS Je, COUNT(*) AS n, w.ZH_ID, %4 AS ZL_ID FROM WYZJ w JOIN recv_notice_payer p ON %1 "
        "WHERE w.ZJ_LX IN (%2)%3 AND w.ZJ_SKRQ IS NULL AND w.HBDJHM IS NULL AND w.ZJ_CNY BETWEEN ? AND ? "
        "GROUP BY w.ZH_ID, %4")
                             .arg(payerMatch, items, difference, payerKey);
    const QString rows = QStringLiteral(
        "SELECT y.ZH_ID, hj.ZL_ID, %1 AS DZ, s.室, s.S_CYBH, s.房屋性质, %2 AS name, hj.Je, hj.n "
        "FROM 楼表 l JOIN 室表 s ON l.L_ID = s.L_ID JOIN 业主表 y ON s.S_ID = y.S_ID "
        "JOIN (%3) hj ON y.ZH_ID = hj.ZH_ID%4 WHERE y.说明 = '新进户' ORDER BY y.ZH_ID, hj.ZL_ID NULLS FIRST")
                             .arg(kNoticeBuildingAddress, nameColumn, sums, tenantJoin);

    Transaction t(db);
    NoticeFillPayers(db, r.payers);
    for (const MonthBlock& b : blocks) {
        const QString last = b.last.isEmpty() ? b.first : b.last;
        QVariantList params = NoticeValues(r.itemCodes);
        params << b.first << last;
        QList<NoticeSum> found;
        QSqlQuery q = db.exec(rows, params);
        while (q.next()) {
            NoticeSum s;
            s.householdId = q.value(0).toLongLong();
            s.tenantId = q.value(1);
            s.dz = TextOf(q.value(2));
            s.room = TextOf(q.value(3));
            s.propertyNo = TextOf(q.value(4));
            s.nature = TextOf(q.value(5));
            s.name = TextOf(q.value(6));
            s.amount = Money::FromVariant(q.value(7));
            s.rows = q.value(8).toInt();
            if (!s.amount.isZero()) found << s;  // a month that sums to 0 gets no notice
        }
        for (const NoticeSum& s : found) {
            qint64 id = db.insertReturningId(
                QStringLiteral("INSERT INTO HBDD (ZH_ID, DZ, S_sh, S_CYBH, ZH_Name, ZJ_CNY, ZJ_CNY1, JinE, LXTJ, DaXie, FWXZ_DH) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING HB_ID"),
                {s.householdId, s.dz, TextOrNull(s.room), TextOrNull(s.propertyNo), TextOrNull(s.name), b.first,
                 b.last.isEmpty() ? NullText() : QVariant(b.last), QVariant::fromValue(s.amount), itemList,
                 AmountInChineseCapitals(s.amount.toString(2)), TextOrNull(s.nature)});
            ledger::NoticeSelection sel;
            sel.householdId = s.householdId;
            if (r.tenants) sel.tenantId = s.tenantId.toLongLong();
            else sel.everyPayer = true;
            sel.itemCodes = r.itemCodes;
            sel.fromMonth = b.first;
            sel.toMonth = last;
            sel.differenceOnly = r.differenceOnly;
            // The notice links no actor: it writes only HBDJHM.
            if (ledger::LinkToNotice(db, ledger::Actor(), id, sel) != s.rows)
                throw ConcurrencyError(QStringLiteral("应收帐已被其他工作站编入通知单，本次生成已全部撤销，请重试。"));
            ++result.notices;
            if (r.progress) r.progress(result.notices);
        }
    }
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_notice_payer"));
    t.commit();
    return result;
}

std::unique_ptr<WorkTable> BuildNoticeWorkTable(Db& db, const NoticeWorkRequest& r) {
    // The suffix names a table: only letters, digits and "_" of the post code.
    QString post;
    for (QChar c : gPostCode)
        if (c.isLetterOrNumber() || c == u'_') post += c;
    gTempSuffix = u'_' + post + Now().toString(QStringLiteral("yyyyMMddHHmmss"));

    QStringList payers;
    QVariantList params;
    for (qint64 id : r.payers) {
        payers << QStringLiteral("?");
        params << id;
    }
    if (payers.isEmpty()) payers << QStringLiteral("NULL");
    const QString payerSet = payers.join(QStringLiteral(", "));
    const QString payerCondition =
        r.tenants ? QStringLiteral(" AND EXISTS (SELECT 1 FROM WYZJ w WHERE w.HBDJHM = h.HB_ID AND w.ZL_ID IN (%1))").arg(payerSet)
                  : QStringLiteral(" AND h.ZH_ID IN (%1) AND NOT EXISTS (SELECT 1 FROM WYZJ w WHERE w.HBDJHM = h.HB_ID "
                                   "AND w.ZL_ID IS NOT NULL)")
                        .arg(payerSet);
    QString sql = QStringLiteral(
        "SELECT %1 || COALESCE(h.S_sh, '') || '室' AS DZ, h.HB_ID, h.ZJ_CNY AS Cny, h.JinE, h.DaXie AS DX, "
        "h.ZH_Name AS Name, h.S_CYBH AS CB, h.FWXZ_DH, h.ZJ_CNY1 AS CNY1, f.FWXZ_XZ "
        "FROM HBDD h JOIN 业主表 y ON y.ZH_ID = h.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
        "JOIN FWXZK f ON h.FWXZ_DH = f.FWXZ_DH JOIN 楼表 l ON l.L_ID = s.L_ID "
        "WHERE y.说明 = '新进户' AND h.ZJ_CNY BETWEEN ? AND ? AND h.FWXZ_DH IN (%2) AND h.LXTJ = ?%3 "
        "ORDER BY length(l.地址1) NULLS FIRST, l.地址1 NULLS FIRST, length(l.地址2) NULLS FIRST, l.地址2 NULLS FIRST, "
        "length(l.地址3) NULLS FIRST, l.地址3 NULLS FIRST, length(l.地址4) NULLS FIRST, l.地址4 NULLS FIRST, "
        "length(h.S_sh) NULLS FIRST, h.S_sh NULLS FIRST, h.ZJ_CNY")
                      .arg(kNoticeBuildingAddress, InPlaces(int(r.natureCodes.size())), payerCondition);
    QVariantList all{r.fromMonth, r.toMonth};
    all += NoticeValues(r.natureCodes);
    all << r.itemCodes.join(u',');
    all += params;
    return std::make_unique<WorkTable>(db, QStringLiteral("HB_单据"), sql, all);
}

QList<std::pair<QString, QString>> NoticeReportParams(Db& db, const QString& officeCode) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT Gyd_name, 办公地址, 联系电话1, 联系电话2 FROM 设置管理处 WHERE GYD_DH = ?"),
                          {officeCode});
    if (!q.next()) return {};
    return {{QStringLiteral("GLC"), TextOf(q.value(0))},
            {QStringLiteral("GLCDZ"), TextOf(q.value(1))},
            {QStringLiteral("YWDH"), TextOf(q.value(2))},
            {QStringLiteral("BXDH"), TextOf(q.value(3))},
            {QStringLiteral("JKRQ"), QString()},
            {QStringLiteral("DYRQ"), QStringLiteral("打印日期:") + QLocale::system().toString(Today(), QLocale::ShortFormat)}};
}

QList<NoticeRow> NoticesOfHousehold(Db& db, qint64 householdId) {
    QList<NoticeRow> out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT HB_ID, ZJ_CNY FROM HBDD WHERE ZH_ID = ? AND ZJ_CNY IS NOT NULL ORDER BY ZJ_CNY, HB_ID"),
        {householdId});
    while (q.next()) out << NoticeRow{q.value(0).toLongLong(), TextOf(q.value(1))};
    return out;
}

QList<NoticeReceivable> ReceivablesOfNotice(Db& db, qint64 noticeId) {
    QList<NoticeReceivable> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_ID, ZJ_HM, ZJ_SKRQ FROM WYZJ WHERE HBDJHM = ? "
                                         "ORDER BY ZJ_CNY NULLS FIRST, ZJ_LX NULLS FIRST, ZJ_ID"),
                          {noticeId});
    while (q.next()) {
        NoticeReceivable r;
        r.month = TextOf(q.value(0));
        r.itemCode = TextOf(q.value(1));
        r.amount = Money::FromVariant(q.value(2));
        r.zjId = q.value(3).toLongLong();
        r.number = TextOf(q.value(4));
        r.collected = TextOf(q.value(5));
        out << r;
    }
    return out;
}

namespace {
// Deletes the notices listed in recv_notice_del with their open receivables or
// frees those; every other receivable of them is freed too. Returns the number of
// receivables deleted.
int NoticeDeleteListed(Db& db, const QString& officeCode, bool withReceivables) {
    int deleted = 0;
    QList<qint64> notices;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT HB_ID FROM recv_notice_del"));
        while (q.next()) notices << q.value(0).toLongLong();
    }
    // The notices write no actor: they delete open rows and clear HBDJHM only.
    const ledger::Actor nobody;
    if (withReceivables) {
        const QString open = QStringLiteral("SELECT ZJ_ID FROM WYZJ WHERE HBDJHM IN (SELECT HB_ID FROM recv_notice_del)") +
                             kNoticeDeletable;
        db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 单据生成 = 0 WHERE 单据ID IN (") + open + u')');
        deleted = ledger::RemoveOpenOfNotices(
            db, nobody, notices,
            {ledger::PeriodTest::OfficeMonth(officeCode),
             ledger::PeriodTest::NotTested(QStringLiteral("notice deletion removes open rows: no date"))});
    }
    ledger::UnlinkNotices(db, nobody, notices);
    db.exec(QStringLiteral("DELETE FROM HBDD WHERE HB_ID IN (SELECT HB_ID FROM recv_notice_del)"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_notice_del"));
    return deleted;
}

void NoticeStartList(Db& db) {
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_notice_del"));
    db.exec(QStringLiteral("CREATE TEMP TABLE recv_notice_del (HB_ID INTEGER)"));
}
}

NoticeDeleteOutcome DeleteNotice(Db& db, qint64 noticeId, const QString& officeCode, bool withReceivables) {
    Transaction t(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_CNY, ZJ_CNY1 FROM HBDD WHERE HB_ID = ?"), {noticeId});
    if (!q.next()) return NoticeDeleteOutcome::NotFound;
    const QString first = TextOf(q.value(0));
    q.finish();
    // Closed up to any month of the notice means closed up to its first month.
    if (withReceivables && !first.isEmpty() && OfficeMonthLock(db, officeCode, first))
        return NoticeDeleteOutcome::ClosedPeriod;
    NoticeStartList(db);
    db.exec(QStringLiteral("INSERT INTO recv_notice_del (HB_ID) VALUES (?)"), {noticeId});
    NoticeDeleteListed(db, officeCode, withReceivables);
    t.commit();
    return NoticeDeleteOutcome::Deleted;
}

NoticeBatchResult DeleteNoticesInBatch(Db& db, const NoticeBatchScope& s, bool withReceivables) {
    NoticeBatchResult result;
    if (!YearMonth::IsValid(s.fromMonth) || !YearMonth::IsValid(s.toMonth) || s.fromMonth > s.toMonth) {
        result.outcome = NoticeDeleteOutcome::BadMonths;
        return result;
    }
    Transaction t(db);
    if (OfficeMonthLock(db, s.officeCode, s.fromMonth)) {
        result.outcome = NoticeDeleteOutcome::ClosedPeriod;
        return result;
    }
    NoticeStartList(db);
    QString select;
    QVariantList params{s.fromMonth, s.toMonth};
    switch (s.kind) {
    case NoticeBatchScope::Kind::Office:
    case NoticeBatchScope::Kind::Building:
        select = QStringLiteral(
            "SELECT h.HB_ID FROM HBDD h JOIN 业主表 y ON y.ZH_ID = h.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
            "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE h.ZJ_CNY BETWEEN ? AND ? AND l.管理处 = ?");
        params << s.officeCode;
        if (s.kind == NoticeBatchScope::Kind::Building) {
            select += QStringLiteral(" AND l.L_ID = ?");
            params << s.buildingId;
        }
        break;
    case NoticeBatchScope::Kind::Household:
        select = QStringLiteral("SELECT h.HB_ID FROM HBDD h JOIN 业主表 y ON y.ZH_ID = h.ZH_ID "
                                "WHERE h.ZJ_CNY BETWEEN ? AND ? AND h.ZH_ID = ?");
        params << s.householdId;
        break;
    }
    db.exec(QStringLiteral("INSERT INTO recv_notice_del (HB_ID) ") + select, params);
    result.notices = db.lastAffected();
    result.receivablesDeleted = NoticeDeleteListed(db, s.officeCode, withReceivables);
    t.commit();
    return result;
}
