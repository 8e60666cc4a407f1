#pragma once

// Registers the screens of every area, so that the menu and the hand-offs find them.
void RegisterAllScreens();
