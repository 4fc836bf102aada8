#include "RGBController_SinowealthKeyboard10c.h"

#include <chrono>

namespace
{
constexpr int  DIRECT_MODE_INDEX = 1;
// The keyboard drops back to its own effect when colours stop for a while.
constexpr auto KEEPALIVE_TICK  = std::chrono::milliseconds(500);
constexpr auto KEEPALIVE_STALE = std::chrono::seconds(1);
}

RGBController_SinowealthKeyboard10c::RGBController_SinowealthKeyboard10c(
    SinowealthKeyboard10cController* controller_ptr, uint8_t model, std::function<void()> release)
    : controller(controller_ptr), model(model), release(std::move(release)),
      keepalive(*this, KEEPALIVE_TICK, KEEPALIVE_STALE, DIRECT_MODE_INDEX)
{
    name        = controller->GetName();
    vendor      = "Sinowealth";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Sinowealth Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    mode off;
    off.name  = "Off";
    off.value = 0;
    modes.push_back(off);

    mode direct;
    direct.name       = "Direct";
    direct.value      = 1;
    direct.flags      = MODE_FLAG_HAS_PER_LED_COLOR;
    direct.color_mode = MODE_COLORS_PER_LED;
    modes.push_back(direct);
    active_mode = DIRECT_MODE_INDEX;

    SetupZones();
    keepalive.Start();
}

RGBController_SinowealthKeyboard10c::~RGBController_SinowealthKeyboard10c()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
    if(release)
    {
        release();
    }
}

void RGBController_SinowealthKeyboard10c::SetupZones()
{
    SetupColors();
}

void RGBController_SinowealthKeyboard10c::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    controller->SetLEDsDirect(colors);
}
