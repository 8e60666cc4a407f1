#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// The energy analyses of meter readings by meter attribute: the lists of their screens,
// the meter tree of the share analysis, and the three runs. Everything here only reads.

// The choices of one run, taken from the screen when its start passes the checks; the grid,
// chart, print and export of the run read this value, never the boxes as they stand later.
struct EnergyRun {
    QString office;              // GYD_DH
    QString meterType;           // 表具类型
    QString year;                // the year box's text
    int startMonth = 0, endMonth = 0;
    int level = 0;               // 电表设置.类型 (comparison screens)
    QStringList attributes;      // 属性条件: ticked attribute codes, in list order
    QStringList years;           // 对比年度: the year, then the ticked earlier years (year-on-year)
    QStringList meters;          // 表具条件: ticked meters, in tree order (share)
    bool loadLoss = false;       // 含负载损耗 (share)

    // A month as two digits ("03").
    static QString MonthText(int month);
    QString startText() const { return MonthText(startMonth); }
    QString endText() const { return MonthText(endMonth); }
};

// The year or month typed into a box, read whole: 0 (a month no range takes) when the text
// is not a whole number ("3月", "1,2", full-width digits).
int TypedWhole(const QString& text);

// Month checks of the start buttons: the message, or empty when the range passes.
QString CheckMonthRange(int start, int end);               // share
QString CheckYearOnYearMonths(int start, int end);
QString CheckMonthOnMonthMonths(int start, int end);
inline const QString kEnergyMonthsOutOfYearText = QStringLiteral("月份必须在01至12之间!");

// The lists of the condition panel.
struct EnergyAttribute {
    QString code;       // 编号
    QString name;       // 属性
    bool household = false;  // 业户表 not 0
    // code, a blank, name, and "【业户用】" for a household-meter attribute.
    QString itemText() const;
};
inline const QString kEnergyHouseholdMark = QStringLiteral("【业户用】");
// The attributes of a meter type, by the length of their code, then the code.
QList<EnergyAttribute> LoadEnergyAttributes(Db& db, const QString& meterType);
// The levels (类型) of an office's meters of a type, ascending.
QList<int> LoadMeterLevels(Db& db, const QString& office, const QString& meterType);
// "2 第2层级表具"
QString LevelItemText(int level);
// Y-1 前一年度 ... Y-4 前四年度
QStringList EarlierYearItems(int year);

// One meter of the tree with the household of its link (if any).
struct EnergyTreeMeter {
    QString number;       // 电表编号
    QString name;         // 器具名称
    bool hasName = false;
    int level = 1;        // 类型
    QString master;       // 对应总表
    bool inUse = false;   // 状态 not 0
    QString household;    // address, room, name and "(迁出)"; empty without a link
    // number, then a blank and the name, then a blank and 【household】.
    QString nodeText() const;
};
// The meters of an office and type, by level, then number: one per meter, showing its
// link in force, else its latest ended link.
QList<EnergyTreeMeter> LoadEnergyMeterTree(Db& db, const QString& office, const QString& meterType);

// The level check of the ticked meters, given in tree order: their common level and
// 表具条件, or the message that ends the start.
struct TickedMeter {
    int level = 0;
    QString number;
};
struct LevelCheck {
    QString problem;
    int level = 0;
    QStringList meters;
};
LevelCheck CheckTickedLevels(const QList<TickedMeter>& ticked);
inline const QString kEnergyMixedLevelsText = QStringLiteral("勾选的表具存在不同层级，请重新勾选表具，必须是同级勾选！");
inline const QString kEnergyNoMeterText = QStringLiteral("请勾选表具，必须是同级勾选！");

// The share analysis: the direct sub-meters' use per attribute of the type, with the load
// loss of the ticked meters' own use when asked.
struct AttributeUse {
    QString name;     // "【业户用】" + 属性 for a household-meter attribute
    double use = 0;   // 平时 + 谷时
};
struct ShareRow {
    QString name, value, share;  // columns 1 to 3 of the grid; share empty for the total
};
struct ShareTable {
    QList<ShareRow> rows;  // attribute rows, the load loss row, the total row (last)
    bool shared = false;   // the total is not 0: shares worked out, rows coloured
};
// The rows from the attributes' use and, with the load loss, the ticked meters' own use.
ShareTable BuildShareTable(const QList<AttributeUse>& attributes, bool loadLoss, double ownUse);
ShareTable RunShareAnalysis(Db& db, const EnergyRun& run);

// The comparison analyses: one row per ticked attribute (and compared year), the use of
// each month of the range, and the largest monthly total of one attribute (最大耗量).
struct ComparisonRow {
    QString name, year;
    QList<double> months;  // one per month of the range
};
struct ComparisonTable {
    QList<ComparisonRow> rows;
    double maximum = 0;
};
// Rows of an attribute stand together: the year first, then the earlier years ticked.
ComparisonTable RunYearOnYear(Db& db, const EnergyRun& run);
ComparisonTable RunMonthOnMonth(Db& db, const EnergyRun& run);

// The grid headers: the opening layouts and the month headers of a run.
QString ShareOpeningHeader();
QString YearOnYearOpeningHeader();
QString MonthOnMonthOpeningHeader();
QString ShareMonthHeader(int start, int end);
QString YearOnYearMonthHeader(int start, int end);
QString MonthOnMonthMonthHeader(int start, int end);
