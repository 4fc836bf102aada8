#include "PolychromeUSBController.h"

#include "LogManager.h"
#include "SettingsManager.h"
#include "dmiinfo/dmiinfo.h"

#include <algorithm>
#include <cstring>

const char* const POLYCHROME_ZONE_NAMES[POLYCHROME_ZONE_COUNT] = {
    "RGB LED 1 Header", "RGB LED 2 Header", "Addressable Header 1", "Addressable Header 2",
    "PCH",              "IO Cover",         "PCB",                  "Addressable Header 3/Audio",
};

namespace
{
constexpr std::size_t REPORT_SIZE          = 65;
// The presence query goes out one byte short; the device answers it that way.
constexpr std::size_t PRESENCE_REPORT_SIZE = 64;
constexpr std::size_t REPLY_SIZE           = 64;
// Every request is answered at once; a reply this late is not coming.
constexpr int         READ_TIMEOUT_MS      = 250;

// A zone whose LED count reads as this is not fitted.
constexpr uint8_t     ABSENT_LED_COUNT     = 0x1E;
constexpr uint8_t     SET_ZONE_MARKER      = 0xFF;    // byte 9 of every set-zone request; meaning unknown

// Direct frames: a stream of colour bytes split over reports.
constexpr uint8_t     DIRECT_ZONE          = 0xFF;
constexpr uint8_t     DIRECT_FIRST         = 0xE3;
constexpr uint8_t     DIRECT_NEXT          = 0xE4;
constexpr uint8_t     DIRECT_TRAILER       = 0x65;    // byte 64 of every frame report; meaning unknown
constexpr std::size_t DIRECT_FIRST_OFFSET  = 9;
constexpr std::size_t DIRECT_FIRST_BYTES   = 54;
constexpr std::size_t DIRECT_NEXT_OFFSET   = 5;
constexpr std::size_t DIRECT_NEXT_BYTES    = 57;
constexpr std::size_t DIRECT_PAD_LEDS      = 8;       // the device expects room for eight more LEDs

constexpr const char* SETTINGS_SECTION     = "ASRock Polychrome USB";
constexpr const char* RGSWAP_KEY           = "RGSwap";

bool IsAddressable(uint8_t zone)
{
    return zone == 2 || zone == 3 || zone == 7;
}

// The on-board areas follow the device's own colour order by default.
bool DefaultsToDeviceOrder(uint8_t zone)
{
    return zone == 4 || zone == 5 || zone == 6;
}

void GetColor(const uint8_t* in, bool rgswap, rgb_color& color)
{
    color = rgswap ? ToRGBColor(in[0], in[1], in[2]) : ToRGBColor(in[1], in[0], in[2]);
}
}

std::optional<std::array<uint8_t, POLYCHROME_ZONE_COUNT>> ParsePolychromeLedCounts(const uint8_t* reply, std::size_t length)
{
    if(!reply || length < 4 + POLYCHROME_ZONE_COUNT)
    {
        return std::nullopt;
    }
    std::array<uint8_t, POLYCHROME_ZONE_COUNT> counts{};
    std::copy(reply + 4, reply + 4 + POLYCHROME_ZONE_COUNT, counts.begin());
    return counts;
}

std::optional<uint8_t> ParsePolychromeMask(const uint8_t* reply, std::size_t length)
{
    if(!reply || length < 5)
    {
        return std::nullopt;
    }
    return reply[4];
}

std::optional<PolychromeZoneConfig> ParsePolychromeZoneConfig(const uint8_t* reply, std::size_t length, bool rgswap)
{
    if(!reply || length < 9)
    {
        return std::nullopt;
    }
    PolychromeZoneConfig config;
    config.zone  = reply[3];
    config.mode  = std::min(reply[4], POLYCHROME_MODE_DIRECT);
    config.speed = reply[8];
    GetColor(reply + 5, rgswap, config.color);
    return config;
}

PolychromeUSBController::PolychromeUSBController(hid_device* dev_handle, const char* path,
                                                 SettingsManagerInterface* settings)
    : dev(dev_handle), location(path ? path : "")
{
    DMIInfo dmi;
    device_name = "ASRock " + dmi.GetMainboard();
    ReadConfiguration(settings);
}

PolychromeUSBController::~PolychromeUSBController() = default;

std::string PolychromeUSBController::GetDeviceName()
{
    return device_name;
}

std::string PolychromeUSBController::GetDeviceLocation()
{
    return "HID: " + location;
}

unsigned int PolychromeUSBController::GetChannelCount()
{
    return static_cast<unsigned int>(zones.size());
}

const std::vector<PolychromeZoneInfo>& PolychromeUSBController::GetZoneInfo()
{
    return zones;
}

