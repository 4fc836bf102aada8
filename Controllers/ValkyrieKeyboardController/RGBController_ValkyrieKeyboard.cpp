#include "RGBController_ValkyrieKeyboard.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"
#include "ValkyrieKeyboardLayout.h"

#include <algorithm>
#include <array>

namespace
{
constexpr int32_t     DIRECT_MODE_VALUE = 0xFFFF;
constexpr std::size_t PACKED_SIZE       = 1024;    // room for 341 LEDs
}

RGBController_ValkyrieKeyboard::RGBController_ValkyrieKeyboard(ValkyrieKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Valkyrie";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Valkyrie Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));

    SetupZones();
}

RGBController_ValkyrieKeyboard::~RGBController_ValkyrieKeyboard()
{
    Shutdown();
    controller.reset();
}

void RGBController_ValkyrieKeyboard::SetupZones()
{
    const std::vector<ValkyrieKey>& keys = ValkyrieKeys(controller->GetInterface());
    std::vector<uint32_t>           cells(VALKYRIE_MATRIX_HEIGHT * VALKYRIE_MATRIX_WIDTH, NO_KEY);
    std::vector<led>                key_leds;
    for(std::size_t i = 0; i < keys.size(); i++)
    {
        cells[keys[i].row * VALKYRIE_MATRIX_WIDTH + keys[i].column] = static_cast<uint32_t>(i);
        led l;
        l.name  = std::string("Key: ") + keys[i].name;
        l.value = 0;
        key_leds.push_back(l);
    }
    SetupKeyboardMatrixZone(*this, std::move(key_leds), VALKYRIE_MATRIX_HEIGHT, VALKYRIE_MATRIX_WIDTH, cells);
}

void RGBController_ValkyrieKeyboard::DeviceUpdateLEDs()
{
    std::array<uint8_t, PACKED_SIZE> packed{};
    const std::size_t                count = std::min(colors.size(), PACKED_SIZE / 3);
    for(std::size_t i = 0; i < count; i++)
    {
        PutRGB(&packed[3 * i], colors[i]);
    }
    controller->SetLEDs(packed);
}
