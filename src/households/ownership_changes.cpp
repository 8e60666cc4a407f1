/*
 * Reads and writes the change records in 业主信息变更 and carries renames, move-outs and new households
 * over into 业主表. Reads turn rows into the same texts that the form's boxes hold, so a save can
 * compare what is stored now with what the form opened with. The saves that rewrite a record,
 * rename a current household or enter a new one open a Transaction, take the row with an UPDATE
 * that changes nothing, test what they find and only then write. A throw on the way skips the
 * commit. The Check functions run on the typed texts alone, without the database, and return the
 * first problem together with the box to focus.
 */
#include "households/ownership_changes.h"
#include "common/db.h"
#include "common/household_search_results.h"
#include "common/text_order.h"
#include "common/values.h"
#include "households/household_record.h"

// The position is the ChangeBox index, so entry 2 (kBox业主名称) is 姓名 and entry 9 (kBox起收日期) is
// 开始收费日期. The SELECT, INSERT and UPDATE texts are all built from this list, so it must change
// together with the enum.
const std::array<QString, kChangeBoxes>& ChangeBoxColumns() {
    static const std::array<QString, kChangeBoxes> c = {
        QStringLiteral("签报文号"), QStringLiteral("变更日期"), QStringLiteral("姓名"),     QStringLiteral("购房日期"),
        QStringLiteral("进户日期"), QStringLiteral("工作单位"), QStringLiteral("身份证"),   QStringLiteral("联系方式"),
        QStringLiteral("备注"),     QStringLiteral("开始收费日期")};
    return c;
}

