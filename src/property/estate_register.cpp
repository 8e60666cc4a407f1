#include "property/register.h"
#include "common/screens.h"

void RegisterEstateScreens() {}
