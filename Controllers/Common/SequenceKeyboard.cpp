/*
 * Turns a keyboard's whole state into a fixed run of feature reports and sends them. The adapter's
 * update hook passes copies of its modes, active index and colours to SetMode, which lets
 * BuildUpload lay out the steps and then sends them in order, reading a reply where a step asks
 * for one. BuildUpload touches no device, so its packets depend on its arguments alone. The slots
 * must be set through SetLedSequencePositions before an update, or no LED colour reaches the
 * frame.
 */
#include "SequenceKeyboard.h"

#include "Clock.h"
#include "RGBControllerHelpers.h"

#include <algorithm>

namespace SequenceKeyboard
{
namespace
{
constexpr std::size_t BLOCK_SIZE       = 16;
constexpr std::size_t BLOCKS_PER_PACKET = PACKET_SIZE / BLOCK_SIZE;
constexpr std::size_t EFFECT_PACKETS   = 5;
constexpr std::size_t BLANK_PACKETS    = 3;
constexpr std::size_t FRAME_SIZE       = FRAME_SLOTS * SLOT_SIZE;
constexpr uint8_t     SLOT_MARK        = 0x80;
constexpr int32_t     CUSTOM_VALUE     = 0x00;
constexpr int32_t     OFF_VALUE        = 0x80;

// The fixed uint8_t type lets an enumerator chosen at run time go into a braced list of bytes
// without a narrowing error.
enum Command : uint8_t
{
    CMD_PREFIX       = 0x04,
    CMD_BEGIN_CUSTOM = 0x18,
    CMD_BEGIN_EFFECT = 0x19,
    CMD_PARAMETERS   = 0x13,
    CMD_APPLY        = 0x02,
    CMD_END          = 0xF0,
};
// Byte 8 of the parameter command; its meaning is unknown.
constexpr uint8_t PARAMETERS_TAIL = 0x12;

using Block = std::array<uint8_t, BLOCK_SIZE>;

// Packs one mode into 16 bytes; those not set here stay 0, including the colour of a mode without
// a specific one. Static in red at brightness 15 starts 01 FF 00 00 and has 0F in byte 9. The
// casts keep the low 8 bits, which is enough for the 0 to 15 ranges that AppendModes gives.
Block ModeBlock(const mode& m)
{
    Block b{};
    b[0] = static_cast<uint8_t>(m.value);
    if(m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
    {
        rgb_color c = ModeColorOrBlack(m, 0);
        b[1]        = static_cast<uint8_t>(RGBGetRValue(c));
        b[2]        = static_cast<uint8_t>(RGBGetGValue(c));
        b[3]        = static_cast<uint8_t>(RGBGetBValue(c));
    }
    b[8]  = m.color_mode == MODE_COLORS_RANDOM ? 1 : 0;
    b[9]  = static_cast<uint8_t>(m.brightness);
    b[10] = static_cast<uint8_t>(m.speed);
    b[11] = static_cast<uint8_t>(m.direction);
    b[14] = 0xAA;
    b[15] = 0x55;
    return b;
}

// Shares its name with the enum above, so a plain "Command" means this function. The list may hold
// at most PACKET_SIZE bytes, as the copy checks no bound; the rest of the packet stays 0.
Step Command(std::initializer_list<uint8_t> bytes, bool read_reply)
{
    Step s;
    std::copy(bytes.begin(), bytes.end(), s.packet.begin());
    s.read_reply = read_reply;
    return s;
}
}

std::vector<Step> BuildUpload(const std::vector<mode>& modes, int active_mode, const std::vector<rgb_color>& colors,
                              const std::vector<uint32_t>& slots)
{
    // Checked before the index is used below; the empty result makes SetMode send nothing.
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return {};
    }
    const mode&  active = modes[static_cast<std::size_t>(active_mode)];
    const bool   custom = active.value == CUSTOM_VALUE;
    std::vector<Step> steps;

    steps.push_back(Command({CMD_PREFIX, custom ? CMD_BEGIN_CUSTOM : CMD_BEGIN_EFFECT}, true));
    Step parameters = Command({CMD_PREFIX, CMD_PARAMETERS}, true);
    parameters.packet[8] = PARAMETERS_TAIL;
    steps.push_back(parameters);

