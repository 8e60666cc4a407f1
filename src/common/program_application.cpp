#include "common/program_application.h"
#include "common/db.h"
#include "common/ui_services.h"
#include <exception>

namespace {
void ReportEscapedException(const QString& description) {
    const QString text = QStringLiteral("程序处理时出错，本次操作没有完成：\n")
                         + (description.trimmed().isEmpty() ? QStringLiteral("未知错误") : description)
                         + QStringLiteral("\n其他窗口和未存盘的数据没有丢失。");
    try {
        MsgBox(text, kAppTitle, MsgIcon::Critical);
    } catch (...) {
        qWarning("%s", qPrintable(text));
    }
}
}  // namespace

bool DeliverReportingExceptions(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const DbError& e) {
        ReportEscapedException(e.text());
    } catch (const std::exception& e) {
        ReportEscapedException(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportEscapedException({});
    }
    return false;
}

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverReportingExceptions([&] { return QApplication::notify(receiver, event); });
}
