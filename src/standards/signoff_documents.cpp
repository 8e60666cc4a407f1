/*
 * Takes a sign-off on new room charges from draft through submission and approval to the standards
 * in WYZJ_TZ and WYDJ. A document is a header row in 签报情况表; its detail lines and approval steps
 * point to it by document number, not by ID. The status is not stored but derived from the
 * header's dates and its agreed flag. Every function that moves a document on repeats the expected
 * state in its WHERE clause and checks the affected row count before committing, so a screen
 * holding stale data gets a ConcurrencyError instead of overwriting another workstation's work.
 */
#include "standards/signoff_documents.h"
#include "standards/standard_guards.h"
#include <algorithm>
#include "common/values.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/year_month.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {
// A typed null for binding, so that a line without a unit price is stored as NULL and not as zero;
// LoadSignOffLines turns that NULL back into an empty text.
QVariant NullMoney() { return QVariant(QMetaType::fromType<QString>()); }
QVariant SignOffMoneyValue(Money m) { return QVariant::fromValue(m); }

// NULL is turned into empty text first, so a missing address part sorts like an empty one.
QString SignOffNatural(const QString& col) { return NaturalOrderSql(QStringLiteral("COALESCE(%1,'')").arg(col)); }
// The ORDER BY list uses the aliases L (楼表) and S (室表), so a query that takes it in must join both
// tables under those names.
QString AddressOrder() {
    return QStringList{SignOffNatural(QStringLiteral("L.地址1")), SignOffNatural(QStringLiteral("L.地址2")),
                       SignOffNatural(QStringLiteral("L.地址3")), SignOffNatural(QStringLiteral("L.地址4")),
                       SignOffNatural(QStringLiteral("S.室"))}
        .join(QStringLiteral(", "));
}
// The month of a stored date as YYYYMM ('YYYY-MM-DD' or 'YYYY/MM/DD').
QString MonthSql(const QString& col) {
    // For example '2024-03-15' is cut to '2024-03' and becomes '202403'. The month must be stored
    // with two digits for the cut at seven characters to fit.
    return QStringLiteral("replace(replace(substr(%1,1,7),'-',''),'/','')").arg(col);
}
// Both separators come out as 'YYYY-MM-DD', so comparing the texts with >= or <= gives date order
// and matches what DateText produces for the parameters.
QString DaySql(const QString& col) { return QStringLiteral("substr(replace(%1,'/','-'),1,10)").arg(col); }
QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// NULL, empty and blank values all count as not filled, so a date column cleared to '' reads the
// same as one that was never set.
bool Filled(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }
QString FilledText(const QVariant& v) { return Filled(v) ? v.toString() : QString(); }

// Room part and name of a line's address text.
QString RoomText(const QVariant& room, const QVariant& suffix) {
    // Each part is tested for null on its own, so a room without a suffix still shows its room
    // part.
    return (room.isNull() ? QString() : room.toString()) + (suffix.isNull() ? QString() : suffix.toString());
}

const QString kNotDraftAnymore = QStringLiteral("该签报已被其他工作站提交或作废，本次保存已全部撤销，请刷新签报列表后重新打开。");
}  // namespace

QString SignOffBasisText(SignOffBasis b) {
    // Typed leaves the switch and shares the final return, which also gives a text for a value
    // outside the enum.
    switch (b) {
    case SignOffBasis::UnitPrice: return QStringLiteral("建筑面积×单价");
    case SignOffBasis::Graded: return QStringLiteral("建筑面积×分等标准");
    case SignOffBasis::Typed: break;
    }
    return QStringLiteral("输入收费标准");
}

// The inverse of SignOffBasisText for the three stored texts. An unknown or empty text falls back
// to UnitPrice, so a row without 计算方式 still opens.
SignOffBasis SignOffBasisFromText(const QString& text) {
    if (text == SignOffBasisText(SignOffBasis::Graded)) return SignOffBasis::Graded;
    if (text == SignOffBasisText(SignOffBasis::Typed)) return SignOffBasis::Typed;
    return SignOffBasis::UnitPrice;
}

// When cutting, the label names the first digit dropped: 元 drops 角, 角 drops 分, and 分 drops 厘.
QString SignOffPrecisionLabel(AmountPrecision p, bool round) {
    QString prefix = QStringLiteral("金额：") + AmountPrecisionText(p) + u' ';
    if (round) return prefix + QStringLiteral("四舍五入");
    switch (p) {
    case AmountPrecision::Yuan: return prefix + QStringLiteral("去角");
    case AmountPrecision::Jiao: return prefix + QStringLiteral("去分");
    case AmountPrecision::Fen: break;
    }
    return prefix + QStringLiteral("去厘");
}