namespace {
// Decides for reading and for writing alike which boxes are dates. Both sides must agree, or a
// record read back would not match the text the form was given.
bool IsChangeDateBox(int i) { return i == kBox变更日期 || i == kBox购房日期 || i == kBox进户日期 || i == kBox起收日期; }

// A box as stored: texts as typed, dates as "YYYY-MM-DD"; an empty box is Null.
QVariant ChangeBoxValue(const ChangeInput& in, int i) {
    if (!IsChangeDateBox(i)) return TextOrNull(in.text1[i]);
    std::optional<QVariant> v = DateBoxValue(in.text1[i]);
    // No optional at all means text that is not a date, which is different from the Null of an
    // empty box. The message uses the column's name, so box 9 gives 开始收费日期非法.
    if (!v) throw HouseholdInputError(QStringLiteral("%1非法").arg(ChangeBoxColumns()[i]));
    return *v;
}

// Fixes the column positions that ChangeFrom relies on: 0 to 2 are the keys, 3 to 12 the ten
// boxes, 13 is 说明 and 14 车牌号. Callers append their own WHERE clause.
QString ChangeSelect() {
    QStringList cols = {QStringLiteral("ID"), QStringLiteral("S_ID"), QStringLiteral("ZH_ID")};
    for (const QString& c : ChangeBoxColumns()) cols << c;
    cols << QStringLiteral("说明") << QStringLiteral("车牌号");
    return QStringLiteral("SELECT %1 FROM 业主信息变更").arg(cols.join(QStringLiteral(", ")));
}

// The query must already stand on a row. A Null ZH_ID turns into 0, which is how a record without
// a household is marked.
ChangeRecord ChangeFrom(const QSqlQuery& q) {
    ChangeRecord r;
    r.id = q.value(0).toLongLong();
    r.sId = q.value(1).toLongLong();
    r.zhId = q.value(2).toLongLong();
    for (int i = 0; i < kChangeBoxes; ++i) {
        const QVariant v = q.value(3 + i);
        r.values.text1[i] = IsChangeDateBox(i) ? DateText(v) : TextOf(v);
    }
    r.values.kind = TextOf(q.value(3 + kChangeBoxes));
    r.plate = TextOf(q.value(4 + kChangeBoxes));
    return r;
}

// Used inside the saves' transactions, before and after writing: it gives the record as the table
// holds it, and a missing one ends the save by exception.
ChangeRecord StoredChange(Db& db, qint64 id) {
    std::optional<ChangeRecord> r = LoadChange(db, id);
    if (!r) throw ChangeGoneError();
    return *r;
}

// Inserts a change record with the given boxes (indexes into ChangeBoxColumns).
qint64 InsertChange(Db& db, qint64 sId, qint64 zhId, const ChangeInput& in, const QList<int>& boxes) {
    // Columns and parameters are appended in pairs, since the marks are bound by position. With
    // all ten boxes the statement has 3 + 10 = 13 of each.
    QStringList cols = {QStringLiteral("S_ID"), QStringLiteral("ZH_ID"), QStringLiteral("说明")};
    QVariantList params = {sId, IntOrNull(zhId), in.kind};
    // A box that is not in the list is not named in the INSERT, so its column gets the table's
    // default and its text is not even checked as a date.
    for (int i : boxes) {
        cols << ChangeBoxColumns()[i];
        params << ChangeBoxValue(in, i);
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    return db.insertReturningId(QStringLiteral("INSERT INTO 业主信息变更 (%1) VALUES (%2) RETURNING ID")
                                    .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                params);
}

QList<int> AllChangeBoxes() {
    QList<int> out;
    for (int i = 0; i < kChangeBoxes; ++i) out << i;
    return out;
}

QString UnsettledText(const QString& name) {
    return QStringLiteral("本房间的当前业户“%1”").arg(name) + kNotSettledText + QStringLiteral("，新进户没有写入。");
}
}

QList<ChangeRecord> LoadRoomChanges(Db& db, qint64 sId) {
    // Records without a change date come first, and ID gives records of the same day a fixed
    // order.
    QSqlQuery q = db.exec(ChangeSelect() + QStringLiteral(" WHERE S_ID = ? ORDER BY 变更日期 NULLS FIRST, ID"), {sId});
    QList<ChangeRecord> out;
    while (q.next()) out << ChangeFrom(q);
    return out;
}

std::optional<ChangeRecord> LoadChange(Db& db, qint64 id) {
    QSqlQuery q = db.exec(ChangeSelect() + QStringLiteral(" WHERE ID = ?"), {id});
    if (!q.next()) return std::nullopt;
    return ChangeFrom(q);
}

// The order is the grid's and not that of the boxes: 说明 comes third, and 工作单位, box 5, comes ninth.
// The key travels as the last cell's text.
QStringList ChangeGridCells(const ChangeRecord& r) {
    const auto& t = r.values.text1;
    return {t[kBox签报文号], t[kBox变更日期], r.values.kind, t[kBox业主名称], t[kBox购房日期], t[kBox进户日期],
            t[kBox起收日期], t[kBox联系方式], t[kBox工作单位], t[kBox身份证], r.plate, t[kBox备注],
            QString::number(r.id)};
}

// One bracket is enough, so a prompt that was only partly typed over, such as "123号>", is still
// found.
bool HoldsPrompt(const QString& text) { return text.contains(u'<') || text.contains(u'>'); }

// The order of the tests decides which problem the user sees first. 进户日期 and 起收日期 are not looked
// at here; the checks of the modes cover them.
std::optional<InputProblem> CheckChangeCommon(const ChangeInput& in) {
    const auto& t = in.text1;
    if (t[kBox签报文号].trimmed().isEmpty()) return InputProblem{QStringLiteral("请输入签报文号！"), kBox签报文号};
    if (t[kBox业主名称].isEmpty()) return InputProblem{QStringLiteral("请输入业主名称"), kBox业主名称};
    if (in.kind.isEmpty()) return InputProblem{QStringLiteral("请输入说明"), kBox说明};
    // 变更日期 must be a date in every mode, so the opener's prompt is refused here. 购房日期 may be left
    // empty.
    if (!ParseDate(t[kBox变更日期], kDatabaseDateRules).isValid())
        return InputProblem{QStringLiteral("变更日期非法"), kBox变更日期};
    if (!t[kBox购房日期].isEmpty() && !ParseDate(t[kBox购房日期], kDatabaseDateRules).isValid())
        return InputProblem{QStringLiteral("购房日期非法"), kBox购房日期};
    return std::nullopt;
}

std::optional<InputProblem> CheckNewHouseholdInput(const ChangeInput& in) {
    const QString& moveIn = in.text1[kBox进户日期];
    if (!moveIn.isEmpty() && !ParseDate(moveIn, kDatabaseDateRules).isValid())
        return InputProblem{QStringLiteral("输入了非法的进户日期"), kBox进户日期};
    return std::nullopt;
}

// The prompt "<请输入签报文号>" is not empty and therefore passes CheckChangeCommon, so it has to be
// caught here.
std::optional<InputProblem> CheckChangeMode(const ChangeInput& in) {
    if (HoldsPrompt(in.text1[kBox签报文号])) return InputProblem{kApprovalNoPromptText, kBox签报文号};
    if (auto p = CheckNewHouseholdInput(in)) return p;
    const QString& from = in.text1[kBox起收日期];
    if (!from.isEmpty() && !ParseDate(from, kDatabaseDateRules).isValid())
        return InputProblem{QStringLiteral("输入了非法的起收日期"), kBox起收日期};
    return std::nullopt;
}

// Gives nullopt when the household's row is gone. The texts are made with the same TextOf and
// DateText that RenameHousehold uses for its comparison, so an unchanged household compares equal
// when this result comes back as `asRead`.
std::optional<ChangeInput> RenameStart(Db& db, qint64 zhId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 姓名, 购房日期, 进户日期, 工作单位, 身份证, 联系方式, 备注, 开始收费日期 "
                                         "FROM 业主表 WHERE ZH_ID = ?"),
                          {zhId});
    if (!q.next()) return std::nullopt;
    ChangeInput in;
    in.text1[kBox签报文号] = QStringLiteral("<请输入签报文号>");
    in.text1[kBox变更日期] = QStringLiteral("<请输入变更日期>");
    in.text1[kBox业主名称] = TextOf(q.value(0));
    in.text1[kBox购房日期] = DateText(q.value(1));
    in.text1[kBox进户日期] = DateText(q.value(2));
    in.text1[kBox工作单位] = TextOf(q.value(3));
    in.text1[kBox身份证] = TextOf(q.value(4));
    in.text1[kBox联系方式] = TextOf(q.value(5));
    in.text1[kBox备注] = TextOf(q.value(6));
    in.text1[kBox起收日期] = DateText(q.value(7));
    in.kind = kChangeRename;
    return in;
}

