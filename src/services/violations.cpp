/*
 * Reads and writes violations, their kinds and their attachments, and keeps the state of the list
 * in ViolationRegister. An open violation is one whose 处理结束日期 is Null; edits, closing and
 * attachment changes test this in the database, so a change made elsewhere ends in
 * ConcurrencyError and not in a silent overwrite. The register's save and close call the free
 * functions, then read the list and the record again. Refused input is reported as DbError with a
 * text for the user.
 */
#include "services/violations.h"
#include "common/db.h"
#include "common/picture_viewer.h"
#include "common/values.h"
#include "services/attachment_files.h"
#include <QImage>
#include <QSqlQuery>

namespace {
// An update that matches no row cannot tell a closed violation from a deleted one, so the text
// names both.
const QString kViolationGoneText = QStringLiteral("该违章已经处理结束（或已被其他用户删除），本次修改没有保存。");
// The order is shared: ViolationValues supplies values in it, LoadViolation reads columns 0 to 7
// by it, and UpdateViolation spells it out again. A column added or moved here must be changed in
// all three.
const QString kViolationColumns = QStringLiteral("发现日期, 报告人, 违章性质, 违章情况, 法规依据, 现场处置, 处理意见, 处理人");

QString ViolationDay(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A text that is stored as text however empty (a null QString would be bound as Null).
QVariant WholeText(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

QVariantList ViolationValues(const ViolationInput& in) {
    return {ViolationDay(in.foundOn), WholeText(in.reporter), WholeText(in.kind),    WholeText(in.what),
            TextOrNull(in.legalBasis), WholeText(in.onSite), TextOrNull(in.opinion), TextOrNull(in.handler)};
}

// Takes an open violation's row for the rest of the transaction (a closing elsewhere waits);
// ConcurrencyError with `gone` when it is closed or gone.
void TakeOpenViolation(Db& db, qint64 id, const QString& gone) {
    // Setting ID to itself alters nothing, but being a write it takes the row, which a plain
    // SELECT would not. It needs a surrounding Transaction, or the hold ends with the statement.
    db.exec(QStringLiteral("UPDATE 装修违章记录 SET ID = ID WHERE ID = ? AND 处理结束日期 IS NULL"), {id});
    if (db.lastAffected() != 1) throw ConcurrencyError(gone);
}
}

// A positive registration ID selects by registration, anything else by household: registration 0
// with household 42 lists every violation of household 42.
QList<ViolationRow> LoadViolations(Db& db, qint64 registrationId, qint64 householdId) {
    const bool byRegistration = registrationId > 0;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 发现日期, 违章性质, 违章情况, 现场处置, 处理情况 FROM 装修违章记录 WHERE ")
                              + (byRegistration ? QStringLiteral("登记ID = ?") : QStringLiteral("ZH_ID = ?"))
                              + QStringLiteral(" ORDER BY 发现日期 DESC NULLS LAST, ID DESC"),
                          {byRegistration ? registrationId : householdId});
    QList<ViolationRow> rows;
    while (q.next())
        rows << ViolationRow{q.value(0).toLongLong(), ReadStoredDateText(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3)),
                             TextOf(q.value(4)), TextOf(q.value(5))};
    return rows;
}

std::optional<ViolationRecord> LoadViolation(Db& db, qint64 id) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kViolationColumns
                              + QStringLiteral(", 处理情况, 处理结束日期, 提交日期 FROM 装修违章记录 WHERE ID = ?"),
                          {id});
    // No row means the violation was deleted; callers get an empty optional, not an error.
    if (!q.next()) return std::nullopt;
    ViolationRecord v;
    v.id = id;
    v.foundOn = ReadStoredDate(q.value(0));
    v.reporter = TextOf(q.value(1));
    v.kind = TextOf(q.value(2));
    v.what = TextOf(q.value(3));
    v.legalBasis = TextOf(q.value(4));
    v.onSite = TextOf(q.value(5));
    v.opinion = TextOf(q.value(6));
    v.handler = TextOf(q.value(7));
    v.state = TextOf(q.value(8));
    // Closed depends on the column being non-Null, the same test the updates use, and not on
    // whether the date can be read.
    v.closed = !q.value(9).isNull();
    v.closedOn = ReadStoredDate(q.value(9));
    v.submittedOn = ReadStoredDate(q.value(10));
    return v;
}

