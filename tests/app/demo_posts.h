#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class MDIForm1;

// The demo posts of README's table: 1001 收费员 东城, 1002 管理员 东城 and 主管 西城,
// 1004 经理 of all offices, 1005 收费员 西城.
struct DemoPost {
    const char* user;
    const char* dept;
    const char* post;
};
const QList<DemoPost>& DemoPosts();
void LogInAs(const DemoPost& p);

// The program's own screens registered, and only they (other tests register stand-ins).
void RegisterProgramScreensOnly();

// Every menu entry whose screen is registered, with its top menu.
struct BuiltEntry {
    QString name, opens, top;
};
QList<BuiltEntry> BuiltEntries();

// Runs `open`, closing a modal screen once its own event loop runs; `inside` sees each
// modal window first. A progress dialog is left to its run.
void OpenClosingModals(const std::function<void()>& open, const std::function<void(QWidget*)>& inside = {});
void CloseScreens(MDIForm1* window, const QString& formName);
