#include "KlipschLuminaControllerDetect.h"

#include "KlipschLuminaController.h"
#include "LogManager.h"
#include "RGBController_KlipschLumina.h"

#include <memory>

namespace
{
constexpr uint16_t KLIPSCH_VID          = 0x18B5;
constexpr uint16_t LUMINA_PID           = 0x0070;
constexpr int      STREAMING_INTERFACE  = 5;
// Bounds the walk of an enumeration list.
constexpr int      MAX_RECORDS          = 256;

hid_device* OpenStreaming(const hidapi_wrapper& wrapper)
{
    if(!wrapper.hid_enumerate)
    {
        return nullptr;
    }
    hid_device*     handle = nullptr;
    hid_device_info* list  = wrapper.hid_enumerate(KLIPSCH_VID, LUMINA_PID);
    int              seen  = 0;
    for(hid_device_info* r = list; r && seen < MAX_RECORDS; r = r->next, seen++)
    {
        if(r->interface_number == STREAMING_INTERFACE)
        {
            if(r->path)
            {
                handle = wrapper.hid_open_path(r->path);
            }
            break;
        }
    }
    if(list && wrapper.hid_free_enumeration)
    {
        wrapper.hid_free_enumeration(list);
    }
    return handle;
}
}

DetectedControllers DetectKlipschLuminaHIDControllers(hid_device_info*, const std::string&)
{
    return {};
}

DetectedControllers DetectKlipschLuminaWrappedControllers(hidapi_wrapper wrapper, hid_device_info* info,
                                                          const std::string&)
{
    if(!info || !info->path || !wrapper.hid_open_path)
    {
        return {};
    }
    hid_device* command = wrapper.hid_open_path(info->path);
    if(!command)
    {
        return {};
    }
    hid_device* streaming = OpenStreaming(wrapper);
    auto controller = std::make_unique<KlipschLuminaController>(wrapper, command, streaming, info->path);
    if(controller->GetMode() == KlipschLuminaController::EFFECT_NONE)
    {
        LOG_WARNING("[Klipsch ProMedia Lumina] No state report, skipping");
        return {};
    }
    return {new RGBController_KlipschLumina(controller.release())};
}

namespace
{
const HIDDeviceDetectorRegistrar lumina_plain("Klipsch ProMedia Lumina", DetectKlipschLuminaHIDControllers,
                                              KLIPSCH_VID, LUMINA_PID, -1, -1, -1, true, -1);
const HIDWrappedDeviceDetectorRegistrar lumina_wrapped("Klipsch ProMedia Lumina",
                                                       DetectKlipschLuminaWrappedControllers, KLIPSCH_VID,
                                                       LUMINA_PID, 4, -1, -1, true, -1);
}