// Area times unit price as text, with as many decimals as the precision keeps; a room without an
// area gives "0". For 50 at 1.25 the product is 62.5: at 元, rounding gives 63 and cutting gives
// 62.
QString SignOffNewAmount(std::optional<double> area, Money unitPrice, AmountPrecision p, bool round) {
    if (!area) return QStringLiteral("0");
    int d = AmountPrecisionDecimals(p);
    const Decimal exactArea = Decimal::FromDouble(*area);
    if (round) return unitPrice.times(exactArea, d, Money::Round::HalfUp).toString(d);
    // Cut at the digit after rounding at the next one: 123.96 at 元 gives 124.0, then 124.
    return unitPrice.times(exactArea, d + 1, Money::Round::HalfUp).RoundTo(d, Money::Round::Down).toString(d);
}

// New minus old with two decimals, for example "120" against "100.5" gives "19.50". An empty old
// amount counts as zero, but the new one gets no such allowance. If either text fails to parse the
// result is empty, which SaveSignOff later takes as a sign that nothing was entered.
QString SignOffDifference(const QString& newText, const QString& oldText) {
    const AmountResult n = ParseAmount(newText), o = ParseAmount(oldText, {.emptyIsZero = true});
    if (!n.ok() || !o.ok()) return {};
    return (n.value - o.value).toString(2);
}

// The order of the tests decides: voided outranks everything, and each later date counts only once
// the earlier one is set. The agreed flag matters only after approval, so a document submitted and
// approved with agreed false is rejected, while one still waiting is in approval whatever the flag
// says.
QString SignOffStatusOf(const SignOffDates& d) {
    if (!d.voided.trimmed().isEmpty()) return kStatusVoided;
    if (d.submitted.trimmed().isEmpty()) return kStatusDraft;
    if (d.approved.trimmed().isEmpty()) return kStatusInApproval;
    if (d.agreed) return d.applied.trimmed().isEmpty() ? kStatusApproved : kStatusApplied;
    return kStatusRejected;
}

namespace {
// A line's amount the save has judged (or the program wrote): its whole text, empty counts zero.
Money SignOffAmount(const QString& text) { return ParseAmount(text, {.emptyIsZero = true}).value; }
}  // namespace

// Zero is accepted, a negative amount is not, and spaces around the number are ignored.
bool IsSignOffAmountText(const QString& text) {
    bool ok = false;
    Money m = Money::Parse(text.trimmed(), &ok);
    return ok && !m.isNegative();
}

// Year 2024, department "07" and serial 42 give "2024-07-000042". The padding is a minimum width:
// a serial above 999999 is written in full, not cut.
QString SignOffNumberText(int year, const QString& deptCode, qint64 serial) {
    return QString::number(year) + u'-' + deptCode + u'-' + QString::number(serial).rightJustified(6, u'0');
}

SerialSpec SignOffNumbering(int year, const QString& deptCode) {
    SerialSpec spec;
    // Each year and department keeps its own series; the serial is stored with the number,
    // so the next one is the series' highest plus one.
    const QString prefix = QString::number(year) + u'-' + deptCode + u'-';
    // The prefix ends in a dash, so department "7" does not pick up the numbers of department
    // "71". Its length is bound as well, because substr has to cut exactly that many characters
    // for the comparison.
    spec.maxSql = QStringLiteral("SELECT MAX(流水号) FROM 签报情况表 WHERE substr(文号字, 1, ?) = ?");
    spec.maxParams = {int(prefix.size()), prefix};
    // Year and department are captured by value, since the returned spec outlives this function's
    // parameters.
    spec.format = [year, deptCode](qint64 n) { return SignOffNumberText(year, deptCode, n); };
    spec.taken = [](Db& db, const QString& number) {
        return db.exists(QStringLiteral("SELECT 1 FROM 签报情况表 WHERE 文号字 = ?"), {number});
    };
    return spec;
}

