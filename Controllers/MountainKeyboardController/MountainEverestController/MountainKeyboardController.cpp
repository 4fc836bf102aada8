#include "MountainKeyboardController.h"

#include "Clock.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int         STATE_ATTEMPTS      = 1000;
constexpr int         STATE_READ_TIMEOUT_MS = 1;
constexpr long long   MODE_PAUSE_MS       = 200;    // after select-mode and save-mode
constexpr long long   EFFECT_PAUSE_MS     = 10;
constexpr long long   CHUNK_PAUSE_MS      = 5;
constexpr long long   COMMIT_PAUSE_MS     = 10;
constexpr std::size_t CHUNK_DATA_SIZE     = 57;
constexpr std::size_t CHUNK_DATA_OFFSET   = 8;
constexpr uint8_t     COMMIT_STEPS        = 3;

constexpr uint8_t STATE_QUERY[]  = {0x00, 0x11, 0x14};
constexpr uint8_t EFFECT_PREFIX0 = 0x14;
constexpr uint8_t EFFECT_PREFIX1 = 0x2C;

enum : uint8_t
{
    EFFECT_STATIC    = 0x00,
    EFFECT_BREATHING = 0x01,
    EFFECT_REACTIVE  = 0x03,
    EFFECT_WAVE      = 0x04,
    EFFECT_TORNADO   = 0x07,
    EFFECT_MATRIX    = 0x09,
    EFFECT_CUSTOM    = 0x0A,
    EFFECT_OFF       = 0x0C,
};

// Block fields.
enum : std::size_t
{
    BLOCK_COUNT = 0,
    BLOCK_BRIGHTNESS,
    BLOCK_SPEED,
    BLOCK_DIRECTION,
    BLOCK_COLOR1,
    BLOCK_COLOR2 = 7,
};

using Report = std::array<uint8_t, MountainKeyboardController::REPORT_SIZE>;

Report EffectReport(uint8_t effect, uint8_t byte5, uint8_t brightness)
{
    Report r{};
    r[1] = EFFECT_PREFIX0;
    r[2] = EFFECT_PREFIX1;
    r[3] = effect;
    r[5] = byte5;
    r[6] = brightness;
    return r;
}

void PutColor(Report& r, std::size_t at, const MountainEffectBlock& block, std::size_t color)
{
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(color), 3, r.begin() + static_cast<std::ptrdiff_t>(at));
}

// Bytes 7 to 9 of the effects whose colours follow a fixed 00 FF FF.
void PutPlainHeader(Report& r, uint8_t byte7 = 0x00)
{
    r[7] = byte7;
    r[8] = 0xFF;
    r[9] = 0xFF;
}
}

MountainKeyboardController::MountainKeyboardController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "MountainKeyboardController")
{
}

