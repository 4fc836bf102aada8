#pragma once

// What the two first-generation adapters share: identity and one-LED zones.

#include "AsusAuraMouseGen1Controller.h"
#include "RGBController.h"

#include <vector>

void SetGen1Identity(RGBController& device, AsusAuraMouseGen1Controller& controller);
// One Single zone of one LED (value 1) per name.
void SetupGen1Zones(RGBController& device, const std::vector<const char*>& names);
