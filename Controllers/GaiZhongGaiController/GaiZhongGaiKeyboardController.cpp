#include "GaiZhongGaiKeyboardController.h"

#include "Clock.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr std::size_t DATA_OFFSET       = 2;
constexpr std::size_t DATA_SIZE         = GaiZhongGaiKeyboardController::REPORT_SIZE - DATA_OFFSET;
constexpr std::size_t CHANNEL_BYTES     = 16;
constexpr std::size_t LAYOUT_REPLY_FROM = 3;
constexpr std::size_t CHANNEL_REPLY_FROM = 2;
constexpr long long   KEYS_PAUSE_MS     = 2;
constexpr long long   CHANNEL_SETTLE_MS = 50;
constexpr std::size_t PACKET_BYTES      = 60;
constexpr std::size_t MAX_PACKETS       = 32;
// The Green hub takes a full-length fourth channel through its own command.
constexpr uint8_t     GREEN_FULL_CHANNEL = 3;
constexpr uint16_t    GREEN_FULL_LENGTH  = 637;

struct LayoutPiece
{
    uint8_t offset;
    uint8_t length;
};
constexpr LayoutPiece LAYOUT_PIECES[] = {{0, 60}, {60, 60}, {120, 8}};

// One colour packet: a slice of the frame after the packet byte.
struct KeyPacket
{
    uint8_t     packet;
    std::size_t first;
    std::size_t count;
    bool        pause_after;
};

struct KeyPackets
{
    uint16_t  pid;
    KeyPacket packets[4];
    int       count;
};

// The keypads and the dial share the 68+4 PRO's LED index space: only their own slice goes out.
constexpr KeyPackets KEY_PACKETS[] = {
    {GaiZhongGaiKeyboardController::PID_68_4_PRO,
     {{0x10, 0, 63, true}, {0x11, 63, 63, true}, {0x12, 126, 63, true}, {0x13, 189, 15, false}}, 4},
    {GaiZhongGaiKeyboardController::PID_42_PRO, {{0x10, 0, 63, true}, {0x11, 63, 63, false}}, 2},
    {GaiZhongGaiKeyboardController::PID_17_4_TOUCH_PRO, {{0x10, 204, 60, false}}, 1},
    {GaiZhongGaiKeyboardController::PID_20_PRO, {{0x10, 204, 60, false}}, 1},
    {GaiZhongGaiKeyboardController::PID_17_PRO, {{0x10, 204, 51, false}}, 1},
    {GaiZhongGaiKeyboardController::PID_DIAL, {{0x10, 255, 63, false}}, 1},
};

const KeyPackets* KeyPacketsOf(uint16_t pid)
{
    for(const KeyPackets& k : KEY_PACKETS)
    {
        if(k.pid == pid)
        {
            return &k;
        }
    }
    return nullptr;
}

// frame[first .. first+count) into out, zeros past the frame's end.
void CopySlice(const uint8_t* frame, std::size_t length, std::size_t first, std::size_t count, uint8_t* out)
{
    for(std::size_t i = 0; i < count; i++)
    {
        out[i] = first + i < length ? frame[first + i] : 0;
    }
}
}

GaiZhongGaiKeyboardController::GaiZhongGaiKeyboardController(hid_device* handle, const hid_device_info& info,
                                                             std::string name_in)
    : dev(handle, info.path ? info.path : "", "GaiZhongGaiKeyboardController"), name(std::move(name_in)),
      usb_pid(info.product_id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "Ver%04X", info.release_number);
    version = text;

    if(usb_pid == PID_LIGHT_BOARD)
    {
        ReadLayout();
    }
    else if(IsHub())
    {
        ReadChannels(CMD_READ_CHANNELS);
    }
}

GaiZhongGaiKeyboardController::~GaiZhongGaiKeyboardController()
{
    SendReport(CMD_EXIT, nullptr, 0);
}

