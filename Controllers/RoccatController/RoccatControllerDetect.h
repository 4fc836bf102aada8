/*
 * Declares the detectors, which share one signature so that they can sit in a single registration
 * table. Each takes one HID record and the registered name and returns the adapters it built,
 * which may be none.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectRoccatBurstCoreControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatBurstProControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatKoneProControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatBurstProAirControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatKoneProAirControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatKoneXPControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatKoneAimoControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatKovaControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatSenseAimoControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatHordeAimoControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectRoccatEloControllers(hid_device_info* info, const std::string& name);
/* Unlike the others it keeps state between calls, the set of claimed paths, so its result depends
   on the calls before it. */
DetectedControllers DetectRoccatVulcanKeyboardControllers(hid_device_info* info, const std::string& name);
/* Has to run before each detection pass, not between two detectors of the same pass. */
void                ClearRoccatClaimedPaths();
