#pragma once
#include <QObject>
#include <QString>
#include <QStyle>
#include <QStringList>

class DbError;
class QDate;
class QIcon;
class QLineEdit;
class QMdiArea;
class QWidget;

// The main window's client area, set by the main window (null before it exists).
void SetMainClientArea(QMdiArea* area);
QMdiArea* MainClientArea();

// Centres a window in the main window's client area (a child window inside it,
// a top-level window by the same offsets from the screen's top-left corner).
void CenterForm(QWidget* form);

// Key filters of numeric text boxes: they return the key code to keep, or 0 to
// swallow the key after their message box.
int DecimalKeyFilter(int keyCode, const QString& currentText);
int IntegerKeyFilter(int keyCode);
// Installs a filter on a line edit: decimal (digits, "-", one ".") or integer.
void InstallDecimalFilter(QLineEdit* edit);
// Switches the decimal filter of a box on or off (a cell editor that filters some columns).
void SetDecimalFilterActive(QLineEdit* edit, bool on);
void InstallIntegerFilter(QLineEdit* edit);
// Enter in the widget moves the focus to the next field, like Tab.
void EnterMovesFocus(QWidget* w);
// Keeps a box at least wide enough to show `sample` whole (a full date, an 18-digit ID card
// number, a memo), whatever the layout gives the boxes beside it.
void WidenBoxFor(QLineEdit* box, const QString& sample);
// The hourglass pointer while a scope runs.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The error boxes of the handlers.
// The error boxes say in words what failed and what to do; the number and the procedure
// follow for the administrator, except after a refusal in the program's own words.
void ShowError(int errNumber, const QString& procName, const QString& formCaption = {});
void ShowError(const DbError& e, const QString& procName, const QString& formCaption = {});
void ShowErrorDetails(int errNumber, const QString& errDescription, const QString& title = {});
// The box of a caught error: a refusal in the program's own words shows those words alone,
// a failure of the database the number and description as above.
void ShowErrorDetails(const DbError& e, const QString& title = {});
// The same decision for the screens' own boxes of an error's number and description:
// `numbered` is the box's form, with %1 the number and %2 the description.
QString ErrorDetailsText(const DbError& e, const QString& numbered);
void ShowErrorBrief(int errNumber, const QString& errDescription);
// A caught error in brief: a refusal shows its words alone, a failure its number after them.
void ShowErrorBrief(const DbError& e);
// Whether a date lies after the lock date; always true while no lock date is set.
bool IsAfterLockDate(const QDate& d);

// The style's standard pictures, made once and shared by every node or button that shows
// them: a picture asked of the style per tree node costs tens of milliseconds and megabytes.
const QIcon& SharedStandardIcon(QStyle::StandardPixmap which);
inline const QIcon& FolderNodeIcon() { return SharedStandardIcon(QStyle::SP_DirIcon); }
inline const QIcon& FileNodeIcon() { return SharedStandardIcon(QStyle::SP_FileIcon); }

// Twips to pixels at the screen's 96 dots per inch, and back.
int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);

// The desktop conventions of the whole program, installed once at start (and by the
// tests' main): Enter on a focused button clicks it, Space chooses or unchooses the current
// line of a list of many choices, a click into a date box chooses the part under it for the
// digits typed next, Qt's own words and calendars are Chinese (its catalog and the default
// locale), and the font names the screens use map to installed CJK fonts.
void InstallDesktopConventions();
// The program's own icon (every window carries it).
class QIcon;
QIcon ProgramIcon();
// The installed font families tried, in order, for a font name the screens use
// (宋体, 黑体, 隶书, 幼圆 and their Latin names); empty for other names.
QStringList CjkSubstitutes(const QString& family);
