#pragma once

#include "DDPController.h"
#include "DetectionManager.h"

#include <vector>

// The entries of "DDPDevices" gathered into groups that share address and
// port, in order of first appearance; entries without an address or LEDs are
// left out.
std::vector<std::vector<DDPDevice>> DDPDeviceGroups();

// One device per group.
DetectedControllers DetectDDPControllers();
