#include "LenovoUSBController_Gen7_8.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/LenovoControllers/LenovoHexBytes.h"
#include "LogManager.h"

#include <algorithm>
#include <utility>

namespace
{
enum Gen7_8Command : uint8_t
{
    CMD_SET_LED_COLORS_DIRECT = 0xA1,
    CMD_GET_CURRENT_PROFILE   = 0xCA,
    CMD_SET_PROFILE_EFFECTS   = 0xCB,
    CMD_GET_PROFILE_EFFECTS   = 0xCC,
    CMD_GET_BRIGHTNESS        = 0xCD,
    CMD_SET_BRIGHTNESS        = 0xCE,
    CMD_DIRECT_MODE           = 0xD0,
};

constexpr uint8_t     REPORT_ID             = 0x07;
constexpr uint16_t    FULL_LENGTH           = 0x03C0;
constexpr std::size_t HEADER_SIZE           = 4;
constexpr std::size_t QUERY_VALUE_AT        = 4;
constexpr uint8_t     DIRECT_ENTER          = 0x01;
constexpr uint8_t     DIRECT_LEAVE          = 0x02;

// Effect lists: profile at byte 4, two bytes of unknown meaning the device
// expects as 01 01, blocks from byte 7.
constexpr std::size_t EFFECTS_START         = 7;
// No block starts at or past this offset: a block with up to two colours and
// one LED still fits behind it.
constexpr std::size_t BLOCK_START_LIMIT     = 939;
// Block number, pair count and six property pairs ahead of the colour count.
constexpr std::size_t BLOCK_FIXED_SIZE      = 14;
constexpr uint8_t     PROPERTY_PAIRS        = 6;
// Counts go out as one byte.
constexpr std::size_t MAX_WIRE_COUNT        = 255;
constexpr std::size_t COLOR_SIZE            = 3;
constexpr std::size_t LED_VALUE_SIZE        = 2;

constexpr std::size_t DIRECT_ENTRY_SIZE     = 5;

constexpr uint16_t PID_LEGION_5_GEN_10 = 0xC195;
constexpr uint16_t PID_LEGION_7_GEN_10 = 0xC197;

void PutLength(std::vector<uint8_t>& report, uint16_t length)
{
    report[2] = static_cast<uint8_t>(length & 0xFF);
    report[3] = static_cast<uint8_t>(length >> 8);
}

// Size of an effect's block with `colors` colours and `leds` LED values.
std::size_t BlockSize(std::size_t colors, std::size_t leds)
{
    return BLOCK_FIXED_SIZE + 1 + COLOR_SIZE * colors + 1 + LED_VALUE_SIZE * leds;
}

// Writes effect `number`'s block at `offset` (the caller has checked that
// everything up to the LED count fits); LED values that do not fit are cut.
// Returns the offset past the block.
std::size_t PutBlock(std::vector<uint8_t>& report, std::size_t offset, std::size_t number, const LenovoGen7_8Effect& e)
{
    const std::size_t colors = std::min(e.colors.size(), MAX_WIRE_COUNT);
    const uint8_t     props[PROPERTY_PAIRS][2] = {
        {0x01, e.effect_id}, {0x02, e.speed}, {0x03, e.spin}, {0x04, e.direction}, {0x05, e.color_type}, {0x06, 0x00}};

    report[offset++] = static_cast<uint8_t>((number + 1) & 0xFF);
    report[offset++] = PROPERTY_PAIRS;
    for(const auto& pair : props)
    {
        report[offset++] = pair[0];
        report[offset++] = pair[1];
    }
    report[offset++] = static_cast<uint8_t>(colors);
    for(std::size_t c = 0; c < colors; c++)
    {
        PutRGB(&report[offset], e.colors[c]);
        offset += COLOR_SIZE;
    }
    const std::size_t room = (report.size() - offset - 1) / LED_VALUE_SIZE;
    const std::size_t leds = std::min({e.led_values.size(), MAX_WIRE_COUNT, room});
    report[offset++]       = static_cast<uint8_t>(leds);
    for(std::size_t l = 0; l < leds; l++)
    {
        report[offset++] = static_cast<uint8_t>(e.led_values[l] & 0xFF);
        report[offset++] = static_cast<uint8_t>(e.led_values[l] >> 8);
    }
    return offset;
}

// Reads bytes of a reply without ever leaving it.
class ReplyReader
{
public:
    ReplyReader(const std::vector<uint8_t>& bytes, std::size_t start) : bytes(bytes), pos(start) {}

