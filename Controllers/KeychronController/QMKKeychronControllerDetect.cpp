#include "QMKKeychronControllerDetect.h"

#include "Clock.h"
#include "Controllers/QMKController/QMKListedKeyboards.h"
#include "QMKKeychronController.h"
#include "RGBController_QMKKeychron.h"

#include <memory>

namespace
{
constexpr int KEYCHRON_ATTEMPTS = 2;
constexpr int RETRY_DELAY_MS    = 100;
}

DetectedControllers DetectQMKKeychronControllers(hid_device_info* info, const std::string&)
{
    if(!info || !info->path)
    {
        return {};
    }
    for(int attempt = 0; attempt < KEYCHRON_ATTEMPTS; attempt++)
    {
        if(attempt > 0)
        {
            Clock::SleepMs(RETRY_DELAY_MS);
        }
        hid_device* dev = hid_open_path(info->path);
        if(!dev)
        {
            continue;
        }
        auto controller = std::make_unique<QMKKeychronController>(dev, info->path, info->product_id);
        if(controller->HasRGB())
        {
            return {new RGBController_QMKKeychron(controller.release())};
        }
    }
    return {};
}

namespace
{
bool RegisterQMKKeychron()
{
    HIDDeviceDetectorRegistrar("Keychron RGB QMK/ZMK Keyboard", DetectQMKKeychronControllers, 0x3434, -1, -1,
                               QMK_RAW_USAGE_PAGE, QMK_RAW_USAGE, true, -1);
    return true;
}

[[maybe_unused]] const bool keychron_registered = RegisterQMKKeychron();
}
