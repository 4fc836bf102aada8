#include "RGBController_HyperXAlloyOrigins.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "HyperXAlloyOriginsTables.h"
#include "RGBControllerHelpers.h"

#include <iterator>

namespace
{
constexpr int32_t DIRECT_VALUE = 0xFFFF;

std::vector<led> NamedLEDs(std::initializer_list<std::span<const char* const>> parts)
{
    std::vector<led> out;
    for(std::span<const char* const> part : parts)
    {
        for(const char* n : part)
        {
            led l;
            l.name  = n;
            l.value = 0;
            out.push_back(l);
        }
    }
    return out;
}

template <class Controller>
void SetupOriginsIdentity(RGBController& device, Controller& controller, const char* description)
{
    device.name        = controller.GetName();
    device.vendor      = "HyperX";
    device.description = description;
    device.location    = controller.GetLocation();
    device.serial      = controller.GetSerial();
    device.type        = DEVICE_TYPE_KEYBOARD;
    device.modes.push_back(MakeDirectMode(DIRECT_VALUE));
}
}

RGBController_HyperXAlloyOrigins::RGBController_HyperXAlloyOrigins(HyperXAlloyOriginsController* controller_ptr)
    : controller(controller_ptr), keepalive(*this, HYPERX_KEEPALIVE_TICK, HYPERX_KEEPALIVE_STALE)
{
    SetupOriginsIdentity(*this, *controller, "HyperX Alloy Origins Keyboard Device");
    SetupKeyboardMatrixZone(*this, NamedLEDs({ORIGINS_KEY_NAMES}), 6, 23, ORIGINS_MATRIX);
    keepalive.Start();
}

RGBController_HyperXAlloyOrigins::~RGBController_HyperXAlloyOrigins()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXAlloyOrigins::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    controller->SetLEDsDirect(colors);
}

RGBController_HyperXAlloyOrigins60and65::RGBController_HyperXAlloyOrigins60and65(
    HyperXAlloyOrigins60and65Controller* controller_ptr, int32_t layout)
    : controller(controller_ptr), layout(layout), keepalive(*this, HYPERX_KEEPALIVE_TICK, HYPERX_KEEPALIVE_STALE)
{
    const bool is_65 = layout == LAYOUT_65;
    SetupOriginsIdentity(*this, *controller,
                         is_65 ? "HyperX Alloy Origins 65 Keyboard Device" : "HyperX Alloy Origins 60 Keyboard Device");
    if(is_65)
    {
        SetupKeyboardMatrixZone(*this, NamedLEDs({ORIGINS_COMPACT_KEY_NAMES, ORIGINS_65_EXTRA_NAMES}), 5, 15,
                                ORIGINS_65_MATRIX);
    }
    else
    {
        SetupKeyboardMatrixZone(*this, NamedLEDs({ORIGINS_COMPACT_KEY_NAMES, ORIGINS_60_EXTRA_NAMES}), 5, 14,
                                ORIGINS_60_MATRIX);
    }
    keepalive.Start();
}

RGBController_HyperXAlloyOrigins60and65::~RGBController_HyperXAlloyOrigins60and65()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXAlloyOrigins60and65::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    controller->SetLEDsDirect(colors);
}
