#pragma once

// Registers the screens of the receivables area with the screen registry.
void RegisterReceivablesScreens();
