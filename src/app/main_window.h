#pragma once
#include <QHash>
#include <QSet>
#include <QMainWindow>
#include <functional>

class QAction;
class QMdiArea;
class BannerWidget;

// The main window: menu tree, banner and the client area of the screens.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // Load step: menu rights (unless super-user) and the all-offices right.
    void load();
    void ApplyMenuRights();
    // Every entry as designed, except screens not built yet.
    void EnableAllEntries();

    QAction* entry(const QString& controlName) const { return actions_.value(controlName); }
    bool isEntryEnabled(const QString& controlName) const;
    QMdiArea* clientArea() const { return area_; }

    // Runs the entry's action as a click would.
    void trigger(const QString& controlName);
    // Log-off: closes every screen and asks for a login again; `runLogin` shows the
    // login dialog modally and returns false when it was cancelled.
    void logOff();
    std::function<bool()> runLogin;
    std::function<void()> quitProgram;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Closes every screen, each asking about its unsaved work; false when one stays open.
    bool closeScreens();
    void buildMenu();
    void openEntry(const QString& controlName, const QString& formName, bool wait);
    void otherModules();
    void contactUs();
    void updateBackground();
    bool isBuilt(const QString& controlName) const;
    // The Enabled state is kept apart from the action, since a hidden action reads as disabled.
    void setEntryEnabled(const QString& controlName, bool on);

    QMdiArea* area_;
    BannerWidget* banner_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QString> opens_;
    QHash<QString, bool> enabled_;
    QSet<QString> hidden_;  // entries shown only while enabled
};
