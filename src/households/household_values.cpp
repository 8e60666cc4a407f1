#include "households/household_values.h"
#include "common/db.h"
#include "common/values.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QRegularExpression>

QVariant IntOrNull(qint64 value) {
    if (value == 0) return QVariant(QMetaType::fromType<qlonglong>());
    return value;
}


std::optional<QVariant> DateBoxValue(const QString& text) {
    if (text.isEmpty()) return QVariant(QMetaType::fromType<QString>());
    QDate d = ParseDate(text, kDatabaseDateRules);
    if (!d.isValid()) return std::nullopt;
    return QVariant(d.toString(QStringLiteral("yyyy-MM-dd")));
}

QString BoxText(const QWidget* box) {
    if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(box)) return p->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(box)) return c->currentText();
    return {};
}

void SetBoxText(QWidget* box, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) p->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(box)) {
        int i = c->findText(text);
        if (i >= 0) c->setCurrentIndex(i);
        else if (c->isEditable()) c->setEditText(text);
        else c->setCurrentIndex(-1);
    }
}

void ShowBoxText(QWidget* box, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        if (e->text() == text && e->inputMask().isEmpty() && !e->isModified() && !e->isUndoAvailable()
            && !e->isRedoAvailable() && !e->hasSelectedText() && e->cursorPosition() == text.size())
            return;
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
        if (text.isEmpty() && p->document()->isEmpty() && !p->document()->isUndoAvailable()
            && !p->document()->isRedoAvailable())
            return;
    }
    SetBoxText(box, text);
}

void ReportDbError(const DbError& e) {
    if (dynamic_cast<const ConcurrencyError*>(&e)) MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
    else if (dynamic_cast<const HouseholdInputError*>(&e)) MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    else ShowErrorBrief(e);
}
