/*
 * Adds a renovation and a second staff member to the base estate, and gives tests shortcuts for
 * storing violations and making attachment files.
 */
#include "violation_fixture.h"
#include <QFile>
#include <QImage>

void ViolationTest::SetUp() {
    // Must come first: the renovation below refers to zhang_, which is set there.
    ServicesTest::SetUp();
    registration_ = db().insertReturningId("INSERT INTO 装修登记 (ZH_ID, 登记日期, 地址, 业主姓名, 开工日期) "
                                           "VALUES (?, '2024-05-01', '长江路9号101室', '张三', '2024-05-06') RETURNING ID",
                                           {zhang_});
    db().exec("INSERT INTO 员工档案 (工号, 姓名) VALUES ('1002', '李工')");
    db().exec("INSERT INTO 岗位信息new (岗位代号, 职能部门代号, 工号) VALUES ('P02', 'D01', '1002')");
}

// Leaves 违章情况 and 现场处置 empty, so a test can tell that a row was not touched.
qint64 ViolationTest::storeViolation(const QString& foundOn, const QString& kind, qint64 registration) {
    return db().insertReturningId("INSERT INTO 装修违章记录 (登记ID, ZH_ID, 发现日期, 报告人, 违章性质, 违章情况, 现场处置) "
                                  "VALUES (?, ?, ?, '测试员', ?, '', '') RETURNING ID",
                                  {registration, zhang_, foundOn, kind});
}

QString ViolationTest::pictureFile(const QString& name) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = tempPath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QString ViolationTest::documentFile(const QString& name, const QByteArray& bytes) {
    QFile f(tempPath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The file is closed as f goes out of scope, so the bytes are written before the caller uses
    // the path.
    return f.fileName();
}
