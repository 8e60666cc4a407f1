/*
 * Builds the small estate that the entry tests share and gives them short ways to add to it. SetUp
 * lets DbTest prepare the database first, then logs in and inserts the basic catalogues before it
 * registers the screens. Buildings, rooms, charge items and locks are left to the tests; a room
 * needs the id that addBuilding returned.
 */
#include "property_fixture.h"
#include "support/builders.h"
#include "common/db.h"
#include "common/session.h"
#include "property/register.h"
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

void PropertyEntryTest::SetUp() {
    DbTest::SetUp();
    LoginAs(QStringLiteral("1002"), QStringLiteral("D01"), QStringLiteral("P02"));
    Db& d = db();
    // The last column is the commercial flag. Office 09 shares department D01 with 01, so the flag
    // alone can keep it out of that department's list.
    const char* offices[][4] = {{"01", "东城管理处", "D01", "0"}, {"02", "西城管理处", "D02", "0"}, {"09", "东城商业广场", "D01", "1"}};
    for (auto& o : offices)
        MakeOffice(d, {.code = QString::fromUtf8(o[0]), .name = QString::fromUtf8(o[1]), .dept = QString::fromUtf8(o[2]),
                       .commercial = QString::fromUtf8(o[3]).toInt()});
    const char* natures[][2] = {{"01", "住宅"}, {"02", "商铺"}, {"03", "办公"}};
    for (auto& n : natures)
        d.exec(QStringLiteral("INSERT INTO FWXZK (FWXZ_DH, FWXZ_XZ) VALUES (?, ?)"), {QString::fromUtf8(n[0]), QString::fromUtf8(n[1])});
    // Three rows but two different texts: a list of attributes has to cope with the repeated 高层住宅.
    for (const char* a : {"高层住宅", "多层住宅", "高层住宅"})
        d.exec(QStringLiteral("INSERT INTO 楼宇属性 (楼宇属性) VALUES (?)"), {QString::fromUtf8(a)});
    RegisterPropertyScreens();
}

qint64 PropertyEntryTest::addBuilding(const QString& office, const QString& road, const QString& number, const QString& word) {
    return MakeBuilding(db(), {.office = office, .street = road, .number = number, .numberWord = word,
                               .attribute = QStringLiteral("高层住宅")});
}

qint64 PropertyEntryTest::addRoom(qint64 lId, const QString& room, const QString& nature, double area) {
    return MakeRoom(db(), {.building = lId, .room = room, .word = QStringLiteral("室"),
                           .nature = nature.isEmpty() ? QString() : nature, .area = area});
}

void PropertyEntryTest::lockOffice(const QString& office, bool locked) {
    // Counts through the whole program run, not per test. The first call gives 08:01:00 and the
    // 61st 09:01:00; after 959 calls the hour would pass 23.
    static int minute = 0;  // each setting later than the one before
    ++minute;
    // A lock is lifted by a further row with 0, not by changing the earlier one.
    db().exec(QStringLiteral("INSERT INTO 房产信息编辑设定 (日期, 管理处, 锁定) VALUES (?, ?, ?)"),
              {QStringLiteral("2024-05-01 %1:%2:00").arg(8 + minute / 60, 2, 10, QChar(u'0')).arg(minute % 60, 2, 10, QChar(u'0')),
               office, locked ? 1 : 0});
}

void PropertyEntryTest::addChargeItems() {
    Db& d = db();
    const char* subjects[][2] = {{"5101", "物业管理收入"}, {"5102", "代收水电费"}, {"5103", "停车收入"}, {"2201", "维修基金"}};
    for (auto& s : subjects)
        d.exec(QStringLiteral("INSERT INTO 财务科目 (科目代号, 科目名称) VALUES (?, ?)"), {QString::fromUtf8(s[0]), QString::fromUtf8(s[1])});
    // The columns are code, name, kind, subject and end date; an empty text in the last two is
    // stored as Null. Item 08 is the one that is no daily charge.
    const char* items[][5] = {{"01", "物业管理费", "日常收费", "5101", ""}, {"02", "水费", "日常收费", "5102", ""},
                              {"03", "电费", "日常收费", "5102", ""},       {"04", "停车费", "日常收费", "5103", ""},
                              {"05", "公共维修基金", "日常收费", "2201", ""}, {"06", "有线电视费", "日常收费", "5101", "2020-12-31"},
                              {"07", "垃圾清运费", "日常收费", "", ""},      {"08", "装修押金", "临时收费", "5101", ""}};
    for (auto& i : items) {
        QString subject = QString::fromUtf8(i[3]), end = QString::fromUtf8(i[4]);
        d.exec(QStringLiteral("INSERT INTO SETUPSFXM (DH, XM, 收费类别, 对应科目, 终止日期) VALUES (?, ?, ?, ?, ?)"),
               {QString::fromUtf8(i[0]), QString::fromUtf8(i[1]), QString::fromUtf8(i[2]),
                subject.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(subject),
                end.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(end)});
    }
}

QVariant PropertyEntryTest::value(const QString& sql, const QVariantList& params) { return db().scalar(sql, params); }

void PropertyEntryTest::type(QLineEdit* edit, const QString& text) {
    // Key events run through the box's own key handling, which setText would bypass.
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

