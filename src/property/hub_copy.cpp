/*
 * Copies rooms and buildings inside the database by INSERT ... SELECT, so a column that stays the
 * same never passes through the program. CopyRooms reads its templates, plans and checks all new
 * numbers, and only then writes; CopyUnit checks the new number and address, inserts the building
 * and then its rooms. Both write rooms through CopyRoomRow, which takes the detail lines along and
 * handles the nature. Each holds one transaction that is committed at the very end, so an
 * exception on the way leaves nothing written.
 */
#include "property/hub_copy.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/text_order.h"
#include "common/values.h"
#include "property/building_entry.h"
#include "property/entry_values.h"
#include "property/hub.h"
#include "property/room_entry.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {
// Every column of 室表 but its key, and of 楼表 but its key and interacted.
const QStringList kRoomCopyColumns = {
    QStringLiteral("L_ID"),   QStringLiteral("S_CYBH"),   QStringLiteral("S_symj"), QStringLiteral("分等收费标准"),
    QStringLiteral("合同单位"), QStringLiteral("字"),        QStringLiteral("字_ENG"), QStringLiteral("室"),
    QStringLiteral("室_ENG"), QStringLiteral("层次"),      QStringLiteral("建筑面积"), QStringLiteral("开始日期"),
    QStringLiteral("房型"),   QStringLiteral("房屋性质"),  QStringLiteral("段"),      QStringLiteral("结束日期"),
    QStringLiteral("装修日期"), QStringLiteral("车位面积")};
// CopyUnit walks this same list to gather its values, so the two stay in step if the order
// changes. A column missing here is not copied and gets the table's default in the new row.
const QStringList kBuildingCopyColumns = {
    QStringLiteral("CZY_ID"),   QStringLiteral("L_Symj"),   QStringLiteral("L_车位面积"), QStringLiteral("updatedate"),
    QStringLiteral("单元数"),   QStringLiteral("号"),       QStringLiteral("地址1"),     QStringLiteral("地址1_ENG"),
    QStringLiteral("地址2"),    QStringLiteral("地址2_ENG"), QStringLiteral("地址3"),     QStringLiteral("地址3_ENG"),
    QStringLiteral("地址4"),    QStringLiteral("地址4_ENG"), QStringLiteral("备注"),      QStringLiteral("字"),
    QStringLiteral("字1"),      QStringLiteral("字1_ENG"),  QStringLiteral("字2"),       QStringLiteral("字2_ENG"),
    QStringLiteral("字3"),      QStringLiteral("字3_ENG"),  QStringLiteral("字4"),       QStringLiteral("字4_ENG"),
    QStringLiteral("小区代号"), QStringLiteral("层数"),     QStringLiteral("建筑面积"),  QStringLiteral("开始日期"),
    QStringLiteral("弄"),       QStringLiteral("接管日期"), QStringLiteral("支弄"),      QStringLiteral("楼宇属性"),
    QStringLiteral("楼编号"),   QStringLiteral("管理处"),   QStringLiteral("类型"),      QStringLiteral("终止日期"),
    QStringLiteral("结构"),     QStringLiteral("路"),       QStringLiteral("验收")};

