#include "RazerKrakenV4ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_RazerKrakenV4.h"
#include "RazerKrakenV4Controller.h"

#include <memory>

DetectedControllers DetectRazerKrakenV4Controllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* dev) -> RGBController* {
        auto controller = std::make_unique<RazerKrakenV4Controller>(dev, info->path, info->product_id, name);
        return new RGBController_RazerKrakenV4(controller.release());
    });
}

namespace
{
constexpr int RAZER_VID = 0x1532;

constexpr HIDModelRow REGISTRATIONS[] = {
    {"Razer Kraken Kitty V3 Pro (Wired)", 0x0587},
    {"Razer Kraken Kitty V3 Pro (Wireless)", 0x0588},
    {"Razer Kraken V4 (Wired)", 0x056B},
    {"Razer Kraken V4 (Wireless)", 0x056C},
};

[[maybe_unused]] const bool razer_kraken_v4_registered =
    RegisterHIDRows(REGISTRATIONS, DetectRazerKrakenV4Controllers, RAZER_VID, 5, 0xFF14, 0x0001);
}
