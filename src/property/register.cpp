/*
 * Hands registration on to the entry, estate and hub groups.
 */
#include "property/register.h"

void RegisterPropertyScreens() {
    RegisterPropertyEntryScreens();
    RegisterEstateScreens();
    RegisterHubScreens();
}
