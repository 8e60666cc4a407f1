#include "common/shared_dialogs_util.h"
#include "common/money.h"
#include <QMdiSubWindow>
#include <QWidget>

void CloseScreenWindow(QWidget* screen) {
    if (!screen) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) sub->close();
    else screen->close();
}

QString PlainNumber(Money amount) {
    QString s = amount.toString(4);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}
