#include "app/screens.h"
#include "common/register.h"
#include "households/register.h"
#include "property/register.h"
#include "receivables/register_checks.h"
#include "standards/register.h"

void RegisterAllScreens() {
    RegisterCommonScreens();
    RegisterPropertyScreens();
    RegisterHouseholdScreens();
    RegisterStandardsScreens();
    RegisterReceivableCheckScreens();
}
