/*
 * Reads one room's data from the database and turns it into display text for the detail tabs:
 * figures and arrears, household and members, repair orders, complaints. The loaders run their own
 * queries by room id, household key or both, and return plain values, so no state is kept between
 * calls. The household key arrives as tag text and passes through KeyOf before it is bound. An
 * empty tag means there is no household to ask about, and the queries by household key are then
 * skipped.
 */
#include "property/estate_details.h"
#include "ledger/states.h"
#include "common/values.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/money.h"
#include "common/text_order.h"

namespace {
// Null and 0 both count as no; any other number counts as yes.
bool Flag(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }
QString Fixed2(double v) { return QString::number(v, 'f', 2); }
// A key kept as text in a tag: its number, or -1 when it holds none.
qint64 KeyOf(const QString& tag) {
    // ok separates the text "0", which gives key 0, from text that is no number, which gives -1.
    bool ok = false;
    qint64 k = tag.trimmed().toLongLong(&ok);
    return ok ? k : -1;
}
// Rows with a Null time last, then newest first, on both databases.
QString NewestFirst(const QString& column) {
    // The CASE value is compared before the time itself: 1 for Null, 0 for the rest, so Nulls sort
    // behind. The one argument fills both %1 marks.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN 1 ELSE 0 END, %1 DESC NULLS LAST").arg(column);
}
}

QString ArrearsText(Db& db, qint64 householdId) {
    // Two values are bound, so the condition from OwedUpTo() must bring exactly one placeholder,
    // filled with the current month as six digits, year first.
    QVariant m = db.scalar(QStringLiteral("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ") + ledger::states::OwedUpTo(),
                           {householdId, Today().toString(QStringLiteral("yyyyMM"))});
    // SUM over no rows is Null, so a household without matching receivables ends here.
    if (m.isNull()) return QStringLiteral("无");
    Money sum = Money::FromVariant(m);
    // Zero and a credit balance both read as no arrears. A sum of 120.50 gives "有 (欠 120.50 元)".
    if (sum <= Money()) return QStringLiteral("无");
    return QStringLiteral("有") + QStringLiteral(" (欠 ") + sum.toString(2) + QStringLiteral(" 元)");
}

RoomDetails LoadRoomDetails(Db& db, qint64 roomId, const QString& householdTag, const QString& address,
                            const QString& roomText) {
    RoomDetails d;
    d.Label4[5] = address + roomText;
    // The left joins keep the room's row even when it has no nature or household. If several
    // current households exist, the one with the lowest ZH_ID comes first and is the only one
    // read.
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.建筑面积, F.FWXZ_XZ, H.姓名, H.移动电话, H.固定电话, H.ZH_ID FROM 室表 S "
                                         "LEFT JOIN FWXZK F ON S.房屋性质 = F.FWXZ_DH "
                                         "LEFT JOIN 业主表 H ON H.S_ID = S.S_ID AND H.说明 = '新进户' "
                                         "WHERE S.S_ID = ? ORDER BY H.ZH_ID NULLS LAST"),
                          {roomId});
    Decimal area;  // the stored area, exact at six places
    if (q.next()) {
        if (!q.value(0).isNull()) {
            d.Label4[0] = Fixed2(q.value(0).toDouble());
            area = Decimal::FromDouble(q.value(0).toDouble(), 6);
        }
        d.Label4[1] = TextOf(q.value(1));
        if (!q.value(5).isNull()) {  // the room's current household
            d.Label4[2] = TextOf(q.value(2));
            d.Label4[3] = TextOf(q.value(3)) + QStringLiteral(" / ") + TextOf(q.value(4));
        }
    }
    q.finish();

    // The graded and the actual standard per square metre; a current standard row first.
    QSqlQuery s = db.exec(QStringLiteral("SELECT W.JE, G.金额 FROM 业主表 H JOIN WYDJ W ON W.ZH_ID = H.ZH_ID "
                                         "JOIN 分等收费标准 G ON W.分等标准 = G.代号 "
                                         "WHERE H.S_ID = ? AND H.说明 = '新进户' AND W.分等标准 IS NOT NULL "
                                         "ORDER BY CASE WHEN COALESCE(W.Histroy, 0) = 0 THEN 0 ELSE 1 END, W.ID LIMIT 1"),
                          {roomId});
    // A room without an area cannot be divided by it, so both standards then stay empty and no
    // mismatch is reported.
    if (s.next() && area.digits != 0) {
        if (!s.value(1).isNull()) d.Label4[6] = Money::FromVariant(s.value(1)).toString(2) + QStringLiteral("元");
        // The standard per square metre: divided exactly and rounded once to the fen.
        if (!s.value(0).isNull())
            d.Label4[7] = Money::FromVariant(s.value(0)).dividedBy(area, 2).toString(2) + QStringLiteral("元");
        // Compares the finished texts, so amounts count at two decimals. A charge of 120.00 over
        // 80 square metres gives 1.50元 and matches a graded 1.50元. If just one amount is missing
        // this is true as well, since an empty text differs from a filled one.
        d.standardsDiffer = d.Label4[6] != d.Label4[7];
    }
    s.finish();

    d.Label4[4] = QStringLiteral("无");
    // The tag "0" still runs the query, with key 0; only an empty tag keeps the 无 set above.
    if (!householdTag.isEmpty()) d.Label4[4] = ArrearsText(db, KeyOf(householdTag));
    return d;
}

