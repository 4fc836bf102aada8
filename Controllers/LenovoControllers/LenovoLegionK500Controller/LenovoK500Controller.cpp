#include "LenovoK500Controller.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t PREPARE_REPORT_SIZE = 9;
constexpr std::size_t MODE_REPORT_SIZE    = 65;

// Sent ahead of every mode report; the meaning of its bytes is unknown.
constexpr std::array<uint8_t, PREPARE_REPORT_SIZE> PREPARE_REPORT = {0x00, 0x14, 0x00, 0x5A};

constexpr std::size_t MODE_COMMAND_OFFSET = 1;
constexpr uint8_t     MODE_COMMAND        = 0x01;
constexpr std::size_t MODE_CODE_OFFSET    = 2;
constexpr std::size_t BRIGHTNESS_OFFSET   = 3;
constexpr std::size_t SPEED_OFFSET        = 4;

// Three colour slots four bytes apart, then fixed bytes of unknown meaning;
// the keyboard takes the block whole.
constexpr std::size_t COLOR_BLOCK_OFFSET = 17;
constexpr std::array<uint8_t, 30> DEFAULT_COLOR_BLOCK = {
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
    0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00,
};
constexpr std::size_t COLOR_SLOTS       = 3;
constexpr std::size_t COLOR_SLOT_STRIDE = 4;

constexpr std::size_t KEY_MASK_OFFSET = 49;
constexpr std::size_t KEY_MASK_SIZE   = 16;
static_assert(KEY_MASK_OFFSET + KEY_MASK_SIZE == MODE_REPORT_SIZE);

void PutSlot(std::array<uint8_t, MODE_REPORT_SIZE>& report, std::size_t slot, rgb_color color)
{
    PutRGB(&report[COLOR_BLOCK_OFFSET + slot * COLOR_SLOT_STRIDE], color);
}

// Lights the mask bit of every key whose colour is not black; the first
// such colour is the one all lit keys show.
void PutCustomPattern(std::array<uint8_t, MODE_REPORT_SIZE>& report, const std::vector<rgb_color>& colors)
{
    const std::size_t keys  = std::min(LENOVO_K500_KEY_COUNT, colors.size());
    bool              found = false;
    rgb_color         shown = 0;
    for(std::size_t i = 0; i < keys; i++)
    {
        if(colors[i] == 0)
        {
            continue;
        }
        const LenovoK500KeyBit& key = LenovoK500CustomKeyBits[i];
        report[KEY_MASK_OFFSET + key.byte] |= static_cast<uint8_t>(1u << key.bit);
        if(!found)
        {
            shown = colors[i];
            found = true;
        }
    }
    PutSlot(report, 0, shown);
}
}

LenovoK500Controller::LenovoK500Controller(hid_device* handle, const hid_device_info* info, std::string name)
    : HidFamilyController(handle, info ? info->path : nullptr, std::move(name), "Lenovo Legion K500")
{
    // Send results are not looked at; a failed report is simply sent again
    // with the next update.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void LenovoK500Controller::SetMode(uint8_t mode_code, std::vector<rgb_color> colors, int brightness, int speed)
{
    LOG_DEBUG("[%s] Setting mode %02X, brightness %d, speed %d", name.c_str(), mode_code, brightness, speed);

    dev.Send(HidReportKind::Feature, PREPARE_REPORT, PREPARE_REPORT_SIZE);

    std::array<uint8_t, MODE_REPORT_SIZE> report = {};
    report[MODE_COMMAND_OFFSET] = MODE_COMMAND;
    report[MODE_CODE_OFFSET]    = mode_code;
    report[BRIGHTNESS_OFFSET]   = static_cast<uint8_t>(brightness & 0xFF);
    report[SPEED_OFFSET]        = static_cast<uint8_t>(speed & 0xFF);
    std::copy(DEFAULT_COLOR_BLOCK.begin(), DEFAULT_COLOR_BLOCK.end(), report.begin() + COLOR_BLOCK_OFFSET);

    if(mode_code == MODE_CUSTOM)
    {
        PutCustomPattern(report, colors);
    }
    else
    {
        for(std::size_t slot = 0; slot < std::min(COLOR_SLOTS, colors.size()); slot++)
        {
            PutSlot(report, slot, colors[slot]);
        }
    }

    // Written even when the feature report failed.
    dev.Send(HidReportKind::Output, report, MODE_REPORT_SIZE);
}