void GaiZhongGaiKeyboardController::SendReport(uint8_t command, const uint8_t* data, std::size_t n)
{
    std::array<uint8_t, REPORT_SIZE> report = {0x00, command};
    std::copy(data, data + std::min(n, DATA_SIZE), report.begin() + DATA_OFFSET);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

bool GaiZhongGaiKeyboardController::ReadReply(std::array<uint8_t, REPORT_SIZE>& reply)
{
    reply.fill(0);
    return dev.Read(reply.data(), reply.size(), READ_TIMEOUT_MS) > 0;
}

void GaiZhongGaiKeyboardController::ReadLayout()
{
    std::array<uint8_t, REPORT_SIZE> reply;
    for(const LayoutPiece& piece : LAYOUT_PIECES)
    {
        const uint8_t request[] = {piece.offset, piece.length};
        SendReport(CMD_READ_LAYOUT, request, sizeof(request));
        if(ReadReply(reply))
        {
            std::copy_n(reply.begin() + LAYOUT_REPLY_FROM, piece.length, layout_data.begin() + piece.offset);
        }
    }
}

void GaiZhongGaiKeyboardController::ReadChannels(uint8_t command)
{
    SendReport(command, nullptr, 0);
    std::array<uint8_t, REPORT_SIZE> reply;
    if(ReadReply(reply))
    {
        std::copy_n(reply.begin() + CHANNEL_REPLY_FROM, CHANNEL_BYTES, layout_data.begin());
    }
}

uint16_t GaiZhongGaiKeyboardController::GetChannelLength(uint8_t channel) const
{
    if(2u * channel + 1 >= CHANNEL_BYTES)
    {
        return 0;
    }
    return static_cast<uint16_t>((layout_data[2 * channel] << 8) | layout_data[2 * channel + 1]);
}

void GaiZhongGaiKeyboardController::SetChannelLength(uint8_t channel, uint16_t length)
{
    if(!IsHub() || 2u * channel + 1 >= CHANNEL_BYTES)
    {
        return;
    }
    if(usb_pid == PID_RGB_HUB_GREEN && channel == GREEN_FULL_CHANNEL && length == GREEN_FULL_LENGTH)
    {
        ReadChannels(CMD_GREEN_FULL_CHANNEL);
        return;
    }
    layout_data[2 * channel]     = static_cast<uint8_t>(length >> 8);
    layout_data[2 * channel + 1] = static_cast<uint8_t>(length & 0xFF);
    SendReport(CMD_WRITE_CHANNELS, layout_data.data(), CHANNEL_BYTES);
    Clock::SleepMs(CHANNEL_SETTLE_MS);
    ReadChannels(CMD_READ_CHANNELS);
}

void GaiZhongGaiKeyboardController::SendPacketed(const uint8_t* bytes, std::size_t length)
{
    const std::size_t packets = std::min(length / PACKET_BYTES + 1, MAX_PACKETS);
    for(std::size_t k = 0; k < packets; k++)
    {
        uint8_t data[PACKET_BYTES];
        CopySlice(bytes, length, k * PACKET_BYTES, PACKET_BYTES, data);
        SendReport(static_cast<uint8_t>(k), data, PACKET_BYTES);
    }
}

void GaiZhongGaiKeyboardController::SendColors(const uint8_t* bytes, std::size_t length)
{
    if(usb_pid == PID_LIGHT_BOARD || IsHub())
    {
        SendPacketed(bytes, length);
        return;
    }
    const KeyPackets* k = KeyPacketsOf(usb_pid);
    if(!k)
    {
        return;
    }
    for(int i = 0; i < k->count; i++)
    {
        const KeyPacket& p = k->packets[i];
        uint8_t          data[DATA_SIZE];
        CopySlice(bytes, length, p.first, p.count, data);
        SendReport(p.packet, data, p.count);
        if(p.pause_after)
        {
            Clock::SleepMs(KEYS_PAUSE_MS);
        }
    }
}
