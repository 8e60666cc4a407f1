/*
 * Holds the sign-off document being worked on and carries out its actions against the database. A
 * document enters through newDocument or open, gains lines through addLines and typeAmount, and
 * then goes through save, submit, apply or voidDocument. Those four change the state in memory
 * only after the database call has succeeded; on failure they show a message and return false.
 * actions() derives what the screen may offer from isNew, the status and the lines, so it has to
 * be asked again after a change.
 */
#include "standards/signoff_panel.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/ui_services.h"
#include <QSet>

namespace {
bool Ask(const QString& question) { return MsgBox(question, {}, MsgIcon::None, MsgButtons::YesNo) == MsgResult::Yes; }
}

// A dynamic_cast on a pointer gives null when the type does not match, so the tests fall through
// in order and what() serves whatever is left.
void SignOffPanel::showFailure(const std::exception& e) {
    if (auto* r = dynamic_cast<const SignOffRefusal*>(&e)) MsgBox(r->message());
    else if (auto* g = dynamic_cast<const GradedRefusal*>(&e)) MsgBox(g->message());
    else if (auto* d = dynamic_cast<const DbError*>(&e)) MsgBox(d->text());
    else MsgBox(QString::fromStdString(e.what()));
}

// Takes over the status alone, so amounts and fields edited on screen survive. It runs after a
// failure the user has already been told about, so a DbError here is swallowed and the old status
// stays, as it does when the document is gone.
void SignOffPanel::reloadStatus() {
    if (doc.id == 0) return;
    try {
        if (auto d = LoadSignOffDocument(db_, doc.id)) doc.status = d->status;
    } catch (const DbError&) {
    }
}

SignOffPanel::Actions SignOffPanel::actions() const {
    Actions a;
    if (!hasDocument) return a;
    // isNew has to be tested before the status: newDocument also sets the draft status, and a
    // document not yet saved would otherwise be offered for submitting and voiding.
    if (isNew) {
        a.save = a.chooseItem = a.draft = a.lineButtonsShown = true;
    } else if (doc.status == kStatusDraft) {
        a.save = a.submit = a.voidIt = a.draft = a.lineButtonsShown = true;
    } else if (doc.status == kStatusApproved) {
        a.apply = a.voidIt = a.approvalView = true;
    } else if (doc.status == kStatusVoided) {
        a.voidStamp = true;
    } else {
        // Catches each status not named above, such as one set by submitting: the document can be
        // looked at but not changed.
        a.approvalView = true;
    }
    a.lineButtonsEnabled = a.lineButtonsShown && !lines.isEmpty();
    return a;
}

void SignOffPanel::reset() {
    doc = SignOffDocument{};
    isNew = hasDocument = saveFailed = false;
    lines.clear();
}

void SignOffPanel::newDocument(const QString& office) {
    doc = SignOffDocument{};
    doc.office = office;
    doc.effectiveDate = Today();
    doc.status = kStatusDraft;
    isNew = true;
    hasDocument = true;
    lines.clear();
    saveFailed = false;
}

bool SignOffPanel::open(qint64 id) {
    try {
        std::optional<SignOffDocument> d = LoadSignOffDocument(db_, id);
        if (!d) {
            MsgBox(QStringLiteral("该签报已不存在，请刷新签报列表。"));
            return false;
        }
        // Document and lines are both loaded into locals before either is assigned, so a failed
        // load leaves the document on screen whole instead of pairing a new header with old lines.
        QList<SignOffLine> l = LoadSignOffLines(db_, d->number);
        doc = *d;
        lines = l;
        isNew = false;
        hasDocument = true;
        saveFailed = false;
        return true;
    } catch (const std::exception& e) {
        showFailure(e);
        return false;
    }
}

void SignOffPanel::chooseBasis(SignOffBasis b) {
    doc.basis = b;
    unitPriceText = QStringLiteral("0");
}

// Does not catch a DbError itself, unlike addLines or save; the caller has to show it.
void SignOffPanel::chooseGrade(const QString& code) {
    gradeCode = code;
    gradeComponents = LoadComponentsInForce(db_, code);
    // A grade without a batch in force prices nothing.
    gradeTotalText = gradeComponents.isEmpty() ? QString() : PlainDecimalText(ComponentsTotal(gradeComponents));
}

