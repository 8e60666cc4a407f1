#pragma once

// Registers the service-desk and renovation screens.
void RegisterServicesScreens();
