#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectQMKLumivexControllers(hid_device_info* info, const std::string& name);
void                DetectQMKLumivexDynamic();

// Where the outdated-version message points for firmware; empty until named.
extern const char* const QMK_LUMIVEX_OFFICIAL_FIRMWARE_URL;
extern const char* const QMK_LUMIVEX_SONIX_FIRMWARE_URL;
