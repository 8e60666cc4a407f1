/*
 * Stores, changes, voids and lists complaints in 投诉信息. Input is checked first, then written inside
 * a transaction, and the saved row is read back before the commit, so the caller gets what the
 * database holds. Updates and voids put their conditions into the UPDATE itself and judge by the
 * number of rows changed; a miss is then looked up to explain it. Voiding only sets 撤销时间, and the
 * list leaves such rows out.
 */
#include "services/complaints.h"
#include "common/db.h"
#include "common/values.h"
#include "services/desk_time.h"
#include "services/service_desk.h"
#include <QSqlQuery>

namespace {
// ComplaintRowOf reads these by position, so a column added or moved here shifts its indexes.
const QString kComplaintColumns = QStringLiteral(
    "ID, 投诉编号, 投诉类别, 投诉方式, 投诉时间, 投诉人, 地址, 联系电话, 投诉内容, 接待人, 处理状态, 处理结果, 处理时间, 管理处代号, S_ID, ZH_ID");

ComplaintRow ComplaintRowOf(const QSqlQuery& q) {
    ComplaintRow r;
    r.id = q.value(0).toLongLong();
    QString* texts[] = {&r.number, &r.category, &r.channel};
    for (int i = 0; i < 3; ++i) *texts[i] = TextOf(q.value(1 + i));
    r.time = DeskEntryTextOf(q.value(4));
    QString* more[] = {&r.complainant, &r.address, &r.phone, &r.content, &r.receptionist, &r.state, &r.result};
    for (int i = 0; i < 7; ++i) *more[i] = TextOf(q.value(5 + i));
    r.handledTime = DeskListText(q.value(12));
    r.officeCode = TextOf(q.value(13));
    r.roomId = q.value(14).toLongLong();
    r.householdId = q.value(15).toLongLong();
    return r;
}

// A key of zero or less means no room or household and is stored as a typed null.
QVariant ComplaintKey(qint64 key) { return key > 0 ? QVariant(key) : QVariant(QMetaType::fromType<qint64>()); }

// Shared by insert and update. The order must match ComplaintEntryValues, and the separator must
// stay a comma and one space, because UpdateComplaint splits the text on it.
const QString kComplaintEntryColumns =
    QStringLiteral("投诉类别, 投诉方式, 投诉人, 地址, 联系电话, 投诉内容, 投诉时间, 接待人, S_ID, ZH_ID");
// The time's error is dropped here because CheckComplaintUpdate has already refused a bad time
// before either write.
QVariantList ComplaintEntryValues(const ComplaintInput& in) {
    return {PickListName(in.categoryEntry), PickListName(in.channelEntry), in.complainant, TextOrNull(in.address),
            TextOrNull(in.phone),           TextOrNull(in.content),        DeskTimeValue(in.time, {}, nullptr),
            in.receptionist,                ComplaintKey(in.roomId),       ComplaintKey(in.householdId)};
}

ComplaintRow ComplaintReread(Db& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM 投诉信息 WHERE ID = ?").arg(kComplaintColumns), {id});
    if (!q.next()) throw ConcurrencyError(QStringLiteral("该投诉已不存在。"));
    return ComplaintRowOf(q);
}

QString ComplaintTimeProblem(const ComplaintInput& in) {
    QString error;
    DeskTimeValue(in.time, QStringLiteral("投诉时间"), &error);
    return error;
}
}

// The cells go by position: the one after the handling time stays empty, and the ID comes last.
QStringList ComplaintRow::cells(int rowNumber) const {
    return {QString::number(rowNumber), number, category, channel, time, complainant, address, phone, content,
            receptionist, state, result, handledTime, QString(), officeCode, QString::number(id)};
}

// SaveComplaint repeats only the checks of CheckComplaintUpdate, so whether a category and a
// channel were chosen is settled here.
QString CheckNewComplaint(const ComplaintInput& in, bool categoryChosen, bool channelChosen) {
    if (in.complainant.isEmpty()) return QStringLiteral("请输入投诉人");
    if (in.content.isEmpty()) return QStringLiteral("请输入投诉内容");
    if (!categoryChosen) return QStringLiteral("请选择投诉类别！");
    if (!channelChosen) return QStringLiteral("请选择投诉方式！");
    return ComplaintTimeProblem(in);
}

QString CheckComplaintUpdate(const ComplaintInput& in) {
    if (in.complainant.isEmpty()) return QStringLiteral("请输入投诉人");
    if (in.content.isEmpty()) return QStringLiteral("请输入投诉内容");
    return ComplaintTimeProblem(in);
}

ComplaintRow SaveComplaint(Db& db, const ComplaintInput& in, const QString& deptCode, const QString& deptName) {
    if (const QString problem = CheckComplaintUpdate(in); !problem.isEmpty()) throw DbError(0, problem);
    Transaction t(db);
    SerialSpec spec;
    // 流水号 may be stored as text by older rows: compared as a number.
    spec.maxSql = QStringLiteral("SELECT MAX(CAST(NULLIF(trim(CAST(流水号 AS TEXT)), '') AS INTEGER)) FROM 投诉信息");
    // Pads to eight digits: serial 123 becomes 00000123. A longer serial is not cut.
    spec.format = [](qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QChar(u'0')); };
    spec.taken = [](Db& d, const QString& number) {
        return d.exists(QStringLiteral("SELECT 1 FROM 投诉信息 WHERE 投诉编号 = ?"), {number});
    };
    qint64 id = 0;
    InsertWithSerial(db, spec, [&](const SerialNumber& s) {
        // Six values here and ten from ComplaintEntryValues fill the sixteen placeholders in
        // order.
        QVariantList values{s.number, s.serial, deptCode, deptName, TextOrNull(in.officeCode), kComplaintNotAccepted};
        values << ComplaintEntryValues(in);
        id = db.insertReturningId(QStringLiteral("INSERT INTO 投诉信息 (投诉编号, 流水号, 部门编号, 部门名称, 管理处代号, 处理状态, %1) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID")
                                      .arg(kComplaintEntryColumns),
                                  values);
    });
    ComplaintRow row = ComplaintReread(db, id);
    t.commit();
    return row;
}

