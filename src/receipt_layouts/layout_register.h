#pragma once

// Registers the receipt layout screens.
void RegisterReceiptLayoutScreens();