// Loads the rooms to pick from, with the standard now in force for one charge item as the old
// amount. The result follows address order, not the order of roomIds, and an ID given twice yields
// one room.
QList<SignOffRoom> LoadSignOffRooms(Db& db, const QList<qint64>& roomIds, const QString& itemCode) {
    QList<SignOffRoom> out;
    if (roomIds.isEmpty()) return out;
    QStringList marks;
    // The item code comes first because its placeholder stands in the join, ahead of the IN list
    // in the WHERE clause.
    QVariantList params{itemCode};
    for (qint64 id : roomIds) {
        marks << QStringLiteral("?");
        params << id;
    }
    // The subquery takes the highest TZ_ID among the rows with Histroy = 0, so a room with several
    // current rows gets the latest one. The left joins keep rooms that have no standard yet or no
    // household.
    QString sql = QStringLiteral("SELECT %1, S.S_ID, S.室, S.字, Z.姓名, S.建筑面积, T.TZ_JE, Z.ZH_ID FROM 室表 S "
                                 "JOIN 楼表 L ON L.L_ID = S.L_ID "
                                 "LEFT JOIN WYZJ_TZ T ON T.TZ_ID = (SELECT MAX(T2.TZ_ID) FROM WYZJ_TZ T2 WHERE T2.S_ID = S.S_ID "
                                 "AND T2.TZ_LX = ? AND T2.Histroy = 0) "
                                 "LEFT JOIN 业主表 Z ON Z.S_ID = S.S_ID AND Z.说明 = '新进户' "
                                 "WHERE S.S_ID IN (%2) ORDER BY %3, S.S_ID, T.TZ_ID NULLS FIRST, Z.ZH_ID NULLS FIRST")
                      .arg(AddressSql(QStringLiteral("L")), marks.join(u','), AddressOrder());
    QSet<qint64> seen;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        qint64 roomId = q.value(1).toLongLong();
        // A room with several '新进户' households comes back once per household. The query sorts by
        // ZH_ID last, so the row kept is the one with the lowest ZH_ID.
        if (seen.contains(roomId)) continue;
        seen.insert(roomId);
        SignOffRoom r;
        r.roomId = roomId;
        r.address = q.value(0).toString() + RoomText(q.value(2), q.value(3));
        if (!q.value(7).isNull() && !q.value(4).isNull())
            r.address += QStringLiteral("  [") + q.value(4).toString() + u']';
        // The area stays unset when the column is NULL, which SignOffNewAmount tells apart from an
        // area of zero.
        if (!q.value(5).isNull()) r.area = q.value(5).toDouble();
        // Without a current standard the old amount is "0", so the difference equals the whole new
        // amount.
        r.oldText = q.value(6).isNull() ? QStringLiteral("0") : Money::FromVariant(q.value(6)).toString(2);
        out << r;
    }
    return out;
}

// Reads a document's detail lines by its number. Room, building and household are left joins, so a
// line still appears, with its amounts, when its room can't be found.
QList<SignOffLine> LoadSignOffLines(Db& db, const QString& number) {
    QString sql = QStringLiteral("SELECT %1, S.S_ID, S.室, S.字, Z.姓名, D.分等标准, D.单价, D.原金额, D.新金额, D.差额, "
                                 "D.ID, D.S_ID FROM 日常收费标准调整签报明细 D "
                                 "LEFT JOIN 室表 S ON S.S_ID = D.S_ID LEFT JOIN 楼表 L ON L.L_ID = S.L_ID "
                                 "LEFT JOIN 业主表 Z ON Z.S_ID = S.S_ID AND Z.说明 = '新进户' "
                                 "WHERE D.签报编号 = ? ORDER BY %2, D.ID, Z.ZH_ID NULLS FIRST")
                      .arg(AddressSql(QStringLiteral("L")), AddressOrder());
    QList<SignOffLine> out;
    QSet<qint64> seen;
    QSqlQuery q = db.exec(sql, {number});
    while (q.next()) {
        qint64 lineId = q.value(10).toLongLong();
        // The duplicates here are detail lines repeated by the household join, so the check uses
        // the line's ID and the household with the lowest ZH_ID gives the name.
        if (seen.contains(lineId)) continue;
        seen.insert(lineId);
        SignOffLine l;
        l.address = q.value(0).toString() + RoomText(q.value(2), q.value(3));
        if (!q.value(4).isNull()) l.address += u'[' + q.value(4).toString() + u']';
        l.gradeCode = q.value(5).toString();
        Money price = Money::FromVariant(q.value(6));
        l.unitPriceText = q.value(6).isNull() ? QString() : PlainDecimalText(price);
        l.oldText = Money::FromVariant(q.value(7)).toString(2);
        l.newText = Money::FromVariant(q.value(8)).toString(2);
        l.diffText = Money::FromVariant(q.value(9)).toString(2);
        l.lineId = lineId;
        // Taken from the detail row and not from 室表, so the room ID is there even if the join
        // found no room.
        l.roomId = q.value(11).toLongLong();
        // The kind is not stored but worked out from the price: a unit price above zero gives 1, a
        // missing or zero one gives 0.
        l.kind = price > Money() ? 1 : 0;
        out << l;
    }
    return out;
}

