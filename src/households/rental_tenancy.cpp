#include "households/rental_tenancy.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/values.h"
#include "households/household_record.h"
#include "households/register_tree.h"
#include "property/room_entry.h"
#include <algorithm>
#include <cmath>

const std::array<QString, kTenantBoxes>& TenantBoxColumns() {
    static const std::array<QString, kTenantBoxes> c = {
        QStringLiteral("姓名"),       QStringLiteral("固定电话"),     QStringLiteral("移动电话"),
        QStringLiteral("身份证"),     QStringLiteral("购房日期"),     QStringLiteral("交房日期"),
        QStringLiteral("进户日期"),   QStringLiteral("开始收费日期"), QStringLiteral("工作单位"),
        QStringLiteral("户籍所在地"), QStringLiteral("入住验收情况"), QStringLiteral("入住验收日期"),
        QStringLiteral("入住验收人"), QStringLiteral("入住平段"),     QStringLiteral("入住谷段"),
        QStringLiteral("入住水表"),   QStringLiteral("入住燃气表"),   QStringLiteral("入住验收单编号")};
    return c;
}

const std::array<QString, kCheckOutBoxes>& CheckOutBoxColumns() {
    static const std::array<QString, kCheckOutBoxes> c = {
        QStringLiteral("退户日期"),     QStringLiteral("退租验收日期"),   QStringLiteral("退租平段"),
        QStringLiteral("退租谷段"),     QStringLiteral("退租水表"),       QStringLiteral("退租燃气表"),
        QStringLiteral("退租验收情况"), QStringLiteral("退租验收单编号"), QStringLiteral("退租验收人"),
        QStringLiteral("备注")};
    return c;
}

namespace {
bool IsTenantDateBox(int i) { return std::find(kTenantDateBoxes.begin(), kTenantDateBoxes.end(), i) != kTenantDateBoxes.end(); }
bool IsTenantReadingBox(int i) {
    return std::find(kTenantReadingBoxes.begin(), kTenantReadingBoxes.end(), i) != kTenantReadingBoxes.end();
}
bool IsCheckOutDateBox(int i) { return i == 0 || i == 1; }
bool IsCheckOutReadingBox(int i) { return i >= 2 && i <= 5; }

// A meter reading as typed: a number, whole text.
bool IsReading(const QString& text) { return IsNumberText(text) && std::isfinite(text.trimmed().toDouble()); }
QVariant ReadingValue(const QString& text) {
    if (text.isEmpty()) return QVariant(QMetaType::fromType<double>());
    return text.trimmed().toDouble();
}
QVariant TenantDateValue(const QString& text) { return DateBoxValue(text).value_or(NullText()); }
bool IsTenantDate(const QString& text) { return ParseDate(text, kDatabaseDateRules).isValid(); }

// The meter of each reading box, for the messages.
const char* const kMeters[4] = {"平段", "谷段", "水表", "燃气表"};
QString MeterName(int k) { return QString::fromUtf8(kMeters[k]); }
// A reading box left empty.
QString ReadingMissingText(int k) {
    static const char* const texts[4] = {"请输入平段抄见数", "请输入谷段抄见数", "请输入水表抄见数", "请输入燃气表抄见数"};
    return QString::fromUtf8(texts[k]);
}

// A typed reading that is no number, or below 0; `when` begins the message ("退租时的").
std::optional<InputProblem> ReadingProblem(const QString& text, int k, int box, const QString& when) {
    if (!IsReading(text)) return InputProblem{MeterName(k) + QStringLiteral("抄见数非法"), box};
    if (text.trimmed().toDouble() < 0)
        return InputProblem{when + MeterName(k) + QStringLiteral("抄见数“%1”不能为负数，请改正！").arg(text.trimmed()), box};
    return std::nullopt;
}

QString TenantSelect() {
    QStringList cols = {QStringLiteral("ZH_ID"), QStringLiteral("S_ID"), QStringLiteral("短信"),
                        QStringLiteral("入住承租人签字"), QStringLiteral("退租承租人签字")};
    for (const QString& c : TenantBoxColumns()) cols << c;
    for (const QString& c : CheckOutBoxColumns()) cols << c;
    return cols.join(QStringLiteral(", "));
}

bool FlagOf(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }
}

std::optional<TenantRecord> LoadTenant(Db& db, qint64 zhId) {
    static const QString sql = QStringLiteral("SELECT %1 FROM 业主表 WHERE ZH_ID = ?").arg(TenantSelect());
    const QList<QVariantList> rows = db.readReused(sql, {zhId});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& v = rows.first();
    TenantRecord r;
    r.zhId = v[0].toLongLong();
    r.sId = v[1].toInt();
    r.entry.sms = FlagOf(v[2]);
    r.entry.signedIn = FlagOf(v[3]);
    r.checkOut.signedOut = FlagOf(v[4]);
    int at = 5;
    for (int i = 0; i < kTenantBoxes; ++i, ++at) {
        const QVariant& x = v[at];
        if (IsTenantDateBox(i)) r.entry.text2[i] = ReadStoredDateText(x);
        else if (IsTenantReadingBox(i)) r.entry.text2[i] = x.isNull() ? QStringLiteral("0") : AreaText(x.toDouble());
        else r.entry.text2[i] = TextOf(x);
    }
    for (int i = 0; i < kCheckOutBoxes; ++i, ++at) {
        const QVariant& x = v[at];
        if (IsCheckOutDateBox(i)) r.checkOut.text1[i] = ReadStoredDateText(x);
        else if (IsCheckOutReadingBox(i)) r.checkOut.text1[i] = x.isNull() ? QString() : AreaText(x.toDouble());
        else r.checkOut.text1[i] = TextOf(x);
    }
    return r;
}

