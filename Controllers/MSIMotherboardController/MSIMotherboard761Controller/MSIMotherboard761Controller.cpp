#include "MSIMotherboard761Controller.h"

#include "LogManager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace
{
constexpr const char* COMPONENT = "[MSIMotherboard761]";

constexpr uint8_t     CONFIG_REPORT_ID     = 0x50;
constexpr uint8_t     CHANNEL_REPORT_ID    = 0x51;
constexpr std::size_t CONFIG_RECORD_SIZE   = 16;
constexpr std::size_t CONFIG_RECORDS       = 18;
constexpr std::size_t CONFIG_COUNT_BYTE    = 15;
constexpr uint8_t     ARGB_START_LEDS      = 0x78;    // 120
constexpr uint8_t     OTHER_START_LEDS     = 0x1E;    // 30
// Channel settings; only the last byte (0x15 for the ARGB headers, 0x95 for
// the rest) is known to differ. Meaning unknown.
const uint8_t ARGB_RECORD[CONFIG_COUNT_BYTE]  = {0x09, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
                                                 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x15};
const uint8_t OTHER_RECORD[CONFIG_COUNT_BYTE] = {0x09, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
                                                 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x95};
// The zone code of each configuration record; record 17 has none.
const int CONFIG_ORDER[CONFIG_RECORDS - 1] = {25, 26, 27, 24, 3, 4, 5, 6, 7, 1, 2, 13, 14, 15, 16, 17, 18};
constexpr std::size_t ARGB_RECORDS         = 4;

constexpr std::size_t CHANNEL_KIND_BYTE    = 2;
constexpr std::size_t CHANNEL_HEADER_BYTE  = 3;
constexpr std::size_t CHANNEL_COUNT_BYTE   = 6;
constexpr std::size_t CHANNEL_COLORS       = 7;
constexpr uint8_t     CHANNEL_MARKER       = 0x09;
enum ChannelKind : uint8_t
{
    KIND_JARGB     = 4,
    KIND_IO_SHIELD = 6,
    KIND_JAF       = 8,
};

// The board gives less; the read only enables later reads.
constexpr std::size_t CHANNEL_READ_LENGTH  = 500;

std::size_t ConfigCountOffset(std::size_t record)
{
    return 1 + CONFIG_RECORD_SIZE * record + CONFIG_COUNT_BYTE;
}
}

MSIMotherboard761Controller::MSIMotherboard761Controller(HidDevice dev, std::string path, std::string name)
    : link(std::move(dev), COMPONENT), device_name(std::move(name)), device_path(std::move(path))
{
    const MSI761Board* row = FindMSI761Board(device_name);
    if(!row)
    {
        throw std::runtime_error("No Config Found For Board");
    }
    io_shield_leds = std::min(row->io_shield_leds, CHANNEL_MAX_LEDS);
    zone_list      = row->zones;
    BuildConfiguration();

    device_name = link.ManufacturerString() + " " + link.ProductString();

    link.GetFeature(CHANNEL_REPORT_ID, CHANNEL_READ_LENGTH);
    bool sent = link.SendFeature(config);
    LOG_INFO("Sending configuration resulted in %i\n", sent ? static_cast<int>(CONFIG_REPORT_SIZE) : -1);

    BuildChannels();
    config_changed = !sent;
}

void MSIMotherboard761Controller::BuildConfiguration()
{
    config.assign(CONFIG_REPORT_SIZE, 0);
    config[0] = CONFIG_REPORT_ID;
    for(std::size_t k = 0; k < CONFIG_RECORDS; k++)
    {
        uint8_t*       record  = &config[1 + CONFIG_RECORD_SIZE * k];
        const uint8_t* content = nullptr;
        if(k < ARGB_RECORDS)
        {
            content = ARGB_RECORD;
        }
        else if(k == CONFIG_RECORDS - 1 ||
                std::find(zone_list.begin(), zone_list.end(), CONFIG_ORDER[k]) != zone_list.end())
        {
            content = OTHER_RECORD;
        }
        if(content)
        {
            std::copy(content, content + CONFIG_COUNT_BYTE, record);
        }
        record[CONFIG_COUNT_BYTE] = k < ARGB_RECORDS ? ARGB_START_LEDS : OTHER_START_LEDS;
    }
}

