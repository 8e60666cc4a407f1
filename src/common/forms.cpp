#include "common/forms.h"
#include "common/db.h"
#include "common/money.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <map>

namespace {
QPointer<QMdiArea> gClientArea;

void FocusNext(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        // a box's own parts (a date box's line) are no next control
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisible() && !w->isAncestorOf(n)) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// What a key filter judges: the characters a key types, or the text a paste brings.
// Keys that type nothing, or only a control character (Tab "\t", Delete U+007F,
// Ctrl+A "\x01" ...), and editing shortcuts always pass; only Backspace and Enter
// keep their codes for the filters.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, bool decimal, bool enterMoves) : QObject(parent), decimal_(decimal), enter_(enterMoves) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = qobject_cast<QWidget*>(o);
        if (enter_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (w) FocusNext(w);
            return true;
        }
        if (!filter_) return false;
        auto* edit = qobject_cast<QLineEdit*>(o);
        if (k->matches(QKeySequence::Paste)) return edit && !acceptsInsert(edit, QGuiApplication::clipboard()->text());
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        int code = KeyCode(k);
        if (code < 0) return false;
        if (code == 8 || code == 13) return false;  // Backspace and Enter edit or confirm
        const QString kept = edit ? TextAroundSelection(edit) : QString();
        int ok = decimal_ ? DecimalKeyFilter(code, kept) : IntegerKeyFilter(code);
        if (ok == 0) return true;
        return edit && !withinRange(InsertedText(edit, k->text()));
    }
    bool filter_ = true;
    bool isDecimal() const { return decimal_; }

private:
    // The character code a key types; -1 for keys that type nothing or only a
    // control character (the filters judge printable characters only).
    static int KeyCode(QKeyEvent* k) {
        if (k->key() == Qt::Key_Backspace) return 8;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return 13;
        const QString t = k->text();
        if (t.isEmpty()) return -1;
        const char16_t c = t.at(0).unicode();
        if (c < 0x20 || c == 0x7F) return -1;
        return c;
    }
    static QString TextAroundSelection(const QLineEdit* edit) {
        QString t = edit->text();
        if (edit->hasSelectedText()) t.remove(edit->selectionStart(), edit->selectedText().size());
        return t;
    }
    static QString InsertedText(const QLineEdit* edit, const QString& typed) {
        QString t = TextAroundSelection(edit);
        const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        t.insert(std::min<int>(at, int(t.size())), typed);
        return t;
    }
    // Pasted text passes the same character checks as typed text.
    bool acceptsInsert(const QLineEdit* edit, const QString& pasted) const {
        QString sofar = TextAroundSelection(edit);
        for (QChar ch : pasted) {
            const int code = ch.unicode();
            if (code == 8 || code == 13) return false;
            if ((decimal_ ? DecimalKeyFilter(code, sofar) : IntegerKeyFilter(code)) == 0) return false;
            sofar += ch;
        }
        return withinRange(InsertedText(edit, pasted));
    }
    // An amount Money cannot hold is refused as it is typed.
    bool withinRange(const QString& text) const {
        if (!AmountOutOfRange(text)) return true;
        MsgBox(kAmountOutOfRangeText);
        return false;
    }
    bool decimal_, enter_;
};
}

void SetMainClientArea(QMdiArea* area) { gClientArea = area; }
QMdiArea* MainClientArea() { return gClientArea; }

void CenterForm(QWidget* form) {
    if (!form) return;
    QWidget* target = form;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) target = sub;
    const QSize area = gClientArea ? gClientArea->viewport()->size() : QSize(1024, 768);
    // A window larger than the work area is made to fit it: it opens whole, inside it.
    if (target->width() > area.width() || target->height() > area.height())
        target->resize(std::min(target->width(), area.width()), std::min(target->height(), area.height()));
    target->move(std::max(0, (area.width() - target->width()) / 2), std::max(0, (area.height() - target->height()) / 2));
}

int DecimalKeyFilter(int keyCode, const QString& currentText) {
    bool allowed = (keyCode >= 48 && keyCode <= 57) || keyCode == 8 || keyCode == 46 || keyCode == 13 || keyCode == 45;
    if (!allowed) {
        MsgBox(QStringLiteral("只能输入数字和小数点"));
        return 0;
    }
    if (keyCode == 46 && currentText.contains(u'.')) {
        MsgBox(QStringLiteral("小数点已经存在"));
        return 0;
    }
    return keyCode;
}