namespace {
const QString kCurrentOfRoom =
    QStringLiteral("(SELECT MIN(H.ZH_ID) FROM 业主表 H WHERE H.S_ID = R.S_ID AND H.说明 = '新进户')");

RentalRoom RentalRoomFrom(const QSqlQuery& q) {
    RentalRoom r;
    r.sId = q.value(0).toInt();
    r.text = RoomListText(TextOf(q.value(1)), TextOf(q.value(2)));
    r.area = q.value(3).isNull() ? 0.0 : q.value(3).toDouble();
    r.lId = q.value(4).toInt();
    r.currentZhId = q.value(5).toLongLong();
    return r;
}
}

QList<RentalRoom> LoadRentalRooms(Db& db, int lId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT R.S_ID, R.室, R.字, R.建筑面积, R.L_ID, %1 FROM 室表 R WHERE R.L_ID = ? ORDER BY ")
                                  .arg(kCurrentOfRoom)
                              + NaturalOrderSql(QStringLiteral("COALESCE(R.室, '')")) + QStringLiteral(", R.S_ID"),
                          {lId});
    QList<RentalRoom> out;
    while (q.next()) out << RentalRoomFrom(q);
    return out;
}

QHash<int, QList<RentalRoom>> LoadOfficeRentalRooms(Db& db, const QString& office) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT R.S_ID, R.室, R.字, R.建筑面积, R.L_ID, %1 FROM 室表 R "
                                         "JOIN 楼表 L ON L.L_ID = R.L_ID WHERE L.管理处 = ? ORDER BY R.L_ID, ")
                                  .arg(kCurrentOfRoom)
                              + NaturalOrderSql(QStringLiteral("COALESCE(R.室, '')")) + QStringLiteral(", R.S_ID"),
                          {office});
    QHash<int, QList<RentalRoom>> out;
    while (q.next()) {
        RentalRoom r = RentalRoomFrom(q);
        out[r.lId] << r;
    }
    return out;
}

QList<Tenancy> LoadTenancies(Db& db, int sId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZH_ID, 姓名, 进户日期, 退户日期, 说明 FROM 业主表 WHERE S_ID = ? ORDER BY ZH_ID"),
                          {sId});
    QList<Tenancy> out;
    while (q.next())
        out << Tenancy{q.value(0).toLongLong(), TextOf(q.value(1)), ReadStoredDateText(q.value(2)),
                       ReadStoredDateText(q.value(3)), TextOf(q.value(4)) == QStringLiteral("新进户")};
    return out;
}

QString TenancyText(const Tenancy& t) {
    QString text = t.name + QStringLiteral(" 入住日期：") + t.moveIn;
    if (!t.current) text += QStringLiteral(" 退租日期：") + t.moveOut;
    return text;
}

QString CheckedOutTenancyText(const QString& name, const QString& moveIn, const QString& checkOut) {
    return name + QStringLiteral(" 入住日期：") + moveIn + QStringLiteral(" 退组日期:") + checkOut;
}

std::optional<InputProblem> CheckCheckIn(const TenantEntry& e) {
    const auto& t = e.text2;
    if (t[0].trimmed().isEmpty()) return InputProblem{QStringLiteral("请输入业户姓名"), 0};
    const std::pair<int, const char*> dates[] = {{4, "申请日期非法"}, {5, "批准日期非法"}, {6, "入住日期非法"}, {7, "开始收费日期非法"}};
    for (const auto& [box, message] : dates)
        if ((box == 6 || !t[box].isEmpty()) && !IsTenantDate(t[box])) return InputProblem{QString::fromUtf8(message), box};
    if (RecordsAcceptance(e)) {
        if (!IsTenantDate(t[11])) return InputProblem{QStringLiteral("入住验收日期非法"), 11};
        if (t[17].isEmpty()) return InputProblem{QStringLiteral("请输入验收单编号"), 17};
        if (t[12].isEmpty()) return InputProblem{QStringLiteral("请输入物业管家姓名"), 12};
        for (int k = 0; k < 4; ++k)
            if (t[13 + k].isEmpty()) return InputProblem{ReadingMissingText(k), 13 + k};
    }
    for (int k = 0; k < 4; ++k)
        if (!t[13 + k].isEmpty())
            if (auto problem = ReadingProblem(t[13 + k], k, 13 + k, QString())) return problem;
    return std::nullopt;
}

