#include "HYTEKeyboardController.h"

#include "Controllers/Common/HidReportChunks.h"

#include <array>

namespace
{
constexpr std::size_t SELECT_SIZE = 9;
constexpr std::size_t REPORT_SIZE = 65;

std::vector<uint32_t> Runs(std::initializer_list<std::pair<uint32_t, uint32_t>> runs)
{
    std::vector<uint32_t> out;
    for(const auto& [first, last] : runs)
    {
        for(uint32_t v = first; v <= last; v++)
        {
            out.push_back(v);
        }
    }
    return out;
}
}

const std::vector<uint32_t> hyte_keeb_tkl_values =
    Runs({{0, 0}, {2, 16}, {21, 37}, {42, 58}, {63, 76}, {84, 95}, {97, 97}, {99, 99}, {105, 107}, {111, 111},
          {115, 121}});

const keyboard_zone_layout hyte_keeb_tkl_layout = {
    KEYBOARD_SIZE_TKL,
    {hyte_keeb_tkl_values, {}},
    {
        {0, 5, 4, 109, "Key: Space", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 5, 110, "Key: Space", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 7, 112, "Key: Space", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 8, 113, "Key: Space", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 0, 77, "Key: Media Stop", "", KEYBOARD_OPCODE_INSERT_ROW},
        {0, 0, 1, 78, "Key: Media Previous", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 2, 79, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 3, 98, "Key: Media Next", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 4, 100, "Key: Media Mute", "", KEYBOARD_OPCODE_SWAP_KEY},
    },
};

HYTEKeyboardController::HYTEKeyboardController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HYTE Keeb")
{
}

void HYTEKeyboardController::SendColors(int page, std::span<const rgb_color> colors)
{
    std::size_t count;
    if(page == PAGE_KEYS)
    {
        count = KEY_PAGE_SIZE;
    }
    else if(page == PAGE_UNDERGLOW)
    {
        count = UNDERGLOW_SIZE;
    }
    else
    {
        return;
    }

    const std::array<uint8_t, 3> select = {0x00, 0x04, static_cast<uint8_t>(page == PAGE_KEYS ? 0xF0 : 0xF1)};
    dev.Send(HidReportKind::Feature, select, SELECT_SIZE);

    // Missing colours go out black.
    std::vector<uint8_t> stream(count * 3, 0);
    for(std::size_t i = 0; i < count && i < colors.size(); i++)
    {
        stream[3 * i]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        stream[3 * i + 1] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        stream[3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    SendOutputChunks(dev, stream, REPORT_SIZE);
}
