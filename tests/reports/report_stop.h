#pragma once
#include "reports/frame/report_runner.h"
#include "reports/frame/report_screen.h"
#include <QPushButton>
#include "support/wait.h"
#include <QTest>
#include <gtest/gtest.h>

// Starts the screen's run with `button` and stops it at once (the button's handler returns
// without waiting for the run), then waits for the run's end.
inline void StopRunAtOnce(ReportScreen& screen, QPushButton* button) {
    ReportRunner::setHandlersWait(false);
    button->click();
    ReportRunner::setHandlersWait(true);
    ASSERT_TRUE(screen.runner()->running());
    screen.stopButton()->click();
    ASSERT_TRUE(WaitFor([&] { return !screen.runner()->running(); }));
}