void MSIMotherboard761Controller::BuildChannels()
{
    struct Header
    {
        uint8_t kind;
        uint8_t index;
    };
    const Header headers[CHANNEL_COUNT] = {
        {KIND_JARGB, 0}, {KIND_JARGB, 1}, {KIND_JARGB, 2}, {KIND_JAF, 0}, {KIND_IO_SHIELD, 0}};
    for(std::size_t c = 0; c < CHANNEL_COUNT; c++)
    {
        ChannelReport& report = channels[c];
        report.bytes.assign(CHANNEL_REPORT_SIZE, 0);
        report.bytes[0]                   = CHANNEL_REPORT_ID;
        report.bytes[1]                   = CHANNEL_MARKER;
        report.bytes[CHANNEL_KIND_BYTE]   = headers[c].kind;
        report.bytes[CHANNEL_HEADER_BYTE] = headers[c].index;
        report.bytes[CHANNEL_COUNT_BYTE]  = static_cast<uint8_t>(CHANNEL_MAX_LEDS);
        report.changed                    = false;
    }
    channels[CHANNEL_IO_SHIELD].bytes[CHANNEL_COUNT_BYTE] = static_cast<uint8_t>(io_shield_leds);
}

bool MSIMotherboard761Controller::ChannelOf(int code, Channel& channel)
{
    switch(code)
    {
    case ZONE_IO_SHIELD: channel = CHANNEL_IO_SHIELD; return true;
    case ZONE_JAF:       channel = CHANNEL_JAF; return true;
    case ZONE_JARGB1:    channel = CHANNEL_JARGB1; return true;
    case ZONE_JARGB2:    channel = CHANNEL_JARGB2; return true;
    case ZONE_JARGB3:    channel = CHANNEL_JARGB3; return true;
    default:             return false;
    }
}

unsigned MSIMotherboard761Controller::GetZoneLedCount(int code) const
{
    if(code == ZONE_IO_SHIELD)
    {
        return io_shield_leds;
    }
    if(code >= ZONE_JAF && code <= ZONE_JARGB3)
    {
        return CHANNEL_MAX_LEDS;
    }
    return 1;
}

void MSIMotherboard761Controller::SetZoneLedCount(int code, unsigned count)
{
    Channel channel;
    if(code < ZONE_JAF || code > ZONE_JARGB3 || !ChannelOf(code, channel))
    {
        return;
    }
    uint8_t     value  = static_cast<uint8_t>(std::min(count, CHANNEL_MAX_LEDS));
    std::size_t record = static_cast<std::size_t>(std::find(std::begin(CONFIG_ORDER), std::end(CONFIG_ORDER), code) -
                                                  std::begin(CONFIG_ORDER));
    uint8_t&    stored = config[ConfigCountOffset(record)];
    if(stored != value)
    {
        stored         = value;
        config_changed = true;
    }
    channels[channel].bytes[CHANNEL_COUNT_BYTE] = value;
}

void MSIMotherboard761Controller::SendConfiguration()
{
    if(!config_changed)
    {
        return;
    }
    if(!link.SendFeature(config))
    {
        LOG_ERROR("[%s]: failed to send configuration", device_name.c_str());
        return;
    }
    config_changed = false;
}

void MSIMotherboard761Controller::SetLedColor(int code, unsigned index, Color color)
{
    Channel channel;
    if(!ChannelOf(code, channel))
    {
        return;
    }
    unsigned limit = code == ZONE_IO_SHIELD ? io_shield_leds : CHANNEL_MAX_LEDS;
    if(index >= limit)
    {
        return;
    }
    std::vector<uint8_t>& bytes = channels[channel].bytes;
    std::size_t           at    = CHANNEL_COLORS + 3 * static_cast<std::size_t>(index);
    bytes[at]                   = color.red;
    bytes[at + 1]               = color.green;
    bytes[at + 2]               = color.blue;
    channels[channel].changed   = true;
}

bool MSIMotherboard761Controller::SendChannel(Channel channel)
{
    if(!link.SendFeature(channels[channel].bytes))
    {
        return false;
    }
    channels[channel].changed = false;
    return true;
}

bool MSIMotherboard761Controller::SendUpdate()
{
    SendConfiguration();
    bool       ok        = true;
    // On the board with an IO Shield only changed channels go out.
    bool       only_changed = io_shield_leds > 0;
    const Channel argb[]    = {CHANNEL_JAF, CHANNEL_JARGB1, CHANNEL_JARGB2, CHANNEL_JARGB3};
    for(Channel c : argb)
    {
        if(only_changed && !channels[c].changed)
        {
            continue;
        }
        ok &= SendChannel(c);
    }
    if(io_shield_leds == 0 || !channels[CHANNEL_IO_SHIELD].changed)
    {
        return ok;
    }
    return SendChannel(CHANNEL_IO_SHIELD) && ok;
}
