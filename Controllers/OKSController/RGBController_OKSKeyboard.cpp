#include "RGBController_OKSKeyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "OKSKeyboardTables.h"
#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
// Keyboards without a number pad have serial numbers starting with this.
constexpr char     COMPACT_SERIAL_PREFIX = 'B';
constexpr uint32_t COMPACT_COLUMNS       = 17;

constexpr uint32_t BRIGHTNESS_MAX = 5;
// The keyboard counts speed downwards: 6 is the slowest.
constexpr uint32_t SPEED_SLOWEST  = 6;
constexpr uint32_t SPEED_FASTEST  = 0;

struct OKSModeRow
{
    const char* name;
    int32_t     value;
    uint32_t    speed;
    uint32_t    brightness;
    uint32_t    direction;
};

const OKSModeRow MODES[] = {
    {"Direct", 0, 2, 2, MODE_DIRECTION_RIGHT},     {"User mode1", 1, 0, 2, MODE_DIRECTION_LEFT},
    {"User mode2", 2, 0, 2, MODE_DIRECTION_LEFT}, {"User mode3", 3, 0, 2, MODE_DIRECTION_LEFT},
    {"User mode4", 4, 0, 2, MODE_DIRECTION_LEFT}, {"User mode5", 5, 0, 2, MODE_DIRECTION_LEFT},
};

mode MakeOKSMode(const OKSModeRow& row)
{
    mode m;
    m.name           = row.name;
    m.value          = row.value;
    m.flags          = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
    m.color_mode     = MODE_COLORS_PER_LED;
    m.brightness_min = 0;
    m.brightness_max = BRIGHTNESS_MAX;
    m.brightness     = row.brightness;
    m.speed_min      = SPEED_SLOWEST;
    m.speed_max      = SPEED_FASTEST;
    m.speed          = row.speed;
    m.direction      = row.direction;
    return m;
}

// One LED per grid position of a width-column layout, row by row; cells
// without a key keep an unnamed LED and an empty map cell.
void SetupKeyboardZone(RGBController& device, uint32_t width)
{
    std::vector<led>      leds;
    std::vector<uint32_t> cells;
    for(uint32_t row = 0; row < OKS_GRID_ROWS; row++)
    {
        for(uint32_t col = 0; col < width; col++)
        {
            const char* key_name = OKS_KEY_NAMES[row][col];
            const uint32_t index = row * width + col;
            led key;
            key.name = key_name ? key_name : "";
            leds.push_back(key);
            cells.push_back(key_name ? index : NO_KEY);
        }
    }
    SetupKeyboardMatrixZone(device, std::move(leds), OKS_GRID_ROWS, width, cells);
}
}

RGBController_OKSKeyboard::RGBController_OKSKeyboard(OKSKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "OKS";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "OKS Keyboard Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    for(const OKSModeRow& row : MODES)
    {
        modes.push_back(MakeOKSMode(row));
    }
    const bool compact = !serial.empty() && serial[0] == COMPACT_SERIAL_PREFIX;
    SetupKeyboardZone(*this, compact ? COMPACT_COLUMNS : OKS_GRID_COLUMNS);
}

RGBController_OKSKeyboard::~RGBController_OKSKeyboard()
{
    Shutdown();
    controller.reset();
}

// Always the whole grid: the compact layout leaves the number pad cells black.
void RGBController_OKSKeyboard::DeviceUpdateLEDs()
{
    OKSFrame frame{};
    const uint32_t width = zones.empty() ? 0 : zones[0].matrix_map.width;
    if(width == 0)
    {
        return;
    }
    for(std::size_t i = 0; i < colors.size(); i++)
    {
        const std::size_t cell = (i / width) * OKS_GRID_COLUMNS + (i % width);
        if(cell >= OKS_CELL_COUNT)
        {
            break;
        }
        frame[3 * cell]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        frame[3 * cell + 1] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        frame[3 * cell + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    controller->SetLEDs(frame);
}

void RGBController_OKSKeyboard::DeviceUpdateMode()
{
    if(const mode* active = ActiveModeOf(*this))
    {
        controller->SetMode(mode(*active));
    }
}