    bool Has(std::size_t count) const { return pos <= bytes.size() && bytes.size() - pos >= count; }
    uint8_t Peek() const { return bytes[pos]; }
    uint8_t Byte() { return bytes[pos++]; }
    uint16_t U16()
    {
        uint16_t v = static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
        pos += 2;
        return v;
    }

private:
    const std::vector<uint8_t>& bytes;
    std::size_t                 pos;
};

void SetProperty(LenovoGen7_8Effect& e, uint8_t id, uint8_t value)
{
    switch(id)
    {
    case 0x01: e.effect_id = value; break;
    case 0x02: e.speed = value; break;
    case 0x03: e.spin = value; break;
    case 0x04: e.direction = value; break;
    case 0x05: e.color_type = value; break;
    default: break;
    }
}

// One effect from the reader, the block number already taken; false when the
// reply ended inside it (what was complete is kept).
bool ReadEffect(ReplyReader& in, LenovoGen7_8Effect& e)
{
    if(!in.Has(1))
    {
        return false;
    }
    const uint8_t pairs = in.Byte();
    for(uint8_t p = 0; p < pairs; p++)
    {
        if(!in.Has(2))
        {
            return false;
        }
        const uint8_t id = in.Byte();
        SetProperty(e, id, in.Byte());
    }
    if(!in.Has(1))
    {
        return false;
    }
    const uint8_t colors = in.Byte();
    for(uint8_t c = 0; c < colors; c++)
    {
        if(!in.Has(COLOR_SIZE))
        {
            return false;
        }
        const uint8_t r = in.Byte();
        const uint8_t g = in.Byte();
        const uint8_t b = in.Byte();
        e.colors.push_back(ToRGBColor(r, g, b));
    }
    if(!in.Has(1))
    {
        return false;
    }
    const uint8_t leds = in.Byte();
    for(uint8_t l = 0; l < leds; l++)
    {
        if(!in.Has(LED_VALUE_SIZE))
        {
            return false;
        }
        e.led_values.push_back(in.U16());
    }
    return true;
}
}

std::vector<LenovoGen7_8Effect> ParseGen7_8Effects(const std::vector<uint8_t>& reply)
{
    std::vector<LenovoGen7_8Effect> effects;
    ReplyReader                     in(reply, EFFECTS_START);
    // Every effect takes at least its block number, so the walk ends with the reply.
    while(in.Has(1) && in.Peek() != 0)
    {
        in.Byte();
        LenovoGen7_8Effect e;
        const bool         whole = ReadEffect(in, e);
        effects.push_back(std::move(e));
        if(!whole)
        {
            break;
        }
    }
    return effects;
}

LenovoUSBController_Gen7_8::LenovoUSBController_Gen7_8(hid_device* dev_handle, const char* path, uint16_t pid,
                                                       std::string dev_name)
    : name(std::move(dev_name)), dev(dev_handle), location(path ? path : ""), pid(pid)
{
}

std::string LenovoUSBController_Gen7_8::GetName() const
{
    return name;
}

uint16_t LenovoUSBController_Gen7_8::GetProductId() const
{
    return pid;
}

bool LenovoUSBController_Gen7_8::HasLengthField() const
{
    return pid == PID_LEGION_5_GEN_10 || pid == PID_LEGION_7_GEN_10;
}

std::vector<uint8_t> LenovoUSBController_Gen7_8::NewReport(uint8_t command, uint16_t payload_length) const
{
    std::vector<uint8_t> report(REPORT_SIZE, 0);
    report[0] = REPORT_ID;
    report[1] = command;
    PutLength(report, HasLengthField() ? payload_length : FULL_LENGTH);
    return report;
}

void LenovoUSBController_Gen7_8::WriteFeatureReport(const uint8_t* data, std::size_t length)
{
    hid_send_feature_report(dev.Get(), data, length);
    LOG_TRACE("[Lenovo Gen 7 Controller] Buffer: %s", FormatHexBytes(std::vector<uint8_t>(data, data + length)).c_str());
}

std::vector<uint8_t> LenovoUSBController_Gen7_8::ReadFeatureReport(const uint8_t* request, std::size_t length)
{
    WriteFeatureReport(request, length);
    std::vector<uint8_t> reply(REPORT_SIZE, 0);
    reply[0]       = REPORT_ID;
    const int read = hid_get_feature_report(dev.Get(), reply.data(), reply.size());
    reply.resize(read > 0 ? std::min<std::size_t>(static_cast<std::size_t>(read), REPORT_SIZE) : 0);
    LOG_TRACE("[Lenovo Gen 7 Controller] Read Buffer: %s", FormatHexBytes(reply).c_str());
    return reply;
}

