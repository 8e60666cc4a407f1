/*
 * Gives each test a small staff database and a settings file that leads back to it. SetUp fills
 * the tables and then calls writeSettings, which takes the connection from the same db() and puts
 * the file's path in TENVARA_CONFIG. Code that looks up that variable has to run after this step.
 */
#include "app_fixture.h"
#include <QFile>
#include <QTextStream>

void AppTest::SetUp() {
    DbTest::SetUp();
    // The rows hold the edge cases of a post lookup: 1002 has two current posts and one that
    // ended, 1003 has a leaving date, and 1006 has only P09, whose department D99 has no row.
    db().execScript(R"(
INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('K1', '管理处');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('D01', '东城物业部', 'K1');
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('D02', '西城物业部', 'K1');
INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('C1', '管理岗位');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) VALUES ('P01', '收费员', 'D01', 'C1');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) VALUES ('P02', '管理员', 'D01', 'C1');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) VALUES ('P03', '主管', 'D02', 'C1');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) VALUES ('P09', '孤岗', 'D99', 'C1');
INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('1001', '张明', '1234');
INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('1002', '李华', 'pw');
INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES ('1003', '王强', '1234', '2025-06-30');
INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('1006', '周伟', '1234');
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('1001', 'P01', 1);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('1002', 'P02', 1);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('1002', 'P03', 0);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1002', 'P01', 0, '2024-01-01');
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('1003', 'P01', 1);
INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('1006', 'P09', 1);
)");
    writeSettings(false);
}

void AppTest::writeSettings(bool withSuperUser) {
    QString path = tempPath("settings.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream s(&f);
    const ConnectionSpec& spec = db().spec();
    // Svr is host:port for Postgres alone; for another backend it stays empty.
    QString svr = spec.backend == ConnectionSpec::Backend::Postgres ? spec.host + ':' + QString::number(spec.port) : QString();
    s << "[DBConfig]\nSvr=" << svr << "\nUID=" << spec.user << "\nPWD=" << spec.password << "\nDBname=" << spec.database
      << "\n\n[CompanyName]\nName=测试公司\nName_ENG=Test Co\n";
    if (withSuperUser) s << "\n[SuperUser]\nUser=qj\nPassword=qorbanmeltis4718\n";
    // Closing the file also flushes the stream, so the settings are complete before the variable
    // points to them.
    f.close();
    qputenv("TENVARA_CONFIG", path.toUtf8());
}
