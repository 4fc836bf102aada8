#include "SinowealthController.h"

#include "Clock.h"
#include "LogManager.h"
#include "hid/HidDevice.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr std::size_t REQUEST_SIZE        = 6;
constexpr uint8_t     CONFIG_REPORT_ID    = 4;
// Bytes past this hold nothing the mouse needs back; they go out as zero.
constexpr std::size_t CONFIG_KEPT_BYTES   = 167;
// A shorter read cannot hold the last effect's bytes.
constexpr int         CONFIG_MIN_READ     = 131;
constexpr std::size_t SERIAL_MAX_CHARS    = 128;
// Consecutive configuration writes need this much time between them.
constexpr auto        WRITE_PAUSE         = std::chrono::milliseconds(50);
constexpr uint8_t     UNKNOWN_03          = 0x7B;    // meaning unknown; always written so

constexpr std::array<uint8_t, REQUEST_SIZE> CONFIG_REQUEST   = {0x05, 0x11, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, REQUEST_SIZE> FIRMWARE_REQUEST = {0x05, 0x01, 0x00, 0x00, 0x00, 0x00};

enum ConfigOffset : std::size_t
{
    UNKNOWN_BYTE_3       = 3,
    UNKNOWN_BYTE_6       = 6,
    MODE_BYTE            = 53,
    RAINBOW_LEVEL        = 54,
    RAINBOW_DIRECTION    = 55,
    CUSTOM_BRIGHTNESS    = 56,
    CUSTOM_COLOR         = 57,
    BREATHING_LEVEL      = 60,
    BREATHING_COUNT      = 61,
    BREATHING_COLORS     = 62,
    TAIL_LEVEL           = 83,
    SPECTRUM_LEVEL       = 84,
    RAVE_LEVEL           = 116,
    RAVE_COLORS          = 117,
    WAVE_LEVEL           = 124,
    BREATHING1_LEVEL     = 125,
    BREATHING1_COLOR     = 126,
};

constexpr uint8_t BREATHING_COLOR_COUNT = 7;

// The mouse takes colours as red, blue, green.
void PutColors(uint8_t* out, const rgb_color* colors, std::size_t count)
{
    for(std::size_t i = 0; i < count; i++)
    {
        out[3 * i]     = RGBGetRValue(colors[i]);
        out[3 * i + 1] = RGBGetBValue(colors[i]);
        out[3 * i + 2] = RGBGetGValue(colors[i]);
    }
}
}

SinowealthController::SinowealthController(hid_device* report_handle, hid_device* command_handle, std::string path,
                                           std::string name)
    : report_handle(report_handle), command_handle(command_handle), location(std::move(path)), name(std::move(name))
{
}

SinowealthController::~SinowealthController()
{
    if(command_handle && command_handle != report_handle)
    {
        hid_close(command_handle);
    }
    if(report_handle)
    {
        hid_close(report_handle);
    }
}

std::string SinowealthController::GetLocation() const
{
    return "HID: " + location;
}

std::string SinowealthController::GetName() const
{
    return name;
}

unsigned int SinowealthController::GetLEDCount() const
{
    return 1;
}

std::string SinowealthController::GetSerialString()
{
    return HidReadString(command_handle, hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

std::string SinowealthController::GetFirmwareVersion()
{
    std::array<uint8_t, REQUEST_SIZE> buf = FIRMWARE_REQUEST;
    if(hid_send_feature_report(command_handle, buf.data(), buf.size()) < 0)
    {
        return "";
    }
    // The request already starts with the firmware report's id.
    buf[1] = 0;
    if(hid_get_feature_report(command_handle, buf.data(), buf.size()) < 0)
    {
        return "";
    }
    const uint8_t* text = buf.data() + 2;
    const uint8_t* end  = buf.data() + buf.size();
    return std::string(text, std::find(text, end, uint8_t{0}));
}

void SinowealthController::SetMode(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t direction,
                                   const rgb_color* colors)
{
    if(hid_send_feature_report(command_handle, CONFIG_REQUEST.data(), CONFIG_REQUEST.size())
       != static_cast<int>(REQUEST_SIZE))
    {
        LOG_ERROR("[Sinowealth Mouse] Error sending read request!");
        return;
    }

    config.fill(0);
    config[0] = CONFIG_REPORT_ID;
    int read  = hid_get_feature_report(report_handle, config.data(), config.size());
    if(read < 0)
    {
        LOG_ERROR("[Sinowealth Mouse] Error reading device configuration!");
        return;
    }
    if(read < CONFIG_MIN_READ)
    {
        return;
    }

    std::array<uint8_t, CONFIG_REPORT_SIZE> out{};
    std::copy_n(config.begin(), CONFIG_KEPT_BYTES, out.begin());
    out[UNKNOWN_BYTE_3] = UNKNOWN_03;
    out[UNKNOWN_BYTE_6] = 0;
    out[MODE_BYTE]      = mode;

    const uint8_t level = static_cast<uint8_t>((brightness << 4) | (speed & 0x0F));
    switch(mode)
    {
    case 1:
        out[RAINBOW_LEVEL]     = level;
        out[RAINBOW_DIRECTION] = direction;
        break;
    case 2:
        out[CUSTOM_BRIGHTNESS] = static_cast<uint8_t>(brightness << 4);
        if(colors)
        {
            PutColors(&out[CUSTOM_COLOR], colors, 1);
        }
        break;
    case 3:
        out[BREATHING_LEVEL] = level;
        out[BREATHING_COUNT] = BREATHING_COLOR_COUNT;
        if(colors)
        {
            PutColors(&out[BREATHING_COLORS], colors, BREATHING_COLOR_COUNT);
        }
        break;
    case 4:
        out[TAIL_LEVEL] = level;
        break;
    case 5:
        out[SPECTRUM_LEVEL] = level;
        break;
    case 7:
        out[RAVE_LEVEL] = level;
        if(colors)
        {
            PutColors(&out[RAVE_COLORS], colors, 2);
        }
        break;
    case 9:
        out[WAVE_LEVEL] = level;
        break;
    case 10:
        out[BREATHING1_LEVEL] = level;
        if(colors)
        {
            PutColors(&out[BREATHING1_COLOR], colors, 1);
        }
        break;
    default:
        break;
    }

    hid_send_feature_report(report_handle, out.data(), out.size());
    Clock::SleepUntil(Clock::Now() + WRITE_PAUSE);
}
