#include "CorsairHydro2ControllerDetect.h"

#include "Controllers/CorsairHydroController/CorsairHydroUsb.h"
#include "CorsairHydro2Controller.h"
#include "RGBController_CorsairHydro2.h"

#include <memory>

namespace
{
constexpr uint16_t H100I_V2_VID = 0x1B1C;
constexpr uint16_t H100I_V2_PID = 0x0C09;
}

DetectedControllers DetectCorsairHydro2Controllers()
{
    libusb_device_handle* handle = OpenHydroCooler(H100I_V2_VID, H100I_V2_PID);
    if(!handle)
    {
        return {};
    }
    auto controller = std::make_unique<CorsairHydro2Controller>(handle);
    return {new RGBController_CorsairHydro2(controller.release())};
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar hydro2_registrar("Corsair H100i v2", DetectCorsairHydro2Controllers,
                                                                true);
}
