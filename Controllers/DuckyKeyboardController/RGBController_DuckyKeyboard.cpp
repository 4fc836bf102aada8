/*
 * Presents a Ducky keyboard as one matrix zone and turns its colours into the byte block the
 * controller sends. The constructor picks a model by USB product id and cuts the names and the
 * matrix down to its size. Zone and single-LED updates send the full frame, as the controller
 * takes nothing smaller than a block.
 */
#include "RGBController_DuckyKeyboard.h"

#include "DuckyTables.h"
#include "RGBControllerHelpers.h"

#include <array>
#include <vector>

namespace
{
constexpr int32_t DIRECT_VALUE = 0xFFFF;

struct DuckyModel
{
    uint16_t pid;
    uint32_t leds;
    uint32_t columns;
};
// The tenkeyless board takes the first LEDs and the first columns of the full-size map.
constexpr DuckyModel MODELS[] = {
    {0x0348, 132, 23},
    {0x0356, 108, 19},
};

// A product id missing from the table gets the full-size entry, so there is a model for any id.
const DuckyModel& ModelOf(uint16_t pid)
{
    for(const DuckyModel& m : MODELS)
    {
        if(m.pid == pid)
        {
            return m;
        }
    }
    return MODELS[0];
}

// Copies the first columns of each row. The source rows stay 23 cells apart: for 19 columns, row 1
// comes from cells 23 to 41, and the result has 6 * 19 = 114 cells.
std::vector<uint32_t> Columns(uint32_t columns)
{
    std::vector<uint32_t> out;
    for(uint32_t r = 0; r < DUCKY_ROWS; r++)
    {
        const uint32_t* row = DUCKY_FULL_MATRIX + r * DUCKY_FULL_COLUMNS;
        out.insert(out.end(), row, row + columns);
    }
    return out;
}
}

RGBController_DuckyKeyboard::RGBController_DuckyKeyboard(DuckyKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Ducky";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Ducky Keyboard Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(DIRECT_VALUE));

    const DuckyModel& model = ModelOf(controller->GetUSBPID());
    SetupKeyboardMatrixZone(*this,
                            KeyLEDs(std::span<const char* const>(DUCKY_KEY_NAMES, model.leds),
                                    [](const char* n) { return n; }, false),
                            DUCKY_ROWS, model.columns, Columns(model.columns));
}

RGBController_DuckyKeyboard::~RGBController_DuckyKeyboard()
{
    Shutdown();
}

void RGBController_DuckyKeyboard::DeviceUpdateLEDs()
{
    std::array<uint8_t, DuckyKeyboardController::BLOCK_SIZE> block{};
    // The block has room for 465 / 3 = 155 colours; 132 LEDs fill 396 bytes and the rest stays
    // zero.
    const std::size_t count = std::min(colors.size(), block.size() / 3);
    for(std::size_t i = 0; i < count; i++)
    {
        block[3 * i]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        block[3 * i + 1] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        block[3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    controller->SendColors(block);
}

void RGBController_DuckyKeyboard::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_DuckyKeyboard::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}
