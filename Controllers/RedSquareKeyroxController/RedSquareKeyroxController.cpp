/*
 * Builds zero-filled payloads for three commands (select a mode, set its parameters, colour the
 * keys) and sends each as one feature report. The caller picks a mode by index; a bad index sends
 * nothing. Parameters and key colours exclude each other: the first is skipped for the custom
 * mode, the second for all others. Key colours also depend on the slot map, which has to be set
 * beforehand.
 */
#include "RedSquareKeyroxController.h"

#include "Clock.h"
#include "Controllers/Common/ColorBytes.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <array>
#include <cwchar>

namespace
{
constexpr uint8_t     REPORT_ID      = 0x00;
constexpr std::size_t REPORT_SIZE    = RedSquareKeyroxController::PAYLOAD_SIZE + 1;
// The keyboard takes no new payload before this.
constexpr long long   SEND_PAUSE_MS  = 10;
constexpr std::size_t SERIAL_MAX_CHARS = 128;

// Payload offsets: the command at 4-6, its arguments from 7.
constexpr std::size_t CMD_OFFSET      = 4;
constexpr std::size_t SUBCMD_OFFSET   = 5;
constexpr std::size_t KIND_OFFSET     = 6;
constexpr std::size_t ARGS_OFFSET     = 7;
constexpr std::size_t KEY_AREA_OFFSET = 8;
constexpr std::size_t KEY_SLOT_BYTES  = 4;

constexpr uint8_t CMD_SELECT_MODE = 0x01;
constexpr uint8_t KIND_SELECT     = 0x04;
constexpr uint8_t CMD_PARAMETERS  = 0x09;
constexpr uint8_t KIND_PARAMETERS = 0x05;
constexpr uint8_t CMD_KEY_COLORS  = 0xB0;
constexpr uint8_t SUBCMD_KEYS     = 0x01;
constexpr uint8_t KIND_KEYS       = 0x07;

// The speed byte's high bit: Spectrum's own offset, and the random colour.
constexpr uint8_t SPECTRUM_SPEED_BIT  = 0x80;
constexpr uint8_t RANDOM_COLOR_BIT    = 0x80;
constexpr int32_t SPECTRUM_MODE_VALUE = 7;

uint8_t Low(uint32_t v)
{
    return static_cast<uint8_t>(v & 0xFF);
}

// The result points into the caller's vector and is valid only as long as that vector. A negative
// index is ruled out before the unsigned comparison.
const mode* ModeAt(const std::vector<mode>& modes, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < modes.size() ? &modes[index] : nullptr;
}

// What the direction flags add to the speed byte.
uint8_t DirectionBits(const mode& m)
{
    const bool lr = (m.flags & MODE_FLAG_HAS_DIRECTION_LR) != 0;
    const bool ud = (m.flags & MODE_FLAG_HAS_DIRECTION_UD) != 0;
    if(lr && ud)
    {
        switch(m.direction)
        {
        case MODE_DIRECTION_LEFT: return 0x10;
        case MODE_DIRECTION_UP: return 0x20;
        case MODE_DIRECTION_DOWN: return 0x30;
        default: return 0x00;
        }
    }
    // With only up and down on offer, the high bit is set as well: 0xA0 is the fallback and 0xB0
    // is down. At speed 4, down gives 0xB4.
    if(ud)
    {
        return m.direction == MODE_DIRECTION_DOWN ? 0xB0 : 0xA0;
    }
    return 0x00;
}
}

RedSquareKeyroxController::RedSquareKeyroxController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "RedSquareKeyrox")
{
}

std::string RedSquareKeyroxController::GetSerialString()
{
    if(!dev.Handle())
    {
        return "";
    }
    // One element more than hidapi is told about, so a zero always follows the longest string.
    std::array<wchar_t, SERIAL_MAX_CHARS + 1> text = {};
    if(hid_get_serial_number_string(dev.Handle(), text.data(), SERIAL_MAX_CHARS) != 0)
    {
        return "";
    }
    std::string out;
    for(std::size_t i = 0; i < SERIAL_MAX_CHARS && text[i] != L'\0'; i++)
    {
        out.push_back(static_cast<char>(static_cast<uint32_t>(text[i]) & 0xFF));
    }
    return out;
}

void RedSquareKeyroxController::SetLEDIndexMap(std::vector<uint32_t> table)
{
    // Until this is called the map is empty, and a key colour payload goes out with no colours in
    // it.
    slots = std::move(table);
}

