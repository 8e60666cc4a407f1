#pragma once

// Registers the screens of the property area with the screen registry.
void RegisterPropertyScreens();
void RegisterPropertyEntryScreens();  // entry_register.cpp: building, room, standards, nature change
void RegisterEstateScreens();         // estate_register.cpp: estate browser, office information
void RegisterHubScreens();            // hub_register.cpp: property data hub, take-over defaults
