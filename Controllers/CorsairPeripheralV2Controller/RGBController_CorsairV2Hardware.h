#pragma once

#include "CorsairPeripheralV2HardwareController.h"
#include "RGBController_CorsairV2.h"

// "Direct", and "Static", which leaves the device to its own lighting.
class RGBController_CorsairV2HW : public RGBController_CorsairV2
{
public:
    // Takes ownership of the controller, which has found its table entry.
    explicit RGBController_CorsairV2HW(CorsairPeripheralV2HWController* controller_ptr);
    ~RGBController_CorsairV2HW() override;
};
