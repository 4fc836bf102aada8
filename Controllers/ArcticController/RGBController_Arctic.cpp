/*
 * Presents the controller as four zones of one LED each with a single direct mode, and keeps its
 * colours refreshed. Every kind of update sends all colours and stamps last_update; the resend
 * thread compares that stamp with the clock and requests another update once it is too old.
 */
#include "RGBController_Arctic.h"

#include "RGBControllerHelpers.h"

#include <string>
#include <vector>

namespace
{
constexpr int32_t  DIRECT   = 0;
constexpr uint32_t CHANNELS = 4;
}

RGBController_Arctic::RGBController_Arctic(ArcticController* controller_ptr)
    : controller(controller_ptr), resend_thread(resend_lock, [this] { return ResendStep(); })
{
    name        = "Arctic RGB Controller";
    vendor      = "Arctic";
    description = "Arctic 4-Channel RGB Controller";
    location    = controller->GetPortName();
    type        = DEVICE_TYPE_LEDSTRIP;

    modes.push_back(MakeDirectMode(DIRECT));

    std::vector<FixedZoneSpec> zone_specs;
    for(uint32_t channel = 0; channel < CHANNELS; channel++)
    {
        const std::string zone_name = "LED Strip " + std::to_string(channel);
        zone_specs.push_back({zone_name, ZONE_TYPE_SINGLE, {{zone_name + " LED", 0}}});
    }
    SetupFixedZones(*this, zone_specs);

    // Started last, because a step may request an update that needs the colours set up above.
    resend_thread.Start();
}

RGBController_Arctic::~RGBController_Arctic()
{
    Shutdown();
    resend_thread.Stop();
    // Freed only after the resend thread has stopped, since updates dereference it.
    controller.reset();
}

Clock::duration RGBController_Arctic::ResendStep()
{
    const Clock::time_point last(Clock::duration(last_update.load()));
    const Clock::time_point now = Clock::Now();
    if(now - last < RESEND_AFTER)
    {
        // Schedules the next look for 500 ms after the last update: if that was 100 ms ago, the
        // pause is 400 ms. Elapsed time is below 400 ms here, so the pause stays above 100 ms.
        return last + CHECK_EVERY - now;
    }
    RequestLEDsUpdate();
    return CHECK_EVERY;
}

void RGBController_Arctic::DeviceUpdateLEDs()
{
    last_update = Clock::Now().time_since_epoch().count();
    controller->SetColors(std::vector<rgb_color>(colors));
}

void RGBController_Arctic::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_Arctic::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}
