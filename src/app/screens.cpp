#include "app/screens.h"
#include "households/register.h"
#include "property/register.h"
#include "standards/register.h"

void RegisterAllScreens() {
    RegisterPropertyScreens();
    RegisterHouseholdScreens();
    RegisterStandardsScreens();
}
