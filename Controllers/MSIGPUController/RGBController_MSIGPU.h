#pragma once

#include "Clock.h"
#include "Controllers/Common/I2CCardAdapter.h"
#include "MSIGPUController.h"

#include <optional>

class RGBController_MSIGPU : public I2CCardAdapter<MSIGPUController>
{
public:
    // Colour updates this close to the last one sent are dropped.
    static constexpr auto MIN_UPDATE_GAP = std::chrono::milliseconds(33);

    // Takes ownership of the controller; reads the card's colours, mode,
    // speed and brightness.
    explicit RGBController_MSIGPU(MSIGPUController* controller_ptr);
    ~RGBController_MSIGPU() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();
    void ReadCard();

    std::optional<Clock::time_point> last_update_time;
};
