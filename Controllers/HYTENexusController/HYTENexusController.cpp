#include "HYTENexusController.h"

#include "Clock.h"
#include "serial/serial_port.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr uint8_t     FRAME_START      = 0xFF;
// FF CC 01 00 asks for the status, FF CC 01 (a + 1) queries channel a.
constexpr uint8_t     CMD_STATUS       = 0xCC;
constexpr uint8_t     CMD_VERSION      = 0xDD;
constexpr uint8_t     CMD_COLORS       = 0xEE;
constexpr std::size_t STATUS_REPLY     = 14;
constexpr std::size_t QUERY_REPLY      = 240;
constexpr std::size_t VERSION_REPLY    = 7;
constexpr std::size_t QUERY_ENTRY_SIZE = 12;

// What a channel carries: accessories (queried), a 4- or 6-LED logo, the panel.
struct ChannelFlags
{
    bool queried, logo_4, logo_6, panel_42;
};

// What a product id fixes: its channels, and the channel whose frames the
// hub takes only at a fixed length.
struct HYTENexusLayout
{
    uint16_t     product_id;
    uint32_t     channel_count;
    ChannelFlags channels[HYTENexusController::MAX_CHANNELS];
    uint8_t      fixed_frame_channel;
    std::size_t  fixed_frame_length;
};

constexpr HYTENexusLayout LAYOUTS[] = {
    {HYTENexusController::PID_THICC_Q60, 4,
     {{true, false, false, false}, {true, false, false, false}, {false, false, false, true}, {false, true, false, false}},
     3, 90},
    {HYTENexusController::PID_NEXUS_NP50, 3,
     {{true, false, true, false}, {true, false, false, false}, {true, false, false, false}, {}},
     2, HYTENexusController::FRAME_SIZE},
};

const HYTENexusLayout* FindLayout(uint16_t product_id)
{
    for(const HYTENexusLayout& layout : LAYOUTS)
    {
        if(layout.product_id == product_id)
        {
            return &layout;
        }
    }
    return nullptr;
}

const char* const DEVICE_TYPE_NAMES[] = {"", "LS10", "LS30", "FP12", "FP12 Duo", "FP12 Trio", "LN4060", "LN70"};
}

HYTENexusQueryResult ParseHYTENexusChannelQuery(std::span<const uint8_t> reply)
{
    HYTENexusQueryResult result;
    for(std::size_t entry = 0; entry < HYTENexusChannel::MAX_DEVICES; entry++)
    {
        const std::size_t at = QUERY_ENTRY_SIZE * entry;
        if(at + 6 > reply.size())
        {
            break;
        }
        if(reply[at + 2] == 0)
        {
            continue;
        }
        // Present entries are kept in order, so a gap never hides a later one.
        result.devices[result.device_count++] = {reply[at + 3], reply[at + 5]};
    }
    return result;
}

std::string ParseHYTENexusVersion(std::span<const uint8_t> reply)
{
    auto at = [&](std::size_t i) { return std::to_string(i < reply.size() ? reply[i] : 0); };
    return "FW: " + at(3) + "." + at(4) + "." + at(5) + ", HW: " + at(6);
}

HYTENexusController::HYTENexusController(const std::string& port_name, uint16_t product_id, std::string name)
    : product_id(product_id), name(std::move(name)), port_name(port_name),
      keepalive(port_lock, KEEPALIVE_TICK, KEEPALIVE_AFTER, [this] { SendKeepAliveLocked(); })
{
    if(const HYTENexusLayout* layout = FindLayout(product_id))
    {
        channel_count = layout->channel_count;
        for(uint32_t a = 0; a < channel_count; a++)
        {
            const ChannelFlags& f = layout->channels[a];
            channels[a].queried   = f.queried;
            channels[a].logo_4    = f.logo_4;
            channels[a].logo_6    = f.logo_6;
            channels[a].panel_42  = f.panel_42;
        }
    }

    port = std::make_unique<serial_port>(port_name.c_str(), BAUD_RATE);
    SendKeepAlive();
    ReadFirmwareVersion();
    for(uint32_t a = 0; a < channel_count; a++)
    {
        if(channels[a].queried)
        {
            QueryChannel(a);
        }
    }
    keepalive.Start();
}