// Gives nullopt when no header has this ID. The detail lines are not loaded here; they come from
// LoadSignOffLines with the document's number.
std::optional<SignOffDocument> LoadSignOffDocument(Db& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 文号字, 管理处, 收费项目, 签报标题, 签报事由, 调整日期, 精度, 计算方式, "
                                         "拟稿日期, 作废日期, 提交日期, 审批日期, 同意修改, 数据修改日期 "
                                         "FROM 签报情况表 WHERE ID = ?"),
                          {id});
    if (!q.next()) return std::nullopt;
    SignOffDocument d;
    d.id = q.value(0).toLongLong();
    d.number = q.value(1).toString();
    d.office = q.value(2).toString();
    d.itemCode = q.value(3).toString();
    d.subject = q.value(4).toString();
    d.reason = q.value(5).toString();
    d.effectiveDate = ParseDate(q.value(6).toString(), kStoredDateRules);
    d.precisionLabel = q.value(7).toString();
    d.basis = SignOffBasisFromText(q.value(8).toString());
    d.draftDate = q.value(9).toString();
    // The order is that of the SignOffDates fields, not of the columns: applied is column 14 and
    // agreed is column 13. A NULL in 同意修改 reads as 0, so not agreed.
    d.status = SignOffStatusOf({FilledText(q.value(10)), FilledText(q.value(11)), FilledText(q.value(12)),
                                FilledText(q.value(14)), q.value(13).toInt() == 1});
    return d;
}

