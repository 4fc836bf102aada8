#include "QMKLumivexController.h"

#include "Clock.h"
#include "Controllers/QMKController/QMKKeycodeNames.h"
#include "DetectionManager.h"
#include "LogManager.h"
#include "SettingsManager.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

namespace
{
constexpr const char* SECTION   = "QMKLumivexDevices";
constexpr double      MAX_DELAY = 1000.0;

enum : uint8_t
{
    CMD_PROTOCOL_VERSION = 0x01,
    CMD_QMK_VERSION      = 0x02,
    CMD_DEVICE_INFO      = 0x03,
    CMD_MODE_INFO        = 0x04,
    CMD_LED_INFO         = 0x05,
    CMD_ENABLED_MODES    = 0x06,
    CMD_SET_MODE         = 0x07,
    CMD_SINGLE_LED       = 0x08,
    CMD_LEDS             = 0x09,
};

// The text from `start` up to the first 0 byte, never past `end`.
std::string TextAt(const uint8_t* reply, int start, int end, int* next = nullptr)
{
    std::string out;
    int         i = start;
    for(; i < end && reply[i] != 0; i++)
    {
        out.push_back(static_cast<char>(reply[i]));
    }
    if(next)
    {
        *next = std::min(i + 1, end);
    }
    return out;
}

rgb_color ColorOf(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<rgb_color>(r | (g << 8) | (b << 16));
}

SettingsManagerInterface* Settings()
{
    return DetectionManager::Get()->GetSettingsManager();
}
}

QMKLumivexBaseController::QMKLumivexBaseController(hid_device* dev_handle, const std::string& path,
                                                   uint8_t max_leds_per_update)
    : dev(dev_handle), leds_per_update(max_leds_per_update), location(path)
{
    ApplySettings(max_leds_per_update);
    answered = ReadDeviceInfo();
    answered = ReadModeInfo() && answered;
}

QMKLumivexBaseController::~QMKLumivexBaseController()
{
    if(dev)
    {
        hid_close(dev);
    }
}

void QMKLumivexBaseController::ApplySettings(uint8_t max_leds_per_update)
{
    SettingsManagerInterface* settings = Settings();
    nlohmann::json            section  = settings ? settings->GetSettings(SECTION) : nlohmann::json();
    if(section.is_object() && section.contains("leds_per_update"))
    {
        // Ordered as the JSON library orders values: null and booleans below
        // every number, texts, arrays and objects above.
        nlohmann::json& stored = section["leds_per_update"];
        if(stored.is_number())
        {
            double v = stored.get<double>();
            if(v > max_leds_per_update)
            {
                stored = static_cast<unsigned>(max_leds_per_update);
            }
            else if(v < 1)
            {
                stored = 1;
            }
        }
        else if(stored.is_null() || stored.is_boolean())
        {
            stored = 1;
        }
        else
        {
            stored = static_cast<unsigned>(max_leds_per_update);
        }
        settings->SetSettings(SECTION, section);
        settings->SaveSettings();
        leds_per_update = std::clamp(static_cast<int>(stored.get<double>()), 1, int(max_leds_per_update));
    }
    // A negative delay or one beyond a second is held to 0 ... 1000 ms, a non-number is 0.
    double delay = SettingsValue<double>(section, "delay", 0.0);
    delay_ms     = static_cast<unsigned>(std::clamp(delay, 0.0, MAX_DELAY));
}

bool QMKLumivexBaseController::WriteReport(const uint8_t* report)
{
    return dev && hid_write(dev, report, REPORT_SIZE) == REPORT_SIZE;
}

bool QMKLumivexBaseController::Write(uint8_t command, std::initializer_list<uint8_t> params)
{
    uint8_t report[REPORT_SIZE] = {};
    report[1]                   = command;
    std::copy_n(params.begin(), std::min<size_t>(params.size(), REPORT_SIZE - 2), report + 2);
    return WriteReport(report);
}

int QMKLumivexBaseController::ReadReply(uint8_t* reply)
{
    std::memset(reply, 0, REPORT_SIZE);
    return dev ? hid_read_timeout(dev, reply, REPORT_SIZE, TIMEOUT_MS) : -1;
}

