/*
 * Loads, checks and saves households in 业主表 and closes them by settlement or move-out. The box
 * arrays tie form positions to columns: the select list, the row reader and the save statements
 * are built from them in the same order. A household with 说明 = 新进户 is the current one of its room;
 * an insert sets that mark and a move-out replaces it by 迁出. Writers that could collide first run
 * an UPDATE that changes nothing, to hold the row, and only then read and decide, so this order
 * must be kept inside one transaction.
 */
#include "households/household_record.h"
#include "common/clock.h"
#include "common/values.h"
#include "common/db.h"
#include <algorithm>

// An empty sample means that the box needs no special width; the details window then skips
// widening it.
QString HouseholdBoxSample(int box) {
    switch (box) {
    case 1: return QStringLiteral("0000-00000000");
    case 2: return QStringLiteral("00000000000");
    case 3: return kIdCardSample;
    case 4: case 5: case 6: case 7: return QStringLiteral("0000-00-00");
    default: return {};
    }
}

// The index is the box number. RowFrom, BoxValues and the statements of SaveHousehold rely on it,
// and so do fixed positions such as 0 for the name and 6 for the move-in date, so a reordering
// must be carried through all of them.
const std::array<QString, kHouseholdBoxes>& HouseholdBoxColumns() {
    static const std::array<QString, kHouseholdBoxes> c = {
        QStringLiteral("姓名"),     QStringLiteral("固定电话"),     QStringLiteral("移动电话"),
        QStringLiteral("身份证"),   QStringLiteral("购房日期"),     QStringLiteral("交房日期"),
        QStringLiteral("进户日期"), QStringLiteral("开始收费日期"), QStringLiteral("工作单位"),
        QStringLiteral("户籍所在地"), QStringLiteral("备注")};
    return c;
}

// Parallel to HouseholdBoxColumns(), but worded for the screen: box 5 is stored in 交房日期 and
// labelled 收房日期. CheckHouseholdBoxes uses these texts in its date messages.
const std::array<QString, kHouseholdBoxes>& HouseholdBoxLabels() {
    static const std::array<QString, kHouseholdBoxes> l = {
        QStringLiteral("业主姓名"), QStringLiteral("固定电话"),     QStringLiteral("移动电话"),
        QStringLiteral("身 份 证"), QStringLiteral("购房日期"),     QStringLiteral("收房日期"),
        QStringLiteral("进户日期"), QStringLiteral("开始收费日期"), QStringLiteral("职业信息"),
        QStringLiteral("户籍（国籍）"), QStringLiteral("备    注")};
    return l;
}

// Same order as text5, again shared by reading and saving.
const std::array<QString, kBankBoxes>& BankBoxColumns() {
    static const std::array<QString, kBankBoxes> c = {QStringLiteral("银行"), QStringLiteral("账号"),
                                                      QStringLiteral("账户名"), QStringLiteral("所在省"),
                                                      QStringLiteral("所在市")};
    return c;
}

const std::array<QString, kBankBoxes>& BankBoxLabels() {
    static const std::array<QString, kBankBoxes> l = {QStringLiteral("开户行"), QStringLiteral("账号"),
                                                      QStringLiteral("户名"), QStringLiteral("所在省"),
                                                      QStringLiteral("所在市")};
    return l;
}

namespace {
// Three fixed columns come first, then 11 household and 5 bank columns, filling positions 0 to 18.
// RowFrom counts through them in this order, and a caller may append more columns from 19 on.
QString SelectColumns() {
    QStringList cols = {QStringLiteral("h.ZH_ID"), QStringLiteral("h.S_ID"), QStringLiteral("h.短信")};
    for (const QString& c : HouseholdBoxColumns()) cols << QStringLiteral("h.") + c;
    for (const QString& c : BankBoxColumns()) cols << QStringLiteral("h.") + c;
    return cols.join(QStringLiteral(", "));
}

HouseholdRow RowFrom(const QVariantList& v) {
    HouseholdRow r;
    r.zhId = v[0].toLongLong();
    r.sId = v[1].toInt();
    // A null 短信 counts as switched off.
    r.boxes.sms = !v[2].isNull() && v[2].toInt() != 0;
    int i = 3;
    for (QString& t : r.boxes.text2) t = TextOf(v[i++]);
    for (QString& t : r.boxes.text5) t = TextOf(v[i++]);
    // Box 6 is 进户日期: a household counts as moved in once that date is filled.
    r.movedIn = !r.boxes.text2[6].isEmpty();
    return r;
}

// The values of the household boxes in column order; dates normalised.
QVariantList BoxValues(const HouseholdBoxes& b, int from) {
    QVariantList v;
    for (int i = from; i < kHouseholdBoxes; ++i) {
        // Dates and plain text need different treatment here. A date text without a usable value
        // would become null, which is why SaveHousehold checks the boxes before it binds them.
        bool isDate = std::find(kDateBoxes.begin(), kDateBoxes.end(), i) != kDateBoxes.end();
        v << (isDate ? DateBoxValue(b.text2[i]).value_or(QVariant()) : TextOrNull(b.text2[i]));
    }
    return v;
}
}