// Validates everything before touching the database, then writes header and lines in one
// transaction. An id of 0 creates a document, any other id updates a draft. A null numbering means
// the default series of the current year and the session's department.
void SaveSignOff(Db& db, SignOffDocument& doc, QList<SignOffLine>& lines, const SerialSpec* numbering) try {
    if (lines.isEmpty()) throw SignOffRefusal(QStringLiteral("请选择需调整收费标准的业户"));
    if (doc.subject.isEmpty()) throw SignOffRefusal(QStringLiteral("请输入主题"));
    if (doc.reason.isEmpty()) throw SignOffRefusal(QStringLiteral("请输入调整说明"));
    for (const SignOffLine& l : lines) {
        const bool typed = !l.newText.trimmed().isEmpty();
        if (l.diffText.isEmpty() && !typed) throw SignOffRefusal(QStringLiteral("您有没有输入新收费标准的业户"));
        if (!IsSignOffAmountText(l.newText))
            throw SignOffRefusal(l.address + QStringLiteral(" 的新收费标准“") + l.newText +
                                 QStringLiteral("”不是合法金额，请输入不小于零的数字"));
        if (!l.unitPriceText.isEmpty() && !IsSignOffAmountText(l.unitPriceText))
            throw SignOffRefusal(l.address + QStringLiteral(" 的单价不是合法金额"));
    }
    // The office is needed only for a new document, since the update of an existing one does not
    // write 管理处.
    if (doc.id == 0 && doc.office.isEmpty()) throw SignOffRefusal(QStringLiteral("请选择管理项目"));
    if (doc.itemCode.isEmpty()) throw SignOffRefusal(QStringLiteral("请选择收费项目"));
    // ApplySignOff inserts one current standard per line, so a room listed twice would end up with
    // two standards from one document.
    QSet<qint64> rooms;
    for (const SignOffLine& l : lines) {
        if (rooms.contains(l.roomId))
            throw SignOffRefusal(QStringLiteral("%1 在调整业户列表中出现了多次，一个房间在一份签报中只能调整一次。").arg(l.address));
        rooms.insert(l.roomId);
    }
    if (!doc.effectiveDate.isValid()) throw SignOffRefusal(QStringLiteral("请输入新标准执行日期"));

    // New line IDs are collected here, by position, and reach the caller's lines only after the
    // commit. A save that fails halfway therefore leaves no line claiming a row that was not kept.
    QList<qint64> lineIds(lines.size(), 0);
    auto writeLines = [&](const QString& number) {
        for (int i = 0; i < lines.size(); ++i) {
            const SignOffLine& l = lines[i];
            if (l.lineId != 0) {
                // A stored line changes only its new amount and difference; room, grade, unit
                // price and old amount stay as first inserted. Matching the document number too
                // keeps a line of another document from being changed.
                db.exec(QStringLiteral("UPDATE 日常收费标准调整签报明细 SET 新金额 = ?, 差额 = ? WHERE ID = ? AND 签报编号 = ?"),
                        {SignOffMoneyValue(SignOffAmount(l.newText)), SignOffMoneyValue(SignOffAmount(l.diffText)), l.lineId, number});
                if (db.lastAffected() != 1) throw ConcurrencyError(kNotDraftAnymore);
                lineIds[i] = l.lineId;
            } else {
                lineIds[i] = db.insertReturningId(
                    QStringLiteral("INSERT INTO 日常收费标准调整签报明细 (签报编号, S_ID, 分等标准, 单价, 原金额, 新金额, 差额) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                    {number, l.roomId, l.gradeCode.isEmpty() ? NullText() : QVariant(l.gradeCode),
                     l.unitPriceText.isEmpty() ? NullMoney() : SignOffMoneyValue(SignOffAmount(l.unitPriceText)),
                     SignOffMoneyValue(SignOffAmount(l.oldText)), SignOffMoneyValue(SignOffAmount(l.newText)), SignOffMoneyValue(SignOffAmount(l.diffText))});
            }
        }
    };
    // These five values are the last columns of the header INSERT and the first of the UPDATE, in
    // the same order. A change to this list must be made in both statements.
    QVariantList everySave{doc.precisionLabel, SignOffBasisText(doc.basis), DateText(doc.effectiveDate), doc.reason,
                           doc.subject};

    Transaction t(db);
    qint64 id = doc.id;
    QString number = doc.number, draftDate = doc.draftDate;
    if (doc.id == 0) {
        SerialSpec spec = numbering ? *numbering : SignOffNumbering(Today().year(), gDeptCode);
        draftDate = TodayText();
        // The lines are written inside the callback because they carry the document number, which
        // is known only once the serial is chosen.
        SerialNumber sn = InsertWithSerial(db, spec, [&](const SerialNumber& s) {
            id = db.insertReturningId(
                QStringLiteral("INSERT INTO 签报情况表 (流水号, 文号字, 管理处, 签报类型, 拟稿日期, 收费项目, 拟稿人, 部门编号, "
                               "精度, 计算方式, 调整日期, 签报事由, 签报标题) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                               "RETURNING ID"),
                QVariantList{s.serial, s.number, doc.office, kSignOffKind, draftDate, doc.itemCode, gUserName, gDeptCategoryCode} +
                    everySave);
            writeLines(s.number);
        });
        number = sn.number;
    } else {
        // The header goes first, as it tests whether the document is still a draft. If another
        // workstation has submitted or voided it, no row matches and the lines are never touched.
        // Item, office and number are not among the updated columns.
        db.exec(QStringLiteral("UPDATE 签报情况表 SET 精度 = ?, 计算方式 = ?, 调整日期 = ?, 签报事由 = ?, 签报标题 = ? "
                               "WHERE ID = ? AND 提交日期 IS NULL AND 作废日期 IS NULL"),
                everySave + QVariantList{doc.id});
        if (db.lastAffected() != 1) throw ConcurrencyError(kNotDraftAnymore);
        writeLines(doc.number);
    }
    t.commit();

    // The caller's document changes only after the commit, so after an exception it still holds
    // what it held before and can be saved again.
    doc.id = id;
    doc.number = number;
    doc.draftDate = draftDate;
    doc.status = kStatusDraft;
    for (int i = 0; i < lines.size(); ++i) lines[i].lineId = lineIds[i];
} catch (const DbError& e) {
    // a row another workstation added meanwhile
    ThrowIfUniqueViolation(e, RowChangedText());
    // Reached when the call above did not throw; the original error goes on unchanged.
    throw;
}

// Finds the department and post that must approve first. A flow is valid from its 设置日期 up to, but
// not including, its 终止日期: one ending on 2024-05-10 is last used on 2024-05-09. If several flows
// fit, the lowest 顺序 wins, then the lowest flow ID. Without a match the result is nullopt.
std::optional<ApprovalStepPost> FirstApprovalStep(Db& db, const QString& deptCategory, const QDate& day) {
    QString today = DateText(day);
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.部门编号, S.岗位编号 FROM 签报流程设置 S "
                                         "JOIN 签报流程 F ON F.流程代号 = S.流程代号 "
                                         "WHERE F.部门类别 = ? AND F.签报类别 = ? AND %1 <= ? "
                                         "AND (F.终止日期 IS NULL OR F.终止日期 = '' OR %2 > ?) "
                                         "ORDER BY S.顺序 NULLS FIRST, F.ID LIMIT 1")
                              .arg(DaySql(QStringLiteral("F.设置日期")), DaySql(QStringLiteral("F.终止日期"))),
                          {deptCategory, kSignOffFlowCategory, today, today});
    if (!q.next()) return std::nullopt;
    return ApprovalStepPost{q.value(0).toString(), q.value(1).toString()};
}