namespace
{
// Writes the request until a reply comes, at most QMK_LUMIVEX_MAX_ATTEMPTS
// times; false (reply zeroed, logged) when none came.
bool ExchangeOn(hid_device* dev, const std::string& location, uint8_t command, std::initializer_list<uint8_t> params,
                uint8_t* reply)
{
    constexpr int SIZE = QMKLumivexBaseController::REPORT_SIZE;
    for(int attempt = 0; dev && attempt < QMK_LUMIVEX_MAX_ATTEMPTS; attempt++)
    {
        uint8_t report[SIZE] = {};
        report[1]            = command;
        std::copy_n(params.begin(), std::min<size_t>(params.size(), SIZE - 2), report + 2);
        hid_write(dev, report, SIZE);
        std::memset(reply, 0, SIZE);
        int got = hid_read_timeout(dev, reply, SIZE, QMKLumivexBaseController::TIMEOUT_MS);
        if(got > 0)
        {
            return true;
        }
        if(got < 0)
        {
            break;
        }
    }
    std::memset(reply, 0, SIZE);
    LOG_WARNING("[QMK Lumivex] %s gave no answer to command 0x%02X", location.c_str(), command);
    return false;
}
}

int QMKLumivexProbeVersion(hid_device* dev, const std::string& path)
{
    uint8_t reply[QMKLumivexBaseController::REPORT_SIZE];
    return ExchangeOn(dev, path, CMD_PROTOCOL_VERSION, {}, reply) ? reply[1] : -1;
}

bool QMKLumivexBaseController::Exchange(uint8_t command, std::initializer_list<uint8_t> params, uint8_t* reply)
{
    return ExchangeOn(dev, location, command, params, reply);
}

uint8_t QMKLumivexBaseController::ReadProtocolVersion()
{
    uint8_t reply[REPORT_SIZE];
    return Exchange(CMD_PROTOCOL_VERSION, {}, reply) ? reply[1] : 0;
}

std::string QMKLumivexBaseController::ReadQMKVersion()
{
    uint8_t reply[REPORT_SIZE];
    Write(CMD_QMK_VERSION, {});
    // A keyboard that stopped answering must not hold the caller: the read waits 50 ms.
    if(ReadReply(reply) <= 0)
    {
        return "";
    }
    return TextAt(reply, 1, REPORT_SIZE);
}

bool QMKLumivexBaseController::ReadDeviceInfo()
{
    uint8_t reply[REPORT_SIZE];
    if(!Exchange(CMD_DEVICE_INFO, {}, reply))
    {
        return false;
    }
    total_leds     = reply[1];
    secondary_leds = reply[2];
    int next       = 3;
    device_name    = TextAt(reply, 3, REPORT_SIZE, &next);
    device_vendor  = TextAt(reply, next, REPORT_SIZE);
    return true;
}

bool QMKLumivexBaseController::ReadModeInfo()
{
    uint8_t reply[REPORT_SIZE];
    if(!Exchange(CMD_MODE_INFO, {}, reply))
    {
        return false;
    }
    mode       = reply[1];
    mode_color = HsvToColor({HueFromByte(reply[3]), reply[4], reply[5]});
    return true;
}

bool QMKLumivexBaseController::IsModeEnabled(uint8_t mode_id)
{
    uint8_t reply[REPORT_SIZE];
    return Exchange(CMD_ENABLED_MODES, {mode_id}, reply) && reply[1] == QMK_LUMIVEX_SUCCESS;
}

std::vector<uint32_t> QMKLumivexBaseController::ReadEnabledModes()
{
    uint8_t               reply[REPORT_SIZE];
    std::vector<uint32_t> out;
    if(Exchange(CMD_ENABLED_MODES, {}, reply))
    {
        for(int i = 1; i < REPORT_SIZE && reply[i] != 0; i++)
        {
            out.push_back(reply[i]);
        }
    }
    return out;
}

int QMKLumivexBaseController::SetMode(hsv_color hsv, uint8_t mode_id, uint8_t speed)
{
    return SetMode(hsv, mode_id, speed, false);
}

int QMKLumivexBaseController::SetMode(hsv_color hsv, uint8_t mode_id, uint8_t speed, bool save)
{
    uint8_t reply[REPORT_SIZE];
    Write(CMD_SET_MODE, {HueToByte(hsv.hue), hsv.saturation, hsv.value, mode_id, speed, uint8_t(save ? 1 : 0)});
    return ReadReply(reply);
}

