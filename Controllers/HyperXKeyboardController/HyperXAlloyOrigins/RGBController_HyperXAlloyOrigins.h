#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXAlloyOriginsController.h"
#include "RGBController.h"

#include <memory>

// The Origins keyboards fall back to their own effect without colours: the
// keep-alive asks for an upload while "Direct" is active and the last one is
// more than 50 ms old, checking every 10 ms.
class RGBController_HyperXAlloyOrigins : public RGBController
{
public:
    // Takes ownership of the controller; starts the keep-alive thread.
    explicit RGBController_HyperXAlloyOrigins(HyperXAlloyOriginsController* controller_ptr);
    ~RGBController_HyperXAlloyOrigins() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<HyperXAlloyOriginsController> controller;
    DirectModeKeepalive                           keepalive;
};

class RGBController_HyperXAlloyOrigins60and65 : public RGBController
{
public:
    enum Layout : int32_t
    {
        LAYOUT_60 = 0,
        LAYOUT_65 = 1,
    };

    RGBController_HyperXAlloyOrigins60and65(HyperXAlloyOrigins60and65Controller* controller_ptr, int32_t layout);
    ~RGBController_HyperXAlloyOrigins60and65() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<HyperXAlloyOrigins60and65Controller> controller;
    int32_t                                              layout;
    DirectModeKeepalive                                  keepalive;
};

// The keep-alive of the HyperX keyboards: 10 ms tick, 50 ms threshold.
inline constexpr auto HYPERX_KEEPALIVE_TICK  = std::chrono::milliseconds(10);
inline constexpr auto HYPERX_KEEPALIVE_STALE = std::chrono::milliseconds(50);
