#pragma once

#include "GigabyteAorusPCCaseController.h"
#include "RGBController.h"

#include <memory>

class RGBController_GigabyteAorusPCCase : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_GigabyteAorusPCCase(GigabyteAorusPCCaseController* controller_ptr);
    ~RGBController_GigabyteAorusPCCase() override;

protected:
    // Only a mode change reaches the case; the colour hooks do nothing.
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<GigabyteAorusPCCaseController> controller;
};
