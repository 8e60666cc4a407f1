#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Db;

// Violations found while a household renovates (装修违章记录), the pick list of their kinds
// (编辑列表信息 under "装修违章性质") and the pictures and documents attached to them
// (装修违章记录附件). A violation is open while 处理结束日期 is Null; once closed it is kept as
// it is: no save, closing or attachment change reaches it.

inline const QString kViolationKindsList = QStringLiteral("装修违章性质");
inline const QString kViolationClosedState = QStringLiteral("处理结束");

// A row of the violation list; dates as "YYYY-MM-DD".
struct ViolationRow {
    qint64 id = 0;
    QString foundOn, kind, what, onSite, state;  // 发现日期, 违章性质, 违章情况, 现场处置, 处理情况
};
// The violations of a registration (registrationId > 0), else every violation of the household;
// newest first.
QList<ViolationRow> LoadViolations(Db& db, qint64 registrationId, qint64 householdId);

struct ViolationRecord {
    qint64 id = 0;
    QDate foundOn;
    QString reporter, kind, what, legalBasis, onSite, opinion, handler, state;
    bool closed = false;
    QDate closedOn, submittedOn;  // 处理结束日期, 提交日期
};
std::optional<ViolationRecord> LoadViolation(Db& db, qint64 id);

// The state line under the details: its text and colour.
struct ViolationStateLine {
    QString text;
    QColor colour;
};
ViolationStateLine StateLineOf(const ViolationRecord& v, QDate today);

// The detail fields; 法规依据, 处理意见 and 处理人 are stored as Null when empty.
struct ViolationInput {
    QDate foundOn;
    QString reporter, kind, what, legalBasis, onSite, opinion, handler;
};
// Who writes, and when ("YYYY-MM-DD HH:MM:SS"): the row's CZYDH and updatedate.
struct ViolationStamp {
    QString userCode, now;
};
// A new violation of a saved registration and its household; refused (DbError 0) without one.
qint64 InsertViolation(Db& db, qint64 registrationId, qint64 householdId, const ViolationInput& in, const ViolationStamp& stamp);
// Saves the details of an open violation; ConcurrencyError when it is closed or gone.
void UpdateViolation(Db& db, qint64 id, const ViolationInput& in, const ViolationStamp& stamp);

// The first failed check of a closing: an opinion (处理意见), a handler; empty when it may be closed.
QString CheckViolationClosing(const ViolationInput& in);
// Closes an open violation on `closedOn` (处理情况 "处理结束") with the details shown, which are
// stored with it: a closed violation cannot be saved any more. Refused (DbError 0) when the
// checks fail or the day is before the day it was found, ConcurrencyError when it is closed or
// gone meanwhile.
void CloseViolation(Db& db, qint64 id, const ViolationInput& in, QDate closedOn, const ViolationStamp& stamp);

// The violation screen's state: the list, the violation shown and whether a new one is being
// entered. The violation shown is the one a save, a closing and an attachment reach, whatever
// the list reloads.
class ViolationRegister {
public:
    ViolationRegister(qint64 registrationId, qint64 householdId) : registrationId_(registrationId), householdId_(householdId) {}

    // Reads the list; the violation shown stays shown (read again; dropped when it is gone).
    // An empty list of a saved registration begins the entry of a new violation.
    void reload(Db& db);
    const QList<ViolationRow>& rows() const { return rows_; }
    // The index of a violation in the list; -1 when it is not listed.
    int rowOf(qint64 id) const;

    // Shows a violation and ends a new entry; false when it is gone (the list is read again).
    bool show(Db& db, qint64 id);
    const std::optional<ViolationRecord>& shown() const { return shown_; }
    bool entering() const { return entering_; }
    // A violation belongs to a saved registration: without one the household's are only listed.
    bool mayRecord() const { return registrationId_ > 0; }
    void beginNew() { entering_ = mayRecord(); }
    // Whether the violation shown may be saved, closed and given attachments.
    bool shownOpen() const { return !entering_ && shown_ && !shown_->closed; }

    // Stores a new violation while entering, else the details of the one shown; then reads the
    // list and shows the stored violation. Returns its ID.
    qint64 save(Db& db, const ViolationInput& in, const ViolationStamp& stamp);
    // Closes the violation shown with its details and shows it again.
    void close(Db& db, const ViolationInput& in, QDate closedOn, const ViolationStamp& stamp);

private:
    qint64 registrationId_, householdId_;
    QList<ViolationRow> rows_;
    std::optional<ViolationRecord> shown_;
    bool entering_ = false;
};

inline const QString kViolationNeedsRegistrationText =
    QStringLiteral("装修登记尚未保存，不能登记违章：请先在装修登记中点击“登记”保存，再处理违章。");

// The kinds of the pick list, in the order they were added.
struct ViolationKind {
    qint64 id = 0;
    QString text;
};
QList<ViolationKind> LoadViolationKinds(Db& db);
inline const QString kEmptyKindText = QStringLiteral("请输入违章性质");
// Adds a kind as typed; a blank one is refused (DbError 0, kEmptyKindText). Returns its ID.
qint64 AddViolationKind(Db& db, const QString& text);
// Renames a kind (recorded violations keep their text); ConcurrencyError when it is gone.
void RenameViolationKind(Db& db, qint64 id, const QString& text);
void DeleteViolationKind(Db& db, qint64 id);

// An attachment: a picture (类别 "图片") or a document (any other 类别).
struct ViolationAttachment {
    qint64 id = 0;
    QString name;
    bool picture = false;
};
inline const QString kPictureCategory = QStringLiteral("图片");
inline const QString kDocumentCategory = QStringLiteral("文件");
// The pictures, then the documents, each in the order they were added.
QList<ViolationAttachment> LoadViolationAttachments(Db& db, qint64 violationId);
// Stores a chosen file for an open violation, in one transaction. Refused (DbError 0, naming
// the file) when it cannot be read, is past the limit, bears the name of one already attached
// or, for a picture, is no picture that can be shown; ConcurrencyError when the violation is
// closed or gone. Returns the attachment's ID.
qint64 AddViolationAttachment(Db& db, qint64 violationId, const QString& path, bool picture);
// Deletes an attachment of an open violation; ConcurrencyError when the violation is closed.
// One that is gone already deletes nothing.
void DeleteViolationAttachment(Db& db, qint64 attachmentId);
