#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "ViewSonicController.h"

#include <memory>

// What both monitor adapters share: the base and rear zones, and the mode
// report sent on every update.
class RGBController_ViewSonic : public LEDFrameRGBController
{
public:
    ~RGBController_ViewSonic() override;

protected:
    // The report form of the model.
    using SetModeFn = void (ViewSonicController::*)(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                                                    uint8_t);

    // Takes ownership of the controller.
    RGBController_ViewSonic(ViewSonicController* controller_ptr, SetModeFn set_mode);

    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

    std::unique_ptr<ViewSonicController> controller;
    SetModeFn                            set_mode;
};

class RGBController_XG270QC : public RGBController_ViewSonic
{
public:
    explicit RGBController_XG270QC(ViewSonicController* controller_ptr);
};

class RGBController_XG270QG : public RGBController_ViewSonic
{
public:
    explicit RGBController_XG270QG(ViewSonicController* controller_ptr);
};