// The checks run in order of progress: an order not yet dispatched has no state text even if other
// fields are filled, and the reason is used only for one closed without completion.
QString RepairStateText(bool dispatched, bool closed, bool completed, const QString& reason) {
    if (!dispatched) return {};
    if (!closed) return QStringLiteral("未完成");
    if (completed) return QStringLiteral("完成");
    return QStringLiteral("由于") + reason + QStringLiteral("的原因未完成");
}

QList<QStringList> LoadRoomRepairs(Db& db, const QString& householdTag) {
    QList<QStringList> rows;
    if (householdTag.isEmpty()) return rows;
    // Orders with equal or missing report times are ordered by ID, the highest first, so the list
    // order is stable.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 编号, 报修时间, 报修内容, 派工日期, 销单日期, 维修完成, 未完成原因 "
                                         "FROM PG派工单 WHERE ZH_ID = ? ORDER BY %1, ID DESC")
                              .arg(NewestFirst(QStringLiteral("报修时间"))),
                          {KeyOf(householdTag)});
    while (q.next()) {
        // Dispatch and closing are judged by whether their dates are present, completion by its
        // own flag.
        QString state = RepairStateText(!q.value(3).isNull(), !q.value(4).isNull(), Flag(q.value(5)), TextOf(q.value(6)));
        rows << QStringList{QString::number(rows.size() + 1), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3)),
                            TextOf(q.value(4)), state};
    }
    return rows;
}

QString RoomComplaints::totalCaption() const { return QStringLiteral("投诉总数： ") + QString::number(rows.size()); }
QString RoomComplaints::handledCaption() const { return QStringLiteral("已经处理数： ") + QString::number(handled); }
QString RoomComplaints::acceptedCaption() const {
    return QStringLiteral("投诉处理结果认可数： ") + QString::number(accepted);
}

RoomComplaints LoadRoomComplaints(Db& db, qint64 roomId) {
    RoomComplaints out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 投诉时间, 投诉内容, 处理时间, 结果满意度 FROM 投诉信息 WHERE S_ID = ? "
                                         "ORDER BY %1, ID DESC")
                              .arg(NewestFirst(QStringLiteral("投诉时间"))),
                          {roomId});
    while (q.next()) {
        QString verdict;
        // Only a complaint with a handling time gets a verdict, so accepted never exceeds handled,
        // nor handled the number of rows. A handled complaint with a Null satisfaction counts as
        // 不认可.
        if (!q.value(2).isNull()) {
            ++out.handled;
            if (Flag(q.value(3))) {
                verdict = QStringLiteral("认可");
                ++out.accepted;
            } else {
                verdict = QStringLiteral("不认可");
            }
        }
        out.rows << QStringList{QString::number(out.rows.size() + 1), TextOf(q.value(0)), TextOf(q.value(1)),
                                TextOf(q.value(2)), verdict};
    }
    return out;
}

HouseholdTab LoadHouseholdTab(Db& db, const QString& householdTag) {
    HouseholdTab t;
    if (householdTag.isEmpty()) return t;
    qint64 key = KeyOf(householdTag);
    // The column order must match the Text2 indexes, because the loop below copies by position.
    QSqlQuery h = db.exec(QStringLiteral("SELECT 姓名, 固定电话, 移动电话, 身份证, 户籍所在地, 进户日期, 工作单位 "
                                         "FROM 业主表 WHERE ZH_ID = ?"),
                          {key});
    if (h.next())
        for (int i = 0; i < 7; ++i) t.Text2[size_t(i)] = TextOf(h.value(i));
    h.finish();
    QSqlQuery m = db.exec(QStringLiteral("SELECT ZL_xm, ZL_gx, ZL_xb, ZL_csrq, ZL_csd, ZL_jg, ZL_whcd, ZL_hy, ZL_sfz, ZL_dh, "
                                         "ZL_yddh, ZL_fwcs, ZL_zj, ZL_mz, ZL_bz, ZL_ID FROM ZHZL WHERE ZH_ID = ? ORDER BY ZL_ID"),
                          {key});
    while (m.next()) {
        // A running number plus the 16 selected columns makes the 17 columns of kMembersFormat,
        // with ZL_ID last. Adding a column means changing the query, the loop limit and the format
        // together.
        QStringList row{QString::number(t.members.size() + 1)};
        for (int i = 0; i < 16; ++i) row << TextOf(m.value(i));
        t.members << row;
    }
    return t;
}

