/*
 * Turns short argument lists into database rows, partly through the Make… builders and partly
 * through direct INSERT statements. Amounts arrive as decimal text and go through M, so they reach
 * the database as Money and not as a double. Building, Room and Household return the new row's ID,
 * which the caller passes to the next level down. A grade and its items are tied by code text
 * instead, so the caller must repeat the same code.
 */
#include "fixtures.h"
#include "support/builders.h"

namespace fx {
namespace {
// A null string becomes a typed SQL NULL, while an empty but non-null string is bound as text.
// Arguments left at their `{}` default therefore end up as NULL.
QVariant Text(const QString& s) { return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
}

Money M(const QString& text) { return Money::Parse(text); }

void Office(Db& db, const QString& code, const QString& name, const QString& dept) {
    MakeOffice(db, {.code = code, .name = name, .dept = dept});
}

void Item(Db& db, const QString& code, const QString& name, const QString& category, const QString& subject) {
    db.exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 对应科目) VALUES (?, ?, ?, ?)", {code, name, category, Text(subject)});
}

void Subject(Db& db, const QString& code, const QString& name) {
    db.exec("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES (?, ?)", {code, name});
}

qint64 Building(Db& db, const QString& office, const QString& street, const QString& number) {
    return MakeBuilding(db, {.office = office, .street = street, .streetWord = number});
}

qint64 Room(Db& db, qint64 building, const QString& room, std::optional<double> area) {
    return MakeRoom(db, {.building = building, .room = room, .area = area});
}

qint64 Household(Db& db, qint64 room, const QString& name, const QString& note) {
    return MakeHousehold(db, {.room = room, .name = name, .note = note});
}

// The one amount fills both the standard and the actual charge, so a row where the two differ
// can't be built here.
qint64 RoomStandard(Db& db, qint64 room, const QString& item, const QString& amount, int history, const QString& grade) {
    return MakeRoomStandard(
        db, {.room = room, .item = item, .standard = M(amount), .actual = M(amount), .history = history, .grade = grade});
}

qint64 HouseholdStandard(Db& db, qint64 household, const QString& item, const QString& amount, int history,
                         const QString& grade) {
    return MakeStandard(db, {.household = household, .item = item, .standard = M(amount), .actual = M(amount),
                             .history = history, .grade = grade});
}

// Without an amount the standard row gets NULL for both amount and start month, and no batch row
// is written. With "3.5" and 202401 the same amount, precision and month go into both tables,
// which keeps the batch and the standard in step.
qint64 Grade(Db& db, const QString& office, const QString& code, const QString& item, std::optional<QString> amount,
             const QString& precision, int month) {
    // A grade with an amount has that amount as its current batch of `month`.
    if (amount)
        db.exec("INSERT INTO 分等收费标准记录 (代号, 开始年月, 金额, 精度) VALUES (?, ?, ?, ?)",
                {code, month, QVariant::fromValue(M(*amount)), Text(precision)});
    return db.insertReturningId(
        "INSERT INTO 分等收费标准 (管理处, 代号, 名称, 对应项目编号, 对应项目, 金额, 精度, 开始年月) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
        "RETURNING ID",
        {office, code, code + QStringLiteral("名称"), item, QStringLiteral("物业管理费"),
         amount ? QVariant::fromValue(M(*amount)) : QVariant(QMetaType::fromType<QString>()), Text(precision),
         amount ? QVariant(month) : QVariant(QMetaType::fromType<int>())});
}

// The ratio is stored as 0 whatever the amount is, so percentages have to be tested through
// SaveGradedComponent.
qint64 GradeItem(Db& db, const QString& grade, const QString& itemCode, const QString& amount, int month,
                 std::optional<int> cancel) {
    return db.insertReturningId(
        "INSERT INTO 分等收费标准明细 (分等代号, 项目编号, 项目名称, 对应科目, 对应科目编号, 金额, 比例, 执行年月, 取消年月) "
        "VALUES (?, ?, ?, '分等收入', '5101', ?, 0, ?, ?) RETURNING ID",
        {grade, itemCode, QStringLiteral("分项") + itemCode, QVariant::fromValue(M(amount)), month,
         cancel ? QVariant(*cancel) : QVariant(QMetaType::fromType<int>())});
}

// Writes a flow with a single step of order 1, using the code as its name too. A null `until`
// leaves the end date NULL.
void Flow(Db& db, const QString& code, const QString& deptCategory, const QString& from, const QString& until,
          const QString& dept, const QString& post) {
    db.exec("INSERT INTO 签报流程 (流程代号, 流程名称, 签报类别, 部门类别, 设置日期, 终止日期) VALUES (?, ?, '收费标准调整签报', ?, ?, ?)",
            {code, code, deptCategory, from, Text(until)});
    db.exec("INSERT INTO 签报流程设置 (流程代号, 部门编号, 岗位编号, 顺序) VALUES (?, ?, ?, 1)", {code, dept, post});
}
}  // namespace fx
