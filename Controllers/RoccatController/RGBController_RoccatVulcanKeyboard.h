/*
 * Declares the Vulcan keyboard adapter, which keeps the product ID because the mode table, the
 * layout table and the zone split depend on it.
 */
#pragma once

#include "RoccatAdapter.h"
#include "RoccatVulcanKeyboardController/RoccatVulcanKeyboardController.h"

class RGBController_RoccatVulcanKeyboard : public RoccatAdapter<RoccatVulcanKeyboardController>
{
public:
    explicit RGBController_RoccatVulcanKeyboard(RoccatVulcanKeyboardController* controller_ptr);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void               SetupZones();
    RoccatVulcanColors AllColors() const;

    uint16_t pid;
};
