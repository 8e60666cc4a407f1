/*
 * Reads, checks and saves the fund accounts of rooms, each handled as eight texts in a fixed box
 * order. That order links the column list, the type tests and the conversions in both directions.
 * Stored values pass through one formatter for display as well as for comparison, which lets a
 * save detect a foreign change by comparing texts. CheckFundAccount has to accept the boxes before
 * SaveFundAccount is called, since the conversion relies on its checks.
 */
#include "households/fund_accounts.h"
#include "common/db.h"
#include "common/household_search_results.h"
#include "common/money.h"
#include "common/text_order.h"
#include "common/values.h"

namespace {
// Position i belongs to box i in reading, updating and inserting alike; a changed order would put
// values into the wrong columns.
const char* const kFundColumns[kFundBoxes] = {"SZ_ZH", "SZ_YZ", "SZ_WXJJ", "SZ_JFJJ", "SZ_DTJJ",
                                              "SZ_GFRQ", "SZ_FTRQ", "SZ_KHRQ"};
bool IsFundAmount(int i) { return i >= 2 && i <= 4; }
bool IsFundDate(int i) { return i >= 5; }

// Turns a stored value into box text, Null into an empty one. SaveFundAccount compares such texts,
// so a change of format here affects both sides of that comparison.
QString FundCell(int i, const QVariant& v) {
    if (v.isNull()) return {};
    if (IsFundAmount(i)) return Money::FromVariant(v).toString(2);
    if (IsFundDate(i)) return DateText(v);
    return v.toString();
}

QString FundSelect(const QString& alias) {
    QStringList cols;
    for (const char* c : kFundColumns) cols << alias + u'.' + QString::fromUtf8(c);
    return cols.join(QStringLiteral(", "));
}

// The lane parts count as absent when Null or "0".
QString LanePart(const QVariant& v) {
    const QString t = TextOf(v).trimmed();
    return t == QStringLiteral("0") ? QString() : t;
}

// Reads the account as box texts and throws when it no longer exists, so callers never get empty
// boxes for a deleted row.
FundBoxes StoredFund(Db& db, qint64 szId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM ZHSZ Z WHERE Z.SZ_ID = ?").arg(FundSelect(QStringLiteral("Z"))),
                          {szId});
    if (!q.next())
        throw ConcurrencyError(QStringLiteral("该开户数据已不存在（可能已被其他工作站删除），本次保存没有写入。"));
    FundBoxes b;
    for (int i = 0; i < kFundBoxes; ++i) b[i] = FundCell(i, q.value(i));
    return b;
}

// Converts checked box text for the database; blank amounts become Null. The date is dereferenced
// without a test, because CheckFundAccount has already refused dates that do not parse.
QVariant FundValue(const FundBoxes& b, int i) {
    if (IsFundAmount(i)) {
        if (b[i].trimmed().isEmpty()) return NullText();
        return QVariant::fromValue(ParseAmount(b[i]).value);
    }
    if (IsFundDate(i)) return *DateBoxValue(b[i]);
    return TextOrNull(b[i]);
}
}

// The LEFT JOIN keeps rooms without an account: their SZ_ID is Null, which reads as 0, and their
// boxes are empty. L_ID in the sort order keeps the rooms of two buildings with equal addresses
// apart.
QList<FundAccountRow> LoadFundAccountRows(Db& db, qint64 committeeId) {
    QStringList order;
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(L.地址%1, '')").arg(i));
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT S.S_ID, Z.SZ_ID, L.路, L.弄, L.支弄, L.号, S.室, S.房屋性质, %1 FROM YWH_FW F "
                       "JOIN 楼表 L ON L.L_ID = F.L_ID JOIN 室表 S ON S.L_ID = L.L_ID "
                       "LEFT JOIN ZHSZ Z ON Z.S_ID = S.S_ID WHERE F.YWH_ID = ? ORDER BY %2, L.L_ID, %3, S.S_ID")
            .arg(FundSelect(QStringLiteral("Z")), order.join(QStringLiteral(", ")),
                 NaturalOrderSql(QStringLiteral("COALESCE(S.室, '')"))),
        {committeeId});
    QList<FundAccountRow> out;
    while (q.next()) {
        FundAccountRow r;
        r.sId = q.value(0).toLongLong();
        r.szId = q.value(1).toLongLong();
        r.street = TextOf(q.value(2));
        r.lane = LanePart(q.value(3));
        r.subLane = LanePart(q.value(4));
        r.houseNo = TextOf(q.value(5));
        r.room = TextOf(q.value(6));
        r.nature = TextOf(q.value(7));
        // Eight fixed columns come first, so box 0 is read from column 8 and box 7 from column 15.
        for (int i = 0; i < kFundBoxes; ++i) r.boxes[i] = FundCell(i, q.value(8 + i));
        out << r;
    }
    return out;
}

