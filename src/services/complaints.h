#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// Complaints (投诉信息): registered, corrected and voided at the service desk.

inline const QString kComplaintNotAccepted = QStringLiteral("尚未受理");

// What the complaint entry holds.
struct ComplaintInput {
    QString complainant;       // 投诉人
    qint64 householdId = 0;    // ZH_ID of the household node it was entered for (0: none)
    qint64 roomId = 0;         // S_ID of that node's room (0: none)
    QString address, phone, content;
    QString time;              // the box's text
    QString categoryEntry, channelEntry;  // the texts of the two pick lists ("编号 名称")
    QString receptionist;      // 接待人
    QString officeCode;        // 管理处代号 (empty: left as it is, Null on a new complaint)
};

// The first failed check of a new complaint ("请输入投诉人", "请输入投诉内容",
// "请选择投诉类别！", "请选择投诉方式！", or a time that is no date and time); empty when fine.
QString CheckNewComplaint(const ComplaintInput& in, bool categoryChosen, bool channelChosen);
// The checks of a correction: complainant, content and time.
QString CheckComplaintUpdate(const ComplaintInput& in);

// One row of the complaint list.
struct ComplaintRow {
    qint64 id = 0;
    QString number, category, channel, time, complainant, address, phone, content, receptionist, state, result,
        handledTime, officeCode;
    qint64 roomId = 0, householdId = 0;  // S_ID and ZH_ID (0: none)
    bool handled() const { return !handledTime.isEmpty(); }
    // The 16 cells of the list (position 0 the caller's row number).
    QStringList cells(int rowNumber) const;
};

// Stores a new complaint in one transaction under the next number (the highest 流水号 of the
// whole table plus one, past numbers in use; drawn again when another workstation took it).
ComplaintRow SaveComplaint(Db& db, const ComplaintInput& in, const QString& deptCode, const QString& deptName);
// Writes the entry back into the live complaint of that number; ConcurrencyError saying why
// when there is none.
ComplaintRow UpdateComplaint(Db& db, const QString& number, const ComplaintInput& in, const QString& deptCode,
                             const QString& deptName);
inline const QString kHandledComplaintText = QStringLiteral("已经处理完成的投诉不能作废！");
// Voids the live, unhandled complaint; ConcurrencyError saying why when it is not.
void VoidComplaint(Db& db, qint64 id, const QDateTime& now);

struct ComplaintListQuery {
    enum class Option { Default, DateRange, Complainant, None };
    Option option = Option::Default;
    QDate from, to;
    QString complainant;
};
QString CheckComplaintListQuery(const ComplaintListQuery& q);  // "请输入投诉人" or empty
// The department's live complaints by number; the complainant filter finds the text anywhere
// in the name, regardless of case, % and _ taken as they are.
QList<ComplaintRow> ListComplaints(Db& db, const ComplaintListQuery& q, const QString& deptCode, QDate today);
