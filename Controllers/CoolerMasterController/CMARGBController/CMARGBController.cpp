#include "CMARGBController.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
constexpr std::size_t REPORT_SIZE          = 65;
constexpr std::size_t STRING_MAX_CHARS     = 255;
constexpr int         STATUS_TIMEOUT_MS    = 250;

constexpr uint8_t     CMD                  = 0x80;    // byte 1 of every command report
constexpr uint8_t     OP_SELECT            = 0x01;
constexpr uint8_t     OP_HEADER            = 0x0B;    // an addressable header's status or effect
constexpr uint8_t     OP_RGB_STATUS        = 0x0A;
constexpr uint8_t     OP_RGB_EFFECT        = 0x04;
constexpr uint8_t     OP_RGB_PASSTHROUGH   = 0x01;
constexpr uint8_t     OP_LED_COUNT         = 0x0D;
constexpr uint8_t     OP_DIRECT_FRAME      = 0x07;

constexpr uint8_t     SUB_READ             = 0x01;
constexpr uint8_t     SUB_WRITE            = 0x02;
// Last byte of the LED-count report; its meaning is unknown.
constexpr uint8_t     LED_COUNT_TRAILER    = 0x01;
// Puts every channel into direct mode at once; the meaning of its last two
// bytes is unknown.
constexpr uint8_t     DIRECT_SELECT[]      = {0x00, CMD, OP_SELECT, 0x01, 0x02};

// Select bytes: the addressable headers' effect, or the RGB header's, each
// followed by its passthrough variant.
constexpr uint8_t     SELECT_HEADER        = 0x01;
constexpr uint8_t     SELECT_HEADER_PASS   = 0x02;
constexpr uint8_t     SELECT_RGB           = 0x03;
constexpr uint8_t     SELECT_RGB_PASS      = 0x04;

constexpr uint8_t     COLOR_FIXED          = 0x10;
constexpr uint8_t     COLOR_RANDOM         = 0x00;

// A direct frame: the first report carries a 3-byte header ahead of its
// colours, the following ones colours from byte 2 on.
constexpr std::size_t FRAME_FIRST_DATA     = 5;
constexpr std::size_t FRAME_NEXT_DATA      = 2;
constexpr uint8_t     FRAME_LAST           = 0x80;

// The reply fields sit one byte earlier for the RGB header.
constexpr std::size_t STATUS_MODE_HEADER   = 4;
constexpr std::size_t STATUS_MODE_RGB      = 3;
constexpr std::size_t STATUS_FIELDS        = 7;    // mode, colour flag, speed, brightness, red, green, blue

struct FirmwareId
{
    const char* serial;
    const char* version;
};

constexpr FirmwareId FIRMWARE_IDS[] = {
    {"A202011171238", "0023"},
    {"A202105291658", "0028"},
};

bool IsRGBHeader(uint8_t channel)
{
    return channel == CM_ARGB_CHANNEL_RGB_HEADER;
}
}

CMARGBController::CMARGBController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "CMARGBController")
{
    name = dev.ReadString(hid_get_manufacturer_string, STRING_MAX_CHARS) + " "
         + dev.ReadString(hid_get_product_string, STRING_MAX_CHARS);
}

std::string CMARGBController::GetDeviceName() const
{
    return name;
}

std::string CMARGBController::GetDeviceLocation() const
{
    return dev.Location();
}

std::string CMARGBController::GetSerialString()
{
    return dev.ReadString(hid_get_serial_number_string, STRING_MAX_CHARS);
}

std::string CMARGBController::GetFirmwareVersion()
{
    std::string serial = GetSerialString();
    for(const FirmwareId& id : FIRMWARE_IDS)
    {
        if(serial == id.serial)
        {
            return id.version;
        }
    }
    return UNSUPPORTED_FIRMWARE;
}

void CMARGBController::Send(std::span<const uint8_t> bytes)
{
    dev.Send(HidReportKind::Output, bytes, REPORT_SIZE);
}

