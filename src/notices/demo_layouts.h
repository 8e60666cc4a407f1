#pragma once

class Db;

// Writes the layout files of the demo payment-notice type into the layouts folder when
// the database lists that type and its files are missing.
void InstallDemoNoticeLayouts(Db& db);
