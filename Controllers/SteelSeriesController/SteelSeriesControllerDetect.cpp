#include "SteelSeriesControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "Controllers/Common/HidNodeClaim.h"
#include "SteelSeriesApex3Controller/RGBController_SteelSeriesApex3.h"
#include "SteelSeriesApexController/RGBController_SteelSeriesApex.h"
#include "SteelSeriesApexController/SteelSeriesApexController.h"
#include "SteelSeriesApexController/SteelSeriesApexMController.h"
#include "SteelSeriesOldApexController/RGBController_SteelSeriesOldApex.h"

#include <memory>

namespace
{
constexpr int STEELSERIES_VID = 0x1038;

// Opens the record's node unless a device already drives it, and builds the
// adapter on the handle.
template <class Make>
DetectedControllers DetectOnNode(hid_device_info* info, Make make)
{
    if(!info || !info->path || HidNodeHasDevice(info->path))
    {
        return {};
    }
    return DetectOpened(info, make);
}
}

DetectedControllers DetectSteelSeriesApex(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        auto controller =
            std::make_unique<SteelSeriesApexController>(handle, STEELSERIES_APEX, info->path, info->product_id, name);
        return new RGBController_SteelSeriesApex(controller.release());
    });
}

DetectedControllers DetectSteelSeriesApexM(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        auto controller = std::make_unique<SteelSeriesApexMController>(handle, STEELSERIES_APEX_M, info->path, name);
        return new RGBController_SteelSeriesApex(controller.release());
    });
}

DetectedControllers DetectSteelSeriesApexTZone(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        auto controller = std::make_unique<SteelSeriesApexTZoneController>(handle, info->path, name);
        return new RGBController_SteelSeriesApex3(controller.release());
    });
}

DetectedControllers DetectSteelSeriesApex8Zone(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        auto controller = std::make_unique<SteelSeriesApex8ZoneController>(handle, info->path, name);
        return new RGBController_SteelSeriesApex3(controller.release());
    });
}

DetectedControllers DetectSteelSeriesApexOld(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        auto controller = std::make_unique<SteelSeriesOldApexController>(handle, STEELSERIES_APEX_OLD, info->path, name);
        return new RGBController_SteelSeriesOldApex(controller.release());
    });
}

namespace
{
constexpr int ANY = -1;

struct SteelSeriesRow
{
    const char*               name;
    int                       pid;
    int                       interface;
    int                       usage_page;
    int                       usage;
    HIDDeviceDetectorFunction detect;
};

bool RegisterSteelSeriesDetectors()
{
    const SteelSeriesRow rows[] = {
        {"SteelSeries Apex 350", 0x1206, 0, ANY, ANY, DetectSteelSeriesApexOld},
        {"SteelSeries Apex 3", 0x161A, 3, ANY, ANY, DetectSteelSeriesApexTZone},
        {"SteelSeries Apex 3 TKL", 0x1622, 1, 0xFFC0, 0x0001, DetectSteelSeriesApex8Zone},
        {"SteelSeries Apex 5", 0x161C, 1, ANY, ANY, DetectSteelSeriesApex},
        {"SteelSeries Apex 7", 0x1612, 1, ANY, ANY, DetectSteelSeriesApex},
        {"SteelSeries Apex 7 TKL", 0x1618, 1, ANY, ANY, DetectSteelSeriesApex},
        {"SteelSeries Apex 9 Mini", 0x1620, 1, ANY, ANY, DetectSteelSeriesApex},
        {"SteelSeries Apex 9 TKL", 0x1634, 1, ANY, ANY, DetectSteelSeriesApex},
        {"SteelSeries Apex M750", 0x0616, 2, ANY, ANY, DetectSteelSeriesApexM},
        {"SteelSeries Apex (OG)/Apex Fnatic", 0x1202, 0, ANY, ANY, DetectSteelSeriesApexOld},
        {"SteelSeries Apex Pro 3", 0x1640, 1, ANY, ANY, DetectSteelSeriesApex},
        {"SteelSeries Apex Pro", 0x1610, 1, ANY, ANY, DetectSteelSeriesApex},
        {"SteelSeries Apex Pro TKL 2023 Wired", 0x1628, 1, ANY, ANY, DetectSteelSeriesApex},
        {"SteelSeries Apex Pro TKL 2023 Wireless", 0x1630, 3, 0xFFC0, 0x0001, DetectSteelSeriesApex},
        {"SteelSeries Apex Pro TKL 2023 Wireless", 0x1632, 3, 0xFFC0, 0x0001, DetectSteelSeriesApex},
        {"SteelSeries Apex Pro TKL Gen 3 Wired", 0x1642, 1, ANY, ANY, DetectSteelSeriesApex},
        {"SteelSeries Apex Pro TKL Gen 3 Wireless", 0x1644, 3, 0xFFC0, 0x0001, DetectSteelSeriesApex},
        {"SteelSeries Apex Pro TKL Gen 3 Wireless", 0x1646, 3, 0xFFC0, 0x0001, DetectSteelSeriesApex},
        {"SteelSeries Apex Pro TKL", 0x1614, 1, ANY, ANY, DetectSteelSeriesApex},
    };
    for(const SteelSeriesRow& r : rows)
    {
        HIDDeviceDetectorRegistrar(r.name, r.detect, STEELSERIES_VID, r.pid, r.interface, r.usage_page, r.usage, true,
                                   ANY);
    }
    return true;
}

[[maybe_unused]] const bool steelseries_registered = RegisterSteelSeriesDetectors();
}
