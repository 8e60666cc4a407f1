/*
 * Polls every 10 ms for the visible dialog with the lock wait's title, logs the first line of its
 * label and hands the dialog to the test's callback until that returns true. The polling needs the
 * waiting code to keep the event loop turning. Two further functions bound a PostgreSQL holder's
 * idle time and build the words that name it.
 */
#include "support/lock_wait_clerk.h"
#include "common/db.h"
#include "common/lock_wait.h"
#include "support/wait.h"
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace {
QDialog* ShownLockWaitBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == kLockWaitTitle) return d;
    return nullptr;
}
}  // namespace

LockWaitClerk::LockWaitClerk(std::function<bool(QDialog*, const QString&)> act) : act_(std::move(act)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QDialog* box = ShownLockWaitBox();
        if (!box) return;
        ++ticks_;
        const QLabel* label = box->findChild<QLabel*>();
        const QString text = label ? label->text() : QString();
        const QString first = text.section(u'\n', 0, 0);
        // A line is added only when it differs from the last one: A, A, B, A is kept as A, B, A.
        if (words_.isEmpty() || words_.last() != first) words_ << first;
        if (!acted_ && act_(box, text)) acted_ = true;
    });
    timer_.start();
}

LockWaitClerk::~LockWaitClerk() { timer_.stop(); }

void LockWaitClerk::cancel(QDialog* box) {
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("取消")) {
            b->click();
            return;
        }
    ADD_FAILURE() << "the wait's box has no 取消";
}

void EndsItselfAfterTheBound(Db& holder) {
    if (holder.dialect().isPostgres()) holder.exec(QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(kEventWaitMs));
}

QString LocalHolderWords(Db& db) {
    if (!db.dialect().isPostgres()) return {};
    // PostgreSQL gives no client address over a local socket; COALESCE makes that an empty part,
    // which is dropped below.
    QStringList parts{db.scalar(QStringLiteral("SELECT COALESCE(host(inet_client_addr()), '')")).toString()};
    parts << ConnectionApplicationName().section(u' ', 1);
    parts.removeAll(QString());
    return parts.join(u' ');
}