ChangeRecord RenameHousehold(Db& db, qint64 zhId, qint64 sId, const ChangeInput& in, const ChangeInput* asRead,
                             const QString& user, const QString& today) {
    Transaction t(db);
    // Takes the household's row first: a second workstation renaming or moving it out
    // waits here and then finds what this one wrote.
    db.exec(QStringLiteral("UPDATE 业主表 SET ZH_ID = ZH_ID WHERE ZH_ID = ? AND 说明 = ?"), {zhId, kChangeNewHousehold});
    // The update also serves as the test: no row is hit when the household is gone or its 说明 is no
    // longer 新进户.
    if (db.lastAffected() != 1) throw ConcurrencyError(kHouseholdNotCurrentText);
    QSqlQuery q = db.exec(QStringLiteral("SELECT 姓名, 联系方式, 工作单位, 购房日期, 身份证, 备注 FROM 业主表 WHERE ZH_ID = ?"),
                          {zhId});
    // The row is there, because the update above has just hit it in this same transaction.
    q.next();
    // Without `asRead` the comparison is skipped. 备注 is left out of it because the new remark is
    // built on the stored one, so a remark written meanwhile by another workstation is kept and
    // need not stop the rename.
    if (asRead) {
        const auto& a = asRead->text1;
        if (TextOf(q.value(0)) != a[kBox业主名称] || TextOf(q.value(1)) != a[kBox联系方式] ||
            TextOf(q.value(2)) != a[kBox工作单位] || DateText(q.value(3)) != a[kBox购房日期] ||
            TextOf(q.value(4)) != a[kBox身份证])
            throw ConcurrencyError(kHouseholdChangedText);
    }
    // The household's remark grows from its own stored text. What was typed in the 备注 box goes
    // into the change record only.
    const QString remark = MoveOutRemark(TextOf(q.value(5)), QStringLiteral("更名处理 ") + today);
    const qint64 id = InsertChange(db, sId, zhId, in, AllChangeBoxes());
    // 进户日期 and 开始收费日期 are not among these columns: the form's values for them are kept in the
    // change record, while the household keeps its own.
    db.exec(QStringLiteral("UPDATE 业主表 SET 姓名 = ?, 联系方式 = ?, 工作单位 = ?, 购房日期 = ?, 身份证 = ?, 备注 = ?, "
                           "updatedate = ?, CZY_ID = ? WHERE ZH_ID = ? AND 说明 = ?"),
            {TextOrNull(in.text1[kBox业主名称]), ChangeBoxValue(in, kBox联系方式), ChangeBoxValue(in, kBox工作单位),
             ChangeBoxValue(in, kBox购房日期), ChangeBoxValue(in, kBox身份证), TextOrNull(remark), today, user, zhId,
             kChangeNewHousehold});
    if (db.lastAffected() != 1) throw ConcurrencyError(kHouseholdNotCurrentText);
    ChangeRecord r = StoredChange(db, id);
    t.commit();
    return r;
}