std::optional<HouseholdRow> LoadCurrentHousehold(Db& db, int sId) {
    // The household's current standards counted through its own index rows (not a count
    // over every household's standards joined afterwards). Read room after room, so the
    // statement is kept prepared.
    static const QString sql =
        QStringLiteral("SELECT %1, (SELECT COUNT(*) FROM WYDJ w WHERE w.ZH_ID = h.ZH_ID AND w.Histroy = 0) AS M "
                       "FROM 业主表 h WHERE h.S_ID = ? AND h.说明 = ? ORDER BY h.ZH_ID")
            .arg(SelectColumns());
    const QList<QVariantList> rows = db.readReused(sql, {sId, QStringLiteral("新进户")});
    if (rows.isEmpty()) return std::nullopt;
    // Should a room have several rows marked 新进户, the one with the lowest ZH_ID is taken, by the
    // ORDER BY.
    HouseholdRow r = RowFrom(rows.first());
    // The count is the column after those of SelectColumns(): 3 + 11 + 5 = position 19.
    r.currentStandards = rows.first()[3 + kHouseholdBoxes + kBankBoxes].toInt();
    r.hasStandards = r.currentStandards > 0;
    return r;
}

// Finds the household by key whatever its 说明, so one that has moved out is found too. The
// standards fields are not filled here; LoadCurrentHousehold sets them.
std::optional<HouseholdRow> LoadHousehold(Db& db, qint64 zhId) {
    static const QString sql = QStringLiteral("SELECT %1 FROM 业主表 h WHERE h.ZH_ID = ?").arg(SelectColumns());
    const QList<QVariantList> rows = db.readReused(sql, {zhId});
    if (rows.isEmpty()) return std::nullopt;
    return RowFrom(rows.first());
}

std::optional<InputProblem> CheckHouseholdBoxes(const HouseholdBoxes& boxes) {
    // A name of blanks counts as missing. The dates are then tried in the order of kDateBoxes, and
    // the first bad one is reported with its box number so that the form can put the focus there.
    if (boxes.text2[0].trimmed().isEmpty()) return InputProblem{QStringLiteral("请输入业户姓名"), -1};
    for (int i : kDateBoxes)
        if (!DateBoxValue(boxes.text2[i]))
            return InputProblem{HouseholdBoxLabels()[i] + QStringLiteral("：输入了非法的日期"), i};
    return std::nullopt;
}

// Opens no transaction, so the caller must hold one up to its insert: the hold on the room's row
// ends with the transaction, and the answer that the room is vacant is good only that long.
void ClaimVacantRoom(Db& db, int sId) {
    // The room's row is taken first, so that two workstations entering a household for
    // one room queue here and the second one finds the first one's household.
    db.exec(QStringLiteral("UPDATE 室表 SET L_ID = L_ID WHERE S_ID = ?"), {sId});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该房间已不存在（可能已被其他工作站删除），本次保存没有写入。"));
    if (db.exists(QStringLiteral("SELECT 1 FROM 业主表 WHERE S_ID = ? AND 说明 = ?"), {sId, QStringLiteral("新进户")}))
        throw ConcurrencyError(QStringLiteral("该房间已有当前业户（可能刚被其他工作站录入），本次保存没有写入，请重新选择房间。"));
}

