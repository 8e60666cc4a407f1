/*
 * Builds payment notices over receivables that are still owed, reads them back for printing and
 * display, and deletes them again. Building and deleting each run in one transaction and pass
 * their working sets through temporary tables on the connection, so their statements handle whole
 * sets of rows. A build sums the open rows per payer for one month or block, inserts the notices,
 * then has the ledger write each notice's key into its receivables. Deletion runs the other way: a
 * list of notice keys is filled first, then one shared routine removes or frees the receivables
 * before the notices go.
 */
#include "receivables/payment_notices.h"
#include "ledger/receivables.h"
#include "ledger/states.h"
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
#include <algorithm>
#include <functional>

namespace {
// Each part is wrapped in COALESCE because one Null in a || chain would make the whole address
// Null. The text expects the building table under the alias l.
const QString kNoticeBuildingAddress = QStringLiteral(
    "COALESCE(l.地址1, '') || COALESCE(l.字1, '') || COALESCE(l.地址2, '') || COALESCE(l.字2, '') || "
    "COALESCE(l.地址3, '') || COALESCE(l.字3, '') || COALESCE(l.地址4, '') || COALESCE(l.字4, '')");

// As the ledger deletes them: unpaid, on no receipt, not settled or refunded, not the bank's.
const QString kNoticeDeletable =
    QStringLiteral(" AND ") + ledger::states::OpenReceivable() + QStringLiteral(" AND ") + ledger::states::OutsideWithholding();

// The ids go into a temporary table so that the later statements can join them instead of binding
// a long list. Each id must occur once: an id given twice would join every receivable of that
// payer twice and double its sum.
void NoticeFillPayers(Db& db, const QList<qint64>& payers) {
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_notice_payer"));
    db.exec(QStringLiteral("CREATE TEMP TABLE recv_notice_payer (id INTEGER)"));
    InsertRowsInBatches(db, QStringLiteral("recv_notice_payer (id)"), 1, int(payers.size()),
                     [&payers](int i, QVariantList& v) { v << payers[i]; });
}

// One bind value per code, in list order, to fill the placeholders InPlaces writes for the same
// list.
QVariantList NoticeValues(const QStringList& list) {
    QVariantList out;
    for (const QString& s : list) out << s;
    return out;
}

}

// January to May with length 2 gives January-February, March-April and May-May, the last block cut
// at `to`. The months are compared as text, so their valid form must sort in calendar order.
QList<MonthBlock> NoticeBlocks(const QString& from, const QString& to, int length) {
    QList<MonthBlock> out;
    if (length < 1 || !YearMonth::IsValid(from) || !YearMonth::IsValid(to) || from > to) return out;
    QString start = from;
    while (start <= to) {
        // The end is length - 1 months after the start, so length 1 gives a block that starts and
        // ends in the same month.
        QString end = YearMonth::FromDate(YearMonth::FirstDay(start).addMonths(length - 1));
        if (end > to) end = to;
        out << MonthBlock{start, end};
        start = YearMonth::Next(end);
    }
    return out;
}

