/*
 * Presents one keyboard protocol object as an RGBController device with two modes and a single
 * matrix zone. The constructor fills in the identity strings first, because SetupZones picks the
 * grid and key names from the start of the serial. After that, each colour update hands the full
 * colour list to the protocol object, and a mode change sends brightness before the mode.
 */
#include "RGBController_SteelSeriesApex.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"
#include "SteelSeriesApexTables.h"

#include <algorithm>
#include <array>

namespace
{
constexpr int32_t     DIRECT_VALUE      = 0;
constexpr int32_t     ONBOARD_VALUE     = 1;
constexpr std::size_t LAYOUT_CODE_CHARS = 5;

// Later edits win, a negative value empties the cell, and an edit outside the grid is skipped.
// With 22 columns, {4, 1, 78} puts key 78 in cell 4 * 22 + 1 = 89.
void ApplyEdits(std::array<uint32_t, APEX_GRID_CELLS>& grid, std::span<const ApexGridEdit> edits)
{
    for(const ApexGridEdit& e : edits)
    {
        if(e.row < 0 || e.column < 0 || static_cast<uint32_t>(e.row) >= APEX_GRID_ROWS
           || static_cast<uint32_t>(e.column) >= APEX_GRID_COLUMNS)
        {
            continue;
        }
        grid[e.row * APEX_GRID_COLUMNS + e.column] = e.value < 0 ? NO_KEY : static_cast<uint32_t>(e.value);
    }
}

const char* KeyName(const ApexLayout* layout, uint32_t index)
{
    if(layout)
    {
        for(const ApexKeyName& n : layout->names)
        {
            if(n.index == index)
            {
                return n.name;
            }
        }
    }
    return APEX_KEYS[index].name;
}
}

RGBController_SteelSeriesApex::RGBController_SteelSeriesApex(SteelSeriesApexBaseController* controller_ptr)
    : controller(controller_ptr), proto_type(controller_ptr->GetProtoType())
{
    name        = controller->GetDeviceName();
    vendor      = "SteelSeries";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "SteelSeries Apex RGB Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    version     = controller->GetVersion();

    modes.push_back(MakeDirectMode(DIRECT_VALUE));

    mode onboard;
    onboard.name       = "Onboard";
    onboard.value      = ONBOARD_VALUE;
    onboard.color_mode = MODE_COLORS_NONE;
    if(controller->SupportsBrightness())
    {
        onboard.flags          = MODE_FLAG_HAS_BRIGHTNESS;
        onboard.brightness_min = 0;
        onboard.brightness_max = SteelSeriesApexBaseController::MAX_BRIGHTNESS;
        onboard.brightness     = controller->GetBrightness();
    }
    modes.push_back(onboard);

    SetupZones();
}

RGBController_SteelSeriesApex::~RGBController_SteelSeriesApex()
{
    // Shutdown runs while the protocol object still exists; the reset then runs its destructor,
    // which can still send a last command.
    Shutdown();
    controller.reset();
}

void RGBController_SteelSeriesApex::SetupZones()
{
    // A serial shorter than five characters matches no layout code and leaves the default grid and
    // names.
    const std::string code   = serial.substr(0, std::min(LAYOUT_CODE_CHARS, serial.size()));
    const ApexLayout* layout = FindApexLayout(code);

    std::array<uint32_t, APEX_GRID_CELLS> grid;
    std::copy(std::begin(APEX_DEFAULT_GRID), std::end(APEX_DEFAULT_GRID), grid.begin());
    if(layout)
    {
        ApplyEdits(grid, layout->first);
        ApplyEdits(grid, layout->second);
    }

    // Each key gets an LED even when the grid has no cell for it, so a colour's index stays the
    // key's index in APEX_KEYS.
    std::vector<led> key_leds(APEX_KEY_COUNT);
    for(uint32_t i = 0; i < APEX_KEY_COUNT; i++)
    {
        key_leds[i].name  = KeyName(layout, i);
        key_leds[i].value = 0;
    }
    SetupKeyboardMatrixZone(*this, std::move(key_leds), APEX_GRID_ROWS, APEX_GRID_COLUMNS, grid);
}

void RGBController_SteelSeriesApex::DeviceUpdateLEDs()
{
    controller->SetLEDsDirect(colors);
}

void RGBController_SteelSeriesApex::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        // Capping at 0xFF before the cast keeps a value such as 256 from wrapping to 0.
        controller->SetBrightness(static_cast<uint8_t>(std::min<uint32_t>(m->brightness, 0xFF)));
    }
    controller->SetMode(static_cast<uint8_t>(m->value), {});
}
