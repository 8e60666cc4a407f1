#pragma once

// Registers the screens of this area with the screen registry.
void RegisterPropertyScreens();
