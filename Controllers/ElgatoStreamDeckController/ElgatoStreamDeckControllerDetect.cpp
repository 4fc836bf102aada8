#include "ElgatoStreamDeckControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "ElgatoStreamDeckController.h"
#include "RGBController_ElgatoStreamDeck.h"

#include <memory>

DetectedControllers DetectElgatoStreamDeckControllers(hid_device_info* info, const std::string& /*name*/)
{
    // The registration matches every interface; the keys live on interface 0.
    if(!info || info->interface_number != 0)
    {
        return {};
    }
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<ElgatoStreamDeckController>(handle, info->path);
        return new RGBController_ElgatoStreamDeck(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar stream_deck_mk2("Elgato Stream Deck MK.2", DetectElgatoStreamDeckControllers, 0x0FD9,
                                                 0x0080, -1, -1, -1, true, -1);
}
