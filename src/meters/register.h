#pragma once

// Registers the screens of the meters area.
void RegisterMetersScreens();
