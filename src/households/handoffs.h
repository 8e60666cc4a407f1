#pragma once
#include "common/screens.h"

// Opens a screen of another area afresh with this request: an open one is closed
// first, so that it shows the data now handed over; an open one that takes requests
// (AcceptsRequests) is handed the request instead.
QWidget* ReopenScreen(const QString& formName, const ScreenRequest& request);
// Enables a control that opens another screen only while that screen is built.
void EnableHandOff(QWidget* control, bool on, const QString& formName);
