/*
 * Reads and writes the mouse's lighting in 40-byte feature reports. A read is a request followed
 * by polling until a reply with the same command arrives; a colour write is repeated until such a
 * read returns the bytes that were sent, or the attempts run out. The public lighting methods hold
 * the mutex for the whole exchange, so that another thread's request cannot come between a request
 * and its reply, and the private helpers rely on it being held.
 */
#include "EVGAX12Controller.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>

namespace
{
constexpr int         PAUSE_MS         = 5;
constexpr int         MAX_READS        = 5;
// A colour write that is never confirmed pauses for up to 90 ms: three attempts of one 5 ms pause
// and five reads with 5 ms each.
constexpr int         MAX_WRITES       = 3;
constexpr std::size_t SERIAL_MAX_CHARS = 128;
constexpr std::size_t LED_COUNT        = 3;
// Where each LED's brightness, red, green, blue entry sits: side, scroll wheel, logo.
constexpr std::size_t LED_OFFSETS[LED_COUNT] = {4, 12, 16};
// The colour write is confirmed on bytes 4 to 19.
constexpr std::size_t CHECK_FROM = 4;
// Exclusive end. The range covers the three entries and the zero bytes 8 to 11, and leaves out the
// trailing bytes 20 to 23.
constexpr std::size_t CHECK_TO   = 20;

enum : uint8_t
{
    REPORT_ID     = 0x07,
    MARKER        = 0xEA,
    OP_READ       = 0x01,
    OP_WRITE      = 0x02,
    CMD_SWITCH    = 0x01,
    CMD_COLORS    = 0x02,
};

template <class Report>
Report Request(uint8_t op, uint8_t command)
{
    Report r{};
    r[0] = REPORT_ID;
    r[1] = MARKER;
    r[2] = op;
    r[3] = command;
    return r;
}
}

EVGAX12Controller::EVGAX12Controller(hid_device* handle, const char* path, std::string name)
    : dev(handle), path(path ? path : ""), name(std::move(name))
{
}

std::string EVGAX12Controller::GetSerial()
{
    return HidReadString(dev.Get(), hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

bool EVGAX12Controller::WriteReport(const Report& report)
{
    // A short transfer counts as a failure too, not just the -1 that hidapi returns on error.
    if(hid_send_feature_report(dev.Get(), report.data(), report.size()) != static_cast<int>(REPORT_SIZE))
    {
        const wchar_t* error = hid_error(dev.Get());
        LOG_DEBUG("[%s] Error writing feature report: %ls", name.c_str(), error ? error : L"");
        return false;
    }
    return true;
}

bool EVGAX12Controller::ReadCommand(uint8_t command, Report& reply)
{
    if(!WriteReport(Request<Report>(OP_READ, command)))
    {
        return false;
    }
    for(int read = 0; read < MAX_READS; read++)
    {
        Clock::SleepMs(PAUSE_MS);
        // Cleared for each try, so bytes of an earlier reply cannot pass the check below; hidapi
        // takes the report id from byte 0.
        reply.fill(0x00);
        reply[0]         = REPORT_ID;
        const int result = hid_get_feature_report(dev.Get(), reply.data(), reply.size());
        // A reply to another command or of the wrong length is read again; a negative result ends
        // the attempt at once.
        if(result == static_cast<int>(REPORT_SIZE) && reply[1] == MARKER && reply[3] == command)
        {
            return true;
        }
        if(result < 0)
        {
            const wchar_t* error = hid_error(dev.Get());
            LOG_DEBUG("[%s] Error reading feature report: %ls", name.c_str(), error ? error : L"");
            return false;
        }
    }
    LOG_VERBOSE("[%s] Retries exhausted reading command 0x%02X", name.c_str(), command);
    return false;
}

EVGAX12State EVGAX12Controller::GetState()
{
    std::lock_guard<std::mutex> lock(mutex);
    EVGAX12State state;
    Report       reply{};
    // The two reads are independent: if one fails, its flag stays false and the other half is
    // still filled in.
    if(ReadCommand(CMD_SWITCH, reply))
    {
        state.switches      = {reply[4], reply[6], reply[7]};
        state.switches_read = true;
    }
    if(ReadCommand(CMD_COLORS, reply))
    {
        for(std::size_t i = 0; i < LED_COUNT; i++)
        {
            const uint8_t* e    = &reply[LED_OFFSETS[i]];
            state.brightness[i] = e[0];
            state.colors[i]     = ToRGBColor(e[1], e[2], e[3]);
        }
        state.colors_read = true;
    }
    return state;
}

bool EVGAX12Controller::CheckColorCount(const std::vector<rgb_color>& colors)
{
    // SetStaticColors reads colours 0 to 2 without a check of its own; further colours are
    // ignored.
    if(colors.size() < LED_COUNT)
    {
        LOG_ERROR("[%s] Cannot set static lighting with only %u colors", name.c_str(),
                  static_cast<unsigned>(colors.size()));
        return false;
    }
    return true;
}

bool EVGAX12Controller::SetColors(const std::vector<rgb_color>& colors, uint8_t brightness)
{
    if(!CheckColorCount(colors))
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    return SetStaticColors(colors, brightness);
}

bool EVGAX12Controller::SetColorsAndEnable(const std::vector<rgb_color>& colors, uint8_t brightness)
{
    if(!CheckColorCount(colors))
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // If the colours are not confirmed, the switch is left as it was.
    if(!SetStaticColors(colors, brightness))
    {
        return false;
    }
    Clock::SleepMs(PAUSE_MS);
    return SetSwitch(0x01);
}

bool EVGAX12Controller::SetSwitchLocked(uint8_t value)
{
    // The mutex is not recursive, so SetSwitch does not lock it: SetColorsAndEnable calls it with
    // the lock held.
    std::lock_guard<std::mutex> lock(mutex);
    return SetSwitch(value);
}

bool EVGAX12Controller::SetSwitch(uint8_t value)
{
    Report r = Request<Report>(OP_WRITE, CMD_SWITCH);
    r[4]     = value;
    r[6]     = value;
    r[7]     = value;
    return WriteReport(r);
}

bool EVGAX12Controller::SetStaticColors(const std::vector<rgb_color>& colors, uint8_t brightness)
{
    Report r = Request<Report>(OP_WRITE, CMD_COLORS);
    for(std::size_t i = 0; i < LED_COUNT; i++)
    {
        uint8_t* e = &r[LED_OFFSETS[i]];
        e[0]       = brightness;
        e[1]       = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        e[2]       = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        e[3]       = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    // Bytes 8 to 11 stay zero; the meaning of the trailing ones is unknown.
    std::fill(r.begin() + 20, r.begin() + 24, 0x01);

    for(int attempt = 0; attempt < MAX_WRITES; attempt++)
    {
        // A failed send ends the call, while a missing or different read-back leads to another
        // attempt.
        if(!WriteReport(r))
        {
            return false;
        }
        Clock::SleepMs(PAUSE_MS);
        Report reply{};
        if(ReadCommand(CMD_COLORS, reply)
           && std::equal(r.begin() + CHECK_FROM, r.begin() + CHECK_TO, reply.begin() + CHECK_FROM))
        {
            return true;
        }
    }
    LOG_VERBOSE("[%s] Retries exhausted setting static lighting", name.c_str());
    return false;
}
