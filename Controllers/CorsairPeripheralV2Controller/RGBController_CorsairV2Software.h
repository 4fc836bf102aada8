#pragma once

#include "CorsairPeripheralV2SoftwareController.h"
#include "RGBController_CorsairV2.h"

// "Direct" only.
class RGBController_CorsairV2SW : public RGBController_CorsairV2
{
public:
    // Takes ownership of the controller, which has found its table entry.
    explicit RGBController_CorsairV2SW(CorsairPeripheralV2SWController* controller_ptr);
    ~RGBController_CorsairV2SW() override;
};
