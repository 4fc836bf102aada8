#pragma once

#include "DetectionManager.h"

#include <string>

// Reads the 0x52 zone-state report once and picks the protocol generation by
// the length the board returns; any other length probes the 761-byte protocol.
DetectedControllers DetectMSIMotherboardControllers(hid_device_info* info, const std::string& name);
