/*
 * Talks to the plain Riing hub in 65-byte output reports, reading the hub's answer after each one.
 * SetMode stores the mode and speed, and SetChannelLEDs puts them into the next report, so a mode
 * change reaches the hub only together with a channel's colours.
 */
#include "ThermaltakeRiingController.h"

#include "ThermaltakeRiingCommon.h"

#include <algorithm>
#include <cstring>

using namespace ThermaltakeRiing;

namespace
{
constexpr std::size_t REPORT_SIZE        = 65;
constexpr int         READ_TIMEOUT_MS    = 100;
constexpr uint8_t     CMD_FIRMWARE[]     = {0x00, 0x33, 0x50};
constexpr int         FIRMWARE_LAST_BYTE = 4;    // the version is in bytes 2 to 4 of the reply
// Bytes 0 to 4 are the header, which leaves (65 - 4 - 1) / 3 = 20 LEDs.
constexpr std::size_t MAX_LEDS_PER_REPORT = (REPORT_SIZE - MODE_BYTE - 1) / COLOR_BYTES_PER_LED;
}

ThermaltakeRiingController::ThermaltakeRiingController(hid_device* dev_handle, const char* path)
    : dev(dev_handle, path ? path : "", "Thermaltake Riing")
{
    SendStart(dev, REPORT_SIZE, READ_TIMEOUT_MS);
}

std::string ThermaltakeRiingController::GetLocation() const
{
    return dev.Location();
}

std::string ThermaltakeRiingController::GetSerial()
{
    return dev.SerialString();
}

std::string ThermaltakeRiingController::GetFirmwareVersion()
{
    uint8_t buf[REPORT_SIZE] = {};
    std::memcpy(buf, CMD_FIRMWARE, sizeof(CMD_FIRMWARE));
    dev.Send(HidReportKind::Output, buf, REPORT_SIZE);
    // The buffer is reused for the reply. A result of 4 or less means the reply did not reach
    // buf[4], the last byte used below.
    if(dev.Read(buf, REPORT_SIZE, READ_TIMEOUT_MS) <= FIRMWARE_LAST_BYTE)
    {
        return "";    // no reply, or one too short to hold the version
    }
    return std::to_string(buf[2]) + "." + std::to_string(buf[3]) + "." + std::to_string(buf[4]);
}

void ThermaltakeRiingController::SetMode(uint8_t mode, uint8_t speed)
{
    current_mode  = mode;
    current_speed = speed;
}

void ThermaltakeRiingController::SetChannelLEDs(uint8_t channel, const rgb_color* colors, unsigned int count)
{
    // The cap keeps PutGRB inside the report: a count of 24 becomes 20.
    std::size_t leds            = std::min<std::size_t>(count & 0xFF, MAX_LEDS_PER_REPORT);
    uint8_t     buf[REPORT_SIZE] = {};
    std::memcpy(buf, CMD_CHANNEL, sizeof(CMD_CHANNEL));
    buf[CHANNEL_BYTE] = static_cast<uint8_t>(channel + 1);
    buf[MODE_BYTE]    = ModeByte(current_mode, current_speed);
    PutGRB(buf + MODE_BYTE + 1, colors, leds);
    dev.Send(HidReportKind::Output, buf, REPORT_SIZE);
    // An answer left unread could be taken by the next Read, for instance as the reply to a
    // firmware request.
    dev.Read(buf, REPORT_SIZE, READ_TIMEOUT_MS);
}
