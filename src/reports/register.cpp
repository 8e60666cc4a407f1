#include "reports/register.h"
#include "common/screens.h"

void RegisterReportScreens() {}
