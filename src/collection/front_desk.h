#pragma once
#include "collection/merged_notice_collection.h"
#include "common/money.h"
#include "receipts/receipts.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// What the cashier screen reads from the database: charge items with the office's
// tax settings, the payer trees, open receivables, receipt types, books and numbers,
// payment methods, quota books and the payment history.

// One current charge item with the office's tax settings.
struct ChargeItemTax {
    QString DH, XM, 对应科目, 收费类别;
    Decimal 税率;  // percent (13 means 13 %); 0 without a settings row
    QString 应税科目, SKDH, SKXM;
    // The rate as a fraction (0.13), exact.
    Decimal fraction() const { return Decimal{税率.digits, 税率.scale + 2}; }
};
// 收费项目设置刷新: the current items (终止日期 empty) left-joined with the office's
// rows of 税控盘收费项目设置, ordered by category, then code. Empty without an office.
QList<ChargeItemTax> LoadChargeItemTaxes(Db& db, const QString& officeCode);
// 查找当前税率: the record of an item code, or nullptr.
const ChargeItemTax* FindChargeItem(const QList<ChargeItemTax>& items, const QString& code);
// The item as the receipt lines and the quota sale take it (rate in percent).
ItemTaxSetting TaxSettingOf(const ChargeItemTax& item);

// ---- Payer trees ---------------------------------------------------------------
struct CashierBuilding {
    qint64 L_ID = 0;
    QString text;  // AddressText
};
// The office's buildings in natural order of their address parts.
QList<CashierBuilding> OfficeBuildings(Db& db, const QString& officeCode);

struct CashierRoomHousehold {
    qint64 S_ID = 0, ZH_ID = 0;
    QString text;  // 室 + 字 + " " + 姓名
    QString key() const { return QStringLiteral("@%1 %2").arg(S_ID).arg(ZH_ID); }
};
// The rooms of every building of an office with their current households, or with the
// earlier ones (说明 set and not '新进户') when `movedOut`: by building (L_ID), each in
// natural order of 室.
QHash<qint64, QList<CashierRoomHousehold>> OfficeHouseholds(Db& db, const QString& officeCode, bool movedOut);

// The office's buildings with a room whose number (室 and 字) begins with `room`, among the
// rooms with current (or, `movedOut`, earlier) households.
QList<qint64> BuildingsWithRoom(Db& db, const QString& officeCode, const QString& room, bool movedOut);

struct HouseholdPayer {
    qint64 ZH_ID = 0, S_ID = 0, L_ID = 0;
    QString address, name, natureCode, nature, phone, mobile, area;
};
// The household with its room, building and house nature; nullopt when one is missing.
std::optional<HouseholdPayer> LoadHouseholdPayer(Db& db, qint64 zhId);

enum class ParkingKind { Rented, Owned };  // 登记 (车位申请登记表) or 产权 (车位产权)
QString ParkingKindWord(ParkingKind k);      // "登记" / "产权"

struct CashierParkingSpace {
    ParkingKind kind = ParkingKind::Rented;
    qint64 id = 0;  // 登记ID or 车位产权.ID
    QString text;   // "车位：" + 车位编号 (or "车位名：" + 车位名称) + " 车牌：" + plate + " " + person
    QString spaceText;  // 车位编号, or 车位名称 when listed by name
    QString key() const { return (kind == ParkingKind::Rented ? QStringLiteral("D") : QStringLiteral("Q")) + QString::number(id); }
};
struct CashierGarage {
    QString code, name;
    QList<CashierParkingSpace> rented, owned;
};
// The office's garages with their open rented registrations and owned spaces of
// people who are no household of the estate. `byName`: only spaces with a name,
// ordered by name length, then name; else ordered by space number.
QList<CashierGarage> OfficeGarages(Db& db, const QString& officeCode, bool byName);

struct CashierParkingPayer {
    ParkingKind kind = ParkingKind::Rented;
    qint64 id = 0;
    QString owner, space, plate, phone;
    QString link() const { return (kind == ParkingKind::Rented ? QStringLiteral("DJ_ID=") : QStringLiteral("CW_ID=")) + QString::number(id); }
};
// The car owner of a registration or an owned space; nullopt when the row is gone.
std::optional<CashierParkingPayer> LoadParkingPayer(Db& db, ParkingKind kind, qint64 id);

// ---- Open receivables ---------------------------------------------------------
// Who owes a receivable: the keys of its own WYZJ row.
struct PayerKeys {
    qint64 ZH_ID = 0, ZL_ID = 0, DJ_ID = 0, CW_ID = 0;
    friend bool operator==(const PayerKeys&, const PayerKeys&) = default;
};

struct FrontDeskReceivable {
    qint64 ZJ_ID = 0;
    QString itemCode, itemName, month, subject, remark;
    Money amount;
    PayerKeys payer;
    bool coloured = false;  // banded (households) or due (parking)
};
enum class ReceivableOrder { ByItem, ByMonth };

// The open receivables of households (their own, not their sub-tenants'): no
// collection date, receipt number or settlement date, and in no bank withholding batch
// (the bank collects those). One household lists its
// parking remark with the registration key; several (a merged list) show each
// household's address and name. Rows are banded by item group or every second row.
QList<FrontDeskReceivable> HouseholdReceivables(Db& db, const QList<qint64>& households, ReceivableOrder order,
                                           bool merged);
