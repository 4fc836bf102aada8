#pragma once

#include "MSIKeyboard1565Controller.h"
#include "RGBController.h"

#include <memory>
#include <string>
#include <vector>

class RGBController_MSIKeyboard1565 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_MSIKeyboard1565(MSIKeyboard1565Controller* controller_ptr);
    ~RGBController_MSIKeyboard1565() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void AddZoneModes(const std::string& base_name, int32_t value, uint32_t flags);
    void AddMode(const std::string& mode_name, int32_t value, uint32_t flags, int zone_key);

    std::unique_ptr<MSIKeyboard1565Controller> controller;
    // One zone key per mode, in mode order.
    std::vector<int>                           zone_keys;
};
