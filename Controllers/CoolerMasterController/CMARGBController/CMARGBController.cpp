#include "CMARGBController.h"

#include <array>

namespace
{
using CMHid::Report;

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
    : Hub(handle, path, "CMARGBController")
{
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

bool CMARGBController::GetStatus(uint8_t channel, uint8_t& mode, uint8_t& speed, uint8_t& brightness, bool& random,
                                 uint8_t& red, uint8_t& green, uint8_t& blue)
{
    if(channel >= CM_ARGB_CHANNEL_COUNT)
    {
        return false;
    }
    Report buffer = {};
    if(IsRGBHeader(channel))
    {
        buffer = {0x00, CMD, OP_RGB_STATUS, SUB_READ, 0x00};
    }
    else
    {
        buffer = {0x00, CMD, OP_HEADER, SUB_READ, CMARGBPortMask[channel]};
    }
    CMHid::Send(dev, buffer);

    // A missing or short reply would leave the request's own bytes to be
    // read as a status, so it gives none.
    int         length = CMHid::ReadReply(dev, buffer);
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
    CMHid::Send(dev, report);
}

void CMARGBController::SetLedsDirect(uint8_t channel, const rgb_color* colors, uint32_t count)
{
    const uint8_t header[] = {OP_DIRECT_FRAME, channel, static_cast<uint8_t>(count)};
    CMHid::SendDirectFrame(dev, header, colors, count);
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
        CMHid::Send(dev, DIRECT_SELECT);
        return;
    }

    bool    pass  = mode == CM_ARGB_EFFECT_PASSTHROUGH;
    uint8_t color = random ? COLOR_RANDOM : COLOR_FIXED;
    if(IsRGBHeader(channel))
    {
        const uint8_t select[] = {0x00, CMD, OP_SELECT, pass ? SELECT_RGB_PASS : SELECT_RGB};
        const uint8_t effect[] = {0x00, CMD, pass ? OP_RGB_PASSTHROUGH : OP_RGB_EFFECT, mode, color, speed, brightness,
                                  red, green, blue};
        CMHid::Send(dev, select);
        CMHid::Send(dev, effect);
        return;
    }
    const uint8_t select[] = {0x00, CMD, OP_SELECT, pass ? SELECT_HEADER_PASS : SELECT_HEADER};
    const uint8_t effect[] = {0x00, CMD, OP_HEADER, SUB_WRITE, CMARGBPortMask[channel], mode, color, speed,
                              brightness, red, green, blue};
    CMHid::Send(dev, select);
    CMHid::Send(dev, effect);
}