// Submits a saved draft and returns its new status. The document is const, so the caller must take
// over the returned status itself.
QString SubmitSignOff(Db& db, const SignOffDocument& doc) {
    if (doc.id == 0) throw SignOffRefusal(QStringLiteral("请先保存签报"));
    const QString changed = QStringLiteral("该签报已被其他工作站提交或作废，本次提交已全部撤销，请刷新签报列表后重新打开。");
    QString today = TodayText();
    Transaction t(db);
    std::optional<ApprovalStepPost> step = FirstApprovalStep(db, gDeptCategoryCode, Today());
    QString status;
    // With no approval flow for the department category there is nobody to wait for, so the
    // document is submitted, approved and agreed on the same day and can be applied at once.
    if (!step) {
        db.exec(QStringLiteral("UPDATE 签报情况表 SET 提交日期 = ?, 审批日期 = ?, 同意修改 = 1 "
                               "WHERE ID = ? AND 提交日期 IS NULL AND 作废日期 IS NULL"),
                {today, today, doc.id});
        if (db.lastAffected() != 1) throw ConcurrencyError(changed);
        status = kStatusApproved;
    } else {
        db.exec(QStringLiteral("UPDATE 签报情况表 SET 提交日期 = ? WHERE ID = ? AND 提交日期 IS NULL AND 作废日期 IS NULL"),
                {today, doc.id});
        if (db.lastAffected() != 1) throw ConcurrencyError(changed);
        // Opens the first step with order 1 and neither approver nor date, which LoadApprovalSteps
        // shows as not yet decided.
        db.exec(QStringLiteral("INSERT INTO 签报流转情况表 (签报文号, 部门编号, 岗位编号, 顺序, 流程序, 附加流程) "
                               "VALUES (?, ?, ?, 1, 1, 0)"),
                {doc.number, step->dept, step->post});
        status = kStatusInApproval;
    }
    t.commit();
    return status;
}

