#include "RGBController_HyperXPulsefire.h"

namespace
{
constexpr int32_t DIRECT_VALUE      = 0xFFFF;
constexpr int32_t RAID_DIRECT_VALUE = 0x00;
constexpr auto    STALE             = std::chrono::milliseconds(50);
constexpr auto    RAID_STALE        = std::chrono::seconds(1);

mode RaidDirect()
{
    mode m           = MakeDirectMode(RAID_DIRECT_VALUE);
    m.flags         |= MODE_FLAG_HAS_BRIGHTNESS;
    m.brightness_min = 0;
    m.brightness_max = 100;
    m.brightness     = 100;
    return m;
}

FixedZoneSpec Single(const char* zone_name)
{
    return {zone_name, ZONE_TYPE_SINGLE, {{zone_name, 0}}};
}
}

RGBController_HyperXPulsefireFPSPro::RGBController_HyperXPulsefireFPSPro(
    HyperXPulsefireFPSProController* controller_ptr)
    : RGBController_HyperXPulsefireBase(controller_ptr, "HyperX Pulsefire FPS Pro Device",
                                        MakeDirectMode(DIRECT_VALUE), {Single("Logo")}, STALE)
{
    keepalive.Start();
}

void RGBController_HyperXPulsefireFPSPro::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    if(GetActiveMode() == 0 && !colors.empty())
    {
        controller->SendColor(colors[0]);
    }
}

RGBController_HyperXPulsefireHaste::RGBController_HyperXPulsefireHaste(HyperXPulsefireHasteController* controller_ptr)
    : RGBController_HyperXPulsefireBase(controller_ptr, "HyperX Pulsefire Haste Device", MakeDirectMode(DIRECT_VALUE),
                                        {Single("Logo")}, STALE)
{
    keepalive.Start();
}

void RGBController_HyperXPulsefireHaste::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    if(GetActiveMode() == 0 && !colors.empty())
    {
        controller->SendColor(colors[0]);
    }
}

RGBController_HyperXPulsefireRaid::RGBController_HyperXPulsefireRaid(HyperXPulsefireRaidController* controller_ptr)
    : RGBController_HyperXPulsefireBase(controller_ptr, "HyperX Pulsefire Raid Device", RaidDirect(),
                                        {Single("Scroll Wheel"), Single("Logo")}, RAID_STALE)
{
    keepalive.Start();
}

void RGBController_HyperXPulsefireRaid::DeviceUpdateSingleLED(uint32_t)
{
    keepalive.NoteUpload();
    controller->SendColors(colors);
}

RGBController_HyperXPulsefireSurge::RGBController_HyperXPulsefireSurge(HyperXPulsefireSurgeController* controller_ptr)
    : RGBController_HyperXPulsefireBase(
          controller_ptr, "HyperX Pulsefire Surge Device", MakeDirectMode(DIRECT_VALUE),
          {{"LED Strip", ZONE_TYPE_LINEAR, NumberedLEDs("LED Strip LED ", HyperXPulsefireSurgeController::STRIP_LEDS)},
           Single("Logo")},
          STALE)
{
    keepalive.Start();
}

void RGBController_HyperXPulsefireSurge::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    if(GetActiveMode() == 0)
    {
        controller->SendColors(colors);
    }
}
