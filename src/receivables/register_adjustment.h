#pragma once

// The receivable adjustment screens, opened by form name from the menu.
void RegisterAdjustmentScreens();