// Makes the lines of an approved document the current standards of their rooms and households. The
// date written is the effectiveDate parameter, which may differ from the one stored in the
// document.
void ApplySignOff(Db& db, const SignOffDocument& doc, const QDate& effectiveDate) try {
    if (!effectiveDate.isValid()) throw SignOffRefusal(QStringLiteral("请输入新标准执行日期"));
    QString date = DateText(effectiveDate);
    Transaction t(db);
    // Setting 数据修改日期 first claims the document: the same statement requires it to be NULL, so a
    // second run matches no row and stops before any standard is changed.
    db.exec(QStringLiteral("UPDATE 签报情况表 SET 数据修改日期 = ?, 处理人 = ? WHERE ID = ? AND 作废日期 IS NULL "
                           "AND 提交日期 IS NOT NULL AND 审批日期 IS NOT NULL AND 同意修改 = 1 AND 数据修改日期 IS NULL"),
            {TodayText(), gUserName, doc.id});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该签报已经处理或已作废（可能已在其他工作站处理），本次处理已全部撤销，"
                                              "收费标准没有改变。请刷新签报列表。"));
    struct Line { qint64 roomId; Money amount, difference; QString grade; };
    QList<Line> lines;
    {
        // All lines are read into the list before the first write, and the enclosing block ends
        // the query there.
        QSqlQuery q = db.exec(QStringLiteral("SELECT S_ID, 新金额, 差额, 分等标准 FROM 日常收费标准调整签报明细 "
                                             "WHERE 签报编号 = ? ORDER BY ID"),
                              {doc.number});
        while (q.next())
            lines << Line{q.value(0).toLongLong(), Money::FromVariant(q.value(1)), Money::FromVariant(q.value(2)),
                          q.value(3).toString()};
    }
    // Documents applied at once that touch one room take their turns here; rooms are locked
    // in one order so that two documents never wait for each other.
    QList<qint64> rooms;
    for (const Line& l : lines) rooms << l.roomId;
    // Only the room IDs are sorted; the lines keep their ID order for the writes below.
    std::sort(rooms.begin(), rooms.end());
    for (qint64 room : rooms) LockRoomForStandards(db, room);
    for (const Line& l : lines) {  // 修改标准
        // The household with the lowest ZH_ID is used, the same one whose name LoadSignOffLines
        // shows. A room without one gets its WYZJ_TZ row but nothing in WYDJ.
        QVariant household = db.scalar(QStringLiteral("SELECT ZH_ID FROM 业主表 WHERE S_ID = ? AND 说明 = '新进户' "
                                                      "ORDER BY ZH_ID LIMIT 1"),
                                       {l.roomId});
        QVariant grade = l.grade.isEmpty() ? NullText() : QVariant(l.grade);
        // Old rows become history before the new one is inserted. In the opposite order the new
        // row, also with Histroy = 0, would be marked as history too and the room would have no
        // current standard.
        db.exec(QStringLiteral("UPDATE WYZJ_TZ SET Histroy = 1 WHERE S_ID = ? AND TZ_LX = ? AND Histroy = 0"),
                {l.roomId, doc.itemCode});
        if (!household.isNull())
            db.exec(QStringLiteral("UPDATE WYDJ SET Histroy = 1 WHERE ZH_ID = ? AND DH = ? AND Histroy = 0"),
                    {household.toLongLong(), doc.itemCode});
        // The new amount goes into both TZ_JE and TZ_sszj, and the difference into TZ_BZJETZS.
        // LoadSignOffRooms will read this row as the old amount of the next document.
        db.exec(QStringLiteral("INSERT INTO WYZJ_TZ (S_ID, WENHAO, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_LX, TZ_BZJETZS, Histroy, "
                               "分等标准) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                {l.roomId, doc.number, date, SignOffMoneyValue(l.amount), SignOffMoneyValue(l.amount), doc.itemCode, SignOffMoneyValue(l.difference), grade});
        if (!household.isNull())
            db.exec(QStringLiteral("INSERT INTO WYDJ (ZH_ID, WenHao, StDate, JE, BZ, DH, Histroy, 分等标准) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 0, ?)"),
                    {household.toLongLong(), doc.number, date, SignOffMoneyValue(l.amount), SignOffMoneyValue(l.amount), doc.itemCode, grade});
    }
    t.commit();
} catch (const DbError& e) {
    // a row another workstation added meanwhile
    ThrowIfUniqueViolation(e, RowChangedText());
    throw;
}

// Can be voided: a draft, or an approved and agreed document not yet applied. One still in
// approval, rejected, applied or already voided matches no row and is refused.
void VoidSignOff(Db& db, const SignOffDocument& doc) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE 签报情况表 SET 作废日期 = ?, 处理人 = ? WHERE ID = ? AND 作废日期 IS NULL "
                           "AND 数据修改日期 IS NULL AND (提交日期 IS NULL OR (审批日期 IS NOT NULL AND 同意修改 = 1))"),
            {TodayText(), gUserName, doc.id});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该签报的状态已经改变（可能已在其他工作站提交、处理或作废），不能作废。"
                                              "请刷新签报列表。"));
    t.commit();
}

// Deletes lines of a draft, all or none. An empty list returns early, since the IN clause needs at
// least one value.
void DeleteSignOffLines(Db& db, const QString& number, const QList<qint64>& lineIds) {
    if (lineIds.isEmpty()) return;
    QStringList marks;
    QVariantList params{number};
    for (qint64 id : lineIds) {
        marks << QStringLiteral("?");
        params << id;
    }
    // The number is bound twice, before the IDs for the detail rows and after them for the header
    // test in the EXISTS.
    params << number;
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM 日常收费标准调整签报明细 WHERE 签报编号 = ? AND ID IN (%1) AND EXISTS "
                           "(SELECT 1 FROM 签报情况表 Q WHERE Q.文号字 = ? AND Q.提交日期 IS NULL AND Q.作废日期 IS NULL)")
                .arg(marks.join(u',')),
            params);
    // With three IDs asked for and two rows deleted, the exception leaves before the commit. An ID
    // given twice is counted twice but deleted once, so the caller must pass distinct IDs.
    if (db.lastAffected() != lineIds.size())
        throw ConcurrencyError(QStringLiteral("该签报已被其他工作站提交、作废或修改，调整业户没有删除。请刷新签报列表。"));
    t.commit();
}

