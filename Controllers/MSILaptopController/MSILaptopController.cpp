#include "MSILaptopController.h"

#include "Controllers/Common/ColorBytes.h"
#include "MSILaptopDevices.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t FRAME_REPORT_SIZE  = 525;
constexpr std::size_t COMMIT_REPORT_SIZE = 65;
constexpr std::size_t ENTRIES_OFFSET     = 5;

// Keyboard and logo-last lightbar: 4-byte slots of code, red, green, blue.
constexpr uint8_t     SLOTS_COMMAND   = 0x0C;
constexpr std::size_t SLOT_SIZE       = 4;
constexpr std::size_t SLOT_COUNT      = 130;
constexpr uint8_t     UNUSED_SLOT     = 0xFF;
// Byte 3 of the slot report; its meaning is unknown.
constexpr uint8_t     KEYBOARD_TAG    = 102;
constexpr uint8_t     LIGHTBAR_TAG    = 6;

// Logo-first lightbar: 12-byte entries in reports of at most 30, then a commit.
constexpr uint8_t     CHUNK_COMMAND   = 0x0E;
constexpr std::size_t CHUNK_ENTRY_SIZE = 12;
constexpr std::size_t CHUNK_LEDS      = 30;
constexpr uint8_t     COMMIT_COMMAND  = 0x0D;

using Frame = std::array<uint8_t, FRAME_REPORT_SIZE>;
}

MSILaptopController::MSILaptopController(hid_device* handle, const char* path, std::string name, int kind)
    : HidFamilyController(handle, path, std::move(name), "MSILaptop"), kind(kind)
{
}

void MSILaptopController::SetLEDs(std::vector<led> leds, std::vector<rgb_color> colors)
{
    const std::size_t n = std::min(leds.size(), colors.size());
    if(kind == MSI_LAPTOP_GE68HX_LIGHTBAR)
    {
        SendChunks(leds, colors, n);
    }
    else
    {
        SendSlots(leds, colors, n);
    }
}

void MSILaptopController::SendSlots(const std::vector<led>& leds, const std::vector<rgb_color>& colors,
                                    std::size_t n)
{
    Frame frame{};
    frame[1] = SLOTS_COMMAND;
    frame[3] = kind == MSI_LAPTOP_KEYBOARD ? KEYBOARD_TAG : LIGHTBAR_TAG;
    for(std::size_t i = 0; i < SLOT_COUNT; i++)
    {
        uint8_t* slot = &frame[ENTRIES_OFFSET + SLOT_SIZE * i];
        slot[0]       = i < n ? static_cast<uint8_t>(leds[i].value) : UNUSED_SLOT;
        if(i < n)
        {
            PutRGB(slot + 1, colors[i]);
        }
    }
    dev.Send(HidReportKind::Feature, frame, FRAME_REPORT_SIZE);
}

void MSILaptopController::SendChunks(const std::vector<led>& leds, const std::vector<rgb_color>& colors,
                                     std::size_t n)
{
    for(std::size_t start = 0; start < n; start += CHUNK_LEDS)
    {
        const std::size_t count = std::min(CHUNK_LEDS, n - start);
        Frame             frame{};
        frame[1] = CHUNK_COMMAND;
        frame[3] = static_cast<uint8_t>(count);
        for(std::size_t j = 0; j < count; j++)
        {
            uint8_t* entry = &frame[ENTRIES_OFFSET + CHUNK_ENTRY_SIZE * j];
            PutRGB(entry, colors[start + j]);
            // Bytes 3-8 zero and 10 zero, 9 one: meaning unknown.
            entry[9]  = 0x01;
            entry[11] = static_cast<uint8_t>(leds[start + j].value);
        }
        dev.Send(HidReportKind::Feature, frame, FRAME_REPORT_SIZE);
    }
    dev.SendCommand({COMMIT_COMMAND, 0x00, 0x02}, COMMIT_REPORT_SIZE);
}
