#pragma once

// Registers the statistics screens of the 统计汇总 menu.
void RegisterReportScreens();
