#include "CMARGBGen2A1Controller.h"

#include "Clock.h"
#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace std::chrono_literals;

namespace
{
constexpr std::size_t REPORT_SIZE        = 65;
constexpr std::size_t MAX_PAYLOAD        = 61;
constexpr std::size_t REPLY_SIZE         = 64;
constexpr std::size_t SERIAL_MAX_CHARS   = 128;
constexpr int         REPLY_TIMEOUT_MS   = 150;
constexpr int         FLUSH_TIMEOUT_MS   = 1;
// Bounds the flush: a device that keeps talking must not hold a request forever.
constexpr int         FLUSH_MAX_READS    = 64;
constexpr uint8_t     STATUS_OK          = 0x03;
constexpr uint8_t     PAGE_SINGLE        = 0x80;
constexpr uint8_t     OP_READ            = 0x01;
constexpr uint8_t     OP_WRITE           = 0x02;
constexpr std::size_t COLOR_BYTES_PER_PAGE = 59;

enum Command : uint8_t
{
    CMD_REALTIME      = 0x01,
    CMD_EFFECT        = 0x03,
    CMD_EFFECT_PARAMS = 0x04,
    CMD_GEN1_SIZE     = 0x06,
    CMD_GEN2_DEVICES  = 0x07,
    CMD_CUSTOM_COLORS = 0x08,
    CMD_FRAME         = 0x09,
    CMD_PORT_MODE     = 0x0B,
    CMD_EFFECT_TABLE  = 0x0C,
    CMD_OVERLAY_TABLE = 0x10,
    CMD_OVERLAY       = 0x11,
    CMD_SAVE          = 0xB0,
    // Sent after a port-mode change; what the controller does with it is not known.
    CMD_PORT_COMMIT   = 0xB2,
    CMD_FIRMWARE      = 0xB4,
    CMD_MULTILAYER    = 0xC0,
};

// Settling pauses the controller needs around its commands.
constexpr auto EFFECT_PAUSE         = 5ms;
constexpr auto PORT_MODE_LEAD       = 4ms;
constexpr auto PORT_MODE_STEP_PAUSE = 3ms;
constexpr auto PORT_MODE_TAIL       = 1ms;
constexpr auto GEN2_STABLE_PAUSE    = 50ms;
constexpr int  GEN2_STABLE_READS    = 4;
constexpr auto FRAME_REPORT_PAUSE   = 2ms;
// The controller drops realtime mode when the second switch is not followed by
// frames for about this long.
constexpr auto REALTIME_SETTLE      = 104ms;
constexpr int  REALTIME_BLANK_FIRST = 2;
constexpr int  REALTIME_BLANK_AFTER = 5;
constexpr auto REALTIME_LEAVE_PAUSE = 10ms;
constexpr auto REALTIME_PERIOD      = 40ms;

const CMARGBGen2A1Port ABSENT_PORT{0, 0, 0, 0, 0, {}};

std::vector<uint8_t> ColorBytes(const std::vector<rgb_color>& colors)
{
    std::size_t          n = std::min(colors.size(), CM_ARGB_GEN2_A1_MAX_LEDS);
    std::vector<uint8_t> bytes(3 * n);
    for(std::size_t i = 0; i < n; i++)
    {
        PutRGB(bytes.data() + 3 * i, colors[i]);
    }
    return bytes;
}

std::size_t ColorPages(std::size_t colors)
{
    return (3 * colors + COLOR_BYTES_PER_PAGE - 1) / COLOR_BYTES_PER_PAGE;
}

CMARGBGen2A1EffectRecord RecordAt(const uint8_t* b)
{
    return {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]};
}

uint8_t MaskOf(uint32_t port)
{
    return static_cast<uint8_t>(1u << port);
}

CMARGBGen2A1Frame BlankFrame()
{
    CMARGBGen2A1Frame frame;
    frame.port_mask   = 0xFF;
    frame.sub_channel = 0xFF;
    return frame;
}
}

CMARGBGen2A1Controller::CMARGBGen2A1Controller(hid_device* dev_handle, const hid_device_info* info, std::string name)
    : location(info && info->path ? info->path : ""), name(std::move(name)), dev(dev_handle)
{
    port_count = (info && info->product_id == MINI_PID) ? 1 : CM_ARGB_GEN2_A1_MAX_PORTS;
    RefreshPorts();
}

