#pragma once

// Registers the shared dialogs of common (export dialogs and the shared screens).
void RegisterCommonScreens();
void RegisterExportScreens();   // export_register.cpp
void RegisterSharedDialogs();   // shared_dialogs_register.cpp
