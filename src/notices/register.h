#pragma once

// The notice screens: payment notices, dunning notices, text-message reminders and
// the notice layout designer.
void RegisterNoticeScreens();