// A zhId of 0 inserts a household for room sId; another value updates that row and leaves sId
// unused. The key is returned in both cases. Bank boxes are written only for the Register kind,
// and a null asRead turns off the comparison with the stored row.
qint64 SaveHousehold(Db& db, HouseholdSaveKind kind, qint64 zhId, int sId, const HouseholdBoxes& boxes,
                     const HouseholdBoxes* asRead) {
    if (auto problem = CheckHouseholdBoxes(boxes)) throw HouseholdInputError(problem->message);
    const bool withBank = kind == HouseholdSaveKind::Register;
    Transaction t(db);
    if (zhId != 0) {
        // Takes the row before reading it, so that a second workstation waits here.
        db.exec(QStringLiteral("UPDATE 业主表 SET ZH_ID = ZH_ID WHERE ZH_ID = ?"), {zhId});
        if (asRead) {
            // If the row has gone, now is empty and the comparison is skipped; the affected count
            // after the UPDATE then reports the loss. Bank differences matter only when bank data
            // is about to be written, since otherwise nothing of it is overwritten.
            std::optional<HouseholdRow> now = LoadHousehold(db, zhId);
            if (now && (now->boxes.text2 != asRead->text2 || now->boxes.sms != asRead->sms
                        || (withBank && now->boxes.text5 != asRead->text5)))
                throw ConcurrencyError(kHouseholdChangedText);
        }
        QStringList sets;
        QVariantList params;
        // The same start index must go to the column loop and to BoxValues, or markers and values
        // shift. A register save has 10 boxes, 短信 and 5 bank columns, so 16 assignments and 17
        // parameters with the key; a details save has 12 and 13.
        int from = kind == HouseholdSaveKind::Details ? 0 : 1;  // the register keeps the stored name
        for (int i = from; i < kHouseholdBoxes; ++i) sets << HouseholdBoxColumns()[i] + QStringLiteral(" = ?");
        params << BoxValues(boxes, from);
        sets << QStringLiteral("短信 = ?");
        params << (boxes.sms ? 1 : 0);
        if (withBank) {
            for (int i = 0; i < kBankBoxes; ++i) {
                sets << BankBoxColumns()[i] + QStringLiteral(" = ?");
                params << TextOrNull(boxes.text5[i]);
            }
        }
        params << zhId;
        db.exec(QStringLiteral("UPDATE 业主表 SET %1 WHERE ZH_ID = ?").arg(sets.join(QStringLiteral(", "))), params);
        if (db.lastAffected() != 1)
            throw ConcurrencyError(QStringLiteral("该业户记录已不存在（可能已被其他工作站删除），本次保存没有写入。"));
        t.commit();
        return zhId;
    }
    // Columns and values grow in step from here on. Unlike an update from the register, an insert
    // writes the name for both kinds, as there is no stored one to keep.
    QStringList cols = {QStringLiteral("S_ID")};
    QVariantList params = {sId};
    for (const QString& c : HouseholdBoxColumns()) cols << c;
    params << BoxValues(boxes, 0);
    cols << QStringLiteral("说明") << QStringLiteral("短信");
    // This mark makes the new row the room's current household, the one LoadCurrentHousehold and
    // ClaimVacantRoom look for.
    params << QStringLiteral("新进户") << (boxes.sms ? 1 : 0);
    if (withBank) {
        for (int i = 0; i < kBankBoxes; ++i) {
            cols << BankBoxColumns()[i];
            params << TextOrNull(boxes.text5[i]);
        }
    }
    // Runs in the same transaction as the INSERT below, so no second household that also claims
    // the room can slip in between.
    ClaimVacantRoom(db, sId);
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    qint64 key = db.insertReturningId(QStringLiteral("INSERT INTO 业主表 (%1) VALUES (%2) RETURNING ZH_ID")
                                          .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                      params);
    t.commit();
    return key;
}

