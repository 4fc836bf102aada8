/*
 * Builds and sends the monitor's messages. Short commands go through SendShort and Message, which
 * add header, length and trailer; SetDirect assembles its own colour frame, whose length byte is
 * constant. Two flags carry state between calls: power_on records the last power command, and
 * direct is set by SetDirect and cleared by ApplyMode, so a stream of frames does not repeat the
 * setup commands.
 */
#include "LGMonitorController.h"

#include "Controllers/Common/HidReportChunks.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE   = 65;
constexpr std::size_t FRAME_BUFFER  = 192;
constexpr uint8_t     CMD_FRAME     = 0xC1;
constexpr uint8_t     CMD_MODE      = 0xCA;
constexpr uint8_t     CMD_COLOR     = 0xCD;
constexpr uint8_t     CMD_POWER     = 0xCF;
constexpr uint8_t     FRAME_LENGTH  = 0x91;    // stays whatever the colour count
// The colours that fit in the frame buffer with its header and trailer.
constexpr std::size_t MAX_FRAME_COLORS = (FRAME_BUFFER - 6 - 3) / 3;

// The XOR covers every byte already in the message, so this must run once all data is in, and
// before padding, which would otherwise separate the trailer from the data.
void AppendTrailer(std::vector<uint8_t>& m)
{
    uint8_t x = 0;
    for(uint8_t b : m)
    {
        x ^= b;
    }
    m.push_back(x);
    m.push_back(0x45);
    m.push_back(0x44);
}
}

LGMonitorController::LGMonitorController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "LG Monitor")
{
}

// SetMode(8), for example, yields hex 53 43 CA 02 02 03 08, whose XOR is D1, followed by D1 45 44.
// The length byte counts the data alone.
std::vector<uint8_t> LGMonitorController::Message(uint8_t command, std::span<const uint8_t> data)
{
    std::vector<uint8_t> m;
    m.reserve(data.size() + 8);
    for(uint8_t b : {uint8_t{0x53}, uint8_t{0x43}, command, uint8_t{0x02}, static_cast<uint8_t>(data.size())})
    {
        m.push_back(b);
    }
    for(uint8_t b : data)
    {
        m.push_back(b);
    }
    AppendTrailer(m);
    return m;
}

void LGMonitorController::SendShort(uint8_t command, std::initializer_list<uint8_t> data)
{
    const std::vector<uint8_t> m = Message(command, std::span<const uint8_t>(data.begin(), data.size()));
    SendOutputChunks(dev, m, REPORT_SIZE);
}

void LGMonitorController::SetMode(uint8_t mode)
{
    SendShort(CMD_MODE, {0x03, mode});
}

void LGMonitorController::SetBrightness(uint8_t brightness)
{
    SendShort(CMD_POWER, {0x01, brightness});
}

void LGMonitorController::SetOnOff(bool on)
{
    SendShort(CMD_POWER, {static_cast<uint8_t>(on ? 0x01 : 0x02), 0x00});
    // Off clears this, so the next direct frame sends the on command first.
    power_on = on;
}

void LGMonitorController::ApplyMode(uint32_t mode_value, uint8_t brightness, const std::vector<rgb_color>& colors)
{
    switch(mode_value & 0xFF)
    {
    case 0:
        SetOnOff(false);
        break;
    case 1:
    {
        // An empty list falls back to 0, which is black.
        const rgb_color c = colors.empty() ? 0 : colors[0];
        SetMode(1);
        SetBrightness(brightness);
        SendShort(CMD_COLOR, {0x01, static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                              static_cast<uint8_t>(RGBGetBValue(c))});
        break;
    }
    case 5:
    case 6:
        SetMode(static_cast<uint8_t>(mode_value));
        SetBrightness(brightness);
        break;
    default:
        break;
    }
    // Cleared in every case, so the next SetDirect selects direct mode again. Direct itself (8)
    // lands in default, sends nothing here and relies on that.
    direct = false;
}

void LGMonitorController::SetDirect(const std::vector<rgb_color>& colors)
{
    if(!power_on)
    {
        SetOnOff(true);
    }
    if(!direct)
    {
        SetMode(MODE_DIRECT);
        direct = true;
    }

    // 48 colours take 6 + 144 + 3 = 153 bytes, padded with zeros to 192; colours past the 61st are
    // dropped so that the trailer still fits.
    std::vector<uint8_t> m = {0x53, 0x43, CMD_FRAME, 0x02, FRAME_LENGTH, 0x00};
    for(std::size_t i = 0; i < colors.size() && i < MAX_FRAME_COLORS; i++)
    {
        m.push_back(static_cast<uint8_t>(RGBGetRValue(colors[i])));
        m.push_back(static_cast<uint8_t>(RGBGetGValue(colors[i])));
        m.push_back(static_cast<uint8_t>(RGBGetBValue(colors[i])));
    }
    AppendTrailer(m);
    m.resize(FRAME_BUFFER, 0);
    SendOutputChunks(dev, m, REPORT_SIZE);
}
