#include "common/register.h"
#include "common/screens.h"

void RegisterSharedDialogs() {}
