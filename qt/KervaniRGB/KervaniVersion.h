#pragma once

#include "BuildInfo.h"

// The front end's built-in version, as its title bar and update check show it.
inline constexpr const char* KERVANI_VERSION = LUMIVEX_VERSION_STRING;