NoticeBuildResult BuildNotices(Db& db, const NoticeRequest& r) {
    NoticeBuildResult result;
    // Reported apart from an empty result, since NoticeBlocks would answer a length below 1 with
    // no blocks and the caller could not tell the two cases apart.
    if (r.inBlocks && r.blockLength < 1) {
        result.badBlockLength = true;
        return result;
    }
    QList<MonthBlock> blocks;
    if (r.inBlocks) {
        blocks = NoticeBlocks(r.fromMonth, r.toMonth, r.blockLength);
    } else {
        // A single month leaves `last` empty. That later becomes a Null ZJ_CNY1, while a block
        // always stores both ends, even when they are equal.
        for (const QString& m : MonthRange(r.fromMonth, r.toMonth)) blocks << MonthBlock{m, {}};
    }
    // With nothing to build, the function returns zero notices before a transaction is opened or a
    // temporary table is touched.
    if (blocks.isEmpty() || r.itemCodes.isEmpty() || r.payers.isEmpty()) return result;

    // This text is stored in LXTJ and BuildNoticeWorkTable looks it up by equality, so the order
    // counts: a notice stored with "A,B" is not found by "B,A".
    const QString itemList = r.itemCodes.join(u',');
    const QString items = InPlaces(int(r.itemCodes.size()));
    const QString difference = r.differenceOnly ? QStringLiteral(" AND w.ZJ_BZ = '差额'") : QString();
    // An owner's notice sums every row of the household, its sub-tenants' included; a
    // sub-tenant's notice its own rows.
    const QString payerMatch = r.tenants ? QStringLiteral("w.ZL_ID = p.id") : QStringLiteral("w.ZH_ID = p.id");
    // In owner mode the key is Null for every row, so the grouping yields one sum per household;
    // in tenant mode it yields one per sub-tenant. The cast gives the Null an integer type.
    const QString payerKey = r.tenants ? QStringLiteral("w.ZL_ID") : QStringLiteral("CAST(NULL AS INTEGER)");
    const QString nameColumn = r.tenants ? QStringLiteral("z.户主名称") : QStringLiteral("y.姓名");
    // Besides supplying the name, this join requires the sub-tenant to belong to the same
    // household as the summed rows.
    const QString tenantJoin = r.tenants ? QStringLiteral(" JOIN 租赁户表 z ON z.租赁ID = hj.ZL_ID AND z.ZH_ID = y.ZH_ID") : QString();
    // {months} stays a plain marker because its condition and bind values differ per block and are
    // filled in inside the loop. Rows with HBDJHM set are left out, so repeating a build takes
    // only rows that are on no notice yet.
    const QString sums = QStringLiteral(
        "SELECT SUM(w.ZJ_JE) AS Je, COUNT(*) AS n, w.ZH_ID, %4 AS ZL_ID FROM WYZJ w JOIN recv_notice_payer p ON %1 "
        "WHERE w.ZJ_LX IN (%2)%3 AND %5 AND w.HBDJHM IS NULL AND {months} "
        "GROUP BY w.ZH_ID, %4")
                             .arg(payerMatch, items, difference, payerKey, ledger::states::Owed(QStringLiteral("w")));
    // The notices of a block: one per payer whose rows do not sum to 0, numbered by payer.
    const QString sumsOfBlock = QStringLiteral(
        "INSERT INTO recv_notice_sum (seq, ZH_ID, ZL_ID, DZ, S_sh, S_CYBH, FWXZ_DH, name, JinE, n) "
        "SELECT ROW_NUMBER() OVER (ORDER BY y.ZH_ID, hj.ZL_ID NULLS FIRST), y.ZH_ID, hj.ZL_ID, %1, s.室, s.S_CYBH, "
        "s.房屋性质, %2, hj.Je, hj.n "
        "FROM 楼表 l JOIN 室表 s ON l.L_ID = s.L_ID JOIN 业主表 y ON s.S_ID = y.S_ID "
        "JOIN (%3) hj ON y.ZH_ID = hj.ZH_ID%4 WHERE y.说明 = '新进户' AND hj.Je <> 0")
                                    .arg(kNoticeBuildingAddress, nameColumn, sums, tenantJoin);

    // Set-based: the notices of a block go in with one statement and take their rows with
    // another (one INSERT and one UPDATE a notice took seconds for an office's month).
    Transaction t(db);
    NoticeFillPayers(db, r.payers);
    // Tables left on this connection by an earlier build are dropped first, or the CREATE
    // statements below would fail.
    for (const char* table : {"recv_notice_sum", "recv_notice_dx", "recv_notice_map"})
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
    db.exec(db.dialect().fill(QStringLiteral("CREATE TEMP TABLE recv_notice_sum (seq INTEGER, ZH_ID INTEGER, ZL_ID INTEGER, DZ TEXT, "
                           "S_sh TEXT, S_CYBH TEXT, FWXZ_DH TEXT, name TEXT, JinE NUMERIC(19,4), n INTEGER)")));
    db.exec(db.dialect().fill(QStringLiteral("CREATE TEMP TABLE recv_notice_dx (JinE NUMERIC(19,4), DX TEXT)")));
    db.exec(QStringLiteral("CREATE TEMP TABLE recv_notice_map (HB_ID INTEGER, ZH_ID INTEGER, ZL_ID INTEGER)"));
    // Counted once before the loop, because rows without a valid charge month fall into no block
    // and would otherwise go unnoticed.
    result.withoutMonth =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM WYZJ w JOIN recv_notice_payer p ON %1 WHERE w.ZJ_LX IN (%2)%3 AND %4 "
                                 "AND w.HBDJHM IS NULL AND %5 IS NULL")
                      .arg(payerMatch, items, difference, ledger::states::Owed(QStringLiteral("w")),
                           ledger::states::ValidChargeMonth(QStringLiteral("w"))),
                  NoticeValues(r.itemCodes))
            .toLongLong();
    for (const MonthBlock& b : blocks) {
        const QString last = b.last.isEmpty() ? b.first : b.last;
        // Emptied for each block, since the counts, the amounts and the key map below must
        // describe this block alone.
        for (const char* table : {"recv_notice_sum", "recv_notice_dx", "recv_notice_map"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The bind order follows the placeholders: the item codes first, then the values
        // ChargeMonthIn appends to params. The replacement works on a copy so that the marker is
        // still there for the next block.
        QVariantList params = NoticeValues(r.itemCodes);
        const QString months = ledger::states::ChargeMonthIn(QStringLiteral("w"), b.first, last, params);
        db.exec(QString(sumsOfBlock).replace(QStringLiteral("{months}"), months), params);
        // SUM(n) is the number of receivables the notices were summed from. Two notices over 3 and
        // 2 rows give 5, and the linking below must reach exactly 5.
        QSqlQuery counted = db.exec(QStringLiteral("SELECT COUNT(*), SUM(n) FROM recv_notice_sum"));
        counted.next();
        const int notices = counted.value(0).toInt(), rowsListed = counted.value(1).toInt();
        counted.finish();
        if (notices == 0) continue;

        // The amount in capitals, once per distinct amount.
        QVariantList amounts;
        // The join on JinE in the insert needs one row per amount: a missing one would lose a
        // notice and a repeated one would duplicate it.
        QSqlQuery distinct = db.exec(QStringLiteral("SELECT DISTINCT JinE FROM recv_notice_sum"));
        while (distinct.next()) amounts << distinct.value(0);
        distinct.finish();
        InsertRowsInBatches(db, QStringLiteral("recv_notice_dx (JinE, DX)"), 2, int(amounts.size()), [&](int i, QVariantList& v) {
            v << amounts[i] << AmountInChineseCapitals(Money::FromVariant(amounts[i]).toString(2));
        });

        // The notices in the order of their numbers: their keys come in that order, and the
        // n-th smallest key is the n-th notice's.
        QList<qint64> ids;
        QSqlQuery inserted = db.exec(
            QStringLiteral("INSERT INTO HBDD (ZH_ID, DZ, S_sh, S_CYBH, ZH_Name, ZJ_CNY, ZJ_CNY1, JinE, LXTJ, DaXie, FWXZ_DH) "
                           "SELECT s.ZH_ID, COALESCE(s.DZ, ''), NULLIF(s.S_sh, ''), NULLIF(s.S_CYBH, ''), NULLIF(s.name, ''), "
                           "CAST(? AS TEXT), CAST(? AS TEXT), s.JinE, CAST(? AS TEXT), d.DX, NULLIF(s.FWXZ_DH, '') "
                           "FROM recv_notice_sum s JOIN recv_notice_dx d ON d.JinE = s.JinE ORDER BY s.seq RETURNING HB_ID"),
            {b.first, b.last.isEmpty() ? NullText() : QVariant(b.last), itemList});
        while (inserted.next()) ids << inserted.value(0).toLongLong();
        inserted.finish();
        // Fewer or more keys than notices would shift the pairing by position below, so the build
        // stops before anything is committed.
        if (ids.size() != notices) throw DbError(-2147217900, QStringLiteral("通知单未能全部写入，本次生成已全部撤销。"));
        // RETURNING promises no order. Keys returned as 42, 40, 41 are sorted to 40, 41, 42 and so
        // belong to seq 1, 2, 3.
        std::sort(ids.begin(), ids.end());
        QList<std::pair<qint64, QVariant>> payers;
        QSqlQuery listed = db.exec(QStringLiteral("SELECT ZH_ID, ZL_ID FROM recv_notice_sum ORDER BY seq"));
        while (listed.next()) payers << std::pair{listed.value(0).toLongLong(), listed.value(1)};
        listed.finish();
        // Pairs the i-th smallest key with the i-th payer by seq. An owner's missing ZL_ID is
        // bound as a Null of integer type.
        InsertRowsInBatches(db, QStringLiteral("recv_notice_map (HB_ID, ZH_ID, ZL_ID)"), 3, notices, [&](int i, QVariantList& v) {
            v << ids[i] << payers[i].first << (payers[i].second.isNull() ? QVariant(QMetaType::fromType<qint64>()) : payers[i].second);
        });

        // The selection has to repeat the conditions used for the sums (items, months, difference
        // mark, payer mode). Otherwise the ledger would link a different set of rows than the
        // amounts were summed from, and the count check would fail.
        ledger::NoticeSelection sel;
        sel.itemCodes = r.itemCodes;
        sel.fromMonth = b.first;
        sel.toMonth = last;
        sel.differenceOnly = r.differenceOnly;
        sel.everyPayer = !r.tenants;  // an owner's notice takes the household's rows whatever their ZL_ID
        // The notices link no actor: they write only HBDJHM.
        if (ledger::LinkToNotices(db, ledger::Actor(), QStringLiteral("recv_notice_map"), sel) != rowsListed)
            throw ConcurrencyError(QStringLiteral("应收帐已被其他工作站编入通知单，本次生成已全部撤销，请重试。"));
        // Progress carries the running total, not the block's own count. It is reported before the
        // commit, and a block without notices reports nothing.
        result.notices += notices;
        if (r.progress) r.progress(result.notices);
    }
    for (const char* table : {"recv_notice_payer", "recv_notice_sum", "recv_notice_dx", "recv_notice_map"})
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
    t.commit();
    return result;
}

std::unique_ptr<WorkTable> BuildNoticeWorkTable(Db& db, const NoticeWorkRequest& r) {
    // The suffix names a table: only letters, digits and "_" of the post code.
    QString post;
    for (QChar c : gPostCode)
        if (c.isLetterOrNumber() || c == u'_') post += c;
    // Set before the work table is constructed, because the suffix is part of its name. Post code
    // "A-1" on 5 March 2024 at 08:09:10 gives "_A120240305080910".
    gTempSuffix = u'_' + post + Now().toString(QStringLiteral("yyyyMMddHHmmss"));

    QStringList payers;
    QVariantList params;
    for (qint64 id : r.payers) {
        payers << QStringLiteral("?");
        params << id;
    }
    // An empty IN list is not valid SQL in general. IN (NULL) is never true, so without payers the
    // table comes out empty.
    if (payers.isEmpty()) payers << QStringLiteral("NULL");
    const QString payerSet = payers.join(QStringLiteral(", "));
    const QString payerCondition =
        r.tenants ? QStringLiteral(" AND EXISTS (SELECT 1 FROM WYZJ w WHERE w.HBDJHM = h.HB_ID AND w.ZL_ID IN (%1))").arg(payerSet)
                  : QStringLiteral(" AND h.ZH_ID IN (%1) AND NOT EXISTS (SELECT 1 FROM WYZJ w WHERE w.HBDJHM = h.HB_ID "
                                   "AND w.ZL_ID IS NOT NULL)")
                        .arg(payerSet);
    // Sorting by length before text puts number-like parts in numeric order: "2" comes before
    // "10", which plain text order would reverse. The joins are inner, so a notice whose house
    // nature has no row in FWXZK is left out.
    QString sql = QStringLiteral(
        "SELECT %1 || COALESCE(h.S_sh, '') || '室' AS DZ, h.HB_ID, h.ZJ_CNY AS Cny, h.JinE, h.DaXie AS DX, "
        "h.ZH_Name AS Name, h.S_CYBH AS CB, h.FWXZ_DH, h.ZJ_CNY1 AS CNY1, f.FWXZ_XZ "
        "FROM HBDD h JOIN 业主表 y ON y.ZH_ID = h.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
        "JOIN FWXZK f ON h.FWXZ_DH = f.FWXZ_DH JOIN 楼表 l ON l.L_ID = s.L_ID "
        "WHERE y.说明 = '新进户' AND TRIM(h.ZJ_CNY) BETWEEN ? AND ? AND h.FWXZ_DH IN (%2) AND h.LXTJ = ?%3 "
        "ORDER BY length(l.地址1) NULLS FIRST, l.地址1 NULLS FIRST, length(l.地址2) NULLS FIRST, l.地址2 NULLS FIRST, "
        "length(l.地址3) NULLS FIRST, l.地址3 NULLS FIRST, length(l.地址4) NULLS FIRST, l.地址4 NULLS FIRST, "
        "length(h.S_sh) NULLS FIRST, h.S_sh NULLS FIRST, TRIM(h.ZJ_CNY)")
                      .arg(kNoticeBuildingAddress, InPlaces(int(r.natureCodes.size())), payerCondition);
    // The values must follow the order of the placeholders in the text: the month range, the
    // nature codes, the item list, then the payers, whose condition is inserted last.
    QVariantList all{r.fromMonth, r.toMonth};
    all += NoticeValues(r.natureCodes);
    all << r.itemCodes.join(u',');
    all += params;
    return std::make_unique<WorkTable>(db, QStringLiteral("HB_单据"), sql, all);
}

// The first four values are taken by position from the SELECT, so its column order must stay as it
// is. JKRQ is handed over empty, and the print date uses the short format of the system's locale.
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

// Notices without a month are left out. Those of the same month are ordered by key, so the list
// keeps a stable order.
QList<NoticeRow> NoticesOfHousehold(Db& db, qint64 householdId) {
    QList<NoticeRow> out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT HB_ID, ZJ_CNY FROM HBDD WHERE ZH_ID = ? AND ZJ_CNY IS NOT NULL ORDER BY TRIM(ZJ_CNY), HB_ID"),
        {householdId});
    while (q.next()) out << NoticeRow{q.value(0).toLongLong(), TextOf(q.value(1))};
    return out;
}

