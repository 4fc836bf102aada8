#pragma once

#include "DetectionManager.h"
#include "RGBController_E131.h"

#include <vector>

// The valid entries of "E131Devices" gathered into groups: the same address
// and overlapping universes. An entry whose universes, universe size or start
// channel the packets cannot hold is left out with a warning.
std::vector<std::vector<E131Device>> E131DeviceGroups();

// One device per group; a unicast group whose host does not resolve is not built.
DetectedControllers DetectE131Controllers();