qint64 SaveCheckIn(Db& db, qint64 zhId, int sId, const TenantEntry& e, const TenantEntry* asRead) {
    if (auto problem = CheckCheckIn(e)) throw HouseholdInputError(problem->message);
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < kTenantBoxes; ++i) {
        cols << TenantBoxColumns()[i];
        const QString& t = e.text2[i];
        if (i == 0) values << t;
        else if (IsTenantDateBox(i)) values << TenantDateValue(t);
        else if (IsTenantReadingBox(i)) values << ReadingValue(t);
        else values << TextOrNull(t);
    }
    cols << QStringLiteral("入住承租人签字") << QStringLiteral("短信") << QStringLiteral("CZY_DH") << QStringLiteral("updatedate");
    values << (e.signedIn ? 1 : 0) << (e.sms ? 1 : 0) << gUserCode << NowText();

    Transaction t(db);
    if (zhId == 0) {
        ClaimVacantRoom(db, sId);
        cols << QStringLiteral("S_ID") << QStringLiteral("说明");
        values << sId << QStringLiteral("新进户");
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        const qint64 key = db.insertReturningId(QStringLiteral("INSERT INTO 业主表 (%1) VALUES (%2) RETURNING ZH_ID")
                                                    .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                                values);
        t.commit();
        return key;
    }
    // Takes the row before reading it, so that a second workstation waits here.
    db.exec(QStringLiteral("UPDATE 业主表 SET ZH_ID = ZH_ID WHERE ZH_ID = ? AND 退户日期 IS NULL"), {zhId});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该租户已退租或已不存在（可能刚被其他工作站处理），本次保存没有写入。"));
    if (asRead) {
        const std::optional<TenantRecord> now = LoadTenant(db, zhId);
        if (now && (now->entry.text2 != asRead->text2 || now->entry.sms != asRead->sms
                    || now->entry.signedIn != asRead->signedIn))
            throw ConcurrencyError(kHouseholdChangedText);
    }
    QStringList sets;
    for (const QString& c : cols) sets << c + QStringLiteral(" = ?");
    values << zhId;
    db.exec(QStringLiteral("UPDATE 业主表 SET %1 WHERE ZH_ID = ?").arg(sets.join(QStringLiteral(", "))), values);
    t.commit();
    return zhId;
}

std::optional<InputProblem> CheckCheckOut(const CheckOutEntry& e, const TenantEntry* checkIn) {
    const auto& t = e.text1;
    if (!IsTenantDate(t[0])) return InputProblem{QStringLiteral("退租日期非法"), 0};
    if (!IsTenantDate(t[1])) return InputProblem{QStringLiteral("退租验收日期非法"), 1};
    if (t[7].isEmpty()) return InputProblem{QStringLiteral("请输入验收单编号"), 7};
    if (t[8].isEmpty()) return InputProblem{QStringLiteral("请输入物业管家姓名"), 8};
    for (int k = 0; k < 4; ++k) {
        if (t[2 + k].isEmpty()) return InputProblem{ReadingMissingText(k), 2 + k};
        if (auto problem = ReadingProblem(t[2 + k], k, 2 + k, QStringLiteral("退租时的"))) return problem;
        // A meter does not run backwards between check-in and check-out.
        const QString in = checkIn ? checkIn->text2[13 + k].trimmed() : QString();
        if (!in.isEmpty() && IsReading(in) && t[2 + k].trimmed().toDouble() < in.toDouble())
            return InputProblem{QStringLiteral("退租时的%1抄见数%2小于入住时的抄见数%3，请核对！")
                                    .arg(MeterName(k), t[2 + k].trimmed(), in),
                                2 + k};
    }
    return std::nullopt;
}

void SaveCheckOut(Db& db, qint64 zhId, const CheckOutEntry& e) {
    if (auto problem = CheckCheckOut(e)) throw HouseholdInputError(problem->message);
    const auto& t = e.text1;
    // An empty finding is stored as an empty text, not Null.
    Transaction tr(db);
    if (const std::optional<TenantRecord> stored = LoadTenant(db, zhId))
        if (auto problem = CheckCheckOut(e, &stored->entry)) throw HouseholdInputError(problem->message);
    MarkMovedOut(db, zhId, ParseDate(t[0], kDatabaseDateRules), t[9]);
    db.exec(QStringLiteral("UPDATE 业主表 SET 退租验收日期 = ?, 退租平段 = ?, 退租谷段 = ?, 退租水表 = ?, 退租燃气表 = ?, "
                           "退租验收情况 = ?, 退租验收单编号 = ?, 退租验收人 = ?, 退租承租人签字 = ?, CZY_DH = ?, updatedate = ? "
                           "WHERE ZH_ID = ?"),
            {TenantDateValue(t[1]), ReadingValue(t[2]), ReadingValue(t[3]), ReadingValue(t[4]), ReadingValue(t[5]),
             t[6].isEmpty() ? QVariant(QStringLiteral("")) : QVariant(t[6]), TextOrNull(t[7]), TextOrNull(t[8]), e.signedOut ? 1 : 0, gUserCode, NowText(), zhId});
    tr.commit();
}
