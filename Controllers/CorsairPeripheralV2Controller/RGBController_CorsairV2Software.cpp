#include "RGBController_CorsairV2Software.h"

RGBController_CorsairV2SW::RGBController_CorsairV2SW(CorsairPeripheralV2SWController* controller_ptr)
    : RGBController_CorsairV2(controller_ptr, "Corsair Peripheral V2 SW Device")
{
    Start();
}

RGBController_CorsairV2SW::~RGBController_CorsairV2SW()
{
    Shutdown();
}
