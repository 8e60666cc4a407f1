#pragma once
#include "common/values.h"
#include "common/db.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

// Small value helpers shared by the household screens.

// A typed null integer, for key columns.
QVariant IntOrNull(qint64 value);

// A date box for the database: Null when empty, "YYYY-MM-DD" when it reads as a date;
// nullopt when it holds text that is no date.
std::optional<QVariant> DateBoxValue(const QString& text);

// Text of a line edit, plain-text edit or combo box (its current text).
QString BoxText(const QWidget* box);
void SetBoxText(QWidget* box, const QString& text);
// As SetBoxText, without the work where the box already shows `text` as a set would leave
// it (no edit, no undo history, the cursor at the end; a plain-text box only when empty).
void ShowBoxText(QWidget* box, const QString& text);

// A user-facing problem with the input: the message and the box to put the focus in
// (-1: leave the focus where it is).
struct InputProblem {
    QString message;
    int box = -1;
};

// Reports a failed database call: a change that another workstation got to first
// and a refused input as their plain message, any other error in the brief error box.
void ReportDbError(const DbError& e);

// Input that a save refuses (dates in the wrong order); the text says why.
class HouseholdInputError : public DbError {
public:
    explicit HouseholdInputError(const QString& text) : DbError(-2147217900, text) {}
};
