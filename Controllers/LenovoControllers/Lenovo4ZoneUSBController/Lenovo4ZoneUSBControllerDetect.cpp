#include "Controllers/LenovoControllers/LenovoDetect.h"
#include "Controllers/Common/HidDetect.h"
#include "Lenovo4ZoneUSBController.h"
#include "RGBController_Lenovo4ZoneUSB.h"

#include <memory>

DetectedControllers DetectLenovo4ZoneUSBControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<Lenovo4ZoneUSBController>(handle, name);
        return new RGBController_Lenovo4ZoneUSB(controller.release());
    });
}

namespace
{
// Made in this order: 0xC963 is "Lenovo Ideapad 3-15ach6" while that switch
// is on, as the first registration to build a device claims it.
const HIDModelRow FOUR_ZONE_MODELS[] = {
    {"Lenovo Ideapad 3-15ach6", 0xC963}, {"Lenovo 5 2020", 0xC955},         {"Lenovo 5 2021 Ideapad", 0xC963},
    {"Lenovo 5 2021", 0xC965},           {"Lenovo 5 2022 Ideapad", 0xC973}, {"Lenovo 5 2022", 0xC975},
    {"Lenovo 5 2023 Ideapad", 0xC984},   {"Lenovo 5 2023", 0xC985},
};

const bool registered = RegisterHIDRows(FOUR_ZONE_MODELS, DetectLenovo4ZoneUSBControllers, 0x048D, -1, 0xFF89, 0x00CC);
}