const QStringList& BankNames() {
    static const QStringList names = {
        QStringLiteral("中国工商银行"),
        QStringLiteral("中国农业银行"),
        QStringLiteral("中国银行"),
        QStringLiteral("中国建设银行"),
        QStringLiteral("国家开发银行"),
        QStringLiteral("中国进出口银行"),
        QStringLiteral("中国农业发展银行"),
        QStringLiteral("交通银行"),
        QStringLiteral("中信银行"),
        QStringLiteral("中国光大银行"),
        QStringLiteral("华夏银行"),
        QStringLiteral("中国民生银行"),
        QStringLiteral("广东发展银行"),
        QStringLiteral("深圳发展银行"),
        QStringLiteral("招商银行"),
        QStringLiteral("兴业银行"),
        QStringLiteral("上海浦东发展银行"),
        QStringLiteral("城市商业银行"),
        QStringLiteral("农村商业银行 (江苏)"),
        QStringLiteral("恒丰银行"),
        QStringLiteral("浙商银行"),
        QStringLiteral("农村合作银行"),
        QStringLiteral("渤海银行股份有限公司"),
        QStringLiteral("徽商银行股份有限公司"),
        QStringLiteral("镇银行有限责任公司"),
        QStringLiteral("城市信用社"),
        QStringLiteral("农村信用社 (含北京农村商业银行)"),
        QStringLiteral("中国邮政储蓄银行"),
        QStringLiteral("汇丰银行"),
        QStringLiteral("东亚银行"),
        QStringLiteral("南洋商业银行"),
        QStringLiteral("恒生银行(中国)有限公司"),
        QStringLiteral("中国银行（香港）有限公司"),
        QStringLiteral("集友银行有限公司"),
        QStringLiteral("创兴银行有限公司"),
        QStringLiteral("星展银行（中国）有限公司"),
        QStringLiteral("永亨银行（中国）有限公司"),
        QStringLiteral("永隆银行"),
        QStringLiteral("花旗银行（中国）有限公司"),
        QStringLiteral("美国银行有限公司"),
        QStringLiteral("摩根大通银行(中国)有限公司"),
        QStringLiteral("三菱东京日联银行(中国）有限公司"),
        QStringLiteral("日本三井住友银行股份有限公司"),
        QStringLiteral("瑞穗实业银行（中国）有限公司"),
        QStringLiteral("日本山口银行股份有限公司"),
        QStringLiteral("韩国外换银行股份有限公司"),
        QStringLiteral("友利银行(中国)有限公司"),
        QStringLiteral("韩国产业银行"),
        QStringLiteral("新韩银行(中国)有限公司"),
        QStringLiteral("韩国中小企业银行有限公司"),
        QStringLiteral("韩亚银行（中国）有限公司"),
        QStringLiteral("华侨银行（中国）有限公司"),
        QStringLiteral("大华银行（中国）有限公司"),
        QStringLiteral("星展银行（中国）有限公司"),
        QStringLiteral("泰国盘谷银行 (大众有限公司)"),
        QStringLiteral("奥地利中央合作银行股份有限公司"),
        QStringLiteral("比利时联合银行股份有限公司"),
        QStringLiteral("比利时富通银行有限公司"),
        QStringLiteral("荷兰银行"),
        QStringLiteral("荷兰安智银行股份有限公司"),
        QStringLiteral("渣打银行"),
        QStringLiteral("英国苏格兰皇家银行公众有限公司"),
        QStringLiteral("法国兴业银行（中国)有限公司"),
        QStringLiteral("法国外贸银行股份有限公司"),
        QStringLiteral("德国德累斯登银行股份公司"),
        QStringLiteral("德意志银行（中国）有限公司"),
        QStringLiteral("德国商业银行股份有限公司"),
        QStringLiteral("德国西德银行股份有限公司"),
        QStringLiteral("德国巴伐利亚州银行"),
        QStringLiteral("德国北德意志州银行"),
        QStringLiteral("意大利联合圣保罗银行股份有限公司"),
        QStringLiteral("瑞士信贷银行股份有限公司"),
        QStringLiteral("瑞士银行"),
        QStringLiteral("加拿大丰业银行有限公司"),
        QStringLiteral("加拿大蒙特利尔银行有限公司"),
        QStringLiteral("澳大利亚和新西兰银行集团有限公司"),
        QStringLiteral("摩根士丹利国际银行（中国）有限公司"),
        QStringLiteral("联合银行(中国)有限公司"),
        QStringLiteral("荷兰合作银行有限公司"),
        QStringLiteral("厦门国际银行"),
        QStringLiteral("法国巴黎银行（中国）有限公司"),
        QStringLiteral("华商银行"),
        QStringLiteral("华一银行"),
        QStringLiteral("(澳门地区)银行"),
        QStringLiteral("(香港地区)银行"),
    };
    return names;
}

