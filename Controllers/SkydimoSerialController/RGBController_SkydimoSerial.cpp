#include "RGBController_SkydimoSerial.h"

#include "RGBControllerHelpers.h"

RGBController_SkydimoSerial::RGBController_SkydimoSerial(SkydimoSerialController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Skydimo";
    description = "Skydimo Serial Device";
    serial      = controller->GetSerial();
    location    = "Serial: " + controller->GetPortName();
    type        = DEVICE_TYPE_LEDSTRIP;

    modes.push_back(MakeDirectMode(0));
    SetupZones();

    NoteFrame();
    keepalive_thread = std::thread(&RGBController_SkydimoSerial::KeepaliveThreadFunction, this);
}

RGBController_SkydimoSerial::~RGBController_SkydimoSerial()
{
    Shutdown();
    keepalive_pause.Stop();
    if(keepalive_thread.joinable())
    {
        keepalive_thread.join();
    }
    controller->SendBlackFrame();
}

void RGBController_SkydimoSerial::SetupZones()
{
    leds.clear();
    colors.clear();
    const bool created = zones.empty();
    zones.resize(1);

    zone& z    = zones[0];
    z.leds_min = controller->GetMinLEDs();
    z.leds_max = controller->GetMaxLEDs();
    if(created && controller->IsVariableLength())
    {
        z.flags = ZONE_FLAGS_USER_CONFIGURABLE;
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))
    {
        z.name = "Output 1";
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE))
    {
        z.leds_count = controller->GetLEDCount();
    }
    const bool has_matrix = controller->GetMatrixWidth() != 0 && controller->GetMatrixHeight() != 0;
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
    {
        z.type = has_matrix ? ZONE_TYPE_MATRIX : ZONE_TYPE_LINEAR;
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
    {
        z.matrix_map.Set(controller->GetMatrixHeight(), controller->GetMatrixWidth(),
                         has_matrix ? controller->GetMatrixMap().data() : nullptr);
    }
    for(led& l : NumberedLEDs(z.name + ", LED ", z.leds_count, 1))
    {
        leds.push_back(std::move(l));
    }
    SetupColors();
}

void RGBController_SkydimoSerial::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    zone&          z     = zones[zone_idx];
    const uint32_t count = (z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) ? z.leds_count : controller->GetMinLEDs();
    controller->SetLEDCount(count);
    z.leds_count = controller->GetLEDCount();
    SetupZones();
}

void RGBController_SkydimoSerial::DeviceUpdateLEDs()
{
    NoteFrame();
    controller->SendColors(colors);
}

void RGBController_SkydimoSerial::NoteFrame()
{
    last_frame_ticks = Clock::Now().time_since_epoch().count();
}

void RGBController_SkydimoSerial::SleepUntil(Clock::time_point deadline)
{
    keepalive_pause.Pause(deadline - Clock::Now());
}

void RGBController_SkydimoSerial::KeepaliveThreadFunction()
{
    while(!keepalive_pause.Stopped())
    {
        const Clock::time_point last{Clock::duration(last_frame_ticks.load())};
        const Clock::time_point now = Clock::Now();
        if(now - last < KEEPALIVE_IDLE)
        {
            SleepUntil(last + KEEPALIVE_INTERVAL);
        }
        else
        {
            RequestLEDsUpdate();
            SleepUntil(now + KEEPALIVE_INTERVAL);
        }
    }
}