    // Every mode but the first, four blocks a packet. Custom shows through
    // the Off block at its own brightness.
    Block active_block{};
    for(std::size_t p = 0; p < EFFECT_PACKETS; p++)
    {
        Step s;
        for(std::size_t j = 0; j < BLOCKS_PER_PACKET; j++)
        {
            // The 1 skips Custom: packet 0 carries entries 1 to 4 and packet 4 entries 17 to 20. A
            // mode from index 21 on would get no block.
            std::size_t entry = BLOCKS_PER_PACKET * p + j + 1;
            if(entry >= modes.size())
            {
                // A missing mode leaves its block zero, but the packet still goes out, so the
                // number of reports does not depend on the list's length.
                continue;
            }
            Block b = ModeBlock(modes[entry]);
            // The new brightness matters only for Custom, as any other match already holds its
            // own. With Custom at brightness 9, the block starting with 80 gets 09 in byte 9, both
            // here and in the active block sent later. If nothing matches, the active block stays
            // zero.
            if(modes[entry].value == active.value || (modes[entry].value == OFF_VALUE && custom))
            {
                b[9]         = static_cast<uint8_t>(active.brightness);
                active_block = b;
            }
            std::copy(b.begin(), b.end(), s.packet.begin() + static_cast<std::ptrdiff_t>(BLOCK_SIZE * j));
        }
        steps.push_back(s);
    }
    for(std::size_t i = 0; i < BLANK_PACKETS; i++)
    {
        steps.push_back(Step{});
    }