// Closed is tested first, since a closed violation may also have been submitted; then submitted
// and unsubmitted ones are told apart.
ViolationStateLine StateLineOf(const ViolationRecord& v, QDate today) {
    if (v.closed)
        return {QStringLiteral("此违章已经在") + ViolationDay(v.closedOn) + QStringLiteral("处理结束"), QColor(0, 255, 0)};
    // Whole days from finding to today: found ten days ago gives 10, found today 0. A missing date
    // also counts as 0.
    const QString days = QString::number(v.foundOn.isValid() ? v.foundOn.daysTo(today) : 0);
    if (!v.submittedOn.isValid())
        return {QStringLiteral("此违章尚未处理，至今已近") + days + QStringLiteral("天"), QColor(255, 0, 0)};
    return {QStringLiteral("此违章已经在") + ViolationDay(v.submittedOn) + QStringLiteral("上报上级处理，处理还未结束，至今已经") + days
                + QStringLiteral("天"),
            QColor(255, 0, 255)};
}

qint64 InsertViolation(Db& db, qint64 registrationId, qint64 householdId, const ViolationInput& in, const ViolationStamp& stamp) {
    // Listing works for a household alone, but recording needs a registration.
    if (registrationId <= 0) throw DbError(0, kViolationNeedsRegistrationText);
    QVariantList params{registrationId, householdId};
    // Two IDs, eight values and two stamp fields fill the twelve placeholders in this order.
    params << ViolationValues(in) << TextOrNull(stamp.userCode) << stamp.now;
    return db.insertReturningId(QStringLiteral("INSERT INTO 装修违章记录 (登记ID, ZH_ID, ") + kViolationColumns
                                    + QStringLiteral(", CZYDH, updatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                                params);
}

// The test for an open violation is part of the UPDATE itself, so nobody can close it between a
// check and the write.
void UpdateViolation(Db& db, qint64 id, const ViolationInput& in, const ViolationStamp& stamp) {
    QVariantList params = ViolationValues(in);
    params << TextOrNull(stamp.userCode) << stamp.now << id;
    db.exec(QStringLiteral("UPDATE 装修违章记录 SET 发现日期 = ?, 报告人 = ?, 违章性质 = ?, 违章情况 = ?, 法规依据 = ?, 现场处置 = ?, "
                           "处理意见 = ?, 处理人 = ?, CZYDH = ?, updatedate = ? WHERE ID = ? AND 处理结束日期 IS NULL"),
            params);
    if (db.lastAffected() != 1) throw ConcurrencyError(kViolationGoneText);
}

// Returns the first problem found, or an empty text when the violation may be closed. These two
// fields can stay empty while a violation is merely saved.
QString CheckViolationClosing(const ViolationInput& in) {
    if (in.opinion.isEmpty()) return QStringLiteral("请输入处理情况或处理结果");
    if (in.handler.isEmpty()) return QStringLiteral("请输入或选择处理人");
    return {};
}

// Input is checked before the transaction starts. Closing on the day of finding is allowed; one
// day earlier is refused.
void CloseViolation(Db& db, qint64 id, const ViolationInput& in, QDate closedOn, const ViolationStamp& stamp) {
    if (const QString problem = CheckViolationClosing(in); !problem.isEmpty()) throw DbError(0, problem);
    if (closedOn < in.foundOn)
        throw DbError(0, QStringLiteral("处理结束日期%1早于违章日期%2，请改正。").arg(ViolationDay(closedOn), ViolationDay(in.foundOn)));
    Transaction t(db);
    // Taking the row first gives the message about closing; otherwise UpdateViolation would fail
    // with the one about saving.
    TakeOpenViolation(db, id, QStringLiteral("该违章已经处理结束（或已被其他用户删除），没有再作处理结束。"));
    // The details must be written before the closing date, because UpdateViolation matches open
    // rows only. Both writes share one transaction, so a violation is never closed without its
    // last details.
    UpdateViolation(db, id, in, stamp);
    db.exec(QStringLiteral("UPDATE 装修违章记录 SET 处理结束日期 = ?, 处理情况 = ? WHERE ID = ?"),
            {ViolationDay(closedOn), kViolationClosedState, id});
    t.commit();
}

void ViolationRegister::reload(Db& db) {
    rows_ = LoadViolations(db, registrationId_, householdId_);
    // If the violation was deleted meanwhile, shown_ becomes empty.
    if (shown_) shown_ = LoadViolation(db, shown_->id);
    // With nothing to choose from, the register goes straight to entering a new violation where
    // recording is permitted.
    if (rows_.isEmpty() && mayRecord()) entering_ = true;
}

int ViolationRegister::rowOf(qint64 id) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return i;
    return -1;
}

// When the violation is gone, the list is read again so that its row disappears, while shown_ and
// entering_ keep their values.
bool ViolationRegister::show(Db& db, qint64 id) {
    std::optional<ViolationRecord> v = LoadViolation(db, id);
    if (!v) {
        rows_ = LoadViolations(db, registrationId_, householdId_);
        return false;
    }
    shown_ = std::move(v);
    entering_ = false;
    return true;
}

// Inserts while entering, otherwise updates the violation shown. If the write throws, the state is
// untouched and the user can try again.
qint64 ViolationRegister::save(Db& db, const ViolationInput& in, const ViolationStamp& stamp) {
    qint64 id = 0;
    if (entering_) {
        id = InsertViolation(db, registrationId_, householdId_, in, stamp);
    } else {
        if (!shown_) throw DbError(0, QStringLiteral("请先在违章记录中选择要修改的违章，或点击“新违章记录”。"));
        id = shown_->id;
        UpdateViolation(db, id, in, stamp);
    }
    rows_ = LoadViolations(db, registrationId_, householdId_);
    // A successful show() ends the entering state; without it the next save would insert a second
    // record.
    show(db, id);
    return id;
}

void ViolationRegister::close(Db& db, const ViolationInput& in, QDate closedOn, const ViolationStamp& stamp) {
    if (!shown_ || entering_) throw DbError(0, QStringLiteral("请先在违章记录中选择要处理结束的违章。"));
    CloseViolation(db, shown_->id, in, closedOn, stamp);
    rows_ = LoadViolations(db, registrationId_, householdId_);
    // The ID is passed by value, so it survives show() replacing shown_.
    show(db, shown_->id);
}

QList<ViolationKind> LoadViolationKinds(Db& db) {
    // 编辑列表信息 is narrowed by Index_Text here and in the changes below, so that entries under other
    // keys stay out of reach.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, NewAdd_Text FROM 编辑列表信息 WHERE Index_Text = ? ORDER BY ID"), {kViolationKindsList});
    QList<ViolationKind> kinds;
    while (q.next()) kinds << ViolationKind{q.value(0).toLongLong(), TextOf(q.value(1))};
    return kinds;
}

qint64 AddViolationKind(Db& db, const QString& text) {
    // Trimming serves the test alone; accepted text is stored with its spaces.
    if (text.trimmed().isEmpty()) throw DbError(0, kEmptyKindText);
    return db.insertReturningId(QStringLiteral("INSERT INTO 编辑列表信息 (Index_Text, NewAdd_Text) VALUES (?, ?) RETURNING ID"),
                                {kViolationKindsList, text});
}

// Violations store the kind as text, so renaming leaves those already recorded unchanged.
void RenameViolationKind(Db& db, qint64 id, const QString& text) {
    if (text.trimmed().isEmpty()) throw DbError(0, kEmptyKindText);
    db.exec(QStringLiteral("UPDATE 编辑列表信息 SET NewAdd_Text = ? WHERE ID = ? AND Index_Text = ?"), {text, id, kViolationKindsList});
    if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("该违章性质已被其他用户删除，没有保存。"));
}

