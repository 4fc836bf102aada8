#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The serial ports of the present USB devices with these ids.
using ArcticPortLookup = std::function<std::vector<std::string>(uint16_t vid, uint16_t pid)>;

DetectedControllers DetectArcticControllers();
// The same with the ports from `find_ports`.
DetectedControllers DetectArcticControllersWithLookup(const ArcticPortLookup& find_ports);
