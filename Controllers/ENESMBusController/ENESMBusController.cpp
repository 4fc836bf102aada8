#include "ENESMBusController.h"

#include "LogManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
enum class LEDCountFrom
{
    Byte02,
    Byte03,
};

// Where a chip version keeps its colours and channel bytes and which
// configuration byte holds its LED count.
struct ENEVersionRow
{
    const char*  version;
    ene_register direct_base;
    ene_register effect_base;
    uint8_t      channel_offset;
    LEDCountFrom led_count_from;
    bool         double_fade_check;
};

constexpr ENEVersionRow ENE_VERSIONS[] = {
    {"LED-0116",        ENE_REG_COLORS_DIRECT,    ENE_REG_COLORS_EFFECT,    ENE_CONFIG_CHANNEL_V1, LEDCountFrom::Byte02, false},
    {"DIMM_LED-0102",   ENE_REG_COLORS_DIRECT,    ENE_REG_COLORS_EFFECT,    ENE_CONFIG_CHANNEL_V1, LEDCountFrom::Byte02, false},
    {"DIMM_LED-0103",   ENE_REG_COLORS_DIRECT,    ENE_REG_COLORS_EFFECT,    ENE_CONFIG_CHANNEL_V1, LEDCountFrom::Byte02, false},
    {"AUMA0-E8K4-0101", ENE_REG_COLORS_DIRECT,    ENE_REG_COLORS_EFFECT,    ENE_CONFIG_CHANNEL_V1, LEDCountFrom::Byte02, false},
    {"AUDA0-E6K5-0101", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V1, LEDCountFrom::Byte02, true},
    {"AUMA0-E6K5-0104", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte02, false},
    {"AUMA0-E6K5-0105", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte02, false},
    {"AUMA0-E6K5-0106", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte02, false},
    {"ROG STRIX ARION", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte02, false},
    {"AUMA0-E6K5-0107", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte03, false},
    {"AUMA0-E6K5-1107", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte03, false},
    {"AUMA0-E6K5-1110", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte03, false},
    {"AUMA0-E6K5-1111", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte03, false},
    {"AUMA0-E6K5-1113", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte03, false},
    {"AUMA0-E6K5-1114", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V2, LEDCountFrom::Byte03, false},
    {"AUMA0-E6K5-0008", ENE_REG_COLORS_DIRECT_V2, ENE_REG_COLORS_EFFECT_V2, ENE_CONFIG_CHANNEL_V1, LEDCountFrom::Byte03, false},
};

struct ENEChannelName
{
    uint8_t     channel;
    const char* name;
};

constexpr ENEChannelName ENE_CHANNEL_NAMES[] = {
    {5, "DRAM"},         {14, "DRAM"},        {138, "DRAM"},     {130, "Center"},     {131, "Center"},
    {132, "Audio"},      {133, "Back I/O"},   {134, "RGB Header"}, {145, "RGB Header"}, {135, "RGB Header 2"},
    {136, "Backplate"},  {139, "PCIe"},
};

// The channel type that marks a chip with the Double Fade effect.
constexpr uint8_t ENE_CHANNEL_DOUBLE_FADE = 14;

// The fixed table of the enclosure, which cannot be read: four LEDs.
constexpr uint8_t  ARION_LED_COUNT    = 4;
constexpr char     ARION_VERSION[]    = "ROG STRIX ARION";
constexpr unsigned CONFIG_DUMP_ROW    = 16;

// A zone's byte is a first byte + the zone (below eight): inside the
// configuration table for every version.
constexpr bool ZoneBytesInTable()
{
    for(const ENEVersionRow& row : ENE_VERSIONS)
    {
        if(row.channel_offset + ENE_ZONE_COUNT > ENE_CONFIG_TABLE_BYTES)
        {
            return false;
        }
    }
    return ENE_CONFIG_CHANNEL_V1 + ENE_ZONE_COUNT <= ENE_CONFIG_TABLE_BYTES
        && ENE_CONFIG_LED_COUNT_0 + ENE_ZONE_COUNT <= ENE_CONFIG_TABLE_BYTES;
}
static_assert(ZoneBytesInTable());

// The LED count is one configuration byte.
constexpr size_t ENE_MAX_LEDS = 255;
}

