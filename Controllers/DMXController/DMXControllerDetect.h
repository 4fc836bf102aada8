#pragma once

#include "DetectionManager.h"
#include "RGBController_DMX.h"

#include <vector>

// Every entry of "DMXDevices", in order; a channel past the 512 of a frame
// is taken as none, with one warning per entry.
std::vector<DMXDevice> DMXDeviceList();

// At most one device, holding every entry.
DetectedControllers DetectDMXControllers();
