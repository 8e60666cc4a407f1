#pragma once
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress of a long run on a screen: a window-modal bar with 取消 that shows after half
// a second, and keeps the windows painted while the run works. The run asks step() between
// its batches and stops where stopping leaves nothing half-written when step() says so.
class RunProgress {
public:
    RunProgress(QWidget* parent, const QString& text, int total);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // `done` of the total; false once the clerk has asked to stop.
    bool step(int done);
    bool stopped() const;
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer sincePaint_;
};
