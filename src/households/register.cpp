#include "households/register.h"
#include "common/screens.h"

void RegisterHouseholdScreens() {}