bool QMKLumivexBaseController::NameOf(uint8_t keycode, uint32_t flags, unsigned int offset, std::string& out) const
{
    if(keycode != 0)
    {
        auto it = QMKKeycodeNames.find(keycode);
        if(it == QMKKeycodeNames.end())
        {
            LOG_DEBUG("[%s] Key code: %d (%02X) @ offset %d was not found in the QMK keyname map",
                      device_name.c_str(), keycode, keycode, offset);
            out.clear();
        }
        else
        {
            out = it->second;
        }
        return true;
    }
    if(flags & QMK_LUMIVEX_FLAG_INDICATOR)
    {
        out = "Indicator LED";
        return true;
    }
    return false;
}

void QMKLumivexBaseController::PaceAfterPacket() const
{
    if(delay_ms > 0)
    {
        Clock::SleepMs(delay_ms);
    }
}

void QMKLumivexBaseController::WriteColorPackets(const std::vector<rgb_color>& colors, unsigned int leds_count,
                                                 bool with_values, const std::vector<uint32_t>* values)
{
    // Never past the colours handed in.
    unsigned int count = std::min<size_t>(leds_count, colors.size());
    unsigned int step  = static_cast<unsigned>(std::max(1, leds_per_update));
    for(unsigned int first = 0; first < count; first += step)
    {
        unsigned int n                   = std::min(step, count - first);
        uint8_t      report[REPORT_SIZE] = {};
        report[1]                        = CMD_LEDS;
        int pos;
        if(with_values)
        {
            report[2] = static_cast<uint8_t>(n);
            pos       = 3;
        }
        else
        {
            report[2] = static_cast<uint8_t>(first);
            report[3] = static_cast<uint8_t>(n);
            pos       = 4;
        }
        for(unsigned int i = first; i < first + n && pos + 3 <= REPORT_SIZE; i++)
        {
            if(with_values)
            {
                report[pos++] = static_cast<uint8_t>(values && i < values->size() ? (*values)[i] : i);
            }
            report[pos++] = RGBGetRValue(colors[i]);
            report[pos++] = RGBGetGValue(colors[i]);
            report[pos++] = RGBGetBValue(colors[i]);
        }
        WriteReport(report);
        PaceAfterPacket();
    }
}

/*---------------------------------------------------------*\
| Revision 9                                                |
\*---------------------------------------------------------*/
QMKLumivexRev9Controller::QMKLumivexRev9Controller(hid_device* dev_handle, const std::string& path)
    : QMKLumivexBaseController(dev_handle, path, 20)
{
}

void QMKLumivexRev9Controller::ReadLEDInfo(unsigned int led)
{
    uint8_t reply[REPORT_SIZE];
    if(!Exchange(CMD_LED_INFO, {static_cast<uint8_t>(led)}, reply))
    {
        return;
    }
    if(reply[62] != QMK_LUMIVEX_FAILURE)
    {
        led_points.push_back({reply[1], reply[2]});
        led_flags.push_back(reply[3]);
        led_colors.push_back(ColorOf(reply[4], reply[5], reply[6]));
    }
    std::string name;
    if(NameOf(reply[7], reply[3], led, name))
    {
        led_names.push_back(name);
    }
}

int QMKLumivexRev9Controller::WriteSingleLED(unsigned int led, uint8_t red, uint8_t green, uint8_t blue)
{
    uint8_t reply[REPORT_SIZE];
    Write(CMD_SINGLE_LED, {static_cast<uint8_t>(led), red, green, blue});
    return ReadReply(reply);
}

void QMKLumivexRev9Controller::WriteLEDs(std::vector<rgb_color> colors, unsigned int leds_count)
{
    WriteColorPackets(colors, leds_count, false, nullptr);
}

/*---------------------------------------------------------*\
| Revision B (11, 12)                                       |
\*---------------------------------------------------------*/
QMKLumivexRevBController::QMKLumivexRevBController(hid_device* dev_handle, const std::string& path)
    : QMKLumivexRev9Controller(dev_handle, path)
{
}

