/*
 * Drives the mouse's lights with 20-byte HID++ long reports in two ways: direct colours per LED,
 * followed by a commit, and built-in effects set by a single report. The calls that send build a
 * report and pass it to Exchange, the one place that writes to the device and reads its answer.
 * Exchange may also close the handle and open another, so dev can change or become null during
 * such a call.
 */
#include "LogitechG203LController.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/LogitechController/LogitechFixedReport.h"
#include "hid/HidDevice.h"

namespace
{
constexpr std::size_t REPORT_SIZE     = LOGITECH_LONG_REPORT_SIZE;
constexpr uint8_t     FEAT_EFFECT     = 0x0E;
constexpr uint8_t     FN_STARTUP      = 0x50;
constexpr uint8_t     FN_EFFECT       = 0x10;
constexpr uint8_t     FEAT_LED_COLOR  = 0x12;
constexpr uint8_t     FN_LED_COLOR    = 0x10;
constexpr uint8_t     FN_COMMIT       = 0x70;
constexpr uint8_t     GROUPS_END      = 0xFF;
constexpr std::size_t GROUP_SIZE      = 4;
// Three groups fill bytes 4 to 15 and the end marker goes to byte 16, which still fits the 20-byte
// report.
constexpr std::size_t MAX_GROUPS      = 3;
constexpr int         ANSWER_WAIT_MS  = 10;
constexpr std::size_t SERIAL_MAX      = 128;
// Direction 0 (left) is 0x06 on the wire, any other direction 0x01.
constexpr uint8_t     WAVE_LEFT       = 0x06;
constexpr uint8_t     WAVE_RIGHT      = 0x01;

LogitechLongReport Header(uint8_t feature, uint8_t function)
{
    return LogitechLongReportFor(LOGITECH_CABLED_DEVICE, feature, function);
}

// Brightness 0-20 in steps of 5, sent as 1 at least.
uint8_t BrightnessByte(uint8_t brightness)
{
    // 20 gives 100. The product is cut to a byte, so inputs above 51 wrap: 52 gives 260 - 256 = 4.
    const uint8_t scaled = static_cast<uint8_t>(brightness * 5);
    return scaled == 0 ? 1 : scaled;
}
}

LogitechG203LController::LogitechG203LController(hid_device* handle, const char* path, std::string name)
    : dev(handle), location(path ? path : ""), name(std::move(name))
{
    LogitechLongReport report = Header(FEAT_EFFECT, FN_STARTUP);
    report[4]                 = 0x01;
    report[5]                 = 0x03;
    report[6]                 = 0x07;
    // This may already replace the handle, so the caller must not go on using the one it passed
    // in.
    Exchange(report.data());
}

LogitechG203LController::~LogitechG203LController()
{
    if(dev)
    {
        hid_close(dev);
    }
}

std::string LogitechG203LController::GetDeviceName() const
{
    return name;
}

std::string LogitechG203LController::GetDeviceLocation() const
{
    return "HID: " + location;
}

std::string LogitechG203LController::GetSerialString()
{
    return dev ? HidReadString(dev, hid_get_serial_number_string, SERIAL_MAX) : std::string();
}

bool LogitechG203LController::IsOpen() const
{
    return dev != nullptr;
}

void LogitechG203LController::SetDirectLEDs(std::vector<rgb_color> colors)
{
    const uint8_t ids[MAX_GROUPS] = {LED_LEFT, LED_CENTER, LED_RIGHT};
    uint8_t       groups[MAX_GROUPS * GROUP_SIZE];
    for(std::size_t i = 0; i < MAX_GROUPS; i++)
    {
        groups[i * GROUP_SIZE] = ids[i];
        // A short list leaves the remaining LEDs black, and colours past the third are ignored.
        PutRGB(&groups[i * GROUP_SIZE + 1], i < colors.size() ? colors[i] : 0);
    }
    SendColors(groups, MAX_GROUPS);
}

void LogitechG203LController::SetDirectLED(uint8_t led_id, uint8_t red, uint8_t green, uint8_t blue)
{
    const uint8_t group[GROUP_SIZE] = {led_id, red, green, blue};
    SendColors(group, 1);
}

void LogitechG203LController::SendColors(const uint8_t* groups, std::size_t count)
{
    LogitechLongReport report = Header(FEAT_LED_COLOR, FN_LED_COLOR);
    std::size_t        at     = 4;
    for(std::size_t i = 0; i < count && i < MAX_GROUPS; i++, at += GROUP_SIZE)
    {
        for(std::size_t b = 0; b < GROUP_SIZE; b++)
        {
            report[at + b] = groups[i * GROUP_SIZE + b];
        }
    }
    // Follows the last group directly: byte 8 after one LED, byte 16 after three.
    report[at] = GROUPS_END;
    Exchange(report.data());
    // The commit goes out whatever became of the colours.
    Exchange(Header(FEAT_LED_COLOR, FN_COMMIT).data());
}

void LogitechG203LController::SetMode(uint8_t mode, uint16_t speed, uint8_t brightness, uint8_t direction,
                                      uint8_t red, uint8_t green, uint8_t blue)
{
    // One zone: byte 4 stays 0.
    LogitechLongReport report =
        LogitechEffectReportFor(LOGITECH_CABLED_DEVICE, FEAT_EFFECT, FN_EFFECT, 0x00, mode, red, green, blue);
    // The modes place the two speed bytes differently. 1000 is 0x03E8: a wave carries 0xE8 in byte
    // 12 and 0x03 in byte 15, breathing 0x03 in byte 9 and 0xE8 in byte 10.
    const uint8_t s_hi = static_cast<uint8_t>(speed >> 8);
    const uint8_t s_lo = static_cast<uint8_t>(speed & 0xFF);
    const uint8_t b    = BrightnessByte(brightness);
    switch(mode)
    {
    case MODE_STATIC:
        report[9] = 0x02;
        break;
    case MODE_CYCLE:
        report[11] = s_hi;
        report[12] = s_lo;
        report[13] = b;
        break;
    case MODE_WAVE:
        report[12] = s_lo;
        report[13] = direction == 0 ? WAVE_LEFT : WAVE_RIGHT;
        report[14] = b;
        report[15] = s_hi;
        break;
    case MODE_BREATHING:
        report[9]  = s_hi;
        report[10] = s_lo;
        report[12] = b;
        break;
    case MODE_COLORMIXING:
        report[12] = s_lo;
        report[13] = s_hi;
        report[14] = b;
        break;
    default:
        break;
    }
    report[16] = 0x01;
    Exchange(report.data());
}

void LogitechG203LController::Exchange(const uint8_t* report)
{
    if(!dev)
    {
        return;
    }
    if(hid_write(dev, report, REPORT_SIZE) != -1)
    {
        uint8_t answer[REPORT_SIZE] = {};
        // Any bytes that arrive within 10 ms count as success; their content is not looked at.
        if(hid_read_timeout(dev, answer, REPORT_SIZE, ANSWER_WAIT_MS) > 0)
        {
            return;
        }
    }
    // No answer: the mouse has gone away and back; the report is lost.
    hid_close(dev);
    // Opens the path kept since construction. If that fails, dev is null, IsOpen turns false and
    // later reports are dropped at the check above.
    dev = hid_open_path(location.c_str());
}
