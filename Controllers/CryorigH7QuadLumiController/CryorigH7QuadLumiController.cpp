#include "CryorigH7QuadLumiController.h"

#include "Controllers/NZXTHue2Controller/NZXTChannelAdapter.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{
constexpr uint8_t     REPORT_ID       = 0x02;
constexpr uint8_t     CMD_LIGHTING    = 0x4C;
constexpr uint8_t     CMD_VERSION     = 0x5C;
constexpr std::size_t COLOR_OFFSET    = 5;
constexpr std::size_t CHANNEL_STRIDE  = 15;    // each channel's colours start 15 bytes further on
constexpr uint32_t    EFFECT_COPIES   = 5;     // an effect colour fills the channel's five LEDs
constexpr uint32_t    MAX_COLOR_PACKETS = 8;
constexpr std::size_t VERSION_MAJOR   = 13;
constexpr std::size_t VERSION_MINOR   = 14;
}

CryorigH7QuadLumiController::CryorigH7QuadLumiController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "CryorigH7QuadLumi")
{
    ReadFirmwareVersion();
}

void CryorigH7QuadLumiController::ReadFirmwareVersion()
{
    const uint8_t request[] = {REPORT_ID, CMD_VERSION};
    dev.Send(HidReportKind::Output, request, REPORT_SIZE);

    // Reports of another length are skipped; a time-out or an error ends the wait.
    for(int attempt = 0; attempt < MAX_VERSION_READS; attempt++)
    {
        std::array<uint8_t, REPORT_SIZE> reply = {};
        const int read = dev.Read(reply.data(), reply.size(), READ_TIMEOUT_MS);
        if(read <= 0)
        {
            return;
        }
        if(static_cast<std::size_t>(read) == VERSION_REPLY)
        {
            char text[16];
            std::snprintf(text, sizeof(text), "%u.%u", reply[VERSION_MAJOR], reply[VERSION_MINOR]);
            firmware_version = text;
            return;
        }
    }
}

void CryorigH7QuadLumiController::SetChannelLEDs(uint8_t channel, const rgb_color* colors, uint32_t count)
{
    // Direct colours are a report with mode, flags and speed all 0.
    std::array<uint8_t, REPORT_SIZE> color_bytes = {};
    count = std::min<uint32_t>(count, REPORT_SIZE / 3);
    PutNZXTColorBytes(color_bytes.data(), colors, count);
    SendPacket(channel, 0, false, 0, 0, count, color_bytes.data());
}

void CryorigH7QuadLumiController::SetChannelEffect(uint8_t channel, uint8_t mode, uint8_t speed, bool moving,
                                                   const rgb_color* colors, uint32_t count)
{
    if(!colors || count == 0)
    {
        SendPacket(channel, mode, moving, 0, speed, 0, nullptr);
        return;
    }
    std::array<uint8_t, REPORT_SIZE> color_bytes = {};
    if(count > MAX_COLOR_PACKETS)
    {
        count = std::min<uint32_t>(count, REPORT_SIZE / 3);
        PutNZXTColorBytes(color_bytes.data(), colors, count);
        SendPacket(channel, mode, moving, 0, speed, count, color_bytes.data());
        return;
    }
    for(uint32_t i = 0; i < count; i++)
    {
        for(uint32_t led = 0; led < EFFECT_COPIES; led++)
        {
            PutNZXTColorBytes(color_bytes.data() + 3 * led, &colors[i], 1);
        }
        SendPacket(channel, mode, moving, static_cast<uint8_t>(i), speed, EFFECT_COPIES, color_bytes.data());
    }
}

void CryorigH7QuadLumiController::SendPacket(uint8_t channel, uint8_t mode, bool moving, uint8_t color_idx,
                                             uint8_t speed, uint32_t led_count, const uint8_t* color_bytes)
{
    std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, CMD_LIGHTING};
    report[2] = static_cast<uint8_t>(((moving ? 1 : 0) << 4) | (channel + 1));
    report[3] = mode;
    report[4] = static_cast<uint8_t>((color_idx << 5) | speed);
    const std::size_t at = COLOR_OFFSET + CHANNEL_STRIDE * channel;
    if(color_bytes && at < REPORT_SIZE)
    {
        std::copy_n(color_bytes, std::min<std::size_t>(3 * led_count, REPORT_SIZE - at), report.begin() + at);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
