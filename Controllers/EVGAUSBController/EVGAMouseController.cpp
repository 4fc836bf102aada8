/*
 * Reads and sets the mouse's lighting in feature reports: ReadLedState and SetLed send a request,
 * then poll for the answer through PollReply. The leds cache ties the methods together: a good
 * read replaces an LED's entry, and a write updates it without waiting for confirmation. SetLed
 * takes the mode it sends from the back LED's entry, so a mode set with SetLedMode on LED 2 has to
 * come before the colours.
 */
#include "EVGAMouseController.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int         POLL_INTERVAL_MS = 10;     // the receiver's answer comes late
constexpr int         MAX_READS        = 100;
constexpr std::size_t SERIAL_MAX_CHARS = 255;
constexpr int         SERIAL_STRING    = 2;      // the serial's USB string descriptor
constexpr std::size_t MAX_SENT_COLORS  = 7;
constexpr std::size_t MAX_REPLY_COLORS = 16;     // what bytes 15 to 62 hold
constexpr std::size_t COLOR_OFFSET     = 15;
constexpr std::size_t COUNT_OFFSET     = 14;

// The two patterns differ in byte 1 alone: 0xA0 is still pending, 0xA4 is asleep.
constexpr uint8_t PENDING[8] = {0x00, 0xA0, 0x00, 0x02, 0x1D, 0x02, 0x80, 0x02};
constexpr uint8_t ASLEEP[8]  = {0x00, 0xA4, 0x00, 0x02, 0x1D, 0x02, 0x80, 0x02};

bool Starts(const std::vector<uint8_t>& buf, const uint8_t (&pattern)[8])
{
    return buf.size() >= 8 && std::memcmp(buf.data(), pattern, 8) == 0;
}

// Fixes the string index, so that HidReadString can call it like hid_get_serial_number_string.
int GetSerialString(hid_device* dev, wchar_t* text, size_t max_chars)
{
    return hid_get_indexed_string(dev, SERIAL_STRING, text, max_chars);
}
}

// Until the first read the cache holds the defaults of EVGAMouseLedState, not what the mouse
// shows.
EVGAMouseController::EVGAMouseController(hid_device* handle, const char* path, int connection, std::string name)
    : dev(handle), path(path ? path : ""), name(std::move(name)), connection(connection), leds(LED_COUNT)
{
}

std::string EVGAMouseController::GetSerial()
{
    return HidReadString(dev.Get(), GetSerialString, SERIAL_MAX_CHARS);
}

std::string EVGAMouseController::ErrorText()
{
    return HidText(hid_error(dev.Get()));
}

void EVGAMouseController::WaitIfWireless()
{
    if(connection == EVGA_MOUSE_RECEIVER)
    {
        Clock::SleepUntil(Clock::Now() + std::chrono::milliseconds(POLL_INTERVAL_MS));
    }
}

bool EVGAMouseController::SendRequest(Report& buf)
{
    if(hid_send_feature_report(dev.Get(), buf.data(), buf.size()) == -1)
    {
        LOG_DEBUG("[%s] Error writing buffer %s", name.c_str(), ErrorText().c_str());
        return false;
    }
    return true;
}

bool EVGAMouseController::PollReply(Report& buf)
{
    int result = hid_get_feature_report(dev.Get(), buf.data(), buf.size());
    // The first read counts, so at most 100 are made, with about a second of waits through the
    // receiver and none by cable. A pending answer starts with 0x00, which leaves report id 0 in
    // place for the next read.
    for(int reads = 1; result == static_cast<int>(REPORT_SIZE) && Starts(buf, PENDING) && reads < MAX_READS; reads++)
    {
        WaitIfWireless();
        result = hid_get_feature_report(dev.Get(), buf.data(), buf.size());
    }
    if(result == -1)
    {
        LOG_DEBUG("[%s] Error reading buffer %s", name.c_str(), ErrorText().c_str());
        return false;
    }
    // True does not mean success: the answer may still be pending or report sleep, which Settled
    // tells apart.
    return true;
}

bool EVGAMouseController::Settled(const Report& buf)
{
    if(Starts(buf, PENDING))
    {
        LOG_VERBOSE("[%s] Retries exhausted reading from device. Write may have failed.", name.c_str());
        return false;
    }
    if(Starts(buf, ASLEEP))
    {
        LOG_VERBOSE("[%s] Device is asleep. Cannot send or receive packets until the device is awoken.",
                    name.c_str());
        return false;
    }
    return true;
}

