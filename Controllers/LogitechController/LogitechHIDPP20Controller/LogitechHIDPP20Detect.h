#pragma once

#include "LogitechHIDPP20ReceiverWatcher.h"

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RGBController_LogitechHIDPP20;

// One receiver slot the HID++ 2.0 detector takes.
struct LogitechPairedDevice
{
    std::string                 path;
    uint8_t                     slot       = 0;
    uint16_t                    usage_page = 0;
    std::string                 name;
    std::shared_ptr<std::mutex> write_mutex;
};

// Paired devices the Lightspeed receiver path drives: wireless PID -> detector name.
extern const std::map<uint16_t, std::string> LogitechWirelessDeviceNames;

DetectedControllers DetectLogitechHIDPP20Controllers(hid_device_info* info, const std::string& name);
std::vector<std::string> EnumerateLogitechHIDPP20Targets(hid_device_info* info);
DetectedControllers BuildLogitechHIDPP20Device(hid_device_info* info, const std::string& key);
RGBController_LogitechHIDPP20* HIDPP20BuildController(const HIDPP20BuildTarget& target, const std::string& key);
bool OnLogitechHIDPP20DeviceConnected(const std::string& node_path, uint8_t device_index,
                                      const std::function<bool()>& stopped);
void ResetLogitechHIDPP20DetectionState();

bool ClaimLogitechHIDPP20DeviceKey(const std::string& key);
void ReleaseLogitechHIDPP20DeviceKey(const std::string& key);
bool LookupLogitechPairedDevice(const std::string& key, const std::string& node_path, LogitechPairedDevice& out);
void RememberLogitechHIDPP20Target(const HIDPP20BuildTarget& target);
std::shared_ptr<std::mutex> GetLogitechNodeLock(const std::string& node_path);
bool IsLogitechWirelessDeviceOwned(uint16_t pid, std::string& owner);

// All top-level collections of one interface give the same text.
std::string NormalizeLogitechHIDPath(const char* path);
// Interface 2 collections of the node, opened once per usage; the caller closes them.
std::map<uint8_t, hid_device*> OpenLogitechUsageEndpoints(hid_device_info* info);