ChangeRecord CorrectChange(Db& db, qint64 id, const ChangeInput& in, const ChangeInput& asRead) {
    Transaction t(db);
    // Holds the record until the commit, so that nobody can change it between the comparison below
    // and the rewrite.
    db.exec(QStringLiteral("UPDATE 业主信息变更 SET ID = ID WHERE ID = ?"), {id});
    if (db.lastAffected() != 1) throw ChangeGoneError();
    // Compares the ten boxes and 说明 at once. 车牌号 and the household's key are outside ChangeInput,
    // so a change to them does not refuse the correction, and the UPDATE below leaves them alone.
    if (StoredChange(db, id).values != asRead) throw ConcurrencyError(kChangeChangedText);
    QStringList sets = {QStringLiteral("说明 = ?")};
    QVariantList params = {in.kind};
    for (int i = 0; i < kChangeBoxes; ++i) {
        sets << ChangeBoxColumns()[i] + QStringLiteral(" = ?");
        params << ChangeBoxValue(in, i);
    }
    // The key goes last because its mark stands in the WHERE clause, after 说明 and the ten boxes:
    // twelve parameters in all.
    params << id;
    db.exec(QStringLiteral("UPDATE 业主信息变更 SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))), params);
    if (db.lastAffected() != 1) throw ChangeGoneError();
    ChangeRecord r = StoredChange(db, id);
    t.commit();
    return r;
}

ChangeRecord AddEarlierChange(Db& db, qint64 sId, const ChangeInput& in) {
    Transaction t(db);
    // Household 0 means none, so 业主表 is not touched and the record is found through its room only.
    const qint64 id = InsertChange(db, sId, 0, in, AllChangeBoxes());
    ChangeRecord r = StoredChange(db, id);
    t.commit();
    return r;
}

NewHouseholdResult AddHouseholdThroughChange(Db& db, qint64 sId, const ChangeInput& in) {
    Transaction t(db);
    // The room's row is taken first, so that two workstations entering a household
    // for one room queue here and the second finds the first one's household.
    db.exec(QStringLiteral("UPDATE 室表 SET L_ID = L_ID WHERE S_ID = ?"), {sId});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该房间已不存在（可能已被其他工作站删除），本次保存没有写入。"));
    NewHouseholdResult result;
    // Only 新进户 displaces the households living there. With any other 说明 the new household is added
    // beside them and no one is moved out.
    if (in.kind == kChangeNewHousehold) {
        // The households are collected first, so the query has been read to its end before
        // MoveOutHousehold works on them.
        QList<std::pair<qint64, QString>> current;
        QSqlQuery q = db.exec(QStringLiteral("SELECT ZH_ID, 姓名 FROM 业主表 WHERE S_ID = ? AND 说明 = ? ORDER BY ZH_ID"),
                              {sId, kChangeNewHousehold});
        while (q.next()) current << std::pair{q.value(0).toLongLong(), TextOf(q.value(1))};
        for (const auto& [zh, name] : current) {
            // Each household is tested just before its own move-out. If the first is settled and
            // the second is not, the throw comes after the first move-out, which is then not
            // committed either.
            if (!IsHouseholdSettled(db, zh)) throw HouseholdInputError(UnsettledText(name));
            MoveOutHousehold(db, zh, in.text1[kBox变更日期], QStringLiteral("新进户处理迁出"));
            result.movedOut << zh;
        }
    }
    // The list is used for both inserts, so the household and its change record get the same nine
    // values. 开始收费日期 is not in it and is stored in neither. The column names come from
    // ChangeBoxColumns, so 业主表 must have these nine under the same names.
    const QList<int> boxes = {kBox签报文号, kBox变更日期, kBox业主名称, kBox购房日期, kBox进户日期,
                              kBox联系方式,   kBox工作单位, kBox身份证,   kBox备注};
    QStringList cols = {QStringLiteral("S_ID"), QStringLiteral("说明")};
    QVariantList params = {sId, in.kind};
    for (int i : boxes) {
        cols << ChangeBoxColumns()[i];
        params << ChangeBoxValue(in, i);
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    result.zhId = db.insertReturningId(QStringLiteral("INSERT INTO 业主表 (%1) VALUES (%2) RETURNING ZH_ID")
                                           .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                       params);
    // Has to follow the household's insert, which supplies the key that links the record to it.
    const qint64 id = InsertChange(db, sId, result.zhId, in, boxes);
    result.record = StoredChange(db, id);
    t.commit();
    return result;
}

// Removes the history entry only; what the change once wrote into the household stays.
bool DeleteChange(Db& db, qint64 id) {
    db.exec(QStringLiteral("DELETE FROM 业主信息变更 WHERE ID = ?"), {id});
    return db.lastAffected() > 0;
}

namespace {
// `where` becomes part of the SQL text, so it must be a fixed condition with exactly one mark, for
// `key`. 说明 is bound first because its mark stands in the join. It is tested there and not in the
// WHERE clause, so that a room without a current household still yields a row.
QList<DeskRoom> DeskRoomsWhere(Db& db, const QString& where, qint64 key) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT s.S_ID, s.室, s.字, h.ZH_ID, h.姓名, h.进户日期 FROM 室表 s "
                       "LEFT JOIN 业主表 h ON h.S_ID = s.S_ID AND h.说明 = ? WHERE %1 ORDER BY %2, s.S_ID, h.ZH_ID")
            .arg(where, NaturalOrderSql(QStringLiteral("COALESCE(s.室, '')"))),
        {kChangeNewHousehold, key});
    QList<DeskRoom> out;
    while (q.next()) {
        const qint64 sId = q.value(0).toLongLong();
        // Looking at the last room alone is enough because the query sorts by S_ID after the
        // room's name, which keeps the rows of one room together. Rows with households 7 (甲) and 9
        // (乙) for one room give a single entry with zhId 7 and a text ending in " (甲) (乙)".
        const bool sameRoom = !out.isEmpty() && out.last().sId == sId;
        if (!sameRoom) {
            DeskRoom r;
            r.sId = sId;
            r.text = TextOf(q.value(1)) + TextOf(q.value(2));
            if (!q.value(3).isNull()) {
                r.zhId = q.value(3).toLongLong();
                r.text += DateText(q.value(5));
            }
            out << r;
        }
        // Runs for the first row of a room as well as for the later ones, whereas the key and 进户日期
        // are taken from the first row only.
        if (!q.value(4).isNull()) out.last().text += QStringLiteral(" (") + q.value(4).toString() + u')';
    }
    return out;
}
}