HYTENexusController::~HYTENexusController()
{
    keepalive.Stop();
    std::lock_guard<std::mutex> lock(port_lock);
    port->serial_close();
    port.reset();
}

HYTENexusChannel HYTENexusController::GetChannel(uint32_t channel) const
{
    return channel < channel_count ? channels[channel] : HYTENexusChannel{};
}

std::string HYTENexusController::GetDeviceTypeName(uint32_t type)
{
    return type < std::size(DEVICE_TYPE_NAMES) ? DEVICE_TYPE_NAMES[type] : "";
}

void HYTENexusController::ExchangeLocked(const Request& request, std::span<uint8_t> reply)
{
    port->serial_write(reinterpret_cast<const char*>(request.data()), static_cast<int>(request.size()));
    // The request is out before the wait for the reply begins.
    port->serial_drain_tx();
    Clock::SleepMs(REPLY_WAIT_MS);
    std::fill(reply.begin(), reply.end(), 0);
    port->serial_read(reinterpret_cast<char*>(reply.data()), static_cast<int>(reply.size()));
    port->serial_flush_rx();
}

void HYTENexusController::SendKeepAliveLocked()
{
    std::array<uint8_t, STATUS_REPLY> reply{};
    ExchangeLocked({FRAME_START, CMD_STATUS, 0x01, 0x00}, reply);
    keepalive.NoteWrite();
}

void HYTENexusController::SendKeepAlive()
{
    std::lock_guard<std::mutex> lock(port_lock);
    SendKeepAliveLocked();
}

void HYTENexusController::ReadFirmwareVersion()
{
    std::array<uint8_t, VERSION_REPLY> reply{};
    {
        std::lock_guard<std::mutex> lock(port_lock);
        ExchangeLocked({FRAME_START, CMD_VERSION, 0x02, 0x00}, reply);
    }
    firmware_version = ParseHYTENexusVersion(reply);
}

void HYTENexusController::QueryChannel(uint32_t channel)
{
    std::vector<uint8_t> reply(QUERY_REPLY, 0);
    {
        std::lock_guard<std::mutex> lock(port_lock);
        ExchangeLocked({FRAME_START, CMD_STATUS, 0x01, static_cast<uint8_t>(channel + 1)}, reply);
    }
    const HYTENexusQueryResult found = ParseHYTENexusChannelQuery(reply);
    channels[channel].device_count   = found.device_count;
    channels[channel].devices        = found.devices;
}

std::size_t HYTENexusController::FrameLength(uint8_t channel, uint32_t count) const
{
    const std::size_t length = FRAME_HEADER + 3 * std::size_t{count};
    const HYTENexusLayout* layout = FindLayout(product_id);
    if(layout && layout->fixed_frame_channel == channel)
    {
        return std::max(length, layout->fixed_frame_length);
    }
    return length;
}

void HYTENexusController::SendChannelColors(uint8_t channel, uint16_t count, const rgb_color* colors)
{
    if(channel >= channel_count)
    {
        return;
    }
    // A longer channel is cut to what the frame holds.
    const uint32_t n = colors ? std::min<uint32_t>(count, MAX_FRAME_LEDS) : 0;

    std::vector<uint8_t> frame(FrameLength(channel, n), 0);
    frame[0] = FRAME_START;
    frame[1] = CMD_COLORS;
    frame[2] = 0x01;    // meaning unknown; always 1
    frame[3] = static_cast<uint8_t>(channel + 1);
    frame[4] = static_cast<uint8_t>(n >> 8);
    frame[5] = static_cast<uint8_t>(n & 0xFF);
    for(uint32_t i = 0; i < n; i++)
    {
        uint8_t* at = frame.data() + FRAME_HEADER + 3 * i;
        at[0]       = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        at[1]       = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        at[2]       = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }

    std::lock_guard<std::mutex> lock(port_lock);
    port->serial_write(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
    port->serial_drain_tx();
    port->serial_flush_rx();
}