// Lists an office's documents for the register, in ID order. The from and to dates matter only for
// the DateRange filter, where both ends are included.
QList<SignOffRegisterRow> ListSignOffs(Db& db, const QString& office, SignOffFilter filter, const QDate& from,
                                       const QDate& to) {
    // An item code may have several rows in SETUPSFXM; MIN picks one name, and the EXISTS test,
    // unlike a join, doesn't repeat the document. Documents whose item code is not in the table
    // are left out.
    QString sql = QStringLiteral("SELECT Q.ID, Q.文号字, Q.拟稿日期, Q.签报标题, Q.签报事由, Q.收费项目, "
                                 "(SELECT MIN(X.XM) FROM SETUPSFXM X WHERE X.DH = Q.收费项目), Q.计算方式, "
                                 "Q.作废日期, Q.提交日期, Q.审批日期, Q.同意修改, Q.数据修改日期 FROM 签报情况表 Q "
                                 "WHERE Q.管理处 = ? AND Q.签报类型 = ? "
                                 "AND EXISTS (SELECT 1 FROM SETUPSFXM X WHERE X.DH = Q.收费项目)");
    QVariantList params{office, kSignOffKind};
    switch (filter) {
    case SignOffFilter::Default: {
        QString month = YearMonth::Current();
        // Shows this month's work plus everything unfinished: a document drafted in March and
        // approved in May still appears in May, and one not yet approved stays until it is.
        sql += QStringLiteral(" AND (%1 = ? OR Q.提交日期 IS NULL OR Q.审批日期 IS NULL OR %2 = ? OR %3 = ?)")
                   .arg(MonthSql(QStringLiteral("Q.拟稿日期")), MonthSql(QStringLiteral("Q.提交日期")),
                        MonthSql(QStringLiteral("Q.审批日期")));
        params << month << month << month;
        break;
    }
    case SignOffFilter::Draft: sql += QStringLiteral(" AND Q.提交日期 IS NULL"); break;
    case SignOffFilter::InApproval: sql += QStringLiteral(" AND Q.提交日期 IS NOT NULL AND Q.审批日期 IS NULL"); break;
    case SignOffFilter::Unapplied:
        sql += QStringLiteral(" AND Q.提交日期 IS NOT NULL AND Q.审批日期 IS NOT NULL AND Q.同意修改 = 1 "
                              "AND Q.数据修改日期 IS NULL");
        break;
    case SignOffFilter::DateRange:
        // Both places hold %1, and a single arg call fills every occurrence of it, so one column
        // expression serves both comparisons.
        sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(DaySql(QStringLiteral("Q.拟稿日期")));
        params << DateText(from) << DateText(to);
        break;
    }
    sql += QStringLiteral(" ORDER BY Q.ID");
    QList<SignOffRegisterRow> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        SignOffRegisterRow r;
        r.id = q.value(0).toLongLong();
        r.number = q.value(1).toString();
        r.draftDate = q.value(2).toString().left(10);
        r.subject = q.value(3).toString();
        r.reason = q.value(4).toString();
        r.itemText = q.value(5).toString() + u' ' + q.value(6).toString();
        r.basisText = q.value(7).toString();
        // As in LoadSignOffDocument, the last two values are swapped against the column order:
        // applied is column 12, agreed is column 11.
        r.status = SignOffStatusOf({FilledText(q.value(8)), FilledText(q.value(9)), FilledText(q.value(10)),
                                    FilledText(q.value(12)), q.value(11).toInt() == 1});
        out << r;
    }
    return out;
}

// Lists a document's approval steps in order. Post and department are inner joins, so a step
// appears only if both are found; the employee is optional.
QList<ApprovalStepRow> LoadApprovalSteps(Db& db, const QString& number) {
    QList<ApprovalStepRow> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT R.顺序, D.职能部门名称, P.岗位名称, R.审批人, E.姓名, R.日期, R.意见, R.同意 "
                                         "FROM 签报流转情况表 R JOIN 岗位信息new P ON P.岗位代号 = R.岗位编号 "
                                         "JOIN 职能部门new D ON D.职能部门编号 = R.部门编号 "
                                         "LEFT JOIN 员工档案 E ON E.工号 = P.工号 "
                                         "WHERE R.签报文号 = ? ORDER BY R.顺序 NULLS FIRST, R.ID"),
                          {number});
    while (q.next()) {
        ApprovalStepRow r;
        r.order = q.value(0).toString();
        r.approver = q.value(1).toString() + u' ' + q.value(2).toString();
        // The approver recorded on the step comes first; until there is one, the employee now
        // assigned to the post is shown.
        if (Filled(q.value(3))) r.approver += u'[' + q.value(3).toString() + u']';
        else if (Filled(q.value(4))) r.approver += QStringLiteral(" [") + q.value(4).toString() + u']';
        // A step without a date is undecided, so its verdict stays empty and an unset 同意 is not
        // shown as a refusal.
        if (Filled(q.value(5))) {
            r.date = q.value(5).toString();
            r.opinion = q.value(6).toString();
            r.verdict = q.value(7).toBool() ? QStringLiteral("同意") : QStringLiteral("不同意");
        }
        out << r;
    }
    return out;
}
