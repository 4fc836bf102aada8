#pragma once

#include "Controllers/Common/KeepAliveThread.h"
#include "CorsairICueLinkController.h"
#include "RGBController.h"

#include <memory>
#include <mutex>

// The hub and its chain as one device: a fixed zone per lit device, one
// "Direct" mode. The hub drops back to its own lighting when it hears nothing,
// so a keep-alive resends the colours after 5 s without a send.
class RGBController_CorsairICueLink : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CorsairICueLink(CorsairICueLinkController* controller_ptr);
    ~RGBController_CorsairICueLink() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<CorsairICueLinkController> controller;
    std::mutex                                 keepalive_mutex;    // the keep-alive's own; nothing else takes it
    // Last: started once the zones exist, stopped before the controller goes.
    KeepAliveThread                            keepalive;
};
