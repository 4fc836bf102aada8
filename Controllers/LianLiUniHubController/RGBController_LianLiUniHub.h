#pragma once

#include "LianLiUniHubController.h"
#include "LianLiUsbHubAdapter.h"

class RGBController_LianLiUniHub : public LianLiUsbHubAdapter<LianLiUniHubController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LianLiUniHub(LianLiUniHubController* controller_ptr);
};