// Fills only what WYZJ holds itself: itemName stays empty and withheld stays false in the rows
// returned here.
QList<NoticeReceivable> ReceivablesOfNotice(Db& db, qint64 noticeId) {
    QList<NoticeReceivable> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_ID, ZJ_HM, ZJ_SKRQ FROM WYZJ WHERE HBDJHM = ? ORDER BY ") +
                              ledger::states::ChargeMonthOrder() + QStringLiteral(", ZJ_LX NULLS FIRST, ZJ_ID"),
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
    // The ledger functions take the keys as a list while the SQL here reads recv_notice_del, so
    // both must name the same notices. The list is read once, before anything is changed.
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
        // Runs before the removal, because the subquery finds the receivables through rows and
        // HBDJHM links that are gone afterwards. Clearing the flag lets the meter readings make a
        // receivable again.
        db.exec(QStringLiteral("UPDATE 单元抄表信息 SET 单据生成 = 0 WHERE 单据ID IN (") + open + u')');
        deleted = ledger::RemoveOpenOfNotices(
            db, nobody, notices,
            {ledger::PeriodTest::OfficeMonth(officeCode),
             ledger::PeriodTest::NotTested(QStringLiteral("notice deletion removes open rows: no date"))});
    }
    // Comes after the removal, which finds its rows by their notice, and before the notices are
    // deleted, so that no remaining receivable points to a notice that no longer exists.
    ledger::UnlinkNotices(db, nobody, notices);
    db.exec(QStringLiteral("DELETE FROM HBDD WHERE HB_ID IN (SELECT HB_ID FROM recv_notice_del)"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_notice_del"));
    return deleted;
}

// Starts an empty list inside the caller's transaction. The caller fills it, and
// NoticeDeleteListed uses it and drops it.
void NoticeStartList(Db& db) {
    db.exec(QStringLiteral("DROP TABLE IF EXISTS recv_notice_del"));
    db.exec(QStringLiteral("CREATE TEMP TABLE recv_notice_del (HB_ID INTEGER)"));
}
}

