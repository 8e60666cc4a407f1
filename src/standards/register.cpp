/*
 * Runs both registration routines, household standards first, then graded and sign-off screens.
 */
#include "standards/register.h"

void RegisterStandardsScreens() {
    RegisterHouseholdStandardScreens();
    RegisterGradedAndSignoffScreens();
}