int IntegerKeyFilter(int keyCode) {
    if ((keyCode >= 48 && keyCode <= 57) || keyCode == 8 || keyCode == 13 || keyCode == 45) return keyCode;
    MsgBox(QStringLiteral("只能输入数字"));
    return 0;
}

void InstallDecimalFilter(QLineEdit* edit) { edit->installEventFilter(new KeyFilter(edit, true, false)); }
void SetDecimalFilterActive(QLineEdit* edit, bool on) {
    for (QObject* child : edit->children())
        if (auto* f = dynamic_cast<KeyFilter*>(child); f && f->isDecimal()) f->filter_ = on;
}
void InstallIntegerFilter(QLineEdit* edit) { edit->installEventFilter(new KeyFilter(edit, false, false)); }
void EnterMovesFocus(QWidget* w) {
    auto* f = new KeyFilter(w, false, true);
    f->filter_ = false;
    w->installEventFilter(f);
}

BusyCursor::BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

void ShowError(int errNumber, const QString& procName, const QString& formCaption) {
    Q_UNUSED(formCaption);
    MsgBox(QStringLiteral("操作没有完成（错误号 %1，%2）。请重试；如仍不成功，请与系统管理员联系。").arg(errNumber).arg(procName));
}

void ShowError(const DbError& e, const QString& procName, const QString& formCaption) {
    Q_UNUSED(formCaption);
    if (e.isFailure()) MsgBox(e.text() + QStringLiteral("（错误号 %1，%2）").arg(e.number()).arg(procName));
    else MsgBox(e.text());
}

void ShowErrorDetails(int errNumber, const QString& errDescription, const QString& title) {
    MsgBox(QStringLiteral("错误号：") + QString::number(errNumber) + QStringLiteral("\r\n错误描述：") + errDescription,
           title, MsgIcon::Information);
}

void ShowErrorDetails(const DbError& e, const QString& title) {
    if (e.isFailure()) return ShowErrorDetails(e.number(), e.text(), title);
    MsgBox(e.text(), title, MsgIcon::Information);
}

QString ErrorDetailsText(const DbError& e, const QString& numbered) {
    return e.isFailure() ? numbered.arg(QString::number(e.number()), e.text()) : e.text();
}

void ShowErrorBrief(int errNumber, const QString& errDescription) {
    // The words say what failed and what to do; the number is only for the administrator.
    MsgBox(errDescription + QStringLiteral("（错误号 %1）").arg(errNumber), kAppTitle, MsgIcon::Information);
}

void ShowErrorBrief(const DbError& e) {
    if (e.isFailure()) return ShowErrorBrief(e.number(), e.text());
    MsgBox(e.text(), kAppTitle, MsgIcon::Information);
}

bool IsAfterLockDate(const QDate& d) {
    if (gLockDate.isEmpty()) return true;
    const QDate lock = ParseDate(gLockDate, kStoredDateRules);
    if (!lock.isValid()) {
        MsgBox(QStringLiteral("类型不匹配"), kAppTitle, MsgIcon::Information);
        return false;
    }
    return lock < d;
}

const QIcon& SharedStandardIcon(QStyle::StandardPixmap which) {
    // Kept to the end of the program (never destroyed after the application); a map keeps
    // the pictures in place, so a reference given out stays valid.
    static auto* icons = new std::map<int, QIcon>;
    auto it = icons->find(int(which));
    if (it == icons->end()) it = icons->emplace(int(which), QApplication::style()->standardIcon(which)).first;
    return it->second;
}

void WidenBoxFor(QLineEdit* box, const QString& sample) {
    // As QLineEdit sizes itself: the text, its inner margins of 2 and the text margins, then
    // the style's frame; a little room for the cursor.
    const QMargins tm = box->textMargins();
    const QMargins cm = box->contentsMargins();
    const int text = box->fontMetrics().horizontalAdvance(sample) + 2 * 2 + tm.left() + tm.right() + cm.left() + cm.right() + 6;
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QSize need = box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(text, box->fontMetrics().height()), box);
    box->setMinimumWidth(std::max(box->minimumWidth(), need.width()));
}

int TwipsToPixels(double twips) { return int(twips / 15.0 + 0.5); }
double PixelsToTwips(int pixels) { return pixels * 15.0; }
