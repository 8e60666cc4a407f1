#pragma once
#include <QList>
#include <QString>
#include <optional>

class Db;

// Household meter links (单元表具设置): one household pays for what one meter
// measures, with the charge item, surcharge, price rule and initial readings.

// MeterChargeFlow: the price rule of a link (处理流程); -1 none chosen, priced like 0.
inline const QStringList kMeterChargeFlowTexts = {QStringLiteral("实耗数*固定单价"),
                                                  QStringLiteral("实耗数*每月测算单价+契约电费分摊数"),
                                                  QStringLiteral("实耗数*每月测算单价")};

// A meter of the link screen's tree, with the household of its open link.
struct LinkTreeMeter {
    QString number, name;
    bool hasName = false;
    int level = 1;
    QString master;
    bool inUse = false;
    qint64 householdId = 0;   // 0: free
    QString householdText;    // address, room + "室", name, "(迁出)"
};
// The meters of an office and type by level, then number, each with its open link.
QList<LinkTreeMeter> LoadLinkTree(Db& db, const QString& office, const QString& type);

// One link as the link screen shows it. Numbers are plain texts; empty for Null.
struct MeterLinkRecord {
    qint64 linkId = 0;          // 设置ID
    QString attributeName;      // 属性 of the link's attribute
    bool household = false;     // its 业户表
    QString attributeCode;      // 表具属性编号, "0000" when Null
    QString initial, valleyInitial;  // 0 when Null
    QString firstMonth;         // 起始年月
    QString fixedPrice;         // "#0.0000"; empty for Null
    QString subsidyAmount;      // "#0.0000"; empty for Null
    bool subsidy = false;       // 固定补贴 not 0
    bool surcharge = false;     // 收附加费
    QString surchargeRate;
    QString multiplier;         // "1" for Null
    QString endDate;            // yyyy-MM-dd
    QString note;
    QString itemCode;           // 项目ID
    int flow = -1;              // 处理流程
    QString surchargeItemCode;  // 附加费项目ID
};
// The link of a household, type and meter (the first row); nullopt when there is
// none or its attribute code names no attribute.
std::optional<MeterLinkRecord> LoadLink(Db& db, qint64 householdId, const QString& type, const QString& meter);

// A free meter's attribute and initial readings; nullopt for a stopped meter (one
// with a 停用日期) or one that is gone.
struct FreeMeterInfo {
    QString attributeName;
    std::optional<bool> household;  // nullopt: the meter names no attribute row
    QString attributeCode;          // "0000" when none
    QString initial, valleyInitial;
};
std::optional<FreeMeterInfo> LoadFreeMeter(Db& db, const QString& type, const QString& meter);

// The household picker: an office's buildings, each with its rooms and their
// current households.
struct PickerRoom {
    qint64 roomId = 0;
    QString text;              // 室 + 字 + 姓名
    qint64 householdId = 0;    // 0: no current household
};
struct PickerBuilding {
    qint64 buildingId = 0;
    QString text;              // AddressText
    QList<PickerRoom> rooms;   // natural order of 室
};
QList<PickerBuilding> LoadLinkPicker(Db& db, const QString& office);

// What "保存关联" writes. Numbers as typed ("" counts 0).
struct MeterLinkSave {
    qint64 householdId = 0;
    QString meter, type, attributeCode;
    QString itemCode, surchargeItemCode;  // surcharge item: empty for none
    QString firstMonth;
    QString initial, valleyInitial, multiplier, fixedPrice, subsidyAmount, surchargeRate;
    bool subsidy = false, surcharge = false;
    int flow = -1;
    QString endDate;  // yyyy-MM-dd or empty
    QString note;
};
// The refusal of the first number box of the link whose text is not a number, naming the
// box ("倍率“1,5”不是数字，请改正！"); empty when every box holds a number or nothing.
QString LinkNumberProblem(const MeterLinkSave& link);
// Saves the link of a household and meter: the pair's row is updated (open or ended),
// or a row is added. A new link needs a meter in service whose attribute is a
// household meter, no other open link on the meter, and numbers in its number boxes
// (LinkNumberProblem). Returns the message when
// refused (nothing written then).
QString SaveLink(Db& db, const MeterLinkSave& link);
// Ends every row of the household and meter on `day`.
void TerminateLink(Db& db, qint64 householdId, const QString& meter, const QString& day);
// Deletes every row of the household and meter; their readings stay.
void DeleteLink(Db& db, qint64 householdId, const QString& meter);
