#pragma once
#include "common/values.h"
#include "common/money.h"
#include "standards/graded_standards.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class Db;
struct SerialSpec;

// Input or a state the sign-off functions refuse; `message` is shown as it stands.
class SignOffRefusal : public std::runtime_error {
public:
    explicit SignOffRefusal(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }
private:
    QString message_;
};

inline const QString kSignOffKind = QStringLiteral("收费标准调整");          // 签报类型
inline const QString kSignOffFlowCategory = QStringLiteral("收费标准调整签报");  // 签报流程.签报类别

// How the new amounts of a document were obtained.
enum class SignOffBasis { UnitPrice, Graded, Typed };
QString SignOffBasisText(SignOffBasis b);     // the stored 计算方式
SignOffBasis SignOffBasisFromText(const QString& text);

// The precision label: "金额：角 四舍五入", "金额：角 去分", ...
QString SignOffPrecisionLabel(AmountPrecision p, bool round);

// The new amount of a room: floor area x unit price at the precision, rounded at its
// digit or cut there (after rounding at the next digit). An empty area gives "0".
QString SignOffNewAmount(std::optional<double> area, Money unitPrice, AmountPrecision p, bool round);
// new - old, "0.00"; empty when either text is no amount as a whole.
QString SignOffDifference(const QString& newText, const QString& oldText);
// A typed new amount: a well-formed number, not below zero.
bool IsSignOffAmountText(const QString& text);

// The status of a document, derived from its dates.
struct SignOffDates {
    QString voided, submitted, approved, applied;  // 作废日期, 提交日期, 审批日期, 数据修改日期
    bool agreed = false;                            // 同意修改 = 1
};
QString SignOffStatusOf(const SignOffDates& d);
inline const QString kStatusVoided = QStringLiteral("已作废");
inline const QString kStatusDraft = QStringLiteral("未提交");
inline const QString kStatusInApproval = QStringLiteral("审批中");
inline const QString kStatusApproved = QStringLiteral("审批通过，未处理");
inline const QString kStatusApplied = QStringLiteral("审批通过，已处理");
inline const QString kStatusRejected = QStringLiteral("审批未通过");

// SignOffNumber: four-digit year, "-", department code, "-", the serial with at least six digits.
QString SignOffNumberText(int year, const QString& deptCode, qint64 serial);
// The next number: the highest 流水号 of the year's and department's series plus one,
// moved on past a number any document holds. The save stores the serial in 流水号.
SerialSpec SignOffNumbering(int year, const QString& deptCode);

// One household line of a document, as the lines grid shows it.
struct SignOffLine {
    QString address;
    QString oldText, newText, diffText, unitPriceText, gradeCode;
    qint64 roomId = 0;
    qint64 lineId = 0;  // saved row; 0 for a line not saved yet
    int kind = 1;       // 1 computed, 0 typed
};

// The chosen rooms with their current standard of the item, one per room, in natural
// order of address and room; names in brackets after two blanks.
struct SignOffRoom {
    qint64 roomId = 0;
    QString address;
    std::optional<double> area;
    QString oldText;  // TZ_JE "0.00", or "0"
};
QList<SignOffRoom> LoadSignOffRooms(Db& db, const QList<qint64>& roomIds, const QString& itemCode);

// The saved lines of a document (显示清单).
QList<SignOffLine> LoadSignOffLines(Db& db, const QString& number);

// One document's header.
struct SignOffDocument {
    qint64 id = 0;            // 0 while not saved
    QString number;
    QString office, itemCode;
    QString subject, reason;
    QDate effectiveDate;
    QString precisionLabel;
    SignOffBasis basis = SignOffBasis::UnitPrice;
    QString draftDate;
    QString status;
};
std::optional<SignOffDocument> LoadSignOffDocument(Db& db, qint64 id);

// Saves a document and its lines in one transaction: a new one is numbered (taking the
// next number again when another workstation took it) and inserted; a saved one is
// updated while it is still unsubmitted. Fills the number, the ID and the line IDs.
// `numbering` replaces the number rule (tests).
void SaveSignOff(Db& db, SignOffDocument& doc, QList<SignOffLine>& lines, const SerialSpec* numbering = nullptr);

// The first step of the approval flow in force today for a department category.
struct ApprovalStepPost { QString dept, post; };
std::optional<ApprovalStepPost> FirstApprovalStep(Db& db, const QString& deptCategory, const QDate& day);

// Submits a saved, unsubmitted document; returns the status it then has.
QString SubmitSignOff(Db& db, const SignOffDocument& doc);
// Applies an approved document: per line a new current room standard and one for the
// room's current household, the replaced ones made history, the document stamped; all
// in one transaction that fails when the document is no longer approved and unapplied.
void ApplySignOff(Db& db, const SignOffDocument& doc, const QDate& effectiveDate);
// Voids an unsubmitted or approved, unapplied document.
void VoidSignOff(Db& db, const SignOffDocument& doc);
// Deletes saved lines of a document that is still unsubmitted.
void DeleteSignOffLines(Db& db, const QString& number, const QList<qint64>& lineIds);

// The register.
enum class SignOffFilter { Default, Draft, InApproval, Unapplied, DateRange };
struct SignOffRegisterRow {
    qint64 id = 0;
    QString number, draftDate, subject, reason, itemText, basisText, status;
};
QList<SignOffRegisterRow> ListSignOffs(Db& db, const QString& office, SignOffFilter filter, const QDate& from = {},
                                       const QDate& to = {});

// The approval steps of a document (显示审批情况).
struct ApprovalStepRow {
    QString order, approver, date, opinion, verdict;
};
QList<ApprovalStepRow> LoadApprovalSteps(Db& db, const QString& number);