// Those of the households' own open receivables (as listed above, and those left out for an
// item code that no registered code matches) that hold a value the upgrade left unread
// (ledger/left_values.h), named in words; empty when none.
QString LeftHouseholdReceivablesText(Db& db, const QList<qint64>& households);
// The open receivables (also no adjustment date; none in a bank withholding batch) of rented registrations or owned
// spaces; rows of the current month or earlier are marked due (`coloured`).
QList<FrontDeskReceivable> ParkingReceivables(Db& db, const QList<qint64>& ids, ParkingKind kind, ReceivableOrder order,
                                         const QString& currentMonth);

// ---- Receipts -------------------------------------------------------------------
struct ReceiptTypeEntry {
    QString text;   // code + " " + name, or "不记录票据信息"
    ReceiptKind kind = ReceiptKind::NoRecord;
    int lines = 0;  // 行数; 0 sets no limit
    QString code() const { return text.section(u' ', 0, 0); }
    QString name() const { return text.section(u' ', 1, 1); }
};
inline const QString kNoReceiptRecord = QStringLiteral("不记录票据信息");
// Ordinary receipt types, layouts with managed books, the department's layouts and,
// last, "不记录票据信息".
QList<ReceiptTypeEntry> LoadReceiptTypes(Db& db, const QString& deptCode);
// The entry that the workstation's "ZPDYPJLX.INI" names: its index, -1 when none
// matches; the first entry when the file is missing.
int DefaultReceiptType(const QList<ReceiptTypeEntry>& types);

// UsableBooks: the books of a type issued to the department, or to a department
// sharing its books with it, neither written off nor returned: own books first.
QStringList UsableBooks(Db& db, const QString& deptCode, const QString& typeCode);
// The free numbers of a book are the receipts area's FreeNumbers.
using FreeReceiptNumber = FreeNumber;
struct LocatedReceipt {
    QString book, number;
};
// The first receipt row with the number typed into the box "定位票据", brought to the form of
// a receipt's number first (full width as half width, blanks at the ends and invisible
// characters removed); nullopt when none. `refusal` (when not null) takes the words that name
// the box when the text cannot be a receipt's number (blanks inside it).
std::optional<LocatedReceipt> LocateReceiptNumber(Db& db, const QString& typed, QString* refusal = nullptr);

// 规格型号处理: a summary made to fit 40 display places (a character of code 127 or
// more takes two); month lists become runs ("202401-03,202405").
QString 规格型号处理(const QString& summary);
int DisplayWidth(const QString& text);

// ---- Payment methods, staff, look-ups ------------------------------------------
// The methods are LoadPaymentMethods (common); the cashier's advance choice is the
// last whose name contains "现金", -1 when none does.
int DefaultPaymentMethod(const QList<PaymentMethod>& methods);
// The staff names of the department's posts, in post order (a person with two posts twice).
QStringList DepartmentStaff(Db& db, const QString& deptCode);
// 获取收费项目名称, 获取科目名称: the name, or "" when there is none.
QString ChargeItemName(Db& db, const QString& code);
QString SubjectName(Db& db, const QString& code);

// ---- Quota receipts --------------------------------------------------------------
struct QuotaBook {
    QString book, typeName;
    Money faceValue;  // 票据类型.面值
    QString text() const { return book + u' ' + typeName; }
};
// 定额票据: the quota books of the department, then those of departments sharing theirs.
QList<QuotaBook> QuotaBooks(Db& db, const QString& deptCode);
// The unissued, not voided numbers of a quota book.
QList<FreeReceiptNumber> QuotaNumbers(Db& db, const QString& book);

// The count typed for a quota sale: a whole number above zero and no more than the book's
// free numbers. `message` says what is wrong (`notWhole`: the text is no whole number).
struct QuotaCount {
    int count = 0;
    QString message;
    bool notWhole = false;
};
QuotaCount CheckQuotaCount(const QString& typed, int freeNumbers);

// Who pays a quota sale: with the link ticked, the household (code and name) or, outside the
// household mode, the car owner and space; otherwise the payer typed.
struct QuotaPayerInput {
    bool linked = false, households = true;
    QString householdCode, householdName, carOwner, carSpace, typed;
};
struct QuotaPayer {
    QString payer;
    QString refusal;         // the link names no payer
    bool askEmpty = false;   // nothing typed: the clerk confirms a sale without payer
};
QuotaPayer QuotaSalePayer(const QuotaPayerInput& in);

// ---- Payment history ------------------------------------------------------------
struct FrontDeskHistoryRow {
    bool paid = false;
    QString item, month, paidOn, method, cashier, receiptNumber, book, remark;
    Money amount;
};
// Every receivable of the payer without settlement or adjustment date, paid or not.
// A household sees its own, its sub-tenants' and its parking receivables.
QList<FrontDeskHistoryRow> HouseholdHistory(Db& db, qint64 zhId, bool byMonth);
QList<FrontDeskHistoryRow> ParkingHistory(Db& db, ParkingKind kind, qint64 id, bool byMonth);

struct FrontDeskOtherCharge {
    QString item, summary, quantity, paidOn, method, cashier, number, book, exchange;
    Money unitPrice, amount;
};
// Collected, not refunded, not voided other-item receipt lines of the department
// whose receipt carries the payer's key.
QList<FrontDeskOtherCharge> OtherCharges(Db& db, const QString& deptCode, const PayerKeys& payer, bool byMonth);

// The amount as grids show it ("35.50").
inline QString AmountText(Money m) { return m.toString(2); }
