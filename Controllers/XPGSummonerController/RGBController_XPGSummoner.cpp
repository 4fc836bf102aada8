#include "RGBController_XPGSummoner.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t MATRIX_HEIGHT = 6;
constexpr uint32_t MATRIX_WIDTH  = 21;
constexpr uint8_t  SLOT_LIT      = 0x64;    // first byte of a lit key's slot

struct Key
{
    uint8_t     row;
    uint8_t     column;
    uint8_t     slot;
    const char* name;
};

// Row by row, columns left to right: the LED order.
const Key KEYS[] = {
    {0, 0, 11, "Escape"},
    {0, 2, 22, "F1"},
    {0, 3, 30, "F2"},
    {0, 4, 25, "F3"},
    {0, 5, 27, "F4"},
    {0, 6, 7, "F5"},
    {0, 7, 51, "F6"},
    {0, 8, 57, "F7"},
    {0, 9, 62, "F8"},
    {0, 10, 86, "F9"},
    {0, 11, 87, "F10"},
    {0, 12, 83, "F11"},
    {0, 13, 85, "F12"},
    {0, 14, 79, "Print Screen"},
    {0, 15, 72, "Scroll Lock"},
    {0, 16, 0, "Pause/Break"},
    {1, 0, 14, "`"},
    {1, 1, 15, "1"},
    {1, 2, 23, "2"},
    {1, 3, 31, "3"},
    {1, 4, 39, "4"},
    {1, 5, 38, "5"},
    {1, 6, 46, "6"},
    {1, 7, 47, "7"},
    {1, 8, 55, "8"},
    {1, 9, 63, "9"},
    {1, 10, 71, "0"},
    {1, 11, 70, "-"},
    {1, 12, 54, "="},
    {1, 13, 81, "Backspace"},
    {1, 14, 102, "Insert"},
    {1, 15, 118, "Home"},
    {1, 16, 110, "Page Up"},
    {1, 17, 92, "Num Lock"},
    {1, 18, 100, "Number Pad /"},
    {1, 19, 108, "Number Pad *"},
    {1, 20, 109, "Number Pad -"},
    {2, 0, 9, "Tab"},
    {2, 1, 8, "Q"},
    {2, 2, 16, "W"},
    {2, 3, 24, "E"},
    {2, 4, 32, "R"},
    {2, 5, 33, "T"},
    {2, 6, 41, "Y"},
    {2, 7, 40, "U"},
    {2, 8, 48, "I"},
    {2, 9, 56, "O"},
    {2, 10, 64, "P"},
    {2, 11, 65, "["},
    {2, 12, 49, "]"},
    {2, 13, 82, "\\ (ANSI)"},
    {2, 14, 94, "Delete"},
    {2, 15, 119, "End"},
    {2, 16, 111, "Page Down"},
    {2, 17, 88, "Number Pad 7"},
    {2, 18, 96, "Number Pad 8"},
    {2, 19, 104, "Number Pad 9"},
    {2, 20, 112, "Number Pad +"},
    {3, 0, 17, "Caps Lock"},
    {3, 1, 10, "A"},
    {3, 2, 18, "S"},
    {3, 3, 26, "D"},
    {3, 4, 34, "F"},
    {3, 5, 35, "G"},
    {3, 6, 43, "H"},
    {3, 7, 42, "J"},
    {3, 8, 50, "K"},
    {3, 9, 58, "L"},
    {3, 10, 66, ";"},
    {3, 11, 67, "'"},
    {3, 13, 84, "Enter (ISO)"},
    {3, 17, 89, "Number Pad 4"},
    {3, 18, 97, "Number Pad 5"},
    {3, 19, 105, "Number Pad 6"},
    {4, 0, 121, "Left Shift"},
    {4, 2, 12, "Z"},
    {4, 3, 20, "X"},
    {4, 4, 28, "C"},
    {4, 5, 36, "V"},
    {4, 6, 37, "B"},
    {4, 7, 45, "N"},
    {4, 8, 44, "M"},
    {4, 9, 52, ","},
    {4, 10, 60, "."},
    {4, 11, 69, "/"},
    {4, 12, 122, "Right Shift"},
    {4, 15, 115, "Up Arrow"},
    {4, 17, 90, "Number Pad 1"},
    {4, 18, 98, "Number Pad 2"},
    {4, 19, 106, "Number Pad 3"},
    {4, 20, 114, "Number Pad Enter"},
    {5, 0, 6, "Left Control"},
    {5, 1, 124, "Left Windows"},
    {5, 2, 75, "Left Alt"},
    {5, 6, 91, "Space"},
    {5, 10, 77, "Right Alt"},
    {5, 11, 125, "Right Fn"},
    {5, 12, 61, "Menu"},
    {5, 13, 4, "Right Control"},
    {5, 14, 117, "Left Arrow"},
    {5, 15, 93, "Down Arrow"},
    {5, 16, 101, "Right Arrow"},
    {5, 17, 99, "Number Pad 0"},
    {5, 19, 107, "Number Pad ."},
};
}

RGBController_XPGSummoner::RGBController_XPGSummoner(XPGSummonerController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "XPG";
    description = "XPG Summoner Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();
    type        = DEVICE_TYPE_KEYBOARD;

    modes.push_back(MakeDirectMode(1));
    SetupZones();
}

RGBController_XPGSummoner::~RGBController_XPGSummoner()
{
    Shutdown();
    controller.reset();
}

void RGBController_XPGSummoner::SetupZones()
{
    std::vector<led>      key_leds;
    std::vector<uint32_t> cells(MATRIX_HEIGHT * MATRIX_WIDTH, NO_KEY);
    key_leds.reserve(std::size(KEYS));
    for(std::size_t i = 0; i < std::size(KEYS); i++)
    {
        const Key& k = KEYS[i];
        led l;
        l.name  = std::string("Key: ") + k.name;
        l.value = k.slot;
        key_leds.push_back(l);
        cells[k.row * MATRIX_WIDTH + k.column] = static_cast<uint32_t>(i);
    }
    SetupKeyboardMatrixZone(*this, std::move(key_leds), MATRIX_HEIGHT, MATRIX_WIDTH, cells);
}

void RGBController_XPGSummoner::DeviceUpdateLEDs()
{
    XPGSummonerController::SlotImage image{};
    const mode* m = ActiveModeOf(*this);
    if(m && m->color_mode == MODE_COLORS_PER_LED)
    {
        for(std::size_t i = 0; i < leds.size() && i < colors.size(); i++)
        {
            const uint32_t slot = leds[i].value;
            if(slot >= XPGSummonerController::SLOT_COUNT)
            {
                continue;
            }
            uint8_t* p = &image[slot * XPGSummonerController::SLOT_SIZE];
            p[0]       = SLOT_LIT;
            p[1]       = static_cast<uint8_t>(RGBGetRValue(colors[i]));
            p[2]       = static_cast<uint8_t>(RGBGetGValue(colors[i]));
            p[3]       = static_cast<uint8_t>(RGBGetBValue(colors[i]));
        }
    }
    controller->SetLEDs(image);
}
