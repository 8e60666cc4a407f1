#pragma once
#include <QString>

// What the tenant desk's panel shows and allows after a node of its building tree is chosen:
// one value per kind of node and state of the household, set on the widgets in one place.

enum class DeskNode {
    None,        // screen opened, office chosen
    Building,
    VacantRoom,  // a room without a current household
    Room,        // a room with its current household
    Tenancy,     // a household chosen from the room's tenancy list, current or ended
};

// What is known of the shown household.
struct DeskHousehold {
    bool movedIn = false;   // 进户日期 set
    bool accepted = false;  // 入住验收日期 set
    bool movedOut = false;  // 退户日期 set
};

struct DeskPanelState {
    bool panelShown = false;
    QString status;              // "已入住", "已退租"; empty: the status label is hidden
    bool confirm = false;        // Command3 "确定(&T)"
    bool equipment = false;      // Command10 "套内设施设备家俱管理"
    bool checkOut = false;       // Command2
    QString checkOutCaption = QStringLiteral("退租处理");  // or "退租信息"
    bool tenancies = false;      // Command15 "租赁变动情况"
    bool standardKit = false;    // Command1 "引用标准配置" (set again when the equipment panel opens)
    bool signature = false;      // Check2 enabled
    bool nameLocked = false;     // Text2(0)
    bool acceptanceLocked = false;  // Text2(10) .. Text2(17)
    bool acceptanceMark = false; // the list is in its accepted state
    bool clearTicks = false;     // Check1 and Check2 start clear (a new tenant)
    bool operator==(const DeskPanelState&) const = default;
};

DeskPanelState DeskStateFor(DeskNode node, const DeskHousehold& household = {});

inline const QString kCheckOutCaption = QStringLiteral("退租处理");
inline const QString kCheckOutViewCaption = QStringLiteral("退租信息");
