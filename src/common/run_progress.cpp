/*
 * Wraps a window-modal progress dialog whose cancel button is noticed only while events are
 * processed, which step() does, so a run must keep calling it.
 */
#include "common/run_progress.h"
#include <QApplication>
#include <QProgressDialog>

// A total of 0 becomes 1, since an empty range shows a busy indicator.
RunProgress::RunProgress(QWidget* parent, const QString& text, int total)
    : dialog_(std::make_unique<QProgressDialog>(text, QStringLiteral("取消"), 0, std::max(total, 1), parent)) {
    dialog_->setWindowTitle(text);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(500);
    // Reaching the maximum does not hide the bar.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
    sincePaint_.start();
}

RunProgress::~RunProgress() { dialog_->close(); }

bool RunProgress::step(int done) {
    // Painting every row would cost more than the rows: the bar moves every 50 ms at most.
    if (sincePaint_.elapsed() >= 50 || done >= dialog_->maximum()) {
        dialog_->setValue(std::min(done, dialog_->maximum()));
        QApplication::processEvents();
        sincePaint_.restart();
    }
    return !dialog_->wasCanceled();
}

bool RunProgress::stopped() const { return dialog_->wasCanceled(); }