bool IsHouseholdSettled(Db& db, qint64 zhId) {
    QVariant v = db.scalar(QStringLiteral("SELECT 结账 FROM 业主表 WHERE ZH_ID = ?"), {zhId});
    // A null 结账 means not settled.
    return !v.isNull() && v.toInt() != 0;
}

void MarkHouseholdSettled(Db& db, qint64 zhId) {
    db.exec(QStringLiteral("UPDATE 业主表 SET 结账 = 1 WHERE ZH_ID = ?"), {zhId});
    // No matched row means that the household has gone. As no transaction is opened here, the
    // throw leaves the outcome of a surrounding one to the caller.
    if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("该业户已不存在（可能已被其他工作站删除），本次结账没有写入。"));
}

std::optional<InputProblem> CheckMoveOutDate(const QString& dateText) {
    if (dateText.isEmpty()) return InputProblem{QStringLiteral("请输入迁出日期"), 0};
    if (!ParseDate(dateText, kDatabaseDateRules).isValid()) return InputProblem{QStringLiteral("输入了非法的日期"), 0};
    return std::nullopt;
}

QString MoveOutRemark(const QString& remark, const QString& reason) {
    // A reason of blanks leaves the remark as it was. Otherwise "A" and "B" give "A", a line break
    // and "B", while an empty remark gives just "B", without a leading line break.
    if (reason.trimmed().isEmpty()) return remark;
    if (remark.isEmpty()) return reason;
    return remark + u'\n' + reason;
}

void MoveOutHousehold(Db& db, qint64 zhId, const QString& dateText, const QString& reason) {
    // Checked before parsing, because MarkMovedOut takes a QDate and does not test whether it is
    // valid.
    if (auto problem = CheckMoveOutDate(dateText)) throw DbError(-2147217900, problem->message);
    Transaction t(db);
    MarkMovedOut(db, zhId, ParseDate(dateText, kDatabaseDateRules), reason);
    t.commit();
}

// The step without its own transaction, so that it can be part of a larger one; MoveOutHousehold
// wraps it for single use. The caller must pass a valid date and hold a transaction, or the row is
// not kept between the statements.
void MarkMovedOut(Db& db, qint64 zhId, const QDate& moveOutDate, const QString& reason) {
    const QString moveOut = moveOutDate.toString(QStringLiteral("yyyy-MM-dd"));
    // Takes the row first: a second workstation waits here and then finds it moved out.
    db.exec(QStringLiteral("UPDATE 业主表 SET ZH_ID = ZH_ID WHERE ZH_ID = ? AND 说明 = ?"), {zhId, QStringLiteral("新进户")});
    // Reads only after the row is held, so the move-in date and remark used below cannot be
    // changed by another workstation before the UPDATE writes them back.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 进户日期, 备注 FROM 业主表 WHERE ZH_ID = ? AND 说明 = ?"),
                          {zhId, QStringLiteral("新进户")});
    if (!q.next())
        throw ConcurrencyError(QStringLiteral("该业户已不是本房间的当前业户（可能已被其他工作站作迁出处理），本次迁出没有写入。"));
    const QDate moveIn = ReadStoredDate(q.value(0));
    const QString remark = TextOf(q.value(1));
    // Leaving on the day of moving in is allowed: with a move-in of 2020-05-10, 2020-05-09 is
    // refused and 2020-05-10 accepted. Without a readable move-in date there is nothing to
    // compare, and the move-out goes ahead.
    if (moveIn.isValid() && moveOutDate < moveIn)
        throw HouseholdInputError(MoveOutBeforeMoveInText(moveIn.toString(QStringLiteral("yyyy-MM-dd"))));
    // The remark keeps what it held; the reason is added below it.
    db.exec(QStringLiteral("UPDATE 业主表 SET 说明 = ?, 退户日期 = ?, 备注 = ?, 迁出注记日期 = ? WHERE ZH_ID = ? AND 说明 = ?"),
            {QStringLiteral("迁出"), moveOut, TextOrNull(MoveOutRemark(remark, reason)), TodayText(), zhId,
             QStringLiteral("新进户")});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该业户已不是本房间的当前业户（可能已被其他工作站作迁出处理），本次迁出没有写入。"));
}

QString MoveOutBeforeMoveInText(const QString& moveIn) {
    return QStringLiteral("迁出日期不能早于进户日期（") + moveIn + QStringLiteral("）");
}
