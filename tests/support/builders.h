#pragma once
#include "common/db.h"
#include "common/money.h"
#include <QString>
#include <QVariant>
#include <optional>

// Builders of the estate rows most tests need. Each takes a struct whose fields default
// to a plain row, so a test names only what matters to it:
//   qint64 room = MakeRoom(db(), {.building = b, .room = "101", .area = 85.5});
// Null texts (QString()) and unset optionals are stored as NULL, an empty text "" as
// an empty text; each returns the new key.

struct OfficeSpec {
    QString code = QStringLiteral("01");
    QString name = QStringLiteral("东城管理处");
    QString dept = QStringLiteral("D01");
    int commercial = 0;
};
qint64 MakeOffice(Db& db, const OfficeSpec& s = {});

struct BuildingSpec {
    QString office = QStringLiteral("01");
    QString street = QStringLiteral("长江路");  // 地址1
    QString streetWord{};  // 字1 ("路")
    QString number{};  // 地址2
    QString numberWord{};  // 字2 ("号", "幢")
    QString attribute{};  // 楼宇属性
    QString road{}, lane{}, subLane{}, houseNo{};  // 路, 弄, 支弄, 号
};
qint64 MakeBuilding(Db& db, const BuildingSpec& s = {});

struct RoomSpec {
    qint64 building = 0;
    QString room = QStringLiteral("101");
    QString word{};  // 字 ("室")
    QString nature{};  // 房屋性质
    std::optional<double> area = 85.5;
    QString memberNo{};  // S_CYBH
};
qint64 MakeRoom(Db& db, const RoomSpec& s);

struct HouseholdSpec {
    qint64 room = 0;
    QString name = QStringLiteral("张三");
    QString note = QStringLiteral("新进户");  // 说明: 新进户, 迁出 ...
    QString moveIn{};  // 进户日期
    QString chargeFrom{};  // 开始收费日期
    QString renovationFrom{}, renovationTo{};  // 装修日期, 装修结束日期
    std::optional<int> rented{};  // 出租
    QString bought{};  // 购房日期
    QString idCard{};  // 身份证
    QString phone{};  // 固定电话
    QString mobile{};  // 移动电话
};
qint64 MakeHousehold(Db& db, const HouseholdSpec& s);

// A household's charge standard (WYDJ).
struct StandardSpec {
    qint64 household = 0;
    QString item = QStringLiteral("01");  // DH
    QString date = QStringLiteral("2024-01-01");
    Money standard{}, actual{};  // BZ, JE
    int history = 0;
    QString grade{};  // 分等标准
    std::optional<qint64> roomStandard{};  // TZ_ID
};
qint64 MakeStandard(Db& db, const StandardSpec& s);

// A room's charge standard (WYZJ_TZ).
struct RoomStandardSpec {
    qint64 room = 0;
    QString item = QStringLiteral("01");  // TZ_LX
    QString date = QStringLiteral("2024-01-01");
    Money standard{}, actual{};  // TZ_JE, TZ_sszj
    std::optional<Money> standardChange{}, actualChange{};  // TZ_BZJETZS, TZ_ssjetzs
    int history = 0;
    QString kind{};  // TZ_SM
    QString grade{};  // 分等标准
};
qint64 MakeRoomStandard(Db& db, const RoomStandardSpec& s);

// A receivable (WYZJ) in the state a test needs. The state fills the columns that mark it
// (with the dates and receipt below): open; pre-issued (发票号码 and 票据入库单编号);
// collected (ZJ_SKRQ, 收款方式, 收款人, and the receipt when `receiptNo` is set); settled
// (ZJ_JZRQ); refunded (collected, then ZJ_TKRQ). `paidOn` makes any state paid on that
// date; a receipt given is written in any state. ZJ_DX follows the amount (unless
// `capitals` says otherwise); ZJ_HM is `number`, or the zero-filled key when `numbered`.
struct ReceivableSpec {
    enum State { Open, PreIssued, Collected, Settled, Refunded };
    qint64 household = 0;
    QString item = QStringLiteral("01");  // ZJ_LX
    QString month = QStringLiteral("202401");  // ZJ_CNY
    Money amount = Money::Yuan(100);  // ZJ_JE
    QString paidOn{};  // ZJ_SKRQ; set alone it makes the row collected (older form)
    State state = Open;
    QString collectedOn = QStringLiteral("2024-02-10");  // ZJ_SKRQ of Collected and Refunded
    QString settledOn = QStringLiteral("2024-03-01");    // ZJ_JZRQ of Settled
    QString refundedOn = QStringLiteral("2024-03-05");   // ZJ_TKRQ of Refunded
    QString book{}, receiptNo{};  // 票据入库单编号, 发票号码 (PreIssued: default SJ01 / 00000001)
    QString method = QStringLiteral("现金");  // 收款方式 of a collected row
    QString payee = QStringLiteral("张明");   // 收款人 of a collected row
    std::optional<qint64> tenant{}, registration{}, ownedSpace{};  // ZL_ID, DJ_ID, CW_ID
    QString nature{};  // FWXZ_DH
    QString office{};  // GYD (the monthly generation's rows)
    QString mark{};    // ZJ_BZ
    QString lateEntry{};  // ZJ_BDRQ
    std::optional<qint64> notice{};  // HBDJHM
    QString voucher{};  // 凭证号码
    bool numbered = false;  // ZJ_HM
    std::optional<Money> income{};  // 收入
    QString adjustedOn{};  // ZJ_TZRQ
    QString remark{};      // 备注
    QString number{};      // ZJ_HM as given
    QString capitals{};    // ZJ_DX as given (an older row's)
};
qint64 MakeReceivable(Db& db, const ReceivableSpec& s);

// A receipt number (票据) in the state a test needs: free stock, issued (paid, or
// pre-issued), or voided.
struct ReceiptSpec {
    enum State { Free, Issued, PreIssued, Voided };
    QString book = QStringLiteral("SJ01");     // 入库单编号
    QString number = QStringLiteral("00000001");  // 票据编号
    State state = Free;
    QString dept = QStringLiteral("D01");      // 开票部门编号 of an issued receipt
    QString office{};                          // 管理处
    QString issuedOn = QStringLiteral("2024-02-10");   // 开票日期
    QString collectedOn = QStringLiteral("2024-02-10");  // 收款日期 (not of PreIssued)
    QString voidedOn = QStringLiteral("2024-02-11");   // 作废日期 of Voided
    QString method = QStringLiteral("现金");   // 收款方式
    QString payer = QStringLiteral("张三");    // 付款人
    QString payee = QStringLiteral("张明");    // 收款人, 开票人
    std::optional<Money> amount{};             // 金额
    std::optional<qint64> household{};         // ZH_ID
    std::optional<qint64> serial{};            // 流水号
};
qint64 MakeReceipt(Db& db, const ReceiptSpec& s);
// A line of a receipt (票据开票数据).
struct ReceiptLineSpec {
    qint64 receipt = 0;  // 票据id; book and number are read from it
    QString item = QStringLiteral("物业费");  // 项目
    Money amount = Money::Yuan(100);        // 金额
    Money tax{};                            // 税额
    double rate = 0;                        // 税率
    QString itemCode{};                     // 收费项目代号
    QString subject{};                      // 科目代号
    bool typed = false;                     // 非日常
};
qint64 MakeReceiptLine(Db& db, const ReceiptLineSpec& s);