uint8_t LenovoUSBController_Gen7_8::QueryByte(uint8_t command, uint8_t fallback)
{
    const std::vector<uint8_t> request = NewReport(command, 1);
    const std::vector<uint8_t> reply   = ReadFeatureReport(request.data(), request.size());
    return reply.size() > QUERY_VALUE_AT ? reply[QUERY_VALUE_AT] : fallback;
}

uint8_t LenovoUSBController_Gen7_8::GetBrightness()
{
    return QueryByte(CMD_GET_BRIGHTNESS, 0);
}

uint8_t LenovoUSBController_Gen7_8::GetCurrentProfile()
{
    return QueryByte(CMD_GET_CURRENT_PROFILE, 1);
}

void LenovoUSBController_Gen7_8::SetBrightness(uint8_t value)
{
    std::vector<uint8_t> report = NewReport(CMD_SET_BRIGHTNESS, 1);
    report[4]                   = value;
    WriteFeatureReport(report.data(), report.size());
}

void LenovoUSBController_Gen7_8::EnterDirectMode(uint8_t profile)
{
    std::vector<uint8_t> report = NewReport(CMD_DIRECT_MODE, 2);
    report[4]                   = DIRECT_ENTER;
    report[5]                   = profile;
    WriteFeatureReport(report.data(), report.size());
}

void LenovoUSBController_Gen7_8::LeaveDirectMode(uint8_t profile)
{
    std::vector<uint8_t> report = NewReport(CMD_DIRECT_MODE, 2);
    report[4]                   = DIRECT_LEAVE;
    report[5]                   = profile;
    WriteFeatureReport(report.data(), report.size());
}

std::vector<LenovoGen7_8Effect> LenovoUSBController_Gen7_8::GetProfileEffects(uint8_t profile)
{
    std::vector<uint8_t> request = NewReport(CMD_GET_PROFILE_EFFECTS, REPORT_SIZE - HEADER_SIZE);
    request[4]                   = profile;
    return ParseGen7_8Effects(ReadFeatureReport(request.data(), request.size()));
}

void LenovoUSBController_Gen7_8::SetProfileEffects(uint8_t profile, std::vector<LenovoGen7_8Effect> effects)
{
    std::size_t next = 0;
    while(next < effects.size())
    {
        std::vector<uint8_t> report = NewReport(CMD_SET_PROFILE_EFFECTS, 0);
        report[4]                   = profile;
        report[5]                   = 0x01;
        report[6]                   = 0x01;
        std::size_t offset          = EFFECTS_START;
        while(next < effects.size() && offset < BLOCK_START_LIMIT)
        {
            const LenovoGen7_8Effect& e = effects[next];
            const std::size_t         size =
                BlockSize(std::min(e.colors.size(), MAX_WIRE_COUNT), std::min(e.led_values.size(), MAX_WIRE_COUNT));
            // A block that does not fit whole goes into the next report; only a
            // block too long for a fresh one is cut (its colours always fit).
            if(offset > EFFECTS_START && offset + size > REPORT_SIZE)
            {
                break;
            }
            offset = PutBlock(report, offset, next, e);
            next++;
        }
        if(HasLengthField())
        {
            PutLength(report, static_cast<uint16_t>(offset - HEADER_SIZE));
        }
        else
        {
            report[2] = static_cast<uint8_t>(offset & 0xFF);
        }
        WriteFeatureReport(report.data(), report.size());
    }
}

void LenovoUSBController_Gen7_8::SetLedColorsDirect(const std::vector<led>& leds, const std::vector<rgb_color>& colors)
{
    std::vector<uint8_t> report = NewReport(CMD_SET_LED_COLORS_DIRECT, 0);
    // A LED without a colour is not sent on any model.
    const std::size_t count   = std::min({leds.size(), colors.size(), (REPORT_SIZE - HEADER_SIZE) / DIRECT_ENTRY_SIZE});
    for(std::size_t i = 0; i < count; i++)
    {
        uint8_t* entry = &report[HEADER_SIZE + DIRECT_ENTRY_SIZE * i];
        entry[0]       = static_cast<uint8_t>(leds[i].value & 0xFF);
        entry[1]       = static_cast<uint8_t>((leds[i].value >> 8) & 0xFF);
        PutRGB(&entry[2], colors[i]);
    }
    if(HasLengthField())
    {
        PutLength(report, static_cast<uint16_t>(DIRECT_ENTRY_SIZE * count));
    }
    WriteFeatureReport(report.data(), report.size());
}
