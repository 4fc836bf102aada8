#include "RazerKrakenV3ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_RazerKrakenV3.h"
#include "RazerKrakenV3Controller.h"

#include <memory>

DetectedControllers DetectRazerKrakenV3Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* dev) -> RGBController* {
        auto controller = std::make_unique<RazerKrakenV3Controller>(dev, info->path, info->product_id, name);
        return new RGBController_RazerKrakenV3(controller.release());
    });
}

namespace
{
constexpr int RAZER_VID = 0x1532;

constexpr HIDModelRow REGISTRATIONS[] = {
    {"Razer Kraken Kitty V2 Pro", 0x0554},
    {"Razer Kraken V3 HyperSense", 0x0533},
    {"Razer Kraken V3", 0x0549},
    {"Razer Kraken V3 X", 0x0537},
};

[[maybe_unused]] const bool razer_kraken_v3_registered =
    RegisterHIDRows(REGISTRATIONS, DetectRazerKrakenV3Controllers, RAZER_VID, 3, 0x000C, 0x0001);
}
