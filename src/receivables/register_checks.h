#pragma once

// Registers the completeness check and the difference receivables screens.
void RegisterReceivableCheckScreens();
