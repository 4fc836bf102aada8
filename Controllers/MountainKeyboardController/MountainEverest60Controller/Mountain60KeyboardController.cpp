#include "Mountain60KeyboardController.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/MountainKeyboardController/MountainDirectionCode.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace
{
constexpr std::size_t REPORT_SIZE        = 65;
// After the report id and the command byte, every report carries this.
constexpr std::array<uint8_t, 3> SIGNATURE = {0x46, 0x23, 0xEA};
constexpr std::size_t PAYLOAD_OFFSET     = 5;    // the bytes after the signature

enum : uint8_t
{
    CMD_GREETING    = 0x03,
    CMD_KEEPALIVE   = 0x08,
    CMD_SELECT_MODE = 0x16,
    CMD_EFFECT      = 0x17,
    CMD_SAVE_MODE   = 0x1A,
    CMD_COLORS_START = 0x34,
    CMD_COLORS_CHUNK = 0x35,
    CMD_COLORS_END  = 0x36,
};

constexpr auto        KEEPALIVE_INTERVAL = std::chrono::milliseconds(500);
// Only keep-alives are noted as writes, so each tick finds the last one due.
constexpr auto        KEEPALIVE_STALE    = KEEPALIVE_INTERVAL - std::chrono::milliseconds(1);
constexpr long long   EFFECT_SAVE_PAUSE_MS = 10;

constexpr std::size_t CHUNK_BYTES        = 56;    // 14 keys of 4 bytes
constexpr uint8_t     CHUNK_FULL         = 0x0E;
constexpr uint8_t     CHUNK_LAST         = 0x0A;
constexpr std::size_t CHUNK_DATA_OFFSET  = 9 - PAYLOAD_OFFSET;
constexpr uint8_t     CHUNK_FILL         = 0xFF;

constexpr uint8_t     LEVEL_STEP         = 25;    // speed and brightness 0-4 go out as 0-100
constexpr uint32_t    LEVEL_MAX          = 4;
constexpr uint8_t     STATIC_SPEED_CODE  = 50;
constexpr uint8_t     STATIC_MODE_VALUE  = 1;
constexpr uint8_t     TORNADO_MODE_VALUE = 3;
constexpr std::size_t EFFECT_COLORS_OFFSET = 12 - PAYLOAD_OFFSET;

uint8_t Level(uint32_t value)
{
    return static_cast<uint8_t>(std::min(value, LEVEL_MAX) * LEVEL_STEP);
}
}

Mountain60KeyboardController::Mountain60KeyboardController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "Mountain60KeyboardController"),
      keepalive(frame_mutex, KEEPALIVE_INTERVAL, KEEPALIVE_STALE, [this] {
          ExchangeLocked(CMD_KEEPALIVE, {});
          keepalive.NoteWrite();
      })
{
    std::lock_guard<std::mutex> guard(frame_mutex);
    ExchangeLocked(CMD_GREETING, {});
    keepalive.NoteWrite();
}

Mountain60KeyboardController::~Mountain60KeyboardController()
{
    keepalive.Stop();
}

void Mountain60KeyboardController::StartKeepAlive()
{
    keepalive.Start();
}

void Mountain60KeyboardController::StopKeepAlive()
{
    keepalive.Stop();
}

void Mountain60KeyboardController::ExchangeLocked(uint8_t command, std::span<const uint8_t> payload)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    report[1] = command;
    std::copy(SIGNATURE.begin(), SIGNATURE.end(), report.begin() + 2);
    std::copy_n(payload.begin(), std::min(payload.size(), REPORT_SIZE - PAYLOAD_OFFSET),
                report.begin() + PAYLOAD_OFFSET);
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);

    // The read-back is what the keyboard expects; its content is not examined.
    std::array<uint8_t, REPORT_SIZE> reply{};
    dev.GetFeature(reply.data(), reply.size());
}

void Mountain60KeyboardController::SendKeepAlive()
{
    std::lock_guard<std::mutex> guard(frame_mutex);
    ExchangeLocked(CMD_KEEPALIVE, {});
    keepalive.NoteWrite();
}

void Mountain60KeyboardController::SelectMode(uint8_t mode_value)
{
    std::lock_guard<std::mutex> guard(frame_mutex);
    const uint8_t payload[] = {0x01, 0, 0, 0, mode_value};
    ExchangeLocked(CMD_SELECT_MODE, payload);
}

void Mountain60KeyboardController::SaveModeLocked(uint8_t mode_value)
{
    const uint8_t payload[] = {mode_value};
    ExchangeLocked(CMD_SAVE_MODE, payload);
}

void Mountain60KeyboardController::SaveMode(uint8_t mode_value)
{
    std::lock_guard<std::mutex> guard(frame_mutex);
    SaveModeLocked(mode_value);
}

void Mountain60KeyboardController::SendEffect(const Mountain60Effect& effect)
{
    std::vector<uint8_t> payload(REPORT_SIZE - PAYLOAD_OFFSET, 0);
    payload[0] = effect.mode_value;
    payload[2] = effect.mode_value == STATIC_MODE_VALUE ? STATIC_SPEED_CODE : Level(effect.speed);
    payload[3] = Level(effect.brightness);
    // A mode holding no colour and not random ("Off") sends 0x00, as one colour.
    payload[4] = effect.random ? 0x02 : (effect.colors.size() >= 2 ? 0x10 : 0x00);
    payload[5] = MountainDirectionCode(effect.direction, effect.mode_value == TORNADO_MODE_VALUE);
    std::size_t at = EFFECT_COLORS_OFFSET;
    for(rgb_color c : effect.colors)
    {
        if(at + 3 > payload.size())
        {
            break;
        }
        PutRGB(&payload[at], c);
        at += 3;
    }

    std::lock_guard<std::mutex> guard(frame_mutex);
    ExchangeLocked(CMD_EFFECT, payload);
    Clock::SleepMs(EFFECT_SAVE_PAUSE_MS);
    SaveModeLocked(effect.mode_value);
}

void Mountain60KeyboardController::SendColors(uint8_t brightness, std::span<const uint8_t> entries)
{
    std::lock_guard<std::mutex> guard(frame_mutex);
    const uint8_t start[] = {Level(brightness), 0xC0};
    ExchangeLocked(CMD_COLORS_START, start);

    std::vector<uint8_t> chunk(REPORT_SIZE - PAYLOAD_OFFSET, 0);
    for(std::size_t off = 0; off < entries.size(); off += CHUNK_BYTES)
    {
        const std::size_t n = std::min(CHUNK_BYTES, entries.size() - off);
        std::fill(chunk.begin(), chunk.end(), 0);
        chunk[0] = n == CHUNK_BYTES ? CHUNK_FULL : CHUNK_LAST;
        std::fill(chunk.begin() + CHUNK_DATA_OFFSET, chunk.end(), CHUNK_FILL);
        std::copy_n(entries.begin() + static_cast<std::ptrdiff_t>(off), n, chunk.begin() + CHUNK_DATA_OFFSET);
        ExchangeLocked(CMD_COLORS_CHUNK, chunk);
    }

    ExchangeLocked(CMD_COLORS_END, {});
}
