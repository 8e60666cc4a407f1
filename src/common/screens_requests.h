#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The typed requests of the screens that one area opens in another, one struct per
// called screen. The caller puts it into ScreenRequest::request; the screen reads it
// with RequestAs<T>(). A key left 0 means "none".

// frm门牌号数据输入: the office and the building to show. Role 修改门牌号 names the
// room whose door number changes; role 新增房产 may hand the caller's list of
// buildings (door number text, L_ID) instead of the office's.
struct BuildingEntryRequest {
    QString office{};
    qint64 buildingId = 0;
    qint64 roomId = 0;
    std::optional<QList<std::pair<QString, qint64>>> buildings{};
};

// frm室数据输入New: the office, the building and the room to select.
struct RoomEntryRequest {
    QString office{};
    qint64 buildingId = 0;
    qint64 roomId = 0;
    std::optional<QString> address{};   // the caller's address of the building
    std::optional<bool> editAllowed{};  // unset: from the office's edit lock
};

// frm业主及使用人信息管理 opened on a room.
struct HouseholdRegisterRequest {
    QString office{};
    qint64 roomId = 0;
};

// frm业户信息: the household (0: a new one) of the room; `viewOnly` hides 确定 and the
// members' buttons.
struct HouseholdInfoRequest {
    qint64 householdId = 0;
    qint64 roomId = 0;
    bool viewOnly = false;
};

// frm租赁信息: the household and its room's address.
struct LeaseRequest {
    qint64 householdId = 0;
    QString address{};
};

// frm业户缴费信息.
struct PaymentHistoryRequest {
    qint64 householdId = 0;
};

// Frm新进户验收情况: the household, its room and the caption naming them.
struct AcceptanceRequest {
    qint64 householdId = 0;
    qint64 roomId = 0;
    QString caption{};
};

// The renovation screen of a room.
struct RenovationRequest {
    QString address{};
    qint64 householdId = 0;
    qint64 roomId = 0;
    qint64 cellHouseholdId = 0;  // the household the caller's map cell shows
};

// frm装修违章处理: the violations of a renovation registration, or of the household while
// the registration is not saved yet (registrationId 0).
struct RenovationViolationRequest {
    qint64 registrationId = 0;
    qint64 householdId = 0;
};

// frm退款凭证打印: the refund voucher's texts as the renovation screen's refund panel shows them.
struct RefundVoucherPrintRequest {
    QString payee{}, date{}, summary{}, amount{}, amountInCapitals{}, number{};  // number: "No." and the voucher number
};

// The change history of a room.
struct ChangeHistoryRequest {
    qint64 roomId = 0;
    QString caption{};
};

// The move-in charges of a household.
struct MoveInChargesRequest {
    QString office{};
    qint64 householdId = 0;
    QString area{};  // the building area as the register shows it
};

// frm业户收费标准设置: the household, its room and the date charging starts.
struct HouseholdStandardsSheetRequest {
    qint64 householdId = 0;
    qint64 roomId = 0;
    QString chargeFrom{};
};

// Frm收费标准更改: the room and its household.
struct StandardChangeRequest {
    qint64 roomId = 0;
    qint64 householdId = 0;
};

// frm应收金额调整 opened by the cashier on one of its open receivables. The dialog
// fills `outcome` (owned by the caller) when it has saved a split.
struct SplitOutcome {
    bool saved = false;
    QList<qint64> partIds{};
};
struct SplitScreenRequest {
    qint64 zjId = 0;
    QString itemName{}, month{}, amountText{}, subject{}, itemCode{};
    qint64 householdId = 0, tenantId = 0, registrationId = 0, ownedSpaceId = 0;
    QString officeCode{};
    SplitOutcome* outcome = nullptr;
};

// frm付款请求书打印 opened on the receivable screen's choice: the office, its households,
// the charge items (codes) and the months; a range of months builds one notice per household.
struct PaymentNoticeRequest {
    QString office{};
    QList<qint64> households{};
    QStringList itemCodes{};
    QString firstMonth{}, lastMonth{};
};
