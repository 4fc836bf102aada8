#pragma once

#include "DetectionManager.h"

#include <set>
#include <string>

// hidraw node paths the addressable detection has opened during this pass;
// a claimed node is not opened again until the set is emptied. Used only on
// the detection thread.
extern std::set<std::string> RazerClaimedPaths;

// Empties RazerClaimedPaths; runs before every detection pass and at clean-up.
void ClearRazerClaimedPaths();

// The device's adapter first (none when it cannot be opened), then one per
// paired device the device table knows, in the order the device reports them.
DetectedControllers DetectRazerControllers(hid_device_info* info, const std::string& name);

// One adapter over the device's unclaimed interfaces 0 and 1; none when
// either is missing or cannot be opened.
DetectedControllers DetectRazerAddressableControllers(hid_device_info* info, const std::string& name);
