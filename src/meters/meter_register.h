#pragma once
#include <QList>
#include <QString>
#include <optional>

class Db;

// The meters of the estates (电表设置): within one office and type a tree of master
// meters and sub-meters. 类型 is a meter's level: 1 without a master, the master's
// level + 1 below it; 对应总表 names the master.

// One meter as the register reads it. Texts are empty for Null; dates "yyyy-MM-dd".
struct MeterRecord {
    QString number;        // 电表编号
    QString office;        // 管理处
    QString type;          // 种类
    QString name;          // 器具名称
    bool hasName = false;  // 器具名称 not Null
    QString model;         // 规格
    QString attribute;     // 属性: the attribute's code
    QString installed;     // 安装日期
    QString initial;       // 初始数, as stored
    QString valleyInitial; // 谷时初始数
    bool timeOfUse = false;    // 分时电表
    int priceMethod = -1;      // 单价测算: 0, 1, 2; -1 none
    QString started;       // 启用日期
    bool inUse = false;    // 状态
    QString stopped;       // 停用日期
    QString stopReason;    // 停用原因
    QString subsidy;       // 固定补贴数, "0.00"; empty for Null
    bool byConsumption = false;  // 按耗量
    QString multiplier;    // 倍率; "1" for Null
    int level = 1;         // 类型
    QString master;        // 对应总表
};

// The meters of an office and type, by level, then number (masters before their
// sub-meters; the sub-meters of one master in text order of their numbers).
QList<MeterRecord> LoadMeterTree(Db& db, const QString& office, const QString& type);
std::optional<MeterRecord> LoadMeter(Db& db, const QString& number);
// Whether any meter, of any office or type, has that number.
bool MeterNumberTaken(Db& db, const QString& number);
// "[" + number + "] 编号已经存在，请输入新的编号。"
QString MeterNumberTakenText(const QString& number);

// What the panel saves. Dates "yyyy-MM-dd" or empty; numbers as typed.
struct MeterSave {
    QString number;        // trailing blanks are dropped
    QString name, model;   // empty: Null
    QString attribute;     // the attribute's code
    QString installed;
    QString initial, valleyInitial;  // empty: 0
    bool timeOfUse = false;
    int priceMethod = -1;
    QString started;
    bool inUse = true;
    QString stopped, stopReason;
    QString subsidy;       // empty: Null
    bool byConsumption = false;
    QString multiplier;    // 0 or empty: 1
    // A number box (initial, valleyInitial, subsidy, multiplier) holding a text that is not a
    // number refuses the save in words naming the box.
    QString master;        // empty: none (level 1)
};

// Adds a meter to an office and type under its master; the message when it can't be
// added (number taken, master missing) and then nothing is written.
QString AddMeter(Db& db, const QString& office, const QString& type, const MeterSave& m);
// Saves a meter's panel. With `move` the meter goes under `m.master` (none: level 1)
// and every meter below it moves by the same number of levels, in one transaction;
// a master that is the meter itself or one of its sub-meters is refused. Without
// `move` the meter keeps its master and level. The message when refused.
QString UpdateMeter(Db& db, const MeterSave& m, bool move);
// Deletes a meter that is the master of no other; the message when refused.
QString DeleteMeter(Db& db, const QString& number);

// Whether `candidate` is `number` itself or lies below it in its tree.
bool IsSelfOrBelow(Db& db, const QString& number, const QString& candidate);
inline const QString kMeterMoveBelowItselfText =
    QStringLiteral("不能将表具调整到其自身或其下级表具之下，请重新选择上级表具！");
