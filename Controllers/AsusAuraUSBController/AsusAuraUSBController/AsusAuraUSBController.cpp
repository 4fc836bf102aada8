#include "AsusAuraUSBController.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"
#include "hid/HidDevice.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr uint8_t     CMD_FIRMWARE       = 0x82;
constexpr uint8_t     CMD_CONFIG_TABLE   = 0xB0;
constexpr uint8_t     CMD_DIRECT         = 0x40;
constexpr uint8_t     REPLY_FIRMWARE     = 0x02;
constexpr uint8_t     REPLY_CONFIG_TABLE = 0x30;

// Reply layouts: the firmware text at 2-17, the table at 4-63. A reply too
// short to hold them counts as none.
constexpr std::size_t FIRMWARE_AT        = 2;
constexpr std::size_t CONFIG_TABLE_AT    = 4;

constexpr std::size_t SERIAL_MAX_CHARS   = 128;

// Direct packets: 20 LEDs of three bytes from byte 5.
constexpr uint16_t    LEDS_PER_PACKET    = 20;
constexpr std::size_t DIRECT_COLORS_AT   = 5;
constexpr uint8_t     DIRECT_LAST        = 0x80;
constexpr uint8_t     DIRECT_HIGH_START  = 0x10;    // start index 256 and up
constexpr uint32_t    HIGH_START_FIRST   = 256;
constexpr std::size_t CONFIG_LOG_PER_LINE = 6;
static_assert(DIRECT_COLORS_AT + 3 * LEDS_PER_PACKET == AuraUSBController::REPORT_SIZE);
}

AuraUSBController::AuraUSBController(hid_device* dev_handle, const char* path, std::string dev_name)
    : dev(dev_handle), location(path ? path : ""), device_name(std::move(dev_name))
{
    ReadFirmware();
    if(!ReadConfigTable())
    {
        LOG_INFO("[%s] Could not read config table, can not add device", firmware.c_str());
        if(dev)
        {
            hid_close(dev);
            dev = nullptr;
        }
        throw std::runtime_error("no configuration table from " + location);
    }
}

AuraUSBController::~AuraUSBController()
{
    if(dev)
    {
        hid_close(dev);
    }
}

int AuraUSBController::WriteReport(std::span<const uint8_t> data)
{
    uint8_t report[REPORT_SIZE] = {};
    std::memcpy(report, data.data(), std::min(data.size(), REPORT_SIZE));
    int result = dev ? hid_write(dev, report, REPORT_SIZE) : -1;
    if(result < 0 || static_cast<std::size_t>(result) != REPORT_SIZE)
    {
        if(!write_failure_logged)
        {
            LOG_WARNING("[AsusAuraUSB] Write of report %02X %02X to %s failed (%d)", report[0], report[1],
                        location.c_str(), result);
            write_failure_logged = true;
        }
    }
    else
    {
        write_failure_logged = false;
    }
    return result;
}

int AuraUSBController::Request(uint8_t command, std::array<uint8_t, REPORT_SIZE>& reply)
{
    const uint8_t request[] = {REPORT_ID, command};
    WriteReport(request);
    reply.fill(0);
    return dev ? hid_read_timeout(dev, reply.data(), reply.size(), READ_TIMEOUT_MS) : -1;
}

void AuraUSBController::ReadFirmware()
{
    std::array<uint8_t, REPORT_SIZE> reply;
    int read = Request(CMD_FIRMWARE, reply);
    if(read < static_cast<int>(FIRMWARE_AT + FIRMWARE_CHARS) || reply[1] != REPLY_FIRMWARE)
    {
        return;
    }
    const char* text = reinterpret_cast<const char*>(reply.data() + FIRMWARE_AT);
    firmware.assign(text, strnlen(text, FIRMWARE_CHARS));
}

bool AuraUSBController::ReadConfigTable()
{
    std::array<uint8_t, REPORT_SIZE> reply;
    int read = Request(CMD_CONFIG_TABLE, reply);
    if(read < static_cast<int>(CONFIG_TABLE_AT + CONFIG_TABLE_SIZE) || reply[1] != REPLY_CONFIG_TABLE)
    {
        return false;
    }
    std::copy_n(reply.begin() + CONFIG_TABLE_AT, CONFIG_TABLE_SIZE, config_table.begin());

    LOG_DEBUG("[%s] ASUS Aura USB config table:", firmware.c_str());
    for(std::size_t i = 0; i < CONFIG_TABLE_SIZE; i += CONFIG_LOG_PER_LINE)
    {
        const uint8_t* b = config_table.data() + i;
        LOG_DEBUG("[%s] %02X %02X %02X %02X %02X %02X", firmware.c_str(), b[0], b[1], b[2], b[3], b[4], b[5]);
    }
    return true;
}

uint8_t AuraUSBController::ConfigByte(std::size_t index) const
{
    return index < config_table.size() ? config_table[index] : 0;
}

bool AuraUSBController::FirmwareStartsWith(const char* prefix) const
{
    return firmware.rfind(prefix, 0) == 0;
}

void AuraUSBController::SendChannelDirect(uint8_t channel, const rgb_color* colors, uint32_t led_count)
{
    if(channel >= channels.size())
    {
        return;
    }
    SendDirect(channels[channel].direct_channel, static_cast<uint16_t>(led_count), colors);
}

std::string AuraUSBController::GetDeviceLocation() const
{
    return "HID: " + location;
}

std::string AuraUSBController::GetDeviceName() const
{
    return device_name;
}

std::string AuraUSBController::GetSerialString()
{
    return dev ? HidReadString(dev, hid_get_serial_number_string, SERIAL_MAX_CHARS) : "";
}

std::string AuraUSBController::GetFirmwareVersion() const
{
    return firmware;
}

const std::vector<AuraChannel>& AuraUSBController::GetChannels() const
{
    return channels;
}

uint32_t AuraUSBController::GetChannelCount() const
{
    return static_cast<uint32_t>(channels.size());
}

void AuraUSBController::SendDirect(uint8_t direct_channel, uint16_t led_count, const rgb_color* colors)
{
    if(!colors)
    {
        return;
    }
    for(uint32_t start = 0; start < led_count; start += LEDS_PER_PACKET)
    {
        bool    last  = start + LEDS_PER_PACKET >= led_count;
        uint8_t count = static_cast<uint8_t>(std::min<uint32_t>(LEDS_PER_PACKET, led_count - start));

        uint8_t packet[REPORT_SIZE] = {};
        packet[0] = REPORT_ID;
        packet[1] = CMD_DIRECT;
        packet[2] = direct_channel | (last ? DIRECT_LAST : 0) | (start >= HIGH_START_FIRST ? DIRECT_HIGH_START : 0);
        packet[3] = static_cast<uint8_t>(start & 0xFF);
        packet[4] = count;
        for(uint8_t i = 0; i < count; i++)
        {
            PutRGB(packet + DIRECT_COLORS_AT + 3 * i, colors[start + i]);
        }
        int result = WriteReport(packet);
        LOG_DEBUG("[AsusAura] SendDirect device=%u leds_in_packet=%u offset=%u first_rgb=%u,%u,%u hid=%d",
                  direct_channel, count, packet[3], packet[5], packet[6], packet[7], result);
    }
}
