#pragma once
#include "services/attachment_files.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;

// Renovation registrations (装修登记) of one household with their file attachments
// (装修附件情况); a household has at most one open renovation (完工日期 empty).

struct RenovationRecord {
    qint64 id = 0;
    QString address, ownerName, ownerContact, startDate, firm, manager, managerPhone, registeredOn;
    bool plan = false, rulesHandedOver = false, planApproved = false;  // 设计图, 领取须知, 认可
};

// What the screen loads for a household: its open registration, or the owner's name and
// contact (mobile, else fixed telephone) for a new one.
struct RenovationOpening {
    std::optional<RenovationRecord> open;
    QString ownerName, ownerContact;
};
RenovationOpening LoadRenovationOpening(Db& db, qint64 householdId);

// The registration's boxes.
struct RegistrationInput {
    QString address, ownerName;  // written by the first save
    QString ownerContact, startDate, firm, manager, managerPhone;
    bool plan = false, rulesHandedOver = false, planApproved = false;
};
// The first failed check, in the order of the boxes; empty when the registration may be saved.
QString CheckRegistration(const RegistrationInput& in);

struct StoredAttachment {
    qint64 id = 0;
    QString fileName;
};
QList<StoredAttachment> RenovationAttachments(Db& db, qint64 renovationId);


struct RegistrationSaved {
    qint64 id = 0;
    bool created = false;
    QList<StoredAttachment> stored;  // the new files, in the order given
    QString registeredOn;            // of a new registration
};
// Saves the registration and stores the waiting files, in one transaction. A new registration
// (id 0) marks the household as renovating (业主表.装修日期 today, 装修结束日期 Null); it is
// refused (DuplicateRowError) while the household has another open one. A changed registration
// that is gone or ended meanwhile is refused (ConcurrencyError). A file that cannot be read or
// is past the limit refuses the whole save (DbError naming it).
RegistrationSaved SaveRegistration(Db& db, qint64 householdId, qint64 id, const RegistrationInput& in,
                                   const QStringList& newFiles, const QString& userName, QDate today);

// Deletes a stored attachment.
void DeleteRenovationAttachment(Db& db, qint64 attachmentId);


// Whether the registration has fee rows not yet settled (处理结束 0).
bool HasUnsettledFees(Db& db, qint64 renovationId);
// Ends the open renovation (完工日期 today) and marks the household's renovation as ended, in
// one transaction; ConcurrencyError when it is no longer open.
void EndRenovation(Db& db, qint64 renovationId, qint64 householdId, QDate today);