void EVGAMouseController::ReadLedState(uint8_t led)
{
    if(led >= LED_COUNT)
    {
        return;
    }
    Report buf = {0x00, 0x00, 0x00, static_cast<uint8_t>(connection), 0x1D, 0x02, 0x80, 0x02, led};
    buf.resize(REPORT_SIZE, 0x00);
    SendRequest(buf);
    // Two waits give the receiver 20 ms before the first read; a cable is read at once.
    WaitIfWireless();
    WaitIfWireless();
    if(!PollReply(buf))
    {
        return;
    }
    // A reply that does not start with the report id is parsed as it stands.
    if(buf[0] == 0x00 && !Settled(buf))
    {
        return;
    }
    // The count comes from the device, so it is capped: 16 colours end at byte 62 (15 + 3 * 16 -
    // 1), inside the 65-byte report.
    const std::size_t count = std::min<std::size_t>(buf[COUNT_OFFSET], MAX_REPLY_COLORS);
    if(count == 0)
    {
        LOG_VERBOSE("[%s] No colors read from response. The device is likely asleep.", name.c_str());
        return;
    }
    // The cache is touched only after these checks, so a failed, sleeping or empty answer leaves
    // the last known state.
    EVGAMouseLedState& state = leds[led];
    state.mode               = buf[9];
    state.brightness         = buf[10];
    state.speed              = buf[11];
    state.colors.clear();
    for(std::size_t i = 0; i < count; i++)
    {
        const uint8_t* c = &buf[COLOR_OFFSET + 3 * i];
        state.colors.push_back(ToRGBColor(c[0], c[1], c[2]));
    }
}

rgb_color EVGAMouseController::GetLedColor(uint8_t led)
{
    // The read may fail and leave the cached colour, which is then returned; 0 is for a bad index
    // or an empty list.
    ReadLedState(led);
    if(led >= LED_COUNT || leds[led].colors.empty())
    {
        return 0;
    }
    return leds[led].colors[0];
}

EVGAMouseLedState EVGAMouseController::GetBackLedState()
{
    ReadLedState(2);
    return leds[2];
}

void EVGAMouseController::SetLedMode(uint8_t mode, uint8_t led)
{
    if(led >= LED_COUNT)
    {
        return;
    }
    Report buf = {0x00, 0x00, 0x00, 0x00, 0x1D, 0x02, 0x81, 0x01, led, mode};
    buf.resize(REPORT_SIZE, 0x00);
    SendRequest(buf);
    // Kept even if the send failed; for LED 2 this is the mode the next SetLed puts in its report.
    leds[led].mode = mode;
    // The answer is read without waiting and not looked at.
    if(hid_get_feature_report(dev.Get(), buf.data(), buf.size()) == -1)
    {
        LOG_DEBUG("[%s] Error reading buffer %s", name.c_str(), ErrorText().c_str());
    }
}

void EVGAMouseController::SetLed(uint8_t led, uint8_t brightness, uint8_t speed, const std::vector<rgb_color>& colors,
                                 bool alternate)
{
    if(led >= LED_COUNT)
    {
        return;
    }
    // Byte 9 carries the back LED's mode, whichever LED is set.
    Report buf = {0x00, static_cast<uint8_t>(alternate ? 0xA1 : 0x00), 0x00, static_cast<uint8_t>(connection),
                  0x1D, 0x02, 0x00, 0x02, led, leds[2].mode, brightness, speed};
    buf.resize(REPORT_SIZE, 0x00);
    // Colours beyond the seventh are not sent, though the cache below keeps the full list.
    const std::size_t count = std::min(colors.size(), MAX_SENT_COLORS);
    buf[COUNT_OFFSET]       = static_cast<uint8_t>(count);
    for(std::size_t i = 0; i < count; i++)
    {
        buf[COLOR_OFFSET + 3 * i]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        buf[COLOR_OFFSET + 3 * i + 1] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        buf[COLOR_OFFSET + 3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    SendRequest(buf);

    EVGAMouseLedState& state = leds[led];
    state.brightness         = brightness;
    state.speed              = speed;
    state.colors             = colors;

    WaitIfWireless();
    if(PollReply(buf) && buf[0] == 0x00)
    {
        // The result is not used: the call is here for its log messages.
        Settled(buf);
    }
}

void EVGAMouseController::SetLedColor(uint8_t led, uint8_t brightness, uint8_t speed, rgb_color color)
{
    SetLed(led, brightness, speed, {color}, false);
}

void EVGAMouseController::SetAllLeds(uint8_t brightness, uint8_t speed, const std::vector<rgb_color>& colors)
{
    for(uint8_t led = 0; led < LED_COUNT; led++)
    {
        SetLed(led, brightness, speed, colors, false);
    }
}

void EVGAMouseController::SetAllLedsAlternate(uint8_t brightness, uint8_t speed, const std::vector<rgb_color>& colors)
{
    for(uint8_t led = 0; led < LED_COUNT; led++)
    {
        // Each LED gets two reports with the same content apart from byte 1, 0x00 first and then
        // 0xA1, six in all.
        SetLed(led, brightness, speed, colors, false);
        SetLed(led, brightness, speed, colors, true);
    }
}
