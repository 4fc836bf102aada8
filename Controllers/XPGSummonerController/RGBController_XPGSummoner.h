#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "XPGSummonerController.h"

#include <memory>

class RGBController_XPGSummoner : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_XPGSummoner(XPGSummonerController* controller_ptr);
    ~RGBController_XPGSummoner() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    void SetupZones();

    std::unique_ptr<XPGSummonerController> controller;
};
