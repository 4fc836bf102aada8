/*
 * Identifies a Winbond keyboard and writes its colours and effects as output reports. Construction
 * first derives vendor, size and a provisional layout from the product name, then asks for the
 * version text, which may replace the layout. SetLEDs sends the key colours as eight reports,
 * while SetMode sends one effect report; both add a logo report when logo_light is set. Effects
 * for the keys and the logo share the format built by SendEffect.
 */
#include "WinbondGamingKeyboardController.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/Common/HidTextQuery.h"
#include "LogManager.h"
#include "hid/HidDevice.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE         = 64;
constexpr int         VERSION_READS       = 10;
constexpr int         VERSION_TIMEOUT_MS  = 150;
constexpr std::size_t PRODUCT_NAME_MAX    = 504;
constexpr std::size_t COLOR_REPORTS       = 8;
constexpr std::size_t COLORS_AT           = 6;
// 54 bytes, or 18 colours of three bytes. The last report carries 0x12, 18 bytes or 6 colours, so
// the eight reports hold 7 x 18 + 6 = 132 colours.
constexpr uint8_t     FULL_PAYLOAD        = 0x36;
constexpr uint8_t     LAST_PAYLOAD        = 0x12;
constexpr uint8_t     MODE_PAYLOAD        = 0x0E;
constexpr uint8_t     LOGO_PAYLOAD        = 0x0D;
// Key colours are held to 193 of 255; the logo takes them as they are.
constexpr uint32_t    KEY_COLOR_MAX       = 193;
constexpr rgb_color   LOGO_DEFAULT_COLOR  = 0x808080;
// Sent with the logo colour of an LED update; its meaning is the firmware's.
constexpr uint8_t     LOGO_LED_SPEED      = 3;

enum Command : uint8_t
{
    CMD_MODE    = 0x07,
    CMD_LOGO    = 0x08,
    CMD_COLORS  = 0x09,
    CMD_VERSION = 0x0D,
};

constexpr uint8_t REPORT_ID = 0x01;

// Scales by integer division, rounding down: 255 gives 193, 128 gives 96 and 1 gives 0. The 32-bit
// parameter leaves room for the product.
uint8_t ScaleKeyColor(uint32_t c)
{
    return static_cast<uint8_t>(c * KEY_COLOR_MAX / 255);
}

uint8_t WaveDirection(uint32_t direction)
{
    switch(direction)
    {
        case MODE_DIRECTION_LEFT:       return 1;
        case MODE_DIRECTION_UP:         return 2;
        case MODE_DIRECTION_DOWN:       return 3;
        case MODE_DIRECTION_HORIZONTAL: return 4;
        case MODE_DIRECTION_VERTICAL:   return 5;
        // Right, the direction the Wave mode starts with, is sent as 0, as is any value not
        // listed.
        default:                        return 0;
    }
}

// Codes 4 and 5 mean the same axes for Wave and Aurora, while Snake has 6 and 7 to itself. SetMode
// compares with 6 when it converts the Snake direction for the logo.
uint8_t DirectionCode(const mode& m)
{
    switch(m.value)
    {
        case WinbondGamingKeyboardController::MODE_WAVE:   return WaveDirection(m.direction);
        case WinbondGamingKeyboardController::MODE_SNAKE:  return m.direction == MODE_DIRECTION_DOWN ? 6 : 7;
        case WinbondGamingKeyboardController::MODE_AURORA: return m.direction == MODE_DIRECTION_HORIZONTAL ? 4 : 5;
        default:                                           return 0;
    }
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}
}

WinbondGamingKeyboardController::WinbondGamingKeyboardController(hid_device* handle, const hid_device_info& info,
                                                                 const std::string& dev_name)
    : dev(handle, info.path ? info.path : "", "WinbondGamingKeyboardController")
{
    location = dev.Location();
    // Must come before QueryVersion, which logs the name set here and overrides the layout only if
    // the version text names a region.
    DetectModel(info, dev_name);
    QueryVersion();
}