// INSERT INTO <table> (columns) SELECT <each column, or its replacement> FROM <table>
// WHERE <key> = ? RETURNING <key>: the statement of a copy. The replacements' values
// come first in `params`, in the order of `columns`.
QString CopyRowSql(const QString& table, const QString& key, const QStringList& columns,
                   const QHash<QString, QString>& replaced) {
    // With columns L_ID and 室, and 室 replaced by ?, the text is INSERT INTO 室表 (L_ID, 室) SELECT
    // L_ID, ? FROM 室表 WHERE S_ID = ? RETURNING S_ID. Names and replacements go into the statement
    // as they are, so callers may pass only constants; typed values have to be bound.
    QStringList picked;
    for (const QString& c : columns) picked << replaced.value(c, c);
    return QStringLiteral("INSERT INTO %1 (%3) SELECT %4 FROM %1 WHERE %2 = ? RETURNING %2")
        .arg(table, key, columns.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")));
}

// A copied room's nature history row, when it has a nature.
void AddCopyNatureRow(Db& db, qint64 sId) {
    // Reads the nature from the new room, so it must run after the insert. A room whose nature is
    // NULL or empty gets no row.
    db.exec(QStringLiteral("INSERT INTO WYXZ_GG (S_ID, FWXZ_DH, GG_GGRQ, GG_SM, CZY_DH, UpdateDate) "
                           "SELECT S_ID, 房屋性质, ?, ?, ?, ? FROM 室表 WHERE S_ID = ? AND 房屋性质 IS NOT NULL AND 房屋性质 <> ''"),
            {NowText(), kCopyNote, TextOrNull(gUserCode), NowText(), sId});
}

// The detail lines of `from` copied to `to`, in their order.
void CopyDetailLines(Db& db, qint64 from, qint64 to) {
    // ORDER BY ID adds the new lines in the source's order, which is the order the details are
    // listed in.
    db.exec(QStringLiteral("INSERT INTO 室详细 (S_ID, 名称, 大小, 备注) SELECT ?, 名称, 大小, 备注 FROM 室详细 WHERE S_ID = ? ORDER BY ID"),
            {to, from});
}

// Copies one room: `replaced` names the columns given anew (their values in `values`,
// before the source key). Returns the new key.
qint64 CopyRoomRow(Db& db, qint64 source, const QHash<QString, QString>& replaced, QVariantList values, bool copyNature) {
    QHash<QString, QString> r = replaced;
    // The nature is left out as a literal NULL, not as a bound value, so the number of values
    // stays as the caller gave it.
    if (!copyNature) r.insert(QStringLiteral("房屋性质"), QStringLiteral("NULL"));
    // The source key is bound last because WHERE follows the SELECT list.
    values << source;
    const qint64 sId = db.insertReturningId(CopyRowSql(QStringLiteral("室表"), QStringLiteral("S_ID"), kRoomCopyColumns, r), values);
    if (copyNature) AddCopyNatureRow(db, sId);
    CopyDetailLines(db, source, sId);
    return sId;
}

// The taken room numbers (blanks aside) of a building.
QSet<QString> RoomNumbersOf(Db& db, qint64 lId) {
    QSet<QString> out;
    // Numbers are kept trimmed, and CopyRooms trims before it looks one up, so "101 " in the table
    // also takes "101".
    QSqlQuery q = db.exec(QStringLiteral("SELECT 室 FROM 室表 WHERE L_ID = ?"), {lId});
    while (q.next()) out.insert(TextOf(q.value(0)).trimmed());
    return out;
}

struct CopyTemplate {
    qint64 sId = 0, lId = 0;
    QString room;
};
}  // namespace

// `range` is filled box by box, so after a refusal it may be half written and must not be used. A
// 从 above 到 is not refused here; it plans no rooms.
std::optional<QString> ReadAutoCopyRange(const QString& from, const QString& to, const QString& keep, AutoCopyRange& range) {
    const struct { const QString* text; int* value; const char* label; } floors[] = {
        {&from, &range.from, "起始楼层"}, {&to, &range.to, "终止楼层"}};
    for (const auto& f : floors) {
        std::optional<int> v = f.text->trimmed().isEmpty() ? std::nullopt : ParseFloorText(*f.text);
        if (!v) return FloorProblemText(QString::fromUtf8(f.label));
        *f.value = *v;
    }
    if (!keep.trimmed().isEmpty() && !IsNumberText(keep)) return QStringLiteral("保留室号位数必须是数字！");
    // Half goes to the even neighbour: "2.5" gives 2 and "3.5" gives 4. The sign is tested after
    // rounding, so "-0.4" passes as 0.
    const double digits = keep.trimmed().isEmpty() ? 0.0 : std::nearbyint(keep.trimmed().toDouble());
    if (digits < 0) return QStringLiteral("保留室号位数不能小于0！");
    // Capped before the conversion, since a double beyond the range of int has no defined result.
    // A cap of 1000 still keeps the whole of any shorter number.
    range.keep = int(std::min(digits, 1000.0));
    return std::nullopt;
}