NoticeDeleteOutcome DeleteNotice(Db& db, qint64 noticeId, const QString& officeCode, bool withReceivables) {
    Transaction t(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_CNY, ZJ_CNY1 FROM HBDD WHERE HB_ID = ?"), {noticeId});
    // Returns here and at the closed period happen before the first write, so leaving without a
    // commit loses nothing.
    if (!q.next()) return NoticeDeleteOutcome::NotFound;
    const QString first = TextOf(q.value(0));
    q.finish();
    // Closed up to any month of the notice means closed up to its first month.
    if (withReceivables && !first.isEmpty() && OfficeMonthLock(db, officeCode, first))
        return NoticeDeleteOutcome::ClosedPeriod;
    NoticeStartList(db);
    // A list of one notice, so that single and batch deletion go through the same routine.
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
    // Tested whether or not receivables are deleted, while DeleteNotice tests only when they are.
    // The range's first month is enough, because a period closed up to a later month also covers
    // the first.
    if (OfficeMonthLock(db, s.officeCode, s.fromMonth)) {
        result.outcome = NoticeDeleteOutcome::ClosedPeriod;
        return result;
    }
    NoticeStartList(db);
    // A notice's month compares trimmed: an older program may have stored it with spaces around it.
    QString select;
    // Both SELECT texts begin with the month range, so these two values come first and each case
    // appends its own after them.
    QVariantList params{s.fromMonth, s.toMonth};
    switch (s.kind) {
    case NoticeBatchScope::Kind::Office:
    case NoticeBatchScope::Kind::Building:
        select = QStringLiteral(
            "SELECT h.HB_ID FROM HBDD h JOIN 业主表 y ON y.ZH_ID = h.ZH_ID JOIN 室表 s ON s.S_ID = y.S_ID "
            "JOIN 楼表 l ON l.L_ID = s.L_ID WHERE TRIM(h.ZJ_CNY) BETWEEN ? AND ? AND l.管理处 = ?");
        params << s.officeCode;
        // The building narrows the office condition instead of replacing it, so a building of
        // another office matches no notice.
        if (s.kind == NoticeBatchScope::Kind::Building) {
            select += QStringLiteral(" AND l.L_ID = ?");
            params << s.buildingId;
        }
        break;
    case NoticeBatchScope::Kind::Household:
        // The household is matched by its id alone; the office code serves the period tests.
        select = QStringLiteral("SELECT h.HB_ID FROM HBDD h JOIN 业主表 y ON y.ZH_ID = h.ZH_ID "
                                "WHERE TRIM(h.ZJ_CNY) BETWEEN ? AND ? AND h.ZH_ID = ?");
        params << s.householdId;
        break;
    }
    db.exec(QStringLiteral("INSERT INTO recv_notice_del (HB_ID) ") + select, params);
    // Read directly after the INSERT, before another statement changes the affected count.
    result.notices = db.lastAffected();
    result.receivablesDeleted = NoticeDeleteListed(db, s.officeCode, withReceivables);
    t.commit();
    return result;
}