namespace
{
constexpr unsigned int LEDS_PER_INFO = 8;

// Walks the LED-information batches of revisions B and D; false when a
// batch got no answer (the walk stops there).
template <class PerLED>
void WalkLEDInfo(unsigned int leds_count, PerLED per_led,
                 const std::function<bool(uint8_t, uint8_t, uint8_t*)>& exchange)
{
    for(unsigned int first = 0; first < leds_count; first += LEDS_PER_INFO)
    {
        unsigned int n = std::min(LEDS_PER_INFO, leds_count - first);
        uint8_t      reply[QMKLumivexBaseController::REPORT_SIZE];
        if(!exchange(static_cast<uint8_t>(first), static_cast<uint8_t>(n), reply))
        {
            return;
        }
        for(unsigned int i = 0; i < n; i++)
        {
            per_led(reply + 7 * i, first + i);
        }
    }
}
}

void QMKLumivexRevBController::ReadLEDInfo(unsigned int leds_count)
{
    WalkLEDInfo(
        leds_count,
        [this](const uint8_t* r, unsigned int index)
        {
            if(r[3] != QMK_LUMIVEX_FAILURE)
            {
                led_points.push_back({r[1], r[2]});
                led_flags.push_back(r[3]);
                led_colors.push_back(ColorOf(r[4], r[5], r[6]));
            }
            std::string name;
            if(NameOf(r[7], r[3], index, name))
            {
                led_names.push_back(name);
            }
        },
        [this](uint8_t first, uint8_t n, uint8_t* reply) { return Exchange(CMD_LED_INFO, {first, n}, reply); });
}

/*---------------------------------------------------------*\
| Revision D (13, 14)                                       |
\*---------------------------------------------------------*/
QMKLumivexRevDController::QMKLumivexRevDController(hid_device* dev_handle, const std::string& path)
    : QMKLumivexBaseController(dev_handle, path, 15)
{
}

void QMKLumivexRevDController::ReadLEDInfo(unsigned int leds_count)
{
    std::vector<QMKLumivexPoint> ug_points;
    std::vector<uint32_t>        ug_flags;
    std::vector<rgb_color>       ug_colors;
    std::vector<std::string>     ug_names;
    std::vector<uint32_t>        ug_values;
    WalkLEDInfo(
        leds_count,
        [&, this](const uint8_t* r, unsigned int index)
        {
            uint8_t flags = r[3];
            bool    ug    = (flags & QMK_LUMIVEX_FLAG_UNDERGLOW) != 0;
            if(flags != QMK_LUMIVEX_FAILURE)
            {
                uint32_t value = static_cast<uint32_t>(led_points.size() + ug_points.size());
                (ug ? ug_points : led_points).push_back({r[1], r[2]});
                (ug ? ug_flags : led_flags).push_back(flags);
                (ug ? ug_colors : led_colors).push_back(ColorOf(r[4], r[5], r[6]));
                (ug ? ug_values : led_values).push_back(value);
            }
            if(r[7] != 0)
            {
                std::string name;
                NameOf(r[7], flags, index, name);
                led_names.push_back(name);
            }
            else if(ug)
            {
                ug_names.push_back("Underglow: " + std::to_string(led_names.size() + ug_names.size()));
            }
            else if(flags & QMK_LUMIVEX_FLAG_INDICATOR)
            {
                led_names.push_back("Indicator LED");
            }
        },
        [this](uint8_t first, uint8_t n, uint8_t* reply) { return Exchange(CMD_LED_INFO, {first, n}, reply); });
    led_points.insert(led_points.end(), ug_points.begin(), ug_points.end());
    led_flags.insert(led_flags.end(), ug_flags.begin(), ug_flags.end());
    led_colors.insert(led_colors.end(), ug_colors.begin(), ug_colors.end());
    led_names.insert(led_names.end(), ug_names.begin(), ug_names.end());
    led_values.insert(led_values.end(), ug_values.begin(), ug_values.end());
}

int QMKLumivexRevDController::WriteSingleLED(unsigned int led, uint8_t red, uint8_t green, uint8_t blue)
{
    uint8_t reply[REPORT_SIZE];
    uint8_t value = static_cast<uint8_t>(led < led_values.size() ? led_values[led] : led);
    Write(CMD_SINGLE_LED, {value, red, green, blue});
    return ReadReply(reply);
}

void QMKLumivexRevDController::WriteLEDs(std::vector<rgb_color> colors, unsigned int leds_count)
{
    WriteColorPackets(colors, leds_count, true, &led_values);
}