std::optional<PolychromeUSBController::Reply> PolychromeUSBController::Exchange(const uint8_t* request, std::size_t size,
                                                                              std::size_t report_size)
{
    std::lock_guard<std::mutex> guard(lock);
    if(!HidSendReport(dev.Get(), HidReportKind::Output, request, size, report_size))
    {
        if(!write_error_logged)
        {
            LOG_ERROR("[PolychromeUSBController] Write of command 0x%02X to %s failed", request[1], location.c_str());
            write_error_logged = true;
        }
        return std::nullopt;
    }
    write_error_logged = false;

    Reply reply;
    int   read = hid_read_timeout(dev.Get(), reply.bytes.data(), REPLY_SIZE, READ_TIMEOUT_MS);
    if(read > 0)
    {
        reply.length = std::min<std::size_t>(static_cast<std::size_t>(read), REPLY_SIZE);
        // Bytes past a short reply are not looked at by the parsers.
        std::fill(reply.bytes.begin() + static_cast<long>(reply.length), reply.bytes.end(), 0);
    }
    return reply;
}

std::optional<PolychromeUSBController::Reply> PolychromeUSBController::Exchange(std::initializer_list<uint8_t> request,
                                                                              std::size_t report_size)
{
    return Exchange(request.begin(), request.size(), report_size);
}

void PolychromeUSBController::ReadConfiguration(SettingsManagerInterface* settings)
{
    // Without the counts nothing is known to be fitted.
    bool counts_read = false;
    if(std::optional<Reply> reply = Exchange({0x00, CMD_READ_CONFIG, 0x00, CONFIG_LED_COUNTS}, REPORT_SIZE))
    {
        auto counts = ParsePolychromeLedCounts(reply->bytes.data(), reply->length);
        counts_read = counts.has_value();
        led_counts  = counts.value_or(led_counts);
    }
    if(std::optional<Reply> reply = Exchange({0x00, CMD_READ_CONFIG, 0x00, CONFIG_RGSWAP}, REPORT_SIZE))
    {
        rgswap_mask = ParsePolychromeMask(reply->bytes.data(), reply->length).value_or(0);
    }
    if(std::optional<Reply> reply = Exchange({0x00, CMD_READ_CONFIG, 0x00, CONFIG_PRESENCE}, PRESENCE_REPORT_SIZE))
    {
        present_mask = ParsePolychromeMask(reply->bytes.data(), reply->length).value_or(0);
    }

    std::array<bool, POLYCHROME_ZONE_COUNT> rgswap_settings{};
    ReadRGSwapSettings(settings, rgswap_settings);

    std::array<bool, POLYCHROME_ZONE_COUNT> swap{};
    for(uint8_t n = 0; n < POLYCHROME_ZONE_COUNT; n++)
    {
        bool present = counts_read && led_counts[n] != ABSENT_LED_COUNT && (present_mask & (1u << n));
        if(!present)
        {
            continue;
        }
        PolychromeZoneInfo info;
        info.num_leds = std::min(led_counts[n], POLYCHROME_MAX_ZONE_LEDS);
        info.zone     = n;
        info.rgswap   = (rgswap_mask & (1u << n)) || rgswap_settings[n];
        info.kind     = IsAddressable(n) ? POLYCHROME_ZONE_ADDRESSABLE : POLYCHROME_ZONE_FIXED;
        zones.push_back(info);
        swap[n] = info.rgswap;
    }
    WriteRGSwap(swap);
}

void PolychromeUSBController::ReadRGSwapSettings(SettingsManagerInterface* settings,
                                                 std::array<bool, POLYCHROME_ZONE_COUNT>& out)
{
    if(!settings)
    {
        return;
    }
    nlohmann::json section = settings->GetSettings(SETTINGS_SECTION);
    if(section.is_object() && section.contains(RGSWAP_KEY))
    {
        const nlohmann::json& rgswap = section[RGSWAP_KEY];
        if(!rgswap.is_object())
        {
            LOG_WARNING("[PolychromeUSBController] \"%s\" is not an object, colour order left to the device", RGSWAP_KEY);
            return;
        }
        for(uint8_t n = 0; n < POLYCHROME_ZONE_COUNT; n++)
        {
            auto it = rgswap.find(POLYCHROME_ZONE_NAMES[n]);
            if(it == rgswap.end())
            {
                continue;
            }
            if(!it->is_boolean())
            {
                // A hand-edited file must not stop detection; the zone keeps the device's order.
                LOG_WARNING("[PolychromeUSBController] RGSwap value of \"%s\" is %s, not a boolean; ignored",
                            POLYCHROME_ZONE_NAMES[n], it->type_name());
                continue;
            }
            out[n] = it->get<bool>();
        }
        return;
    }

    nlohmann::json defaults = nlohmann::json::object();
    for(uint8_t n = 0; n < POLYCHROME_ZONE_COUNT; n++)
    {
        defaults[POLYCHROME_ZONE_NAMES[n]] = DefaultsToDeviceOrder(n) && (rgswap_mask & (1u << n));
    }
    if(!section.is_object())
    {
        section = nlohmann::json::object();
    }
    section[RGSWAP_KEY] = defaults;
    settings->SetSettings(SETTINGS_SECTION, section);
    settings->SaveSettings();
}