QList<DeskRoom> LoadDeskRooms(Db& db, qint64 lId) { return DeskRoomsWhere(db, QStringLiteral("s.L_ID = ?"), lId); }

std::optional<DeskRoom> LoadDeskRoom(Db& db, qint64 sId) {
    // The key picks one room, so the list has at most one entry. It is empty only when the room
    // does not exist; an empty room comes back with zhId 0.
    QList<DeskRoom> rooms = DeskRoomsWhere(db, QStringLiteral("s.S_ID = ?"), sId);
    if (rooms.isEmpty()) return std::nullopt;
    return rooms.first();
}

QList<SuccessionRow> LoadSuccession(Db& db, qint64 sId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 迁出注记日期, 姓名, 户籍所在地, 移动电话, 固定电话, 工作单位, 购房日期, 进户日期, "
                                         "开始收费日期, 退户日期, 备注 FROM 业主表 WHERE S_ID = ? "
                                         "ORDER BY 进户日期 NULLS FIRST, ZH_ID"),
                          {sId});
    QList<SuccessionRow> out;
    while (q.next()) {
        SuccessionRow r;
        const QString noted = DateText(q.value(0));
        // Here an empty 迁出注记日期 makes a household current, not the 说明 that the desk's query goes
        // by. The first cell then shows 当前业户 in place of the date.
        r.current = noted.isEmpty();
        r.cells = {r.current ? QStringLiteral("当前业户") : noted,
                   TextOf(q.value(1)),
                   TextOf(q.value(2)),
                   TextOf(q.value(3)) + QStringLiteral(" / ") + TextOf(q.value(4)),
                   TextOf(q.value(5)),
                   DateText(q.value(6)),
                   DateText(q.value(7)),
                   DateText(q.value(8)),
                   DateText(q.value(9)),
                   TextOf(q.value(10))};
        out << r;
    }
    return out;
}

