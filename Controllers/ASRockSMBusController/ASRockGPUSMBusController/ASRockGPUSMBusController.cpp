#include "ASRockGPUSMBusController.h"

#include "Clock.h"
#include "Controllers/Common/I2CHelpers.h"
#include "LittleEndian.h"
#include "LogManager.h"
#include "i2c_smbus.h"

#include <utility>

namespace
{
using Packet = ASRockGPUSMBusController::Packet;

const Packet REQUEST_ENABLED_CHANNELS = {0x14, 0x00, 0x01};
const Packet REQUEST_LED_COUNTS       = {0x14, 0x00, 0x02};
const Packet STORE_IN_FLASH           = {0x12};

constexpr uint8_t SET_CHANNEL_MODE = 0x10;
// Byte 10 of every mode packet; its meaning is not known.
constexpr uint8_t MODE_PACKET_TRAILER = 0x1A;

// The card needs this long after a request before its answer can be read.
constexpr long long REQUEST_ANSWER_DELAY_MS = 20;

// Both replies carry their data from byte 4 on.
constexpr std::size_t REPLY_DATA_OFFSET = 4;

const char* LogLabel(uint8_t channel)
{
    const char* label = ASRockGPUSMBusController::ChannelLabel(channel);
    return label != nullptr ? label : "Unknown";
}
}

ASRockGPUSMBusController::ASRockGPUSMBusController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

const char* ASRockGPUSMBusController::ChannelLabel(uint8_t channel)
{
    switch(channel)
    {
    case 3:
        return "ARGB Header";
    case 6:
        return "Top Side";
    case 7:
        return "Fan";
    default:
        return nullptr;
    }
}

bool ASRockGPUSMBusController::WriteBlock(const Packet& packet)
{
    int result = 0;
    if(!WriteRawI2C(bus, address, packet, &result))
    {
        LOG_DEBUG("[ASRock GPU] Write block failed: %d", result);
        return false;
    }
    return true;
}

bool ASRockGPUSMBusController::ReadBlock(std::span<uint8_t> buffer)
{
    int result = 0;
    if(ReadRawI2C(bus, address, buffer, &result) < 0)
    {
        LOG_DEBUG("[ASRock GPU] Read block failed: %d", result);
        return false;
    }
    return true;
}

bool ASRockGPUSMBusController::Request(const Packet& request, std::span<uint8_t> reply, const char* request_failed,
                                       const char* read_failed)
{
    if(!WriteBlock(request))
    {
        LOG_WARNING("[ASRock GPU] %s", request_failed);
        return false;
    }
    Clock::SleepMs(REQUEST_ANSWER_DELAY_MS);
    if(!ReadBlock(reply))
    {
        LOG_WARNING("[ASRock GPU] %s", read_failed);
        return false;
    }
    return true;
}

bool ASRockGPUSMBusController::ReadChannelConfiguration()
{
    uint8_t reply[REPLY_BYTES];
    if(!Request(REQUEST_ENABLED_CHANNELS, reply, "Failed to request enabled channels",
                "Failed to read enabled channels"))
    {
        return false;
    }
    LOG_TRACE("[ASRock GPU] Enabled channels response: %02X %02X %02X %02X %02X %02X", reply[0], reply[1], reply[2],
              reply[3], reply[4], reply[5]);
    const uint16_t mask = ReadLE16(&reply[REPLY_DATA_OFFSET]);
    LOG_TRACE("[ASRock GPU] Channel bits: 0x%04X", mask);

    if(!Request(REQUEST_LED_COUNTS, reply, "Failed to request LED counts", "Failed to read LED counts"))
    {
        return false;
    }
    channel_count = 0;
    for(uint8_t n = 0; n < MAX_CHANNELS; n++)
    {
        if((mask & (1u << n)) == 0)
        {
            continue;
        }
        channel_numbers[channel_count]    = n;
        channel_led_counts[channel_count] = reply[REPLY_DATA_OFFSET + n];
        LOG_DEBUG("[ASRock GPU] Channel %d (%s) active with %d LEDs", n, LogLabel(n), channel_led_counts[channel_count]);
        channel_count++;
    }
    LOG_DEBUG("[ASRock GPU] Found %d active channels", channel_count);
    return channel_count > 0;
}

uint8_t ASRockGPUSMBusController::GetChannelCount() const
{
    return channel_count;
}

uint8_t ASRockGPUSMBusController::GetChannelNumber(std::size_t i) const
{
    return i < channel_count ? channel_numbers[i] : 0;
}

void ASRockGPUSMBusController::SetChannelColor(uint8_t channel, uint8_t red, uint8_t green, uint8_t blue)
{
    SetChannelMode(channel, MODE_DIRECT, DEFAULT_SPEED, DEFAULT_BRIGHTNESS, red, green, blue);
}

void ASRockGPUSMBusController::SetChannelMode(uint8_t channel, uint8_t mode, uint8_t speed, uint8_t brightness,
                                              uint8_t red, uint8_t green, uint8_t blue)
{
    const Packet packet = {SET_CHANNEL_MODE, 0x00, channel, mode, red, green, blue, speed, brightness, 0x00,
                           MODE_PACKET_TRAILER, 0x00};
    if(!WriteBlock(packet))
    {
        LOG_WARNING("[ASRock GPU] Failed to set mode for channel %d", channel);
    }
}

void ASRockGPUSMBusController::SaveToFlash()
{
    if(!WriteBlock(STORE_IN_FLASH))
    {
        LOG_WARNING("[ASRock GPU] Failed to save configuration to flash");
    }
}
