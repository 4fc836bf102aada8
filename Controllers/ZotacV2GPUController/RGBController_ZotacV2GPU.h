#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "ZotacV2GPUController.h"

class RGBController_ZotacV2GPU : public I2CCardAdapter<ZotacV2GPUController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ZotacV2GPU(ZotacV2GPUController* controller_ptr);
    ~RGBController_ZotacV2GPU() override;

    int GetZoneCount() const;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void ReadDeviceState();
    // The zones are addressed together: the zone count, plus one for the strip.
    int  ZoneSelector() const;

    int  zone_count    = 0;
    bool strip_support = false;
};