namespace {
// The order of the cells in RenameCells: the date is cell 0, the name 1 and the remark 5. The
// SELECTs of these columns, the parameters and the fixed indexes in AddRename all follow it.
const std::array<QString, kRenameCells>& RenameCellColumns() {
    static const std::array<QString, kRenameCells> c = {QStringLiteral("变更日期"), QStringLiteral("姓名"),
                                                        QStringLiteral("联系方式"), QStringLiteral("工作单位"),
                                                        QStringLiteral("身份证"),   QStringLiteral("备注")};
    return c;
}

// Yields the cells in the form LoadHouseholdChanges lists them, so a row that nobody touched
// compares equal in SaveRenameRow.
RenameCells StoredRenameCells(Db& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 变更日期, 姓名, 联系方式, 工作单位, 身份证, 备注 FROM 业主信息变更 WHERE ID = ?"),
                          {id});
    if (!q.next()) throw ChangeGoneError();
    RenameCells c;
    for (int i = 0; i < kRenameCells; ++i) c[i] = i == 0 ? DateText(q.value(i)) : TextOf(q.value(i));
    return c;
}

// Gives six parameters in the order of RenameCellColumns; callers append those for their further
// columns afterwards. Only cell 0 is converted to a date, and one that cannot be read ends the
// save.
QVariantList RenameCellValues(const RenameCells& cells) {
    QVariantList out;
    for (int i = 0; i < kRenameCells; ++i) {
        if (i != 0) {
            out << TextOrNull(cells[i]);
            continue;
        }
        std::optional<QVariant> d = DateBoxValue(cells[0]);
        if (!d) throw HouseholdInputError(QStringLiteral("变更日期非法"));
        out << *d;
    }
    return out;
}
}