ENESMBusController::ENESMBusController(ENESMBusInterface* transport, ene_dev_id address, std::string name,
                                       int device_type)
    : transport(transport), address(address), name(std::move(name)), device_type(device_type)
{
    if(this->transport->GetInterfaceType() == ENE_INTERFACE_TYPE_ROG_ARION)
    {
        LOG_TRACE("[ENE SMBus] ROG STRIX ARION detected, filling in hard coded config table entries.");
        config_table[ENE_CONFIG_LED_COUNT]   = ARION_LED_COUNT;
        config_table[ENE_CONFIG_LED_COUNT_0] = ARION_LED_COUNT;
        std::memcpy(device_version, ARION_VERSION, sizeof(ARION_VERSION));
    }
    else
    {
        ReadChip();
    }
    ApplyVersionRow();
}

void ENESMBusController::ReadChip()
{
    for(int i = 0; i < ENE_DEVICE_NAME_BYTES; i++)
    {
        device_version[i] = static_cast<char>(ENERegisterRead(static_cast<ene_register>(ENE_REG_DEVICE_NAME + i)));
    }
    // The text is at most 15 characters, whatever the chip holds.
    device_version[ENE_DEVICE_NAME_BYTES - 1] = '\0';
    for(int i = 0; i < ENE_CONFIG_TABLE_BYTES; i++)
    {
        config_table[i] = ENERegisterRead(static_cast<ene_register>(ENE_REG_CONFIG_TABLE + i));
    }
    if(LogManager::Get()->GetLogLevel() < LL_TRACE)
    {
        return;
    }
    LOG_TRACE("[ENE SMBus] ENE config table for 0x%02X (%s):", address, device_version);
    for(unsigned row = 0; row < ENE_CONFIG_TABLE_BYTES; row += CONFIG_DUMP_ROW)
    {
        const uint8_t* b = &config_table[row];
        LOG_TRACE("    %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    }
}

void ENESMBusController::ApplyVersionRow()
{
    const ENEVersionRow* row = std::find_if(std::begin(ENE_VERSIONS), std::end(ENE_VERSIONS),
                                            [&](const ENEVersionRow& r) { return std::strcmp(r.version, device_version) == 0; });
    if(row == std::end(ENE_VERSIONS))
    {
        // Unknown chip: nothing to drive.
        led_count = 0;
        return;
    }
    direct_reg  = row->direct_base;
    effect_reg  = row->effect_base;
    channel_cfg = row->channel_offset;
    led_count   = config_table[row->led_count_from == LEDCountFrom::Byte03 ? ENE_CONFIG_LED_COUNT_0 : ENE_CONFIG_LED_COUNT];
    if(row->double_fade_check)
    {
        const uint8_t* channels = &config_table[channel_cfg];
        supports_mode_14        = std::find(channels, channels + ENE_ZONE_COUNT, ENE_CHANNEL_DOUBLE_FADE) != channels + ENE_ZONE_COUNT;
    }
}

std::string ENESMBusController::GetDeviceName()
{
    return name;
}

std::string ENESMBusController::GetDeviceLocation()
{
    char addr[8];
    std::snprintf(addr, sizeof(addr), "0x%02X", address);
    return transport->GetLocation() + ", address " + addr;
}

std::string ENESMBusController::GetDeviceVersion()
{
    return std::string(device_version);
}

int ENESMBusController::GetDeviceType()
{
    return device_type;
}

unsigned int ENESMBusController::GetTotalLEDCount()
{
    return led_count;
}

uint8_t ENESMBusController::ZoneByte(uint8_t first, unsigned int zone) const
{
    return zone < ENE_ZONE_COUNT ? config_table[first + zone] : 0;
}

unsigned int ENESMBusController::GetLEDCount(unsigned int zone)
{
    uint8_t count = ZoneByte(ENE_CONFIG_LED_COUNT_0, zone);
    LOG_TRACE("[%s] LED Count for zone %02d: %02d", device_version, zone, count);
    return count;
}

std::string ENESMBusController::GetChannelName(unsigned int zone)
{
    uint8_t channel = ZoneByte(channel_cfg, zone);
    LOG_TRACE("[%s] Config table for zone %02d: %02d", device_version, zone, channel);
    if(transport->GetInterfaceType() == ENE_INTERFACE_TYPE_ROG_ARION)
    {
        return "SSD";
    }
    for(const ENEChannelName& c : ENE_CHANNEL_NAMES)
    {
        if(c.channel == channel)
        {
            return c.name;
        }
    }
    return "Unknown";
}

bool ENESMBusController::SupportsMode14()
{
    return supports_mode_14;
}

uint8_t ENESMBusController::ENERegisterRead(ene_register reg)
{
    return transport->ReadRegister(address, reg);
}

ene_register ENESMBusController::LEDRegister(ene_register base, unsigned int led, unsigned int byte) const
{
    // 16-bit register arithmetic, as the chip counts.
    return static_cast<ene_register>(base + ENE_BYTES_PER_LED * led + byte);
}

// The chip keeps each colour as red, blue, green.
uint8_t ENESMBusController::GetLEDRed(unsigned int led)         { return ENERegisterRead(LEDRegister(direct_reg, led, 0)); }
uint8_t ENESMBusController::GetLEDBlue(unsigned int led)        { return ENERegisterRead(LEDRegister(direct_reg, led, 1)); }
uint8_t ENESMBusController::GetLEDGreen(unsigned int led)       { return ENERegisterRead(LEDRegister(direct_reg, led, 2)); }
uint8_t ENESMBusController::GetLEDRedEffect(unsigned int led)   { return ENERegisterRead(LEDRegister(effect_reg, led, 0)); }
uint8_t ENESMBusController::GetLEDBlueEffect(unsigned int led)  { return ENERegisterRead(LEDRegister(effect_reg, led, 1)); }
uint8_t ENESMBusController::GetLEDGreenEffect(unsigned int led) { return ENERegisterRead(LEDRegister(effect_reg, led, 2)); }

void ENESMBusController::SetLEDColorDirect(unsigned int led, uint8_t red, uint8_t green, uint8_t blue)
{
    uint8_t bytes[ENE_BYTES_PER_LED] = {red, blue, green};
    transport->WriteRegisterBlock(address, LEDRegister(direct_reg, led, 0), bytes, sizeof(bytes));
}

void ENESMBusController::SetLEDColorEffect(unsigned int led, uint8_t red, uint8_t green, uint8_t blue)
{
    uint8_t bytes[ENE_BYTES_PER_LED] = {red, blue, green};
    transport->WriteRegisterBlock(address, LEDRegister(effect_reg, led, 0), bytes, sizeof(bytes));
    transport->WriteRegister(address, ENE_REG_APPLY, ENE_APPLY_VAL);
}

void ENESMBusController::WriteAllColors(ene_register base, std::span<const rgb_color> colors)
{
    // Runs on the update thread every frame: no allocation.
    std::array<uint8_t, ENE_MAX_LEDS * ENE_BYTES_PER_LED> bytes{};
    const size_t leds  = std::min<size_t>(led_count, ENE_MAX_LEDS);
    const size_t total = leds * ENE_BYTES_PER_LED;
    // The chip's count may exceed the colours the zones hold: those LEDs stay black.
    for(size_t n = 0; n < std::min(leds, colors.size()); n++)
    {
        bytes[ENE_BYTES_PER_LED * n + 0] = static_cast<uint8_t>(RGBGetRValue(colors[n]));
        bytes[ENE_BYTES_PER_LED * n + 1] = static_cast<uint8_t>(RGBGetBValue(colors[n]));
        bytes[ENE_BYTES_PER_LED * n + 2] = static_cast<uint8_t>(RGBGetGValue(colors[n]));
    }
    size_t offset = 0;
    while(offset < total)
    {
        // Asked for every piece; a transport that gives no room still moves on by one byte.
        size_t room  = static_cast<size_t>(std::clamp(transport->GetMaxBlock(), 1, 255));
        size_t piece = std::min(total - offset, room);
        transport->WriteRegisterBlock(address, static_cast<ene_register>(base + offset), &bytes[offset],
                                      static_cast<uint8_t>(piece));
        offset += piece;
    }
}

void ENESMBusController::SetAllColorsDirect(std::span<const rgb_color> colors)
{
    WriteAllColors(direct_reg, colors);
}

void ENESMBusController::SetAllColorsEffect(std::span<const rgb_color> colors)
{
    WriteAllColors(effect_reg, colors);
    transport->WriteRegister(address, ENE_REG_APPLY, ENE_APPLY_VAL);
}

void ENESMBusController::SetDirect(uint8_t direct)
{
    transport->WriteRegister(address, ENE_REG_DIRECT, direct);
    transport->WriteRegister(address, ENE_REG_APPLY, ENE_APPLY_VAL);
}

void ENESMBusController::SetMode(uint8_t mode, uint8_t speed, uint8_t direction)
{
    transport->WriteRegister(address, ENE_REG_MODE, mode);
    transport->WriteRegister(address, ENE_REG_SPEED, speed);
    transport->WriteRegister(address, ENE_REG_DIRECTION, direction);
    transport->WriteRegister(address, ENE_REG_APPLY, ENE_APPLY_VAL);
}

void ENESMBusController::SaveMode()
{
    transport->WriteRegister(address, ENE_REG_APPLY, ENE_SAVE_VAL);
}
