#pragma once

#include "Controllers/LianLiUniHubController/LianLiUsbHubAdapter.h"
#include "LianLiUniHub_AL10Controller.h"

class RGBController_LianLiUniHub_AL10 : public LianLiUsbHubAdapter<LianLiUniHub_AL10Controller>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LianLiUniHub_AL10(LianLiUniHub_AL10Controller* controller_ptr);
};