void DeleteViolationKind(Db& db, qint64 id) {
    // The row count is not checked: a kind someone else already deleted is the result wanted.
    db.exec(QStringLiteral("DELETE FROM 编辑列表信息 WHERE ID = ? AND Index_Text = ?"), {id, kViolationKindsList});
}

// Pictures sort as 0 and everything else as 1, then by ID. The file contents are not read here.
QList<ViolationAttachment> LoadViolationAttachments(Db& db, qint64 violationId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 名称, 类别 FROM 装修违章记录附件 WHERE 违章ID = ? "
                                         "ORDER BY CASE WHEN 类别 = ? THEN 0 ELSE 1 END, ID"),
                          {violationId, kPictureCategory});
    QList<ViolationAttachment> out;
    while (q.next()) out << ViolationAttachment{q.value(0).toLongLong(), TextOf(q.value(1)), TextOf(q.value(2)) == kPictureCategory};
    return out;
}

// Reading and decoding the file come before the transaction, so a slow file does not hold the
// violation's row.
qint64 AddViolationAttachment(Db& db, qint64 violationId, const QString& path, bool picture) {
    QString refusal;
    const QByteArray bytes = ReadAttachmentFile(path, &refusal);
    if (!refusal.isEmpty()) throw DbError(0, refusal + QStringLiteral("\n没有添加。"));
    const QString name = AttachmentFileName(path);
    if (picture) {
        if (const QString problem = PictureProblemText(DecodePicture(bytes)); !problem.isEmpty())
            throw DbError(0, QStringLiteral("“%1”%2，没有添加。").arg(name, problem));
    }
    Transaction t(db);
    // Holding the row also makes another add to the same violation wait, so two users cannot pass
    // the name check side by side.
    TakeOpenViolation(db, violationId, QStringLiteral("该违章已经处理结束（或已被其他用户删除），资料没有添加。"));
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 名称 FROM 装修违章记录附件 WHERE 违章ID = ?"), {violationId});
    while (q.next()) names << TextOf(q.value(0));
    if (const QString same = CheckNewAttachment(path, names); !same.isEmpty()) throw DbError(0, same);
    // An empty file is stored as a Null of byte-array type.
    const QVariant content = bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
    const qint64 id = db.insertReturningId(QStringLiteral("INSERT INTO 装修违章记录附件 (违章ID, 名称, 附件, 类别) VALUES (?, ?, ?, ?) RETURNING ID"),
                                           {violationId, name, content, picture ? kPictureCategory : kDocumentCategory});
    t.commit();
    return id;
}

void DeleteViolationAttachment(Db& db, qint64 attachmentId) {
    Transaction t(db);
    const QVariant violation = db.scalar(QStringLiteral("SELECT 违章ID FROM 装修违章记录附件 WHERE ID = ?"), {attachmentId});
    // An attachment already gone counts as deleted; nothing has been written, so no commit is
    // needed.
    if (violation.isNull()) return;
    // The attachment's own violation is looked up and taken, so the attachments of a closed
    // violation cannot be removed, whatever the window still shows.
    TakeOpenViolation(db, violation.toLongLong(), QStringLiteral("该违章已经处理结束（或已被其他用户删除），资料没有删除。"));
    db.exec(QStringLiteral("DELETE FROM 装修违章记录附件 WHERE ID = ?"), {attachmentId});
    t.commit();
}
