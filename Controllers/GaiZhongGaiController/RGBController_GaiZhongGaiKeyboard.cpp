#include "RGBController_GaiZhongGaiKeyboard.h"

#include "GaiZhongGaiLightBoardLayout.h"
#include "GaiZhongGaiTables.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
constexpr int32_t     DIRECT_VALUE   = 0xFFFF;
constexpr std::size_t MAX_FRAME_LEDS = 1024;
constexpr std::size_t COLUMNS_BYTE   = 124;
constexpr std::size_t ROWS_BYTE      = 125;
const char* const     CHANNEL_NAMES[] = {"RGB HUB CH1", "RGB HUB CH2", "RGB HUB CH3", "RGB HUB CH4",
                                         "RGB HUB CH5", "RGB HUB CH6", "RGB HUB CH7", "RGB HUB CH8"};
}

RGBController_GaiZhongGaiKeyboard::RGBController_GaiZhongGaiKeyboard(GaiZhongGaiKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    const GaiZhongGaiModel* model = GaiZhongGaiModelOf(controller->GetUSBPID());
    name        = controller->GetName();
    vendor      = "GaiZhongGai";
    type        = model ? model->type : DEVICE_TYPE_UNKNOWN;
    description = model ? model->description : "";
    version     = controller->GetVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(DIRECT_VALUE));
    SetupZones();
}

RGBController_GaiZhongGaiKeyboard::~RGBController_GaiZhongGaiKeyboard()
{
    Shutdown();
    controller.reset();
}

void RGBController_GaiZhongGaiKeyboard::SetupZones()
{
    leds.clear();
    colors.clear();
    const GaiZhongGaiModel* model = GaiZhongGaiModelOf(controller->GetUSBPID());
    if(!model)
    {
        zones.clear();
        SetupColors();
        return;
    }
    if(model->hub_channels > 0)
    {
        SetupHubZones(model->hub_channels, model->hub_max_leds);
        return;
    }
    if(model->pid == GaiZhongGaiKeyboardController::PID_LIGHT_BOARD)
    {
        SetupLightBoardZone();
    }
    else
    {
        SetupKeyZone();
    }
    SetupColors();
}

void RGBController_GaiZhongGaiKeyboard::SetupKeyZone()
{
    const GaiZhongGaiModel& model = *GaiZhongGaiModelOf(controller->GetUSBPID());
    zones.resize(1);
    zone& z      = zones[0];
    z.name       = "Keyboard";
    z.type       = ZONE_TYPE_MATRIX;
    z.leds_count = z.leds_min = z.leds_max = model.leds;
    z.matrix_map.Set(model.rows, model.columns, model.cells.data());
    for(uint32_t i = 0; i < model.leds; i++)
    {
        leds.push_back({model.own_names ? GAIZHONGGAI_42_PRO_NAMES[i] : GAIZHONGGAI_SHARED_NAMES[i], 0});
    }
}

void RGBController_GaiZhongGaiKeyboard::SetupLightBoardZone()
{
    const uint8_t*         layout  = controller->GetLayoutData();
    const LightBoardLayout placed  = BuildLightBoardLayout(layout);
    const uint32_t         columns = layout[COLUMNS_BYTE];
    const uint32_t         rows    = layout[ROWS_BYTE];
    std::vector<uint32_t>  cells(rows * columns, LightBoardLayout::NO_LED);
    std::copy_n(placed.grid.begin(), std::min<std::size_t>(cells.size(), placed.grid.size()), cells.begin());

    zones.resize(1);
    zone& z      = zones[0];
    z.name       = CHANNEL_NAMES[0];
    z.type       = ZONE_TYPE_MATRIX;
    z.leds_count = z.leds_min = z.leds_max = placed.led_count;
    z.matrix_map.Set(rows, columns, cells.data());
    AddNumberedLEDs(z);
}

void RGBController_GaiZhongGaiKeyboard::SetupHubZones(uint32_t channels, uint32_t max_leds)
{
    std::vector<LinearZoneSpec> specs;
    for(uint32_t c = 0; c < channels; c++)
    {
        LinearZoneSpec spec;
        spec.name       = CHANNEL_NAMES[c];
        spec.leds_max   = max_leds;
        spec.leds_count = controller->GetChannelLength(static_cast<uint8_t>(c));
        // Used as the hub reports it, even past leds_max; a configured
        // length is held to the 16 bits the hub keeps.
        spec.held_to_max   = false;
        spec.leds_kept_max = UINT16_MAX;
        specs.push_back(spec);
    }
    SetupLinearZones(*this, specs);
}

uint32_t RGBController_GaiZhongGaiKeyboard::ZoneSizeKeptMax() const
{
    // A hub keeps a configured length past leds_max (SetupHubZones).
    return controller->IsHub() ? UINT16_MAX : 0;
}

void RGBController_GaiZhongGaiKeyboard::AddNumberedLEDs(const zone& z)
{
    for(uint32_t n = 1; n <= z.leds_count; n++)
    {
        leds.push_back({z.name + ", LED " + std::to_string(n), 0});
    }
}

void RGBController_GaiZhongGaiKeyboard::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || !controller->IsHub())
    {
        return;
    }
    // The hub keeps 16 bits; the zone is held to the same (SetupHubZones).
    controller->SetChannelLength(static_cast<uint8_t>(zone_idx),
                                 static_cast<uint16_t>(std::min<uint32_t>(zones[zone_idx].leds_count, UINT16_MAX)));
    SetupZones();
}

void RGBController_GaiZhongGaiKeyboard::DeviceUpdateLEDs()
{
    std::array<uint8_t, MAX_FRAME_LEDS * 3> frame = {};
    const std::size_t                       count = std::min(colors.size(), MAX_FRAME_LEDS);
    for(std::size_t i = 0; i < count; i++)
    {
        frame[3 * i]     = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        frame[3 * i + 1] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        frame[3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    // Colours past the 1024th are not sent.
    controller->SendColors(frame.data(), 3 * count);
}

void RGBController_GaiZhongGaiKeyboard::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_GaiZhongGaiKeyboard::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}