CMARGBGen2A1Controller::~CMARGBGen2A1Controller()
{
    if(realtime_active)
    {
        LeaveRealtime();
    }
    else
    {
        StopRealtimeThread();
    }
}

std::string CMARGBGen2A1Controller::GetDeviceName()
{
    return name;
}

std::string CMARGBGen2A1Controller::GetDeviceLocation()
{
    return "HID: " + location;
}

std::string CMARGBGen2A1Controller::GetSerialString()
{
    std::lock_guard<std::mutex> guard(io_mutex);
    return HidReadString(dev.Get(), hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

std::string CMARGBGen2A1Controller::GetFirmwareVersion()
{
    Reply reply;
    if(!SendRequest(PAGE_SINGLE, CMD_FIRMWARE, OP_READ, {}, &reply))
    {
        return "";
    }
    char text[8];
    snprintf(text, sizeof(text), "0x%02X%02X", reply.bytes[4], reply.bytes[3]);
    return text;
}

uint32_t CMARGBGen2A1Controller::GetPortCount() const
{
    return port_count;
}

const CMARGBGen2A1Port& CMARGBGen2A1Controller::GetPort(uint32_t port) const
{
    return port < port_count ? ports[port] : ABSENT_PORT;
}

bool CMARGBGen2A1Controller::IsRealtimeActive() const
{
    return realtime_active;
}

/*---------------------------------------------------------*\
| Framing                                                   |
\*---------------------------------------------------------*/
bool CMARGBGen2A1Controller::WriteReport(const uint8_t* report)
{
    return hid_write(dev.Get(), report, REPORT_SIZE) == static_cast<int>(REPORT_SIZE);
}

void CMARGBGen2A1Controller::FlushInput()
{
    uint8_t scratch[REPORT_SIZE];
    for(int i = 0; i < FLUSH_MAX_READS; i++)
    {
        if(hid_read_timeout(dev.Get(), scratch, sizeof(scratch), FLUSH_TIMEOUT_MS) <= 0)
        {
            return;
        }
    }
}

template <class Match>
bool CMARGBGen2A1Controller::AwaitReply(uint8_t page, std::size_t min_bytes, Match match, Reply* reply)
{
    const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(REPLY_TIMEOUT_MS);
    for(Clock::time_point now = Clock::Now(); now < deadline; now = Clock::Now())
    {
        long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        uint8_t   buf[REPORT_SIZE] = {};
        int       n = hid_read_timeout(dev.Get(), buf, sizeof(buf), static_cast<int>(std::max(1LL, left)));
        if(n <= 0)
        {
            return false;
        }
        const uint8_t* start = buf;
        std::size_t    size  = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof(buf));
        // Some hosts hand the report id over as a leading 0x00.
        if(buf[0] == 0x00 && size > 1 && buf[1] == page)
        {
            start++;
            size--;
        }
        if(size < min_bytes || start[0] != page)
        {
            continue;
        }
        Reply got;
        std::memcpy(got.bytes.data(), start, std::min(size, REPLY_SIZE));
        if(!match(got))
        {
            continue;
        }
        if(got.bytes[2] != STATUS_OK)
        {
            return false;
        }
        if(reply)
        {
            *reply = got;
        }
        return true;
    }
    return false;
}

bool CMARGBGen2A1Controller::SendRequest(uint8_t page, uint8_t command, uint8_t operation,
                                         const std::vector<uint8_t>& payload, Reply* reply,
                                         const std::vector<uint8_t>& echo)
{
    if(payload.size() > MAX_PAYLOAD)
    {
        return false;
    }
    uint8_t report[REPORT_SIZE] = {0x00, page, command, operation};
    std::copy(payload.begin(), payload.end(), report + 4);

    std::lock_guard<std::mutex> guard(io_mutex);
    if(reply)
    {
        FlushInput();
    }
    if(!WriteReport(report))
    {
        return false;
    }
    if(!reply)
    {
        return true;
    }
    auto match = [&](const Reply& r) {
        if(r.bytes[1] != command)
        {
            return false;
        }
        return echo.empty() || (echo.size() <= MAX_PAYLOAD && std::equal(echo.begin(), echo.end(), r.bytes.begin() + 3));
    };
    return AwaitReply(page, 3, match, reply);
}

/*---------------------------------------------------------*\
| Port discovery                                            |
\*---------------------------------------------------------*/
bool CMARGBGen2A1Controller::ReadPortMode(uint32_t port, uint8_t& mode)
{
    uint8_t mask = MaskOf(port);
    Reply   reply;
    if(!SendRequest(PAGE_SINGLE, CMD_PORT_MODE, OP_READ, {mask}, &reply, {mask}))
    {
        return false;
    }
    mode = reply.bytes[4];
    return mode < 2;
}

bool CMARGBGen2A1Controller::GetPortMode(uint32_t port, uint8_t& mode)
{
    return port < port_count && ReadPortMode(port, mode);
}

bool CMARGBGen2A1Controller::ReadGen1Size(uint32_t port, CMARGBGen2A1Port& record)
{
    uint8_t mask = MaskOf(port);
    Reply   reply;
    if(!SendRequest(PAGE_SINGLE, CMD_GEN1_SIZE, OP_READ, {mask}, &reply, {mask}))
    {
        return false;
    }
    record.gen1_a         = reply.bytes[4];
    record.gen1_led_count = reply.bytes[5];
    return true;
}

bool CMARGBGen2A1Controller::ReadGen2Devices(uint32_t port, std::vector<std::pair<uint8_t, uint8_t>>& devices)
{
    devices.clear();
    uint8_t mask = MaskOf(port);
    Reply   reply;
    if(!SendRequest(PAGE_SINGLE, CMD_GEN2_DEVICES, OP_READ, {mask}, &reply, {mask}))
    {
        return false;
    }
    std::size_t count = std::min<std::size_t>(reply.bytes[4], CM_ARGB_GEN2_A1_MAX_GEN2);
    for(std::size_t i = 0; i < count; i++)
    {
        uint8_t id   = reply.bytes[5 + 2 * i];
        uint8_t leds = reply.bytes[6 + 2 * i];
        if(id != 0 && leds != 0)
        {
            devices.emplace_back(id, leds);
        }
    }
    return true;
}

bool CMARGBGen2A1Controller::ReadGen2DevicesStable(uint32_t port, std::vector<std::pair<uint8_t, uint8_t>>& devices)
{
    devices.clear();
    bool                                      any = false;
    std::vector<std::pair<uint8_t, uint8_t>> read;
    for(int i = 0; i < GEN2_STABLE_READS; i++)
    {
        if(ReadGen2Devices(port, read))
        {
            if(any && read == devices)
            {
                return true;
            }
            devices = read;
            any     = true;
        }
        if(i + 1 < GEN2_STABLE_READS)
        {
            Clock::SleepFor(GEN2_STABLE_PAUSE);
        }
    }
    return any;
}

bool CMARGBGen2A1Controller::ProbePort(uint32_t port)
{
    CMARGBGen2A1Port record;
    record.port_mask = MaskOf(port);
    ports[port]      = record;
    uint8_t mode     = CM_ARGB_GEN2_A1_PORT_UNREAD;
    bool    ok       = ReadPortMode(port, mode);
    record.mode      = mode;
    if(ok)
    {
        record.present = 1;
        if(mode == CM_ARGB_GEN2_A1_PORT_GEN1)
        {
            ReadGen1Size(port, record);
        }
        else
        {
            ReadGen2Devices(port, record.gen2_devices);
        }
    }
    ports[port] = record;
    return ok;
}

bool CMARGBGen2A1Controller::RefreshPort(uint32_t port)
{
    return port < port_count && ProbePort(port);
}

bool CMARGBGen2A1Controller::RefreshPorts()
{
    bool any = false;
    for(uint32_t port = 0; port < CM_ARGB_GEN2_A1_MAX_PORTS; port++)
    {
        ports[port] = CMARGBGen2A1Port{};
        if(port < port_count)
        {
            any = ProbePort(port) || any;
        }
    }
    return any;
}

bool CMARGBGen2A1Controller::SetPortMode(uint32_t port, uint8_t mode)
{
    if(port >= port_count || mode > CM_ARGB_GEN2_A1_PORT_GEN1 || !LeaveRealtime())
    {
        return false;
    }
    uint8_t mask = MaskOf(port);
    Reply   reply;
    Clock::SleepFor(PORT_MODE_LEAD);
    if(!SendRequest(PAGE_SINGLE, CMD_PORT_MODE, OP_WRITE, {mask, mode}, &reply, {mask, mode}))
    {
        return false;
    }
    Clock::SleepFor(PORT_MODE_STEP_PAUSE);
    if(!SendRequest(PAGE_SINGLE, CMD_PORT_COMMIT, OP_WRITE, {mask, 0x00}, &reply, {mask}))
    {
        return false;
    }
    Clock::SleepFor(PORT_MODE_STEP_PAUSE);

    CMARGBGen2A1Port record;
    record.present   = 1;
    record.port_mask = mask;
    record.mode      = mode;
    if(mode == CM_ARGB_GEN2_A1_PORT_GEN1)
    {
        ReadGen1Size(port, record);
    }
    else
    {
        ReadGen2DevicesStable(port, record.gen2_devices);
    }
    ports[port] = record;
    Clock::SleepFor(PORT_MODE_TAIL);
    return true;
}

bool CMARGBGen2A1Controller::SetGen1Size(uint32_t port, uint8_t a, uint8_t led_count)
{
    if(port >= port_count || ports[port].present != 1 || ports[port].mode != CM_ARGB_GEN2_A1_PORT_GEN1)
    {
        return false;
    }
    if(a < 1 || a > CM_ARGB_GEN2_A1_MAX_LEDS || led_count < 1 || led_count > CM_ARGB_GEN2_A1_MAX_LEDS
       || static_cast<unsigned>(a) * led_count > CM_ARGB_GEN2_A1_MAX_LEDS)
    {
        return false;
    }
    if(!LeaveRealtime())
    {
        return false;
    }
    uint8_t                    mask    = ports[port].port_mask;
    const std::vector<uint8_t> payload = {mask, a, led_count};
    Reply                      reply;
    if(!SendRequest(PAGE_SINGLE, CMD_GEN1_SIZE, OP_WRITE, payload, &reply, payload))
    {
        return false;
    }
    ports[port].gen1_a         = a;
    ports[port].gen1_led_count = led_count;
    return true;
}

/*---------------------------------------------------------*\
| Layers, overlay and effects                               |
\*---------------------------------------------------------*/
bool CMARGBGen2A1Controller::LeaveRealtimeIfActive()
{
    return !realtime_active || LeaveRealtime();
}

bool CMARGBGen2A1Controller::GetMultilayer(uint8_t& flag)
{
    Reply reply;
    if(!SendRequest(PAGE_SINGLE, CMD_MULTILAYER, OP_READ, {}, &reply) || reply.bytes[3] >= 2)
    {
        return false;
    }
    flag = reply.bytes[3];
    return true;
}

bool CMARGBGen2A1Controller::SetMultilayer(uint8_t flag)
{
    if(flag > 1 || !LeaveRealtimeIfActive())
    {
        return false;
    }
    Reply reply;
    if(!SendRequest(PAGE_SINGLE, CMD_MULTILAYER, OP_WRITE, {flag}, &reply) || reply.bytes[3] != flag)
    {
        return false;
    }
    Clock::SleepFor(EFFECT_PAUSE);
    return true;
}

bool CMARGBGen2A1Controller::GetOverlay(bool& enabled, uint8_t& interval)
{
    Reply reply;
    if(!SendRequest(PAGE_SINGLE, CMD_OVERLAY, OP_READ, {}, &reply) || reply.bytes[3] > 1)
    {
        return false;
    }
    enabled  = reply.bytes[3] != 0;
    interval = reply.bytes[4];
    return true;
}

bool CMARGBGen2A1Controller::SetOverlay(uint8_t enabled, uint8_t interval)
{
    if(!LeaveRealtimeIfActive())
    {
        return false;
    }
    Reply reply;
    return SendRequest(PAGE_SINGLE, CMD_OVERLAY, OP_WRITE, {enabled, interval}, &reply) && reply.bytes[3] == enabled;
}

bool CMARGBGen2A1Controller::ReadOverlayTable(uint32_t port, CMARGBGen2A1OverlayTable& table)
{
    if(port >= port_count)
    {
        return false;
    }
    uint8_t mask = MaskOf(port);
    Reply   reply;
    if(!SendRequest(PAGE_SINGLE, CMD_OVERLAY_TABLE, OP_READ, {mask}, &reply) || reply.bytes[3] != mask)
    {
        return false;
    }
    std::copy(reply.bytes.begin() + 4, reply.bytes.begin() + 4 + table.size(), table.begin());
    return true;
}

bool CMARGBGen2A1Controller::WriteOverlayTable(uint32_t port, const CMARGBGen2A1OverlayTable& table)
{
    if(port >= port_count || !LeaveRealtimeIfActive())
    {
        return false;
    }
    uint8_t              mask = MaskOf(port);
    std::vector<uint8_t> payload(1 + table.size());
    payload[0] = mask;
    std::copy(table.begin(), table.end(), payload.begin() + 1);
    Reply reply;
    return SendRequest(PAGE_SINGLE, CMD_OVERLAY_TABLE, OP_WRITE, payload, &reply) && reply.bytes[3] == mask;
}

bool CMARGBGen2A1Controller::ReadChannelRecord(uint8_t command, const std::vector<uint8_t>& payload,
                                               CMARGBGen2A1EffectRecord& record)
{
    Reply reply;
    if(!SendRequest(PAGE_SINGLE, command, OP_READ, payload, &reply) || reply.bytes[3] != payload[0]
       || reply.bytes[4] != payload[1])
    {
        return false;
    }
    record = RecordAt(&reply.bytes[5]);
    return true;
}

bool CMARGBGen2A1Controller::ReadChannelEffect(uint8_t mask, uint8_t sub_channel, CMARGBGen2A1EffectRecord& record)
{
    return ReadChannelRecord(CMD_EFFECT, {mask, sub_channel}, record);
}

bool CMARGBGen2A1Controller::SetChannelEffect(uint8_t mask, uint8_t sub_channel, uint32_t effect, uint32_t speed,
                                              uint32_t brightness, rgb_color color, bool random)
{
    if(effect > 255 || speed > 255 || brightness > 255 || !LeaveRealtimeIfActive())
    {
        return false;
    }
    const std::vector<uint8_t> payload = {mask,
                                          sub_channel,
                                          static_cast<uint8_t>(effect),
                                          static_cast<uint8_t>(speed),
                                          static_cast<uint8_t>(brightness),
                                          static_cast<uint8_t>(RGBGetRValue(color)),
                                          static_cast<uint8_t>(RGBGetGValue(color)),
                                          static_cast<uint8_t>(RGBGetBValue(color)),
                                          static_cast<uint8_t>(random ? 1 : 0),
                                          0x00};
    Reply reply;
    if(!SendRequest(PAGE_SINGLE, CMD_EFFECT, OP_WRITE, payload, &reply))
    {
        return false;
    }
    Clock::SleepFor(EFFECT_PAUSE);
    return true;
}

bool CMARGBGen2A1Controller::ReadEffectParameters(uint8_t mask, uint8_t sub_channel, uint8_t effect,
                                                  CMARGBGen2A1EffectRecord& record)
{
    return ReadChannelRecord(CMD_EFFECT_PARAMS, {mask, sub_channel, effect}, record);
}

bool CMARGBGen2A1Controller::ReadEffectTable(uint8_t mask, uint8_t sub_channel,
                                             std::array<CMARGBGen2A1EffectRecord, 10>& records)
{
    // Page 0 holds records 0-6, page 1 records 7-9.
    const std::size_t                        per_page[2] = {7, 3};
    std::array<CMARGBGen2A1EffectRecord, 10> read{};
    std::size_t                              next = 0;
    for(uint8_t page = 0; page < 2; page++)
    {
        Reply reply;
        if(!SendRequest(static_cast<uint8_t>(PAGE_SINGLE + page), CMD_EFFECT_TABLE, OP_READ, {mask, sub_channel},
                        &reply)
           || reply.bytes[3] != mask || reply.bytes[4] != sub_channel)
        {
            return false;
        }
        for(std::size_t i = 0; i < per_page[page]; i++)
        {
            read[next++] = RecordAt(&reply.bytes[5 + 8 * i]);
        }
    }
    records = read;
    return true;
}

bool CMARGBGen2A1Controller::ReadCustomColors(uint8_t mask, uint8_t sub_channel, std::size_t count,
                                              std::vector<rgb_color>& colors)
{
    colors.clear();
    if(count > CM_ARGB_GEN2_A1_MAX_LEDS)
    {
        return false;
    }
    std::vector<uint8_t> bytes;
    const std::size_t    wanted = 3 * count;
    const std::size_t    pages  = ColorPages(count);
    for(std::size_t i = 0; i < pages; i++)
    {
        Reply reply;
        if(!SendRequest(static_cast<uint8_t>(PAGE_SINGLE + i), CMD_CUSTOM_COLORS, OP_READ, {mask, sub_channel}, &reply)
           || reply.bytes[3] != mask || reply.bytes[4] != sub_channel)
        {
            return false;
        }
        std::size_t take = std::min(COLOR_BYTES_PER_PAGE, wanted - bytes.size());
        bytes.insert(bytes.end(), reply.bytes.begin() + 5, reply.bytes.begin() + 5 + take);
    }
    for(std::size_t j = 0; j < count; j++)
    {
        colors.push_back(ToRGBColor(bytes[3 * j], bytes[3 * j + 1], bytes[3 * j + 2]));
    }
    return true;
}

bool CMARGBGen2A1Controller::WriteCustomColors(uint8_t mask, uint8_t sub_channel, const std::vector<rgb_color>& colors)
{
    if(!LeaveRealtimeIfActive())
    {
        return false;
    }
    const std::vector<uint8_t> bytes = ColorBytes(colors);
    if(bytes.empty())
    {
        return true;
    }
    const std::size_t pages = ColorPages(bytes.size() / 3);

    std::lock_guard<std::mutex> guard(io_mutex);
    FlushInput();
    for(std::size_t i = 0; i < pages; i++)
    {
        uint8_t     report[REPORT_SIZE] = {0x00, static_cast<uint8_t>(i | (i + 1 == pages ? 0x80 : 0x00)),
                                           CMD_CUSTOM_COLORS, OP_WRITE, mask, sub_channel};
        std::size_t offset = i * COLOR_BYTES_PER_PAGE;
        std::size_t take   = std::min(COLOR_BYTES_PER_PAGE, bytes.size() - offset);
        std::memcpy(report + 6, bytes.data() + offset, take);
        if(!WriteReport(report))
        {
            return false;
        }
        auto match = [&](const Reply& r) {
            return r.bytes[1] == CMD_CUSTOM_COLORS && r.bytes[3] == mask && r.bytes[4] == sub_channel;
        };
        if(!AwaitReply(PAGE_SINGLE, 5, match, nullptr))
        {
            return false;
        }
    }
    return true;
}

bool CMARGBGen2A1Controller::SaveToDevice()
{
    Reply reply;
    return SendRequest(PAGE_SINGLE, CMD_SAVE, OP_WRITE, {}, &reply);
}

/*---------------------------------------------------------*\
| Realtime mode                                             |
\*---------------------------------------------------------*/
bool CMARGBGen2A1Controller::SendRealtimeFrame(const CMARGBGen2A1Frame& frame)
{
    // Colour bytes 0-58, 59-120 and 121-179 in three reports.
    uint8_t reports[3][REPORT_SIZE] = {{0x00, 0x00, CMD_FRAME, frame.port_mask, frame.sub_channel,
                                        static_cast<uint8_t>(CM_ARGB_GEN2_A1_MAX_LEDS)},
                                       {0x00, 0x01, CMD_FRAME},
                                       {0x00, 0x82, CMD_FRAME}};
    std::memcpy(reports[0] + 6, frame.colors.data(), 59);
    std::memcpy(reports[1] + 3, frame.colors.data() + 59, 62);
    std::memcpy(reports[2] + 3, frame.colors.data() + 121, 59);
    for(const uint8_t* report : reports)
    {
        if(!WriteReport(report))
        {
            return false;
        }
        Clock::SleepFor(FRAME_REPORT_PAUSE);
    }
    return true;
}

bool CMARGBGen2A1Controller::EnterRealtime()
{
    Reply reply;
    auto  blank_frames = [&](int count) {
        const CMARGBGen2A1Frame blank = BlankFrame();
        for(int i = 0; i < count; i++)
        {
            std::lock_guard<std::mutex> guard(io_mutex);
            if(!SendRealtimeFrame(blank))
            {
                return false;
            }
        }
        return true;
    };
    if(!SendRequest(PAGE_SINGLE, CMD_REALTIME, OP_WRITE, {0x01}, &reply, {0x01}) || !blank_frames(REALTIME_BLANK_FIRST))
    {
        return false;
    }
    const Clock::time_point t0 = Clock::Now();
    if(!SendRequest(PAGE_SINGLE, CMD_REALTIME, OP_WRITE, {0x01}, &reply, {0x01}) || !blank_frames(REALTIME_BLANK_AFTER))
    {
        return false;
    }
    Clock::SleepUntil(t0 + REALTIME_SETTLE);
    return true;
}

bool CMARGBGen2A1Controller::SetRealtimeColors(const std::vector<CMARGBGen2A1ChannelColors>& items)
{
    std::vector<CMARGBGen2A1Frame> built;
    for(const CMARGBGen2A1ChannelColors& item : items)
    {
        if(item.port_mask == 0)
        {
            continue;
        }
        CMARGBGen2A1Frame frame;
        frame.port_mask             = item.port_mask;
        frame.sub_channel           = item.sub_channel;
        std::vector<uint8_t> bytes = ColorBytes(item.colors);
        std::copy(bytes.begin(), bytes.end(), frame.colors.begin());
        built.push_back(frame);
    }
    {
        std::lock_guard<std::mutex> guard(frame_mutex);
        frames = std::move(built);
    }
    if(realtime_active)
    {
        StartRealtimeThread();
        return true;
    }
    if(!EnterRealtime())
    {
        ClearRealtimeFrames();
        return false;
    }
    realtime_active = true;
    StartRealtimeThread();
    return true;
}

bool CMARGBGen2A1Controller::LeaveRealtime()
{
    const bool was_active = realtime_active;
    StopRealtimeThread();
    ClearRealtimeFrames();
    if(!was_active)
    {
        return true;
    }
    Reply reply;
    for(int attempt = 0; attempt < 2; attempt++)
    {
        Clock::SleepFor(REALTIME_LEAVE_PAUSE);
        if(SendRequest(PAGE_SINGLE, CMD_REALTIME, OP_WRITE, {0x00}, &reply, {0x00}))
        {
            realtime_active = false;
            return true;
        }
    }
    return false;
}

void CMARGBGen2A1Controller::StartRealtimeThread()
{
    if(realtime_thread.joinable())
    {
        return;
    }
    stop_requested = false;
    try
    {
        realtime_thread = std::thread(&CMARGBGen2A1Controller::RealtimeThreadFunction, this);
    }
    catch(const std::system_error& e)
    {
        LOG_ERROR("[CMARGBGen2A1] realtime thread could not start: %s", e.what());
    }
}

void CMARGBGen2A1Controller::StopRealtimeThread()
{
    stop_requested = true;
    // Passing through the mutex keeps the wake-up from falling between the
    // thread's check of the flag and its wait.
    {
        std::lock_guard<std::mutex> guard(frame_mutex);
    }
    frame_cv.notify_all();
    if(realtime_thread.joinable())
    {
        realtime_thread.join();
        realtime_thread = std::thread();
    }
}

void CMARGBGen2A1Controller::ClearRealtimeFrames()
{
    std::lock_guard<std::mutex> guard(frame_mutex);
    frames.clear();
}

void CMARGBGen2A1Controller::RealtimeThreadFunction()
{
    Clock::time_point next = Clock::Now();
    while(!stop_requested)
    {
        std::vector<CMARGBGen2A1Frame> copy;
        {
            std::lock_guard<std::mutex> guard(frame_mutex);
            copy = frames;
        }
        if(realtime_active && !copy.empty())
        {
            bool failed = false;
            {
                std::lock_guard<std::mutex> guard(io_mutex);
                for(const CMARGBGen2A1Frame& frame : copy)
                {
                    if(stop_requested || !realtime_active)
                    {
                        break;
                    }
                    if(!SendRealtimeFrame(frame))
                    {
                        failed = true;
                        break;
                    }
                }
            }
            if(failed)
            {
                LOG_INFO("[CMARGBGen2A1] realtime cycle write failed");
            }
        }

        // More than a period late: start a fresh rhythm rather than catch up.
        next += REALTIME_PERIOD;
        const Clock::time_point now = Clock::Now();
        if(now >= next + REALTIME_PERIOD)
        {
            next = now + REALTIME_PERIOD;
        }

        std::unique_lock<std::mutex> lock(frame_mutex);
        if(!stop_requested)
        {
            Clock::WaitFor(frame_cv, lock, next - Clock::Now(), [this] { return stop_requested.load(); });
        }
    }
}
