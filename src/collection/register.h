#pragma once

// Registers the screens of the collection area.
void RegisterCollectionScreens();
