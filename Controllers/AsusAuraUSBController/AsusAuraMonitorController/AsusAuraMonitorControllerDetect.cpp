#include "AsusAuraMonitorControllerDetect.h"

#include "AsusAuraMonitorController.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_AsusAuraMonitor.h"

#include <memory>

DetectedControllers DetectAsusAuraMonitorControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<AuraMonitorController>(handle, info->path, info->product_id, name);
        return new RGBController_AuraMonitor(controller.release());
    });
}

namespace
{
constexpr uint16_t ASUS_VID           = 0x0B05;
// The lighting sits on a vendor-defined collection of its own.
constexpr int      LIGHTING_PAGE      = 0xFFA0;
constexpr int      LIGHTING_USAGE     = 0x0001;

struct MonitorRegistration
{
    const char* name;
    uint16_t    pid;
};

constexpr MonitorRegistration MONITORS[] = {
    {"ASUS ROG PG32UQ", 0x19B9},        {"ASUS ROG Strix XG279Q", 0x1919}, {"ASUS ROG Strix XG27AQM", 0x19BB},
    {"ASUS ROG Strix XG27AQ", 0x198C}, {"ASUS ROG Strix XG27W", 0x1933},  {"ASUS ROG Strix XG32VC", 0x1968},
};

bool RegisterMonitors()
{
    for(const MonitorRegistration& m : MONITORS)
    {
        HIDDeviceDetectorRegistrar(m.name, DetectAsusAuraMonitorControllers, ASUS_VID, m.pid, -1, LIGHTING_PAGE,
                                   LIGHTING_USAGE, true, -1);
    }
    return true;
}

[[maybe_unused]] const bool monitors_registered = RegisterMonitors();
}