    std::array<uint8_t, FRAME_SIZE> frame{};
    // Every slot gets its mark here, because the loop below writes only the slots that have an
    // LED; the others go out marked and black.
    for(std::size_t k = 0; k < FRAME_SLOTS; k++)
    {
        frame[SLOT_SIZE * k] = SLOT_MARK;
    }
    for(std::size_t i = 0; i < colors.size() && i < slots.size(); i++)
    {
        if(slots[i] >= FRAME_SLOTS)
        {
            continue;
        }
        // Slot 20 starts at byte 80, so its red, green and blue go to bytes 81 to 83, in the
        // second frame packet. If two LEDs name the same slot, the later one wins.
        std::size_t at = SLOT_SIZE * slots[i];
        frame[at + 1]  = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        frame[at + 2]  = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        frame[at + 3]  = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    // 144 slots of 4 bytes make 576, exactly 9 packets of 16 slots. The frame must stay a multiple
    // of PACKET_SIZE, or the last copy would read past its end.
    for(std::size_t at = 0; at < FRAME_SIZE; at += PACKET_SIZE)
    {
        Step s;
        std::copy(frame.begin() + static_cast<std::ptrdiff_t>(at),
                  frame.begin() + static_cast<std::ptrdiff_t>(at + PACKET_SIZE), s.packet.begin());
        steps.push_back(s);
    }

    Step shown;
    std::copy(active_block.begin(), active_block.end(), shown.packet.begin());
    steps.push_back(shown);
    steps.push_back(Command({CMD_PREFIX, CMD_APPLY}, true));
    steps.push_back(Command({CMD_PREFIX, CMD_END}, false));
    return steps;
}

// The order is part of the protocol: BuildUpload gives entry k block k - 1, so Custom must stay
// first, and Off, entry 20, fills the last block of the fifth effect packet.
void AppendModes(std::vector<mode>& modes)
{
    constexpr uint32_t SAVE    = MODE_FLAG_AUTOMATIC_SAVE;
    constexpr uint32_t COLOR   = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR
                               | MODE_FLAG_HAS_BRIGHTNESS | SAVE;
    constexpr uint32_t EFFECT  = COLOR | MODE_FLAG_HAS_SPEED;
    constexpr uint32_t RANDOM  = MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED | SAVE;
    constexpr uint32_t LR      = MODE_FLAG_HAS_DIRECTION_LR;
    constexpr uint32_t UD      = MODE_FLAG_HAS_DIRECTION_UD;
    constexpr uint32_t SPECIFIC = MODE_COLORS_MODE_SPECIFIC;
    const ModeSpec specs[] = {
        {"Custom", CUSTOM_VALUE, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS | SAVE, MODE_COLORS_PER_LED},
        {"Static", 0x01, COLOR, SPECIFIC},
        {"Keystroke light up", 0x02, EFFECT, SPECIFIC},
        {"Keystroke dim", 0x03, EFFECT, SPECIFIC},
        {"Sparkle", 0x04, EFFECT, SPECIFIC},
        {"Rain", 0x05, EFFECT, SPECIFIC},
        {"Random colors", 0x06, RANDOM, MODE_COLORS_NONE},
        {"Breathing", 0x07, EFFECT, SPECIFIC},
        {"Spectrum cycle", 0x08, RANDOM, MODE_COLORS_NONE},
        {"Ring gradient", 0x09, EFFECT, SPECIFIC},
        {"Vertical gradient", 0x0A, EFFECT | UD, SPECIFIC},
        {"Horizontal gradient / Rainbow wave", 0x0B, EFFECT | LR, SPECIFIC},
        {"Around edges", 0x0C, EFFECT, SPECIFIC},
        {"Keystroke horizontal lines", 0x0D, EFFECT, SPECIFIC},
        {"Keystroke tilted lines", 0x0E, EFFECT, SPECIFIC},
        {"Keystroke ripples", 0x0F, EFFECT, SPECIFIC},
        {"Sequence", 0x10, EFFECT | LR, SPECIFIC},
        {"Wave line", 0x11, EFFECT, SPECIFIC},
        {"Tilted lines", 0x12, EFFECT, SPECIFIC},
        {"Back and forth", 0x13, EFFECT | LR, SPECIFIC},
        {"Off", OFF_VALUE, SAVE, MODE_COLORS_NONE},
    };
    ::AppendModes(modes, specs, ModeRanges{.speed = {0, 15, 0}, .brightness = {0, 15, 15}});
}
}

SequenceKeyboardController::SequenceKeyboardController(hid_device* handle, const char* path, std::string name,
                                                       std::string log_name)
    : HidFamilyController(handle, path, std::move(name), std::move(log_name))
{
}

void SequenceKeyboardController::SetLedSequencePositions(std::vector<uint32_t> positions)
{
    led_sequence_positions = std::move(positions);
}

void SequenceKeyboardController::SetMode(std::vector<mode> modes, int active_mode, std::vector<rgb_color> colors)
{
    // The pauses alone take 250 ms: 10 ms after each of the 22 reports and after each of the 3
    // replies. The caller is held that long.
    for(const SequenceKeyboard::Step& s : SequenceKeyboard::BuildUpload(modes, active_mode, colors, led_sequence_positions))
    {
        SendFeaturePacket(s.packet);
        if(s.read_reply)
        {
            ReadFeatureReply();
        }
    }
}

void SequenceKeyboardController::SendFeaturePacket(const SequenceKeyboard::Packet& packet)
{
    // Report id 0, then the packet.
    std::array<uint8_t, SequenceKeyboard::PACKET_SIZE + 1> report{};
    std::copy(packet.begin(), packet.end(), report.begin() + 1);
    dev.Send(HidReportKind::Feature, report, report.size());
    Clock::SleepMs(SequenceKeyboard::REPORT_PAUSE_MS);
}

void SequenceKeyboardController::ReadFeatureReply()
{
    std::array<uint8_t, SequenceKeyboard::PACKET_SIZE + 1> reply{};
    // The result is dropped, so a reply that fails to arrive does not end the upload.
    dev.GetFeature(reply.data(), reply.size());
    Clock::SleepMs(SequenceKeyboard::REPORT_PAUSE_MS);
}

SequenceKeyboardRGBController::SequenceKeyboardRGBController(SequenceKeyboardController* controller_ptr,
                                                             const std::string& vendor_name,
                                                             const std::string& serial_string)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = vendor_name;
    description = name;
    location    = controller->GetDeviceLocation();
    serial      = serial_string;
    type        = DEVICE_TYPE_KEYBOARD;
    SequenceKeyboard::AppendModes(modes);
}

SequenceKeyboardRGBController::~SequenceKeyboardRGBController()
{
    // Must come before the reset, because the update hook uses the controller without a null
    // check.
    Shutdown();
    controller.reset();
}

void SequenceKeyboardRGBController::DeviceUpdateLEDs()
{
    controller->SetMode(modes, active_mode, colors);
}
