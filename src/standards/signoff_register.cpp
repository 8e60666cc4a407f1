#include "standards/register.h"
#include "common/screens.h"

void RegisterGradedAndSignoffScreens() {}