PolychromeZoneConfig PolychromeUSBController::GetZoneConfig(unsigned int zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return {};
    }
    const PolychromeZoneInfo& info  = zones[zone_idx];
    std::optional<Reply>      reply = Exchange({0x00, CMD_GET_ZONE, 0x00, info.zone}, REPORT_SIZE);
    if(!reply)
    {
        return {};
    }
    return ParsePolychromeZoneConfig(reply->bytes.data(), reply->length, info.rgswap).value_or(PolychromeZoneConfig{});
}

void PolychromeUSBController::PutColor(uint8_t* out, rgb_color color, bool rgswap)
{
    uint8_t r = static_cast<uint8_t>(RGBGetRValue(color));
    uint8_t g = static_cast<uint8_t>(RGBGetGValue(color));
    uint8_t b = static_cast<uint8_t>(RGBGetBValue(color));
    out[0]    = rgswap ? r : g;
    out[1]    = rgswap ? g : r;
    out[2]    = b;
}

bool PolychromeUSBController::SetZone(unsigned int zone_idx, uint8_t mode, uint8_t speed, rgb_color color, uint8_t flag)
{
    if(zone_idx >= zones.size())
    {
        return false;
    }
    const PolychromeZoneInfo& info = zones[zone_idx];
    uint8_t request[17] = {0x00, CMD_SET_ZONE, 0x00, info.zone, mode};
    PutColor(request + 5, color, info.rgswap);
    request[8]  = speed;
    request[9]  = SET_ZONE_MARKER;
    request[16] = flag;
    return Exchange(request, sizeof(request), REPORT_SIZE).has_value();
}

void PolychromeUSBController::SendLedCounts()
{
    uint8_t request[4 + POLYCHROME_ZONE_COUNT] = {0x00, CMD_WRITE_CONFIG, 0x00, CONFIG_LED_COUNTS};
    std::copy(led_counts.begin(), led_counts.end(), request + 4);
    Exchange(request, sizeof(request), REPORT_SIZE);
}

void PolychromeUSBController::SetZoneLEDCount(uint8_t zone, uint8_t count)
{
    if(zone >= POLYCHROME_ZONE_COUNT)
    {
        return;
    }
    led_counts[zone] = std::min(count, POLYCHROME_MAX_ZONE_LEDS);
    SendLedCounts();
}

void PolychromeUSBController::WriteRGSwap(const std::array<bool, POLYCHROME_ZONE_COUNT>& swap)
{
    uint8_t mask = 0;
    for(uint8_t n = 0; n < POLYCHROME_ZONE_COUNT; n++)
    {
        mask |= swap[n] ? static_cast<uint8_t>(1u << n) : 0;
    }
    Exchange({0x00, CMD_WRITE_CONFIG, 0x00, CONFIG_RGSWAP, mask}, REPORT_SIZE);
}

void PolychromeUSBController::ApplyRGSwap(bool enable)
{
    std::array<bool, POLYCHROME_ZONE_COUNT> swap{};
    if(enable)
    {
        for(const PolychromeZoneInfo& info : zones)
        {
            swap[info.zone] = info.rgswap;
        }
    }
    WriteRGSwap(swap);
}

void PolychromeUSBController::WriteDirectFrame(const std::vector<PolychromeDirectZone>& frame_zones)
{
    std::vector<uint8_t> data;
    uint64_t             total_leds = 0;
    for(std::size_t i = 0; i < frame_zones.size() && i < zones.size(); i++)
    {
        const PolychromeDirectZone& z = frame_zones[i];
        for(uint32_t led = 0; z.colors && led < z.count; led++)
        {
            uint8_t bytes[3];
            PutColor(bytes, z.colors[led], zones[i].rgswap);
            data.insert(data.end(), bytes, bytes + 3);
        }
        total_leds += z.leds_max;
    }
    data.resize(static_cast<std::size_t>(3 * (total_leds + DIRECT_PAD_LEDS)), 0);

    std::size_t offset = 0;
    bool        first  = true;
    while(offset < data.size())
    {
        uint8_t     report[REPORT_SIZE] = {0x00, CMD_SET_ZONE, 0x00, DIRECT_ZONE, first ? DIRECT_FIRST : DIRECT_NEXT};
        std::size_t at                  = first ? DIRECT_FIRST_OFFSET : DIRECT_NEXT_OFFSET;
        std::size_t room                = first ? DIRECT_FIRST_BYTES : DIRECT_NEXT_BYTES;
        std::size_t n                   = std::min(room, data.size() - offset);
        if(first)
        {
            report[7] = 0xFF;    // meaning unknown; only the first report carries it
        }
        std::memcpy(report + at, data.data() + offset, n);
        report[REPORT_SIZE - 1] = DIRECT_TRAILER;
        Exchange(report, sizeof(report), REPORT_SIZE);
        offset += n;
        first = false;
    }
}
