#include "CorsairHydroControllerDetect.h"

#include "CorsairHydroController.h"
#include "CorsairHydroUsb.h"
#include "RGBController_CorsairHydro.h"

#include <memory>

namespace
{
struct HydroModel
{
    uint16_t    vid;
    uint16_t    pid;
    const char* name;
};

const HydroModel MODELS[] = {
    {0x1B1C, 0x0C15, "Corsair H100i PRO RGB"},
    {0x1B1C, 0x0C13, "Corsair H115i PRO RGB"},
    {0x1B1C, 0x0C12, "Corsair H150i PRO RGB"},
};
}

// The first cooler of each model only: they are opened by their ids.
DetectedControllers DetectCorsairHydroControllers()
{
    DetectedControllers found;
    for(const HydroModel& model : MODELS)
    {
        libusb_device_handle* handle = OpenHydroCooler(model.vid, model.pid);
        if(!handle)
        {
            continue;
        }
        auto controller = std::make_unique<CorsairHydroController>(handle, model.name);
        found.push_back(new RGBController_CorsairHydro(controller.release()));
    }
    return found;
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar hydro_registrar("Corsair Hydro Series", DetectCorsairHydroControllers,
                                                               true);
}
