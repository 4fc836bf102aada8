#include "KERVANIInternalUSBController.h"

#include "Clock.h"
#include "dmiinfo/dmiinfo.h"

#include <algorithm>

namespace
{
constexpr std::size_t REPORT_SIZE         = 16;
constexpr std::size_t COLOR_REPORT_SIZE   = 302;
constexpr int         VERSION_TIMEOUT_MS  = 1000;
// The controller drops an effect report that follows its configuration report too closely.
constexpr long long   EFFECT_GAP_MS       = 20;

enum ReportId : uint8_t
{
    REPORT_VERSION = 0x01,
    REPORT_COLORS  = 0x04,
    REPORT_CONFIG  = 0x05,
    REPORT_EFFECT  = 0x06,
};

constexpr uint8_t VERSION_QUERY = 0xA0;
constexpr uint8_t VERSION_REPLY = 0x5A;
constexpr std::size_t VERSION_REPLY_MIN_BYTES = 4;
}

KERVANIInternalUSBController::KERVANIInternalUSBController(hid_device* dev_handle, const char* path)
    : dev(dev_handle), location(path ? path : "")
{
    DMIInfo dmi;
    device_name = "KERVANI " + dmi.GetMainboard();
}

KERVANIInternalUSBController::~KERVANIInternalUSBController() = default;

std::string KERVANIInternalUSBController::GetLocation()
{
    return "HID: " + location;
}

std::string KERVANIInternalUSBController::GetDeviceName()
{
    return device_name;
}

KERVANIInternalUSBController::ChannelState* KERVANIInternalUSBController::Channel(uint8_t channel)
{
    if(channel < 1 || channel > CHANNEL_COUNT)
    {
        return nullptr;
    }
    return &channels[channel - 1];
}

bool KERVANIInternalUSBController::SendChannelConfig(uint8_t channel, const ChannelState& state, uint8_t direct)
{
    uint8_t report[] = {REPORT_CONFIG, channel, state.led_count, state.fixed, state.direction, direct};
    return HidSendReport(dev.Get(), HidReportKind::Output, report, sizeof(report), REPORT_SIZE);
}

bool KERVANIInternalUSBController::SendChannelEffect(uint8_t channel, const ChannelState& state)
{
    uint8_t report[] = {REPORT_EFFECT, channel,          state.mode,       state.red,
                        state.green,   state.blue,       state.brightness, state.speed};
    return HidSendReport(dev.Get(), HidReportKind::Output, report, sizeof(report), REPORT_SIZE);
}

bool KERVANIInternalUSBController::SendChannelColors(uint8_t channel, const rgb_color* colors, std::size_t count)
{
    uint8_t report[COLOR_REPORT_SIZE] = {REPORT_COLORS, channel};
    for(std::size_t i = 0; i < count && i < MAX_LEDS_PER_CHANNEL; i++)
    {
        report[2 + 3 * i] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        report[3 + 3 * i] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        report[4 + 3 * i] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    return HidSendReport(dev.Get(), HidReportKind::Feature, report, sizeof(report), COLOR_REPORT_SIZE);
}

void KERVANIInternalUSBController::SetChannelLedCount(uint8_t count, uint8_t channel)
{
    std::lock_guard<std::mutex> guard(lock);
    ChannelState*               state = Channel(channel);
    if(!state)
    {
        return;
    }
    state->led_count   = std::min(count, MAX_LEDS_PER_CHANNEL);
    state->config_sent = SendChannelConfig(channel, *state, state->direct);
}

void KERVANIInternalUSBController::SetChannelColors(const rgb_color* colors, std::size_t count, uint8_t channel)
{
    std::lock_guard<std::mutex> guard(lock);
    ChannelState*               state = Channel(channel);
    if(!state || !colors)
    {
        return;
    }
    if(state->mode != MODE_DIRECT || !state->config_sent)
    {
        // Direct is recorded only once the device took it, so a lost report is sent again.
        if(!SendChannelConfig(channel, *state, 1))
        {
            state->config_sent = false;
            return;
        }
        state->direct      = 1;
        state->mode        = MODE_DIRECT;
        state->config_sent = true;
    }
    SendChannelColors(channel, colors, std::min<std::size_t>(count, state->led_count));
}

void KERVANIInternalUSBController::SetChannelMode(uint8_t channel, uint8_t mode, rgb_color color, uint8_t speed,
                                                  uint8_t brightness, uint8_t direction)
{
    std::lock_guard<std::mutex> guard(lock);
    ChannelState*               state = Channel(channel);
    if(!state)
    {
        return;
    }
    state->mode       = mode;
    state->red        = static_cast<uint8_t>(RGBGetRValue(color));
    state->green      = static_cast<uint8_t>(RGBGetGValue(color));
    state->blue       = static_cast<uint8_t>(RGBGetBValue(color));
    state->speed      = speed;
    state->brightness = brightness;
    state->direction  = direction;
    state->direct     = 0;

    state->config_sent = SendChannelConfig(channel, *state, 0);
    Clock::SleepMs(EFFECT_GAP_MS);
    SendChannelEffect(channel, *state);
}

std::string KERVANIInternalUSBController::GetFirmwareVersion()
{
    std::lock_guard<std::mutex> guard(lock);
    if(!dev)
    {
        return "";
    }
    uint8_t query[] = {REPORT_VERSION, VERSION_QUERY};
    if(!HidSendReport(dev.Get(), HidReportKind::Output, query, sizeof(query), REPORT_SIZE))
    {
        return "";
    }

    uint8_t reply[REPORT_SIZE] = {};
    int     read               = hid_read_timeout(dev.Get(), reply, sizeof(reply), VERSION_TIMEOUT_MS);
    if(read < static_cast<int>(VERSION_REPLY_MIN_BYTES) || reply[0] != REPORT_VERSION || reply[1] != VERSION_REPLY)
    {
        return "";
    }
    return std::to_string(reply[2]) + "." + std::to_string(reply[3]);
}