// Matches model words in the product string, or in the detector's name when the device gives no
// product string. Both are searched alike, so either can select the vendor and size.
void WinbondGamingKeyboardController::DetectModel(const hid_device_info& info, const std::string& dev_name)
{
    std::wstring product = info.product_string ? info.product_string : L"";
    if(product.size() > PRODUCT_NAME_MAX)
    {
        product.resize(PRODUCT_NAME_MAX);
    }
    name                    = HidText(product.c_str());
    const bool product_used = !name.empty();
    if(!product_used)
    {
        name = dev_name;
    }

    if(Contains(name, "PCMK"))
    {
        vendor = "Pulsar";
        // TKL is tested first, so a name holding both TKL and 60 counts as TKL. Only this branch
        // turns the logo light on.
        if(Contains(name, "TKL"))
        {
            size       = KEYBOARD_SIZE_TKL;
            logo_light = true;
        }
        else if(Contains(name, "60"))
        {
            size = KEYBOARD_SIZE_SIXTY;
        }
    }
    else if(Contains(name, "Rockfall") || Contains(name, "Skyfall"))
    {
        vendor = "Hator";
        // Replaces the ISO default and holds unless the version text names a region.
        layout = KEYBOARD_LAYOUT_ANSI_QWERTY;
        if(Contains(name, "TKL"))
        {
            size = KEYBOARD_SIZE_TKL;
        }
    }
    else
    {
        vendor = "Winbond";
    }

    // A product string of "PCMK TKL" becomes "Pulsar PCMK TKL", while the detector's name is used
    // without a vendor prefix.
    full_name = product_used ? vendor + " " + name : name;
}

void WinbondGamingKeyboardController::QueryVersion()
{
    const std::array<uint8_t, 2> request = {REPORT_ID, CMD_VERSION};
    const HidTextQuery query = {request, REPORT_SIZE, VERSION_READS, VERSION_TIMEOUT_MS,
                                [](int result, std::span<const uint8_t> reply) {
                                    // Accepts a reply only if it echoes the report ID and command
                                    // and has zero in byte 4; other input does not count as the
                                    // answer.
                                    return result >= 0 && reply[0] == REPORT_ID && reply[1] == CMD_VERSION
                                        && reply[4] == 0x00;
                                }};
    std::optional<std::string> text = QueryReplyText(dev, query);
    if(text)
    {
        ParseVersionString(*text);
    }
    else
    {
        // With no answer the layout from DetectModel stays in force.
        version = "???";
    }
}

// Takes the version from the last V onwards and the region from the letters before the marker. For
// example, "ABUKCVRGB,V1.02" gives version "V1.02" and region "UK", hence ISO.
void WinbondGamingKeyboardController::ParseVersionString(const std::string& text)
{
    // Searches from the end because the marker "CVRGB" contains a V itself.
    const std::size_t v = text.rfind('V');
    version             = v == std::string::npos ? "???" : text.substr(v);

    LOG_DEBUG("[%s] Version response was: '%s'", name.c_str(), text.c_str());

    // The region sits in the two letters before "CVRGB".
    const std::size_t at = text.find("CVRGB");
    // At least three characters must precede the marker, which also keeps at - 2 below from
    // wrapping around.
    if(at == std::string::npos || at < 3)
    {
        LOG_DEBUG("[%s] Couldn't detect any layout from that string (didn't contain \"CVRGB\"), defaulting to ISO",
                  name.c_str());
        return;
    }
    const std::string region = text.substr(at - 2, 2);
    if(region == "UK")
    {
        layout = KEYBOARD_LAYOUT_ISO_QWERTY;
        LOG_DEBUG("[%s] Detected ISO layout from that version string", name.c_str());
    }
    else if(region == "JP")
    {
        layout = KEYBOARD_LAYOUT_JIS;
        LOG_DEBUG("[%s] Detected JIS layout from that version string", name.c_str());
    }
    else
    {
        // Any region other than UK or JP counts as ANSI.
        layout = KEYBOARD_LAYOUT_ANSI_QWERTY;
        LOG_DEBUG("[%s] Detected ANSI layout from that version string", name.c_str());
    }
}

std::string WinbondGamingKeyboardController::GetSerialString()
{
    return dev.SerialString();
}

