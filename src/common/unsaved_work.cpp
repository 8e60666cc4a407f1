/*
 * Detects unsaved edits by comparing two text snapshots of the input boxes, and asks before they
 * are lost. InputValues() flattens widgets to strings; mark() stores that list, and unsaved()
 * builds it anew and compares. Closing the form reaches mayDrop() through an event filter, while
 * mayLeave() wraps the same question for a change of record. A successful load or save has to end
 * in mark(), or the edits still count as unsaved.
 */
#include "common/unsaved_work.h"
#include "common/ui_services.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>

bool MayDropWork(const QString& what, const std::function<bool()>& save) {
    if (!save)
        return MsgBox(what + QStringLiteral("尚未保存，是否放弃这些修改？"), kAppTitle, MsgIcon::Question,
                      MsgButtons::YesNo) == MsgResult::Yes;
    switch (MsgBox(what + QStringLiteral("尚未保存，是否保存？"), kAppTitle, MsgIcon::Question, MsgButtons::YesNoCancel)) {
    case MsgResult::Yes: return save();
    case MsgResult::No: return true;
    default: return false;
    }
}

namespace {

// A box inside another input (the line of a drop list or spin box, a drop list's list)
// is read through its owner.
bool InsideOtherInput(const QWidget* w, const QWidget* root) {
    // The walk includes `root` itself, so the line edit of a drop list passed as root is skipped
    // too.
    for (const QWidget* p = w->parentWidget(); p && p != root->parentWidget(); p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)) return true;
    return false;
}

void AppendValue(const QWidget* w, QStringList& out) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        out << e->text();
    } else if (const auto* t = qobject_cast<const QTextEdit*>(w)) {
        out << t->toPlainText();
    } else if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
        out << p->toPlainText();
    } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        // Index and text both count: "2:A" differs from "3:A" when two entries share a text, and
        // typed text shows even if the index stays.
        out << QString::number(c->currentIndex()) + u':' + c->currentText();
    } else if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
        out << s->text();
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->isCheckable()) out << QString::number(b->isChecked());
    } else if (const auto* v = qobject_cast<const QAbstractItemView*>(w)) {
        const QAbstractItemModel* m = v->model();
        if (!m) return;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex i = m->index(r, c);
                out << i.data(Qt::DisplayRole).toString() + u'|' + i.data(Qt::CheckStateRole).toString();
            }
        // The row count tells shapes apart: 2x3 and 3x2 grids with the same six cells end in "2"
        // and "3".
        out << QString::number(m->rowCount());
    }
}

}  // namespace

QStringList InputValues(const QList<QWidget*>& roots) {
    QStringList out;
    for (QWidget* root : roots) {
        if (!root) continue;
        AppendValue(root, out);
        for (const QWidget* w : root->findChildren<QWidget*>())
            if (!InsideOtherInput(w, root)) AppendValue(w, out);
    }
    return out;
}

UnsavedWork::UnsavedWork(QWidget* form, QString what) : QObject(form), form_(form), what_(std::move(what)) {
    form->installEventFilter(this);
}

// Boxes add up over several calls, but each call marks all of them, so edits already made in
// earlier ones then count as saved.
void UnsavedWork::watch(const QList<QWidget*>& inputs) {
    for (QWidget* w : inputs) inputs_ << w;
    mark();
}

void UnsavedWork::chooses(const QList<QComboBox*>& choosers) {
    for (QComboBox* c : choosers) shownEntry_.insert(c, c->currentIndex());
}

void UnsavedWork::mark() {
    QList<QWidget*> roots;
    for (const QPointer<QWidget>& w : inputs_) roots << w.data();
    marked_ = InputValues(roots);
    for (auto it = shownEntry_.begin(); it != shownEntry_.end(); ++it) it.value() = it.key()->currentIndex();
}

bool UnsavedWork::unsaved() const {
    if (extra_ && extra_()) return true;
    if (inputs_.isEmpty()) return false;
    QList<QWidget*> roots;
    for (const QPointer<QWidget>& w : inputs_) roots << w.data();
    // Typing a value and restoring it reads as saved again.
    return InputValues(roots) != marked_;
}

bool UnsavedWork::anyUnsaved() const { return unsaved() || (inner_ && inner_->anyUnsaved()); }

bool UnsavedWork::mayDrop() {
    // A close or change arriving while the question or its save is still running passes without a
    // second question.
    if (asking_) return true;
    if (unsaved()) {
        asking_ = true;
        // The save reports nothing itself: unless it leaves unsaved() false, the answer counts as
        // staying. canSave_ is evaluated each time the question comes up.
        const bool go = MayDropWork(what_, save_ && (!canSave_ || canSave_()) ? std::function<bool()>([this] {
            save_();
            return !unsaved();
        }) : std::function<bool()>());
        asking_ = false;
        if (!go) return false;
    }
    return !inner_ || inner_->mayDrop();
}

bool UnsavedWork::mayLeave(const std::function<void()>& back, const std::function<void()>& forth) {
    if (asking_ || !anyUnsaved()) return true;
    back();
    if (!mayDrop()) return false;
    forth();
    return true;
}

bool UnsavedWork::mayLeave(QComboBox* chooser) {
    const int wanted = chooser->currentIndex();

    const auto show = [chooser](int i) {
        // With signals blocked, moving the list back and forth does not trigger its change
        // handlers.
        const QSignalBlocker quiet(chooser);
        chooser->setCurrentIndex(i);
    };
    if (!mayLeave([&] { show(shownEntry_.value(chooser, -1)); }, [&] { show(wanted); })) return false;
    // Example: entry 2 is loaded and 5 picked. The list shows 2 during the question, and a save's
    // mark() records 2, so 5 is recorded only afterwards.
    shownEntry_.insert(chooser, wanted);
    return true;
}

bool UnsavedWork::eventFilter(QObject* watched, QEvent* event) {
    // A dialog closes through reject(), which the dialog guards with mayDrop().
    if (watched == form_ && event->type() == QEvent::Close && !qobject_cast<QDialog*>(form_) && !mayDrop()) {
        // Returning true also keeps the refused close from the form's own closeEvent().
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
