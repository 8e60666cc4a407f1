#pragma once

// Registers the screens of the standards area with the screen registry.
void RegisterStandardsScreens();
void RegisterHouseholdStandardScreens();  // household_standards_register.cpp
void RegisterGradedAndSignoffScreens();   // signoff_register.cpp
