#include "CorsairLightingNodeController.h"

#include "Controllers/CorsairDeviceGuard/CorsairDeviceGuard.h"
#include "Controllers/CorsairDeviceGuard/CorsairGuardedExchange.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>

namespace
{
constexpr const char* COMPONENT          = "CorsairLightingNodeController";
constexpr std::size_t REPORT_SIZE        = 65;
constexpr std::size_t REPLY_SIZE         = 17;
constexpr int         REPLY_TIMEOUT_MS   = 15;
constexpr uint32_t    LEDS_PER_REPORT    = 50;

// The device keeps what it was last sent only while commits keep coming.
constexpr auto        KEEPALIVE_CHECK    = std::chrono::seconds(1);
constexpr auto        KEEPALIVE_STALE    = std::chrono::seconds(5);

enum Command : uint8_t
{
    CMD_FIRMWARE     = 0x02,
    CMD_DIRECT       = 0x32,
    CMD_COMMIT       = 0x33,
    CMD_BEGIN_EFFECT = 0x34,    // sent ahead of an effect record; what it does is not known
    CMD_EFFECT       = 0x35,
    CMD_RESET_EFFECT = 0x37,    // the first report of an effect; what it does is not known
    CMD_PORT_STATE   = 0x38,
    CMD_BRIGHTNESS   = 0x39,
};

constexpr uint8_t COMMIT_ALL          = 0xFF;
constexpr uint8_t PORT_STATE_EFFECT   = 1;
constexpr uint8_t PORT_STATE_DIRECT   = 2;

// The firmware reply carries the version in bytes 1 to 3.
constexpr int     FIRMWARE_REPLY_SIZE = 4;

using Report = std::array<uint8_t, REPORT_SIZE>;

Report MakeReport(uint8_t command, std::initializer_list<uint8_t> params = {})
{
    Report r{};
    r[1] = command;
    std::copy(params.begin(), params.end(), r.begin() + 2);
    return r;
}
}

CorsairLightingNodeController::CorsairLightingNodeController(hid_device* dev_handle, const char* path,
                                                             std::string name)
    : dev(dev_handle, path ? path : "", COMPONENT), name(std::move(name)),
      guard_manager(std::make_unique<CorsairDeviceGuard>()),
      keepalive(frame_mutex, KEEPALIVE_CHECK, KEEPALIVE_STALE, [this] { SendCommit(); })
{
    SendFirmwareRequest();
    keepalive.Start();
}

CorsairLightingNodeController::~CorsairLightingNodeController()
{
    keepalive.Stop();
}

std::string CorsairLightingNodeController::GetFirmwareString() const
{
    return firmware;
}

std::string CorsairLightingNodeController::GetLocationString() const
{
    return dev.Location();
}

std::string CorsairLightingNodeController::GetNameString() const
{
    return name;
}

std::string CorsairLightingNodeController::GetSerialString()
{
    return dev.SerialString();
}

std::optional<int> CorsairLightingNodeController::Exchange(std::span<const uint8_t> report, std::span<uint8_t> reply)
{
    DeviceGuardLock lock = guard_manager.AwaitExclusiveAccess();
    if(!CorsairExchangeMayProceed(lock, COMPONENT, dev.Location()))
    {
        return std::nullopt;
    }
    // Failed writes and reads are not retried: the next report or commit makes them good.
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    std::array<uint8_t, REPLY_SIZE> buffer{};
    int got = dev.Read(buffer.data(), buffer.size(), REPLY_TIMEOUT_MS);
    std::size_t n = got > 0 ? std::min<std::size_t>(static_cast<std::size_t>(got), reply.size()) : 0;
    std::fill(reply.begin(), reply.end(), 0);
    std::copy_n(buffer.begin(), n, reply.begin());
    return got;
}

void CorsairLightingNodeController::SendFirmwareRequest()
{
    std::array<uint8_t, REPLY_SIZE> reply{};
    std::optional<int>              got = Exchange(MakeReport(CMD_FIRMWARE), reply);
    // A reply too short to hold the version leaves it unknown.
    if(got && *got >= FIRMWARE_REPLY_SIZE)
    {
        firmware = std::to_string(reply[1]) + "." + std::to_string(reply[2]) + "." + std::to_string(reply[3]);
    }
}

bool CorsairLightingNodeController::SendCommit()
{
    if(!Exchange(MakeReport(CMD_COMMIT, {COMMIT_ALL})))
    {
        return false;
    }
    keepalive.NoteWrite();
    return true;
}

bool CorsairLightingNodeController::SendPortState(uint8_t channel, uint8_t state)
{
    return Exchange(MakeReport(CMD_PORT_STATE, {channel, state})).has_value();
}

void CorsairLightingNodeController::SetChannelLEDs(uint8_t channel, const rgb_color* colors, uint32_t count)
{
    count = colors ? std::min(count, MAX_LEDS_PER_CHANNEL) : 0;
    std::lock_guard<std::mutex> frame(frame_mutex);
    // A skipped exchange ends the sequence: the rest of a broken frame is of no use.
    if(!SendPortState(channel, PORT_STATE_DIRECT))
    {
        return;
    }
    for(uint32_t start = 0; start < count; start += LEDS_PER_REPORT)
    {
        uint32_t n = std::min(LEDS_PER_REPORT, count - start);
        for(uint8_t plane = 0; plane < 3; plane++)
        {
            Report r = MakeReport(CMD_DIRECT, {channel, static_cast<uint8_t>(start), static_cast<uint8_t>(n), plane});
            for(uint32_t i = 0; i < n; i++)
            {
                r[6 + i] = static_cast<uint8_t>(colors[start + i] >> (8 * plane));
            }
            if(!Exchange(r))
            {
                return;
            }
        }
    }
    SendCommit();
}

void CorsairLightingNodeController::SetChannelEffect(uint8_t channel, uint32_t count, uint8_t mode, uint8_t speed,
                                                     bool direction, bool random, std::span<const uint8_t, 9> colors)
{
    Report effect = MakeReport(CMD_EFFECT, {channel, 0, static_cast<uint8_t>(std::min(count, MAX_LEDS_PER_CHANNEL)),
                                            mode, speed, direction ? uint8_t(1) : uint8_t(0),
                                            random ? uint8_t(1) : uint8_t(0), 0});
    std::copy(colors.begin(), colors.end(), effect.begin() + 10);

    std::lock_guard<std::mutex> frame(frame_mutex);
    if(Exchange(MakeReport(CMD_RESET_EFFECT, {channel})) && Exchange(MakeReport(CMD_BEGIN_EFFECT, {channel}))
       && SendPortState(channel, PORT_STATE_EFFECT) && Exchange(effect))
    {
        SendCommit();
    }
}

void CorsairLightingNodeController::SetBrightness(uint32_t brightness)
{
    uint8_t                     value = static_cast<uint8_t>(std::min<uint32_t>(brightness, MAX_BRIGHTNESS));
    std::lock_guard<std::mutex> frame(frame_mutex);
    if(Exchange(MakeReport(CMD_BRIGHTNESS, {0, value})))
    {
        Exchange(MakeReport(CMD_BRIGHTNESS, {1, value}));
    }
}