// Returns the first problem found, with the box it concerns, or nothing when all boxes pass.
std::optional<InputProblem> CheckFundAccount(const FundBoxes& b, const QString& committeeCode) {
    if (b[0].size() != 18) return InputProblem{QStringLiteral("业主帐号是18位"), 0};
    // Seven characters are compared even for a ten-character code: 1234567890 accepts any account
    // number starting with 1234567. A shorter code matches no account.
    if (committeeCode.size() < 7 || b[0].left(7) != committeeCode.left(7))
        return InputProblem{QStringLiteral("业主帐号前7位与业主委员会代号不符"), 0};
    if (b[1].isEmpty()) return InputProblem{QStringLiteral("业主姓名必须输入"), 1};
    for (int i = 2; i <= 4; ++i) {
        if (b[i].trimmed().isEmpty()) continue;
        const AmountResult a = ParseAmount(b[i]);
        if (!a.ok()) return InputProblem{a.message(), i};
        // Raw amounts count in ten-thousandths, so two decimals give a multiple of 100: 12.34 is
        // 123400 and passes, 12.345 is 123450 and leaves 50.
        if (a.value.raw() % 100 != 0) return InputProblem{QStringLiteral("金额最多两位小数"), i};
    }
    for (int i = 5; i <= 7; ++i)
        if (!DateBoxValue(b[i])) return InputProblem{QStringLiteral("请输入正确的日期！"), i};
    return std::nullopt;
}

// Updates the account when szId is set and otherwise creates one for the room. All of it runs in
// one transaction that is committed only after the written row has been read back.
SavedFundAccount SaveFundAccount(Db& db, qint64 szId, qint64 sId, const FundBoxes& b, const FundBoxes& asRead) {
    Transaction t(db);
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < kFundBoxes; ++i) {
        sets << QString::fromUtf8(kFundColumns[i]) + QStringLiteral(" = ?");
        values << FundValue(b, i);
    }
    if (szId != 0) {
        // The row is taken before it is compared: a workstation still changing it is waited
        // for, and its change is then seen.
        db.exec(QStringLiteral("UPDATE ZHSZ SET SZ_ID = SZ_ID WHERE SZ_ID = ?"), {szId});
        if (StoredFund(db, szId) != asRead)
            throw ConcurrencyError(QStringLiteral("该开户数据已被其他工作站修改，本次保存没有写入，请重新打开开户数据。"));
        // The key goes behind the eight column values because its placeholder, in the WHERE
        // clause, comes last.
        values << szId;
        db.exec(QStringLiteral("UPDATE ZHSZ SET %1 WHERE SZ_ID = ?").arg(sets.join(QStringLiteral(", "))), values);
        if (db.lastAffected() != 1)
            throw ConcurrencyError(QStringLiteral("该开户数据已不存在（可能已被其他工作站删除），本次保存没有写入。"));
        // Read back so the caller gets the stored form, such as 12.50 for a typed 12.5, which it
        // can use as `asRead` next time.
        SavedFundAccount out{szId, StoredFund(db, szId)};
        t.commit();
        return out;
    }
    QString nature;
    QSqlQuery room = db.exec(QStringLiteral("SELECT 房屋性质 FROM 室表 WHERE S_ID = ?"), {sId});
    if (room.next()) {
        // A Null house nature refuses the new account: the result has key 0 and nothing is
        // inserted.
        if (room.value(0).isNull()) return {};
        nature = room.value(0).toString();
    }
    QStringList cols = {QStringLiteral("S_ID"), QStringLiteral("FWXZ_DH")};
    for (const char* c : kFundColumns) cols << QString::fromUtf8(c);
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    // Prepending the nature first and the room key second puts S_ID in front, matching the order
    // of cols.
    values.prepend(nature);
    values.prepend(sId);
    qint64 key = 0;
    try {
        key = db.insertReturningId(QStringLiteral("INSERT INTO ZHSZ (%1) VALUES (%2) RETURNING SZ_ID")
                                       .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                   values);
    } catch (const DbError& e) {
        // Only a duplicate is reworded, as an account entered meanwhile; other errors go on
        // unchanged.
        if (!e.isUniqueViolation()) throw;
        throw ConcurrencyError(
            QStringLiteral("该室已有开户数据（可能刚被其他工作站录入），本次保存没有写入，请重新打开开户数据。"));
    }
    SavedFundAccount out{key, StoredFund(db, key)};
    t.commit();
    return out;
}