// Fills all eight reports in memory before sending any. They start zeroed, so a slot that no LED
// addresses is sent as black.
void WinbondGamingKeyboardController::SetLEDs(const std::vector<rgb_color>& colors, const std::vector<led>& leds,
                                              uint32_t brightness)
{
    std::array<std::array<uint8_t, REPORT_SIZE>, COLOR_REPORTS> reports{};
    for(std::size_t r = 0; r < COLOR_REPORTS; r++)
    {
        reports[r][0] = REPORT_ID;
        reports[r][1] = CMD_COLORS;
        // Byte 4 numbers the report from 0 to 7 and byte 5 gives its payload length.
        reports[r][4] = static_cast<uint8_t>(r);
        reports[r][5] = r + 1 < COLOR_REPORTS ? FULL_PAYLOAD : LAST_PAYLOAD;
    }
    rgb_color logo_color = LOGO_DEFAULT_COLOR;

    // The lists are paired by index; extra entries in the longer one are ignored.
    const std::size_t count = std::min(colors.size(), leds.size());
    for(std::size_t i = 0; i < count; i++)
    {
        const uint32_t v = leds[i].value;
        if(v == 0)
        {
            continue;
        }
        // Has to precede the slot decoding: LOGO_VALUE would otherwise decode as report 7, slot 0
        // and colour a key.
        if((v & 0xFF00) == 0xFF00)
        {
            logo_color = colors[i];
            continue;
        }
        // The mask drops KEY_VALUE_FLAG: 0x10407 shifts to 0x104, which masks to report 4, and
        // slot 7 starts at byte 6 + 21 = 27.
        const std::size_t r  = (v >> 8) & 7;
        const std::size_t at = COLORS_AT + 3 * (v & 0xFF);
        // Slot 18 ends at byte 62 and fits; slot 19 would end at byte 65, outside the 64-byte
        // report, so it is dropped.
        if(at + 2 >= REPORT_SIZE)
        {
            continue;
        }
        const rgb_color c = colors[i];
        PutRGB(&reports[r][at], ToRGBColor(ScaleKeyColor(RedByte(c)), ScaleKeyColor(GreenByte(c)),
                                           ScaleKeyColor(BlueByte(c))));
    }

    for(const auto& report : reports)
    {
        dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    }

    if(logo_light)
    {
        // The logo has no place in the colour reports, so its colour goes out as a static effect
        // with each LED update.
        SendEffect(CMD_LOGO, LOGO_PAYLOAD, MODE_STATIC, static_cast<uint8_t>(brightness), LOGO_LED_SPEED, logo_color,
                   0, 0, 0);
    }
}

// Sends the effect to the keys and then, if there is a logo, the nearest effect the logo takes.
void WinbondGamingKeyboardController::SetMode(const mode& m)
{
    // Blue and black stand in for colours the mode does not have. Custom has none in its mode
    // entry, so its report carries these two.
    rgb_color color1 = ToRGBColor(0, 0, 0xFF);
    rgb_color color2 = 0;
    if(m.colors.size() > 0)
    {
        color1 = m.colors[0];
    }
    if(m.colors.size() > 1)
    {
        color2 = m.colors[1];
    }
    const uint8_t direction  = DirectionCode(m);
    // Custom sets the random flag whatever its colour mode.
    const uint8_t random     = (m.color_mode == MODE_COLORS_RANDOM || m.value == MODE_CUSTOM) ? 1 : 0;
    const uint8_t brightness = static_cast<uint8_t>(m.brightness);
    const uint8_t speed      = static_cast<uint8_t>(m.speed);
    const uint8_t code       = static_cast<uint8_t>(m.value);

    SendEffect(CMD_MODE, MODE_PAYLOAD, code, brightness, speed, color1, color2, direction, random);

    if(!logo_light)
    {
        return;
    }
    // The logo knows fewer effects, under codes of its own.
    switch(m.value)
    {
        case MODE_NEON:
            SendEffect(CMD_LOGO, LOGO_PAYLOAD, 4, brightness, speed, color1, color2, direction, random);
            break;
        case MODE_SNAKE:
            // The logo takes Snake as code 2 with its own direction: 1 for down (6 on the keys)
            // and 0 for up (7).
            SendEffect(CMD_LOGO, LOGO_PAYLOAD, 2, brightness, speed, color1, color2, direction == 6 ? 1 : 0, random);
            break;
        case MODE_STATIC:
        case MODE_BREATHING:
        case MODE_WAVE:
        case 4:    // no keyboard mode uses it, but the logo takes it as it is
            SendEffect(CMD_LOGO, LOGO_PAYLOAD, code, brightness, speed, color1, color2, direction, random);
            break;
        default:
            // Reactive, Aurora, Ripple and Custom put the logo on code 0, the code SetLEDs uses
            // for it, with speed 0.
            SendEffect(CMD_LOGO, LOGO_PAYLOAD, 0, brightness, 0, color1, color2, 0, random);
            break;
    }
}

void WinbondGamingKeyboardController::SendEffect(uint8_t command, uint8_t length, uint8_t mode_code,
                                                 uint8_t brightness, uint8_t speed, rgb_color color1,
                                                 rgb_color color2, uint8_t direction, uint8_t random)
{
    // The eight bytes not listed start as zero and are filled below: first colour at 9-11, second
    // at 12-14, then direction and random flag.
    std::array<uint8_t, 17> report = {REPORT_ID, command, 0x00, 0x00, 0x00, length, mode_code, brightness, speed};
    PutRGB(&report[9], color1);
    PutRGB(&report[12], color2);
    report[15] = direction;
    report[16] = random;
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