QString AutoCopyRoomNumber(int floor, const QString& templateRoom, int keep) {
    // Floor 12 and template "305" give "1205" with keep 2, "12305" with keep 5 and "12" with keep
    // 0.
    return QString::number(floor) + (keep > 0 ? templateRoom.right(keep) : QString());
}

QList<qint64> CopyRooms(Db& db, const RoomCopyRequest& request, const std::function<bool(int, int)>& progress) {
    Transaction t(db);
    QList<CopyTemplate> templates;
    QHash<qint64, QSet<QString>> taken;  // by building
    for (qint64 sId : request.templates) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT L_ID, 室 FROM 室表 WHERE S_ID = ?"), {sId});
        // A template deleted since it was chosen stops the whole copy, not just its own rooms.
        if (!q.next()) throw ConcurrencyError(kRoomDeletedText);
        CopyTemplate tp{sId, q.value(0).toLongLong(), TextOf(q.value(1))};
        // Templates may lie in several buildings; each building is checked, taken and read once.
        if (!taken.contains(tp.lId)) {
            // Rooms added meanwhile by another workstation queue behind the taken row.
            CheckHubWrite(db, TakeBuilding(db, tp.lId), HubWrite::Structure);
            // Read only after the building's row is taken; numbers read earlier could be out of
            // date by the time the copy writes.
            taken.insert(tp.lId, RoomNumbersOf(db, tp.lId));
        }
        templates << tp;
    }
    struct NewRoom {
        // Points into `templates`, which is complete by now. Adding to that list later could move
        // its elements and leave these pointers invalid.
        const CopyTemplate* from;
        QString number;
        std::optional<int> floor;
    };
    QList<NewRoom> plan;
    if (request.automatic) {
        // Goes floor by floor: templates 101 and 102 on floors 2 to 3 with keep 2 give 201, 202,
        // 301, 302.
        for (int floor = request.range.from; floor <= request.range.to; ++floor)
            for (const CopyTemplate& tp : templates)
                plan << NewRoom{&tp, AutoCopyRoomNumber(floor, tp.room, request.range.keep), floor};
    } else {
        // Template "101" gives "*101". Copying it again is refused until that room has been given
        // another number.
        for (const CopyTemplate& tp : templates) plan << NewRoom{&tp, QStringLiteral("*") + tp.room, std::nullopt};
    }
    // Checks every number before the first insert. Planned numbers join the taken ones, so a clash
    // within the copy is found too: "101" and "201" of one building, copied to floor 3 with keep
    // 2, both give "301".
    for (const NewRoom& n : plan) {
        const QString number = n.number.trimmed();
        if (!number.isEmpty() && taken[n.from->lId].contains(number)) throw PropertyInputError(RoomTakenText(number));
        taken[n.from->lId].insert(number);
    }
    QList<qint64> made;
    for (const NewRoom& n : plan) {
        QHash<QString, QString> replaced{{QStringLiteral("室"), QStringLiteral("?")}};
        QVariantList values{n.number};
        if (n.floor) {
            replaced.insert(QStringLiteral("层次"), QStringLiteral("?"));
            values = {n.number, *n.floor};  // in the order of the columns: 室 before 层次
        }
        const qint64 sId = CopyRoomRow(db, n.from->sId, replaced, values, request.copyNature);
        // Needs the inserted row, because it finds the office through the room's key. CopyUnit
        // makes no such call.
        AddDefaultOwner(db, sId);
        made << sId;
        // Asked after the last room as well; since the commit is still to come, a false answer
        // there also discards everything.
        if (progress && !progress(int(made.size()), int(plan.size()))) throw PropertyInputError(kRoomCopyStoppedText);
    }
    t.commit();
    return made;
}

