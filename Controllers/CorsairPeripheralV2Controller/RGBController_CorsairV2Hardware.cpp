#include "RGBController_CorsairV2Hardware.h"

#include "RGBControllerHelpers.h"

namespace
{
const ModeSpec STATIC_MODE = {"Static", 0x207E, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS,
                              MODE_COLORS_MODE_SPECIFIC};
const ModeRanges RANGES = {.speed = {}, .brightness = {0, 255, 255}};
}

RGBController_CorsairV2HW::RGBController_CorsairV2HW(CorsairPeripheralV2HWController* controller_ptr)
    : RGBController_CorsairV2(controller_ptr, "Corsair Peripheral V2 HW Device")
{
    // Choosing it sends nothing: it only ends the refresh of the direct colours.
    modes.push_back(MakeMode(STATIC_MODE, RANGES));
    Start();
}

RGBController_CorsairV2HW::~RGBController_CorsairV2HW()
{
    Shutdown();
}
