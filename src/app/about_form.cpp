#include "app/about_form.h"
#include "app/settings.h"
#include "app/version.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于TenvaraMIS系统2011版"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("TenvaraMIS系统2011版"), this);
    QFont f = title->font();
    f.setPointSize(14);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("版本 %1.%2").arg(kVersionMajor).arg(kVersionMinor), this));
    if (!gCompanyName.isEmpty()) layout->addWidget(new QLabel(gCompanyName, this));
    auto* buttons = new QHBoxLayout();
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    layout->addLayout(buttons);
    resize(420, 200);
    // 确定 closes the window: the frame in the client area, not only its contents.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
        else close();
    });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
}

void frmAbout::cmdSysInfo_Click() {
    // The system information program comes from the settings ("About/SystemInfo").
    QString program = ReadSettings().systemInfoProgram;
    if (program.isEmpty() || !QFileInfo::exists(program) || !QProcess::startDetached(program, {})) {
        MsgBox(QStringLiteral("此时系统信息不可用"));
    }
}