UnitCopyResult CopyUnit(Db& db, const UnitCopyRequest& request) {
    // At least one 地址 part must be filled; a 字 alone is not enough. Tested before a transaction is
    // opened.
    bool anyAddress = false;
    for (const QString& a : request.地址) anyAddress = anyAddress || !a.trimmed().isEmpty();
    if (!anyAddress) throw PropertyInputError(kNoAddressText);
    Transaction t(db);
    std::optional<QString> office = OfficeOfBuilding(db, request.sourceId);
    if (!office) throw ConcurrencyError(kBuildingDeletedText);
    CheckHubWrite(db, *office, HubWrite::Structure);
    // Takes the office's row: two copies into one office queue here.
    db.exec(QStringLiteral("UPDATE 设置管理处 SET GYD_DH = GYD_DH WHERE GYD_DH = ?"), {*office});
    const QString number = request.楼编号.trimmed();
    // An empty number is not compared, so several buildings of an office may have none.
    if (!number.isEmpty()
        && db.exists(QStringLiteral("SELECT 1 FROM 楼表 WHERE 管理处 = ? AND trim(楼编号) = ?"), {*office, number}))
        throw PropertyInputError(QStringLiteral("本管理处已有幢编号“") + number + QStringLiteral("”，不能重复！"));
    BuildingAddress address;
    for (int i = 0; i < 4; ++i) {
        address.地址[i] = request.地址[i];
        address.字[i] = request.字[i];
    }
    // The typed parts are joined by AddressText and the stored ones by AddressSql. The two must
    // build the same text from the same parts, or an address already in use would not be found.
    const QString addressText = AddressText(address);
    if (db.exists(QStringLiteral("SELECT 1 FROM 楼表 b WHERE b.管理处 = ? AND ") + AddressSql(QStringLiteral("b"))
                      + QStringLiteral(" = ?"),
                  {*office, addressText}))
        throw PropertyInputError(QStringLiteral("本管理处已有门牌“") + addressText + QStringLiteral("”，不能重复！"));

    QHash<QString, QString> replaced;
    QVariantList values;
    // In the order of kBuildingCopyColumns.
    for (const QString& c : kBuildingCopyColumns) {
        // Each branch that adds a value goes on to the ? below, so markers and values stay paired.
        // The digit in the column name gives the index: 地址3 and 字3 both lead to element 2. The
        // length test keeps plain 字 and the likes of 字3_ENG out of the last branch, so they are
        // copied.
        if (c == QStringLiteral("CZY_ID")) values << TextOrNull(gUserCode);
        else if (c == QStringLiteral("updatedate")) values << NowText();
        else if (c == QStringLiteral("楼编号")) values << TextOrNull(request.楼编号);
        else if (c.startsWith(QStringLiteral("地址")) && !c.endsWith(QStringLiteral("_ENG")))
            values << TextOrNull(request.地址[c.mid(2).toInt() - 1]);
        else if (c.size() == 2 && c.startsWith(u'字')) values << TextOrNull(request.字[c.mid(1).toInt() - 1]);
        else if (c == QStringLiteral("小区代号") || c == QStringLiteral("结构") || c == QStringLiteral("终止日期")) {
            // A literal NULL binds no value, so this branch must skip the ? below.
            replaced.insert(c, QStringLiteral("NULL"));
            continue;
        } else {
            // A column without a replacement selects itself, which keeps the source's value; 管理处
            // thus stays the same office.
            continue;
        }
        replaced.insert(c, QStringLiteral("?"));
    }
    values << request.sourceId;
    UnitCopyResult result;
    result.lId = db.insertReturningId(CopyRowSql(QStringLiteral("楼表"), QStringLiteral("L_ID"), kBuildingCopyColumns, replaced),
                                      values);
    // Rooms are copied in natural order of their numbers, with S_ID deciding between equal ones.
    QSqlQuery rooms = db.exec(QStringLiteral("SELECT S_ID FROM 室表 WHERE L_ID = ? ORDER BY ")
                                  + NaturalOrderSql(QStringLiteral("COALESCE(室, '')")) + QStringLiteral(", S_ID"),
                              {request.sourceId});
    // The keys are gathered first, so the query is read to its end before the copies run their own
    // statements.
    QList<qint64> sources;
    while (rooms.next()) sources << rooms.value(0).toLongLong();
    // Only the building changes. Numbers and floors stay, and need no check because the new
    // building has no other rooms.
    for (qint64 source : sources)
        result.rooms << CopyRoomRow(db, source, {{QStringLiteral("L_ID"), QStringLiteral("?")}}, {result.lId}, request.copyNature);
    t.commit();
    return result;
}