bool CMARGBController::GetStatus(uint8_t channel, uint8_t& mode, uint8_t& speed, uint8_t& brightness, bool& random,
                                 uint8_t& red, uint8_t& green, uint8_t& blue)
{
    if(channel >= CM_ARGB_CHANNEL_COUNT)
    {
        return false;
    }
    std::array<uint8_t, REPORT_SIZE> buffer = {};
    if(IsRGBHeader(channel))
    {
        buffer = {0x00, CMD, OP_RGB_STATUS, SUB_READ, 0x00};
    }
    else
    {
        buffer = {0x00, CMD, OP_HEADER, SUB_READ, CMARGBPortMask[channel]};
    }
    Send(buffer);

    // A missing or short reply would leave the request's own bytes to be
    // read as a status, so it gives none.
    int         length = dev.Read(buffer.data(), buffer.size(), STATUS_TIMEOUT_MS);
    std::size_t at     = IsRGBHeader(channel) ? STATUS_MODE_RGB : STATUS_MODE_HEADER;
    if(length < 0 || static_cast<std::size_t>(length) < at + STATUS_FIELDS)
    {
        return false;
    }
    mode       = buffer[at];
    random     = buffer[at + 1] == COLOR_RANDOM;
    speed      = buffer[at + 2];
    brightness = buffer[at + 3];
    red        = buffer[at + 4];
    green      = buffer[at + 5];
    blue       = buffer[at + 6];
    return true;
}

void CMARGBController::SetLedCount(uint8_t channel, uint8_t count)
{
    if(channel >= CM_ARGB_CHANNEL_COUNT)
    {
        return;
    }
    const uint8_t report[] = {0x00, CMD, OP_LED_COUNT, SUB_WRITE, CMARGBPortMask[channel], count, LED_COUNT_TRAILER};
    Send(report);
}

void CMARGBController::SetLedsDirect(uint8_t channel, const rgb_color* colors, uint32_t count)
{
    if(!colors || count == 0)
    {
        return;
    }
    std::vector<uint8_t> data;
    data.reserve(3 * static_cast<std::size_t>(count));
    for(uint32_t i = 0; i < count; i++)
    {
        data.push_back(static_cast<uint8_t>(RGBGetRValue(colors[i])));
        data.push_back(static_cast<uint8_t>(RGBGetGValue(colors[i])));
        data.push_back(static_cast<uint8_t>(RGBGetBValue(colors[i])));
    }

    std::array<uint8_t, REPORT_SIZE> report = {0x00, 0x00, OP_DIRECT_FRAME, channel, static_cast<uint8_t>(count)};
    std::size_t                      at       = FRAME_FIRST_DATA;
    std::size_t                      sent     = 0;
    uint8_t                          sequence = 0;
    while(sent < data.size())
    {
        std::size_t n = std::min(REPORT_SIZE - at, data.size() - sent);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(sent), n, report.begin() + static_cast<std::ptrdiff_t>(at));
        sent += n;
        report[1] = static_cast<uint8_t>(sequence | (sent == data.size() ? FRAME_LAST : 0));
        Send(report);

        report.fill(0);
        at = FRAME_NEXT_DATA;
        sequence++;
    }
}

void CMARGBController::SetMode(uint8_t channel, uint8_t mode, uint8_t speed, uint8_t brightness, bool random,
                               uint8_t red, uint8_t green, uint8_t blue)
{
    if(channel >= CM_ARGB_CHANNEL_COUNT)
    {
        return;
    }
    if(mode == CM_ARGB_EFFECT_DIRECT)
    {
        Send(DIRECT_SELECT);
        return;
    }

    bool    pass  = mode == CM_ARGB_EFFECT_PASSTHROUGH;
    uint8_t color = random ? COLOR_RANDOM : COLOR_FIXED;
    if(IsRGBHeader(channel))
    {
        const uint8_t select[] = {0x00, CMD, OP_SELECT, pass ? SELECT_RGB_PASS : SELECT_RGB};
        const uint8_t effect[] = {0x00, CMD, pass ? OP_RGB_PASSTHROUGH : OP_RGB_EFFECT, mode, color, speed, brightness,
                                  red, green, blue};
        Send(select);
        Send(effect);
        return;
    }
    const uint8_t select[] = {0x00, CMD, OP_SELECT, pass ? SELECT_HEADER_PASS : SELECT_HEADER};
    const uint8_t effect[] = {0x00, CMD, OP_HEADER, SUB_WRITE, CMARGBPortMask[channel], mode, color, speed,
                              brightness, red, green, blue};
    Send(select);
    Send(effect);
}
