#pragma once
#include <QTest>

// How long a test waits at most for an event it needs: generous, so that a heavily loaded
// machine passes as an idle one does. A test never waits for a time instead.
constexpr int kEventWaitMs = 60000;

// Processes events until `done()` holds; false when it still does not after `ms`.
template <typename Done>
bool WaitFor(Done done, int ms = kEventWaitMs) {
    return QTest::qWaitFor(done, ms);
}
