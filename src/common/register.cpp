/*
 * Calls the export and shared dialog registrations, in that order.
 */
#include "common/register.h"

void RegisterCommonScreens() {
    RegisterExportScreens();
    RegisterSharedDialogs();
}