ComplaintRow UpdateComplaint(Db& db, const QString& number, const ComplaintInput& in, const QString& deptCode,
                             const QString& deptName) {
    if (const QString problem = CheckComplaintUpdate(in); !problem.isEmpty()) throw DbError(0, problem);
    Transaction t(db);
    QStringList sets;
    for (const QString& c : kComplaintEntryColumns.split(QStringLiteral(", "))) sets << c + QStringLiteral(" = ?");
    sets << QStringLiteral("部门编号 = ?") << QStringLiteral("部门名称 = ?");
    QVariantList values = ComplaintEntryValues(in);
    values << deptCode << deptName;
    // An empty office leaves the stored one as it is. The number is bound last because the WHERE
    // clause follows the SET list.
    if (!in.officeCode.isEmpty()) {
        sets << QStringLiteral("管理处代号 = ?");
        values << in.officeCode;
    }
    values << number;
    db.exec(QStringLiteral("UPDATE 投诉信息 SET %1 WHERE 投诉编号 = ? AND 撤销时间 IS NULL").arg(sets.join(u',')), values);
    if (db.lastAffected() != 1) {
        const bool exists = !number.isEmpty() && db.exists(QStringLiteral("SELECT 1 FROM 投诉信息 WHERE 投诉编号 = ?"), {number});
        throw ConcurrencyError(exists ? QStringLiteral("投诉%1已被作废，没有修改任何数据。").arg(number)
                                      : QStringLiteral("没有编号为“%1”的投诉，没有修改任何数据。").arg(number));
    }
    const qint64 id = db.scalar(QStringLiteral("SELECT ID FROM 投诉信息 WHERE 投诉编号 = ?"), {number}).toLongLong();
    ComplaintRow row = ComplaintReread(db, id);
    t.commit();
    return row;
}

void VoidComplaint(Db& db, qint64 id, const QDateTime& now) {
    Transaction t(db);
    // Testing both times in the UPDATE means a complaint handled or voided meanwhile by someone
    // else is not overwritten.
    db.exec(QStringLiteral("UPDATE 投诉信息 SET 撤销时间 = ? WHERE ID = ? AND 撤销时间 IS NULL AND 处理时间 IS NULL"),
            {DeskStoredText(now), id});
    if (db.lastAffected() != 1) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT 撤销时间, 处理时间 FROM 投诉信息 WHERE ID = ?"), {id});
        if (!q.next()) throw ConcurrencyError(QStringLiteral("该投诉已不存在，请刷新列表。"));
        if (!q.value(0).isNull()) throw ConcurrencyError(QStringLiteral("该投诉已被作废。"));
        // The row exists and is not voided, so its handling time is what held the update back.
        throw ConcurrencyError(kHandledComplaintText);
    }
    t.commit();
}

QString CheckComplaintListQuery(const ComplaintListQuery& q) {
    if (q.option == ComplaintListQuery::Option::Complainant && q.complainant.isEmpty()) return QStringLiteral("请输入投诉人");
    return {};
}

QList<ComplaintRow> ListComplaints(Db& db, const ComplaintListQuery& query, const QString& deptCode, QDate today) {
    QString where = QStringLiteral("部门编号 = ? AND 撤销时间 IS NULL");
    QVariantList params{deptCode};
    auto dayStart = [](QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); };
    switch (query.option) {
    case ComplaintListQuery::Option::Default: {
        // On 15 December 2024 the bounds are 2024-12-01 and 2025-01-01, the second excluded.
        // Complaints not yet handled are listed whatever their month.
        const QDate first(today.year(), today.month(), 1);
        where += QStringLiteral(" AND ((投诉时间 >= ? AND 投诉时间 < ?) OR 处理时间 IS NULL)");
        params << dayStart(first) << dayStart(first.addMonths(1));
        break;
    }
    case ComplaintListQuery::Option::DateRange:
        where += QStringLiteral(" AND 投诉时间 >= ? AND 投诉时间 < ?");
        // The last day counts in full: a range ending on 5 March stops before 6 March 00:00:00.
        params << dayStart(query.from) << dayStart(query.to.addDays(1));
        break;
    case ComplaintListQuery::Option::Complainant:
        where += QStringLiteral(" AND lower(投诉人) LIKE lower(?)") + kLikeEscape;
        params << LikePattern(query.complainant);
        break;
    case ComplaintListQuery::Option::None: break;
    }
    QList<ComplaintRow> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM 投诉信息 WHERE %2 ORDER BY 投诉编号 NULLS FIRST, ID").arg(kComplaintColumns, where),
                          params);
    while (q.next()) out << ComplaintRowOf(q);
    return out;
}
