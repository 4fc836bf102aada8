#include "RazerKrakenControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_RazerKraken.h"
#include "RazerKrakenController.h"

#include <memory>

DetectedControllers DetectRazerKrakenControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* dev) -> RGBController* {
        auto controller = std::make_unique<RazerKrakenController>(dev, info->path, info->product_id, name);
        return new RGBController_RazerKraken(controller.release());
    });
}

namespace
{
constexpr int RAZER_VID = 0x1532;

constexpr HIDModelRow REGISTRATIONS[] = {
    {"Razer Kraken 7.1", 0x0506},
    {"Razer Kraken 7.1", 0x0501},
    {"Razer Kraken Kitty Black Edition V2", 0x0560},
    {"Razer Kraken 7.1 Chroma", 0x0504},
    {"Razer Kraken Ultimate", 0x0527},
    {"Razer Kraken 7.1 V2", 0x0510},
};

[[maybe_unused]] const bool razer_kraken_registered =
    RegisterHIDRows(REGISTRATIONS, DetectRazerKrakenControllers, RAZER_VID, 3, 0x000C, 0x0001);
}
