#include "services/register.h"
#include "common/screens.h"

void RegisterServicesScreens() {}