// Refusals are thrown and caught within the method, so they reach the user by the same route as
// database errors. They come before the first append, so a refused call adds no line; the
// precision label is set either way.
bool SignOffPanel::addLines(const QList<qint64>& roomIds) {
    try {
        if (doc.itemCode.isEmpty()) throw SignOffRefusal(QStringLiteral("请选择收费项目"));
        QString price;
        if (doc.basis == SignOffBasis::UnitPrice) {
            bool ok = false;
            Money u = Money::Parse(unitPriceText, &ok);
            // Zero is refused like unreadable text, so the "0" that chooseBasis puts back never
            // prices a line.
            if (!ok || u <= Money()) throw SignOffRefusal(QStringLiteral("请输入单价"));
            price = unitPriceText.trimmed();
        } else if (doc.basis == SignOffBasis::Graded) {
            if (gradeCode.isEmpty() || gradeTotalText.isEmpty())
                throw SignOffRefusal(QStringLiteral("请选择分等收费标准"));
            price = gradeTotalText;
        }
        if (roomIds.isEmpty()) throw SignOffRefusal(QStringLiteral("请选择业户"));
        // Starts with the rooms already in the list and grows with each one added, so a room
        // returned twice is also caught. With room 5 listed and rooms 5 and 6 chosen, 6 is
        // appended and skipped becomes 1.
        QSet<qint64> listed;
        for (const SignOffLine& l : lines) listed.insert(l.roomId);
        int skipped = 0;
        for (const SignOffRoom& r : LoadSignOffRooms(db_, roomIds, doc.itemCode)) {
            if (listed.contains(r.roomId)) {
                ++skipped;
                continue;
            }
            listed.insert(r.roomId);
            SignOffLine l;
            l.address = r.address;
            l.oldText = r.oldText;
            l.roomId = r.roomId;
            // Typed lines start without a new amount or difference, which typeAmount fills in
            // later. Priced lines are worked out here from the room's area, and their kind of 1
            // keeps the grid from opening them for editing.
            if (doc.basis == SignOffBasis::Typed) {
                l.kind = 0;
            } else {
                l.kind = 1;
                l.newText = SignOffNewAmount(r.area, Money::Parse(price), precision, round);
                l.diffText = SignOffDifference(l.newText, l.oldText);
                l.unitPriceText = price;
                if (doc.basis == SignOffBasis::Graded) l.gradeCode = gradeCode;
            }
            lines << l;
        }
        if (skipped > 0) MsgBox(QStringLiteral("已在调整业户列表中的%1户没有重复添加。").arg(skipped));
    } catch (const std::exception& e) {
        showFailure(e);
    }
    doc.precisionLabel = SignOffPrecisionLabel(precision, round);
    return !lines.isEmpty();
}

void SignOffPanel::typeAmount(int line, const QString& text) {
    if (line < 0 || line >= lines.size()) return;
    SignOffLine& l = lines[line];
    l.newText = text;
    // An emptied amount counts as not entered, so the save asks for it.
    l.diffText = text.trimmed().isEmpty() ? QString() : SignOffDifference(text, l.oldText);
}

bool SignOffPanel::clearLines() {
    if (!Ask(QStringLiteral("是否要清空列表，无论是否已经保存过的数据？"))) return false;
    // A lineId of 0 marks a line that was never saved, so it has nothing to delete in the
    // database.
    QList<qint64> saved;
    for (const SignOffLine& l : lines)
        if (l.lineId != 0) saved << l.lineId;
    try {
        DeleteSignOffLines(db_, doc.number, saved);
    } catch (const std::exception& e) {
        showFailure(e);
        return false;
    }
    // Reached only after the delete succeeded; clearing earlier would hide lines that are still
    // stored.
    lines.clear();
    return true;
}

bool SignOffPanel::removeLine(int line) {
    if (line < 0 || line >= lines.size()) return false;
    // An unsaved line goes without a question, since nothing stored is lost.
    if (lines[line].lineId != 0) {
        if (!Ask(QStringLiteral("所选行数据已经保存，是否要删除？"))) return false;
        try {
            DeleteSignOffLines(db_, doc.number, {lines[line].lineId});
        } catch (const std::exception& e) {
            showFailure(e);
            return false;
        }
    }
    lines.removeAt(line);
    return true;
}

bool SignOffPanel::save() {
    saveFailed = false;
    try {
        SaveSignOff(db_, doc, lines);
        isNew = false;
        return true;
    } catch (const std::exception& e) {
        saveFailed = true;
        showFailure(e);
        // The stored document may have moved on at another workstation, so its status is fetched
        // again and actions() stops offering what no longer fits.
        if (dynamic_cast<const ConcurrencyError*>(&e)) reloadStatus();
        return false;
    }
}

bool SignOffPanel::submit() {
    if (!Ask(QStringLiteral("确认要提交 ") + numberText() + QStringLiteral(" 号日常收费标准调整签报？"))) return false;
    // Saves first so that the edits on screen are part of what is submitted. save() has already
    // shown its own message when it fails. If the submit fails after that, the save stands and the
    // document is no longer new.
    if (!save()) return false;
    try {
        doc.status = SubmitSignOff(db_, doc);
        return true;
    } catch (const std::exception& e) {
        showFailure(e);
        reloadStatus();
        return false;
    }
}

// Asks no question itself, unlike submit and voidDocument, and works from the document in memory
// without saving it first.
bool SignOffPanel::apply() {
    try {
        ApplySignOff(db_, doc, doc.effectiveDate);
        doc.status = kStatusApplied;
        return true;
    } catch (const std::exception& e) {
        showFailure(e);
        reloadStatus();
        return false;
    }
}

bool SignOffPanel::voidDocument() {
    if (!Ask(QStringLiteral("是否要作废编号为 ") + doc.number + QStringLiteral(" 的日常收费标准调整签报？"))) return false;
    try {
        VoidSignOff(db_, doc);
        doc.status = kStatusVoided;
        return true;
    } catch (const std::exception& e) {
        showFailure(e);
        reloadStatus();
        return false;
    }
}

// A new document has no number to look steps up by, so the list is empty. Database errors pass
// through to the caller.
QList<ApprovalStepRow> SignOffPanel::approvalSteps() const {
    if (isNew || doc.number.isEmpty()) return {};
    return LoadApprovalSteps(db_, doc.number);
}