void MountainKeyboardController::Write(std::span<const uint8_t> report)
{
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

std::optional<MountainKeyboardController::StateReply> MountainKeyboardController::ReadState()
{
    for(int attempt = 0; attempt < STATE_ATTEMPTS; attempt++)
    {
        Write(STATE_QUERY);
        StateReply reply{};
        int n = dev.Read(reply.data(), reply.size(), STATE_READ_TIMEOUT_MS);
        if(n >= 2 && reply[0] == STATE_QUERY[1] && reply[1] == STATE_QUERY[2])
        {
            return reply;
        }
    }
    return std::nullopt;
}

void MountainKeyboardController::SelectMode(uint8_t mode_value)
{
    const uint8_t report[] = {0x00, 0x14, 0x00, 0, 0, 0x01, mode_value};
    Write(report);
    Clock::SleepMs(MODE_PAUSE_MS);
}

void MountainKeyboardController::SaveMode(uint8_t mode_value)
{
    const uint8_t report[] = {0x00, 0x13, 0x55, 0, 0, mode_value};
    Write(report);
    Clock::SleepMs(MODE_PAUSE_MS);
}

void MountainKeyboardController::SaveWheelColor(uint8_t red, uint8_t green, uint8_t blue)
{
    std::optional<StateReply> state = ReadState();
    if(!state)
    {
        return;
    }
    Report r{};
    std::copy_n(state->begin(), REPORT_SIZE - 1, r.begin() + 1);
    r[3]  = 0x00;
    r[4]  = 0x01;
    r[5]  = 0x02;
    r[8]  = red;
    r[9]  = green;
    r[10] = blue;
    Write(r);
}

void MountainKeyboardController::SendEffect(uint8_t effect, const MountainEffectBlock& block)
{
    Report r = EffectReport(effect, block[BLOCK_SPEED], block[BLOCK_BRIGHTNESS]);
    switch(effect)
    {
    case EFFECT_STATIC:
        r[5] = 0xFF;
        PutPlainHeader(r);
        PutColor(r, 10, block, BLOCK_COLOR1);
        break;
    case EFFECT_BREATHING:
        if(block[BLOCK_COUNT] == 0)
        {
            PutPlainHeader(r, 0x02);
        }
        else if(block[BLOCK_COUNT] == 1)
        {
            PutPlainHeader(r);
            PutColor(r, 10, block, BLOCK_COLOR1);
        }
        else
        {
            PutPlainHeader(r, 0x10);
            PutColor(r, 10, block, BLOCK_COLOR1);
            PutColor(r, 13, block, BLOCK_COLOR2);
        }
        break;
    case EFFECT_REACTIVE:
    case EFFECT_MATRIX:
        PutPlainHeader(r);
        PutColor(r, 10, block, BLOCK_COLOR1);
        PutColor(r, 19, block, BLOCK_COLOR2);
        break;
    default:
        return;
    }
    Write(r);
    Clock::SleepMs(EFFECT_PAUSE_MS);
}

void MountainKeyboardController::SendWaveLayout(uint8_t effect, const MountainEffectBlock& block)
{
    Report r = EffectReport(effect, block[BLOCK_SPEED], block[BLOCK_BRIGHTNESS]);
    r[8]     = block[BLOCK_DIRECTION];
    if(block[BLOCK_COUNT] == 0)
    {
        r[7]  = 0x02;
        r[9]  = 0x02;
        r[10] = 0x00;
        r[11] = 0xFF;
        r[15] = 0xFF;
    }
    else if(block[BLOCK_COUNT] == 1)
    {
        r[10] = 0x01;    // one stop
        r[11] = 0x64;
        PutColor(r, 12, block, BLOCK_COLOR1);
        r[15] = 0xFF;
    }
    else
    {
        // Four stops of position and colour, the two colours in turn.
        r[9]  = 0x02;
        r[10] = 0x04;
        const uint8_t positions[] = {0x19, 0x32, 0x4B, 0x64};
        for(std::size_t i = 0; i < 4; i++)
        {
            r[11 + 4 * i] = positions[i];
            PutColor(r, 12 + 4 * i, block, i % 2 == 0 ? BLOCK_COLOR1 : BLOCK_COLOR2);
        }
    }
    Write(r);
    Clock::SleepMs(EFFECT_PAUSE_MS);
}

void MountainKeyboardController::SendStatic(const MountainEffectBlock& block)
{
    SendEffect(EFFECT_STATIC, block);
}

void MountainKeyboardController::SendWave(const MountainEffectBlock& block)
{
    SendWaveLayout(EFFECT_WAVE, block);
}

void MountainKeyboardController::SendTornado(const MountainEffectBlock& block)
{
    // One colour at most.
    MountainEffectBlock one = block;
    one[BLOCK_COUNT]        = std::min<uint8_t>(one[BLOCK_COUNT], 1);
    SendWaveLayout(EFFECT_TORNADO, one);
}

void MountainKeyboardController::SendBreathing(const MountainEffectBlock& block)
{
    SendEffect(EFFECT_BREATHING, block);
}

void MountainKeyboardController::SendReactive(const MountainEffectBlock& block)
{
    SendEffect(EFFECT_REACTIVE, block);
}

void MountainKeyboardController::SendMatrix(const MountainEffectBlock& block)
{
    SendEffect(EFFECT_MATRIX, block);
}

void MountainKeyboardController::SendOff()
{
    Report r = EffectReport(EFFECT_OFF, 0xFF, 0x64);
    PutPlainHeader(r, 0xFF);
    Write(r);
    Clock::SleepMs(EFFECT_PAUSE_MS);
}

void MountainKeyboardController::BeginCustomUpload(uint8_t brightness)
{
    Report r = EffectReport(EFFECT_CUSTOM, 0xFF, brightness);
    std::fill(r.begin() + 7, r.end(), 0xFF);
    Write(r);
}

void MountainKeyboardController::CommitCustomUpload()
{
    for(uint8_t step = 0; step < COMMIT_STEPS; step++)
    {
        const uint8_t report[] = {0x00, 0x14, 0xA0, step};
        Write(report);
        Clock::SleepMs(COMMIT_PAUSE_MS);
    }
}

template <std::size_t N>
void MountainKeyboardController::SendChunks(ChunkCache<N>& cache, bool direct, const uint8_t* buffer,
                                            std::size_t length, std::span<const uint8_t> header)
{
    if(length > N || (length > 0 && !buffer))
    {
        return;
    }
    for(std::size_t off = 0, index = 0; off < length; off += CHUNK_DATA_SIZE, index++)
    {
        const std::size_t n       = std::min(CHUNK_DATA_SIZE, length - off);
        const bool        changed = std::memcmp(cache.bytes.data() + off, buffer + off, n) != 0;
        if(!cache.first_send && direct && !changed)
        {
            continue;
        }
        Report r{};
        std::copy(header.begin(), header.end(), r.begin());
        r[5] = static_cast<uint8_t>(index);
        std::copy_n(buffer + off, n, r.begin() + CHUNK_DATA_OFFSET);
        Write(r);
        std::copy_n(buffer + off, n, cache.bytes.begin() + static_cast<std::ptrdiff_t>(off));
        Clock::SleepMs(CHUNK_PAUSE_MS);
    }
    cache.first_send = false;
}

void MountainKeyboardController::SendKeyColors(bool direct, uint8_t brightness, const uint8_t* buffer,
                                               std::size_t length)
{
    if(length > KEY_BUFFER_SIZE)
    {
        return;
    }
    if(!direct)
    {
        BeginCustomUpload(brightness);
    }
    const uint8_t header[] = {0x00, 0x14, 0x2C, 0x00, 0x01, 0, brightness, 0};
    SendChunks(key_cache, direct, buffer, length, header);
    if(!direct)
    {
        CommitCustomUpload();
    }
}

void MountainKeyboardController::SendEdgeColors(bool direct, const uint8_t* buffer, std::size_t length)
{
    if(length > EDGE_BUFFER_SIZE)
    {
        return;
    }
    const uint8_t header[] = {0x00, 0x14, 0x2D, 0x0A, 0x00, 0, 0xFF, 0};
    SendChunks(edge_cache, direct, buffer, length, header);
}
