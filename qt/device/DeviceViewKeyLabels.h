#pragma once

#include <map>
#include <string>

// LED names of keyboard keys mapped to the short labels the device view draws.
extern const std::map<std::string, std::string> DeviceViewKeyLabels;