void RedSquareKeyroxController::SelectMode(std::vector<mode> modes, int index)
{
    const mode* m = ModeAt(modes, index);
    if(!m)
    {
        return;
    }
    Payload p(PAYLOAD_SIZE, 0);
    p[CMD_OFFSET]      = CMD_SELECT_MODE;
    p[KIND_OFFSET]     = KIND_SELECT;
    p[KEY_AREA_OFFSET] = Low(static_cast<uint32_t>(m->value));
    SendPayload(p);
}

void RedSquareKeyroxController::SetModeParameters(std::vector<mode> modes, int index)
{
    const mode* m = ModeAt(modes, index);
    if(!m || m->value == CUSTOM_MODE_VALUE)
    {
        return;
    }
    Payload p(PAYLOAD_SIZE, 0);
    p[CMD_OFFSET]      = CMD_PARAMETERS;
    p[KIND_OFFSET]     = KIND_PARAMETERS;
    p[ARGS_OFFSET]     = Low(static_cast<uint32_t>(m->value));
    p[ARGS_OFFSET + 1] = Low(m->brightness);
    p[ARGS_OFFSET + 2] = 0xFF;

    uint8_t speed = 0;
    if(m->flags & MODE_FLAG_HAS_SPEED)
    {
        speed              = Low(m->speed);
        p[ARGS_OFFSET + 4] = 0xFF;
        if(m->value == SPECTRUM_MODE_VALUE)
        {
            // Speed 4 becomes 0x84. Spectrum has neither a colour nor a direction flag in the mode
            // table, so nothing else adds to the high bit.
            speed = static_cast<uint8_t>(speed + SPECTRUM_SPEED_BIT);
        }
    }
    if(m->flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
    {
        // A random colour is signalled in the speed byte alone: speed 4 goes out as 0x84 and no
        // RGB is written.
        if((m->flags & MODE_FLAG_HAS_RANDOM_COLOR) && m->color_mode == MODE_COLORS_RANDOM)
        {
            speed = static_cast<uint8_t>(speed + RANDOM_COLOR_BIT);
        }
        else
        {
            // Red replaces the 0xFF that the speed branch put in this byte, with green and blue
            // after it. An empty colour list sends black.
            PutRGB(&p[ARGS_OFFSET + 4], m->colors.empty() ? 0 : m->colors[0]);
        }
    }
    // The parts are added, not ORed, so two of them must not share a bit: 0x80 twice would wrap to
    // 0. Speeds up to 4 stay below the lowest direction bit; Wave at speed 4 going up gives 0x04 +
    // 0x20 = 0x24.
    p[ARGS_OFFSET + 3] = static_cast<uint8_t>(speed + DirectionBits(*m));
    SendPayload(p);
}

void RedSquareKeyroxController::SetLEDColors(std::vector<mode> modes, int index, std::vector<rgb_color> colors)
{
    const mode* m = ModeAt(modes, index);
    if(!m || m->value != CUSTOM_MODE_VALUE)
    {
        return;
    }
    Payload p(PAYLOAD_SIZE, 0);
    p[CMD_OFFSET]    = CMD_KEY_COLORS;
    p[SUBCMD_OFFSET] = SUBCMD_KEYS;
    p[KIND_OFFSET]   = KIND_KEYS;
    // The payload is a full frame that starts as zeros, so a slot no LED writes to goes out black
    // with brightness 0. The shorter of the two lists ends the loop.
    for(std::size_t i = 0; i < colors.size() && i < slots.size(); i++)
    {
        if(slots[i] > MAX_SLOT)
        {
            continue;
        }
        // Four bytes per slot: slot 127 starts at 8 + 4 * 127 = 516 and ends at 519, the payload's
        // last byte. This is why MAX_SLOT must be checked first.
        uint8_t* at = &p[KEY_AREA_OFFSET + KEY_SLOT_BYTES * slots[i]];
        PutRGB(at, colors[i]);
        at[3] = Low(m->brightness);
    }
    SendPayload(p);
}

void RedSquareKeyroxController::SendPayload(const Payload& payload)
{
    std::array<uint8_t, REPORT_SIZE> report = {};
    report[0] = REPORT_ID;
    // The payload may not exceed PAYLOAD_SIZE, as the copy has no bound of its own; the callers
    // allocate exactly that size.
    std::copy(payload.begin(), payload.end(), report.begin() + 1);
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
    Clock::SleepMs(SEND_PAUSE_MS);
}