QList<RenameHistoryRow> LoadHouseholdChanges(Db& db, qint64 zhId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 变更日期, 姓名, 联系方式, 工作单位, 身份证, 备注 FROM 业主信息变更 "
                                         "WHERE ZH_ID = ? ORDER BY 变更日期 NULLS FIRST, ID"),
                          {zhId});
    QList<RenameHistoryRow> out;
    while (q.next()) {
        RenameHistoryRow r;
        r.id = q.value(0).toLongLong();
        // ID takes column 0, so every cell sits one column further on: cell 0 in column 1, cell 5
        // in column 6.
        for (int i = 0; i < kRenameCells; ++i) r.cells[i] = i == 0 ? DateText(q.value(1)) : TextOf(q.value(1 + i));
        out << r;
    }
    return out;
}

std::optional<InputProblem> CheckRenameRow(const RenameCells& cells) {
    if (!ParseDate(cells[0], kDatabaseDateRules).isValid()) return InputProblem{QStringLiteral("变更日期非法"), 0};
    if (cells[1].isEmpty()) return InputProblem{QStringLiteral("请输入业主名称"), 1};
    return std::nullopt;
}

void SaveRenameRow(Db& db, qint64 id, qint64 zhId, const RenameCells& cells, const RenameCells& asRead) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE 业主信息变更 SET ID = ID WHERE ID = ?"), {id});
    if (db.lastAffected() != 1) throw ChangeGoneError();
    // Covers the six listed cells only. A change to another column, such as 购房日期, does not refuse
    // the save and is not overwritten by it.
    if (StoredRenameCells(db, id) != asRead) throw ConcurrencyError(kChangeChangedText);
    QStringList sets;
    for (const QString& c : RenameCellColumns()) sets << c + QStringLiteral(" = ?");
    QVariantList params = RenameCellValues(cells);
    // These two follow the six cells, matching the ZH_ID and ID marks at the end of the statement.
    params << IntOrNull(zhId) << id;
    db.exec(QStringLiteral("UPDATE 业主信息变更 SET %1, ZH_ID = ? WHERE ID = ?").arg(sets.join(QStringLiteral(", "))),
            params);
    t.commit();
}

RenameAdded AddRename(Db& db, qint64 sId, qint64 zhId, const RenameCells& cells) {
    Transaction t(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT 备注 FROM 业主表 WHERE ZH_ID = ?"), {zhId});
    if (!q.next())
        throw ConcurrencyError(QStringLiteral("该业户记录已不存在（可能已被其他工作站删除），本次保存没有写入。"));
    // The household gets the merged remark, while the change record below stores the row's own
    // remark alone.
    const QString remark = MoveOutRemark(TextOf(q.value(0)), cells[5]);
    // The change date has no place in the household's row and goes into the record only.
    db.exec(QStringLiteral("UPDATE 业主表 SET 姓名 = ?, 联系方式 = ?, 工作单位 = ?, 身份证 = ?, 备注 = ? WHERE ZH_ID = ?"),
            {TextOrNull(cells[1]), TextOrNull(cells[2]), TextOrNull(cells[3]), TextOrNull(cells[4]), TextOrNull(remark),
             zhId});
    if (db.lastAffected() != 1)
        throw ConcurrencyError(QStringLiteral("该业户记录已不存在（可能已被其他工作站删除），本次保存没有写入。"));
    QStringList cols;
    for (const QString& c : RenameCellColumns()) cols << c;
    cols << QStringLiteral("S_ID") << QStringLiteral("ZH_ID") << QStringLiteral("说明");
    // An unreadable date throws here, after the household was already updated; as the commit is
    // not reached, the new name does not stay without its record.
    QVariantList params = RenameCellValues(cells);
    params << IntOrNull(sId) << zhId << kChangeRename;
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    RenameAdded out;
    out.id = db.insertReturningId(QStringLiteral("INSERT INTO 业主信息变更 (%1) VALUES (%2) RETURNING ID")
                                      .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                  params);
    // Hands back what was written to the household, so the caller can show it without another
    // read; the remark is the merged one, not cells[5].
    out.name = cells[1];
    out.idCard = cells[4];
    out.work = cells[3];
    out.remark = remark;
    t.commit();
    return out;
}
