#include "RGBFusion2USBController.h"

#include "Clock.h"
#include "StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
enum Command : uint8_t
{
    CMD_EFFECT_BASE     = 0x20,    // + header 0-7
    CMD_APPLY           = 0x28,
    CMD_START           = 0x31,    // sent once after reset; exact meaning unknown
    CMD_DIRECT_MODE     = 0x32,
    CMD_CALIBRATION     = 0x33,
    CMD_LED_COUNT       = 0x34,
    CMD_PROBE_START     = 0x38,    // + probe offset
    CMD_PROBE_READ      = 0x3A,    // + probe offset
    CMD_FLAG            = 0x47,
    CMD_FEATURE_48      = 0x48,    // sent at start when the info flags ask for it; meaning unknown
    CMD_PER_LED_D_LED1  = 0x58,
    CMD_PER_LED_D_LED2  = 0x59,
    CMD_SAVE_FLASH      = 0x5E,
    CMD_INFO            = 0x60,
    CMD_EXTRA_CAL       = 0x61,
    CMD_PER_LED_D_LED3  = 0x62,
    CMD_PER_LED_D_LED4  = 0x63,
    CMD_PER_LED_ONBOARD1 = 0x64,
    CMD_PER_LED_ONBOARD2 = 0x65,
    CMD_EFFECT_HIGH     = 0x90,    // + header - 8, IT5711 headers 8-10
};

constexpr int      HEADER_MAX            = 10;
constexpr uint32_t IT5711_ALL_MASK       = 0x7FF;
constexpr uint32_t OTHER_ALL_MASK        = 0xFF;
constexpr uint8_t  IT5711_ALL_DIRECT     = 0x7B;
constexpr uint8_t  GC_USB_ALL_DIRECT     = 0x01;
constexpr uint8_t  OTHER_ALL_DIRECT      = 0x03;
constexpr uint8_t  FLAG_FLASH_SAVE       = 0x01;
constexpr uint8_t  FLAG_SEND_48          = 0x02;
constexpr uint8_t  GEN2_PROBE_SUPPORTED  = 1;
constexpr uint8_t  RANDOM_COLORS         = 7;

constexpr long long DIRECT_MODE_SETTLE_MS = 50;
constexpr long long PROBE_SETTLE_MS       = 700;
constexpr long long COMMAND_GAP_MS        = 20;

constexpr size_t PRODUCT_OFFSET = 12;
constexpr size_t PRODUCT_LENGTH = 28;

struct OutputRow
{
    uint8_t per_led_command;
    uint8_t direct_bit;
    int     probe_offset;    // -1: the output cannot be probed
};

// Indexed by RGBFusion2USBController::Output.
constexpr OutputRow OUTPUTS[] = {
    {CMD_PER_LED_D_LED1, 0x01, 4},
    {CMD_PER_LED_D_LED2, 0x02, 5},
    {CMD_PER_LED_D_LED3, 0x08, 0},
    {CMD_PER_LED_D_LED4, 0x10, 1},
    {CMD_PER_LED_ONBOARD1, 0x20, -1},
    {CMD_PER_LED_ONBOARD2, 0x40, -1},
};

struct OrderRow
{
    const char* text;
    uint32_t    word;
};

constexpr OrderRow ORDERS[] = {
    {"RGB", 0x000102}, {"RBG", 0x000201}, {"GRB", 0x010002},
    {"GBR", 0x020001}, {"BRG", 0x010200}, {"BGR", 0x020100},
};

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
         | (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for(int i = 0; i < 4; i++)
    {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

uint8_t NibbleCode(uint8_t nibble)
{
    return nibble <= 3 ? nibble : 4;
}

// The word a colour order text asks for, starting from the current one.
uint32_t CalibrationWord(const std::string& text, uint32_t current)
{
    std::string upper = AsciiUpper(text);
    if(upper == "OFF" || upper == "0")
    {
        return 0;
    }
    for(const OrderRow& row : ORDERS)
    {
        if(upper == row.text)
        {
            return row.word;
        }
    }
    return current;    // "INVALID", "BAD", "" and anything unknown
}

// A colour's position in the strip's three-byte group; a position the group
// has no room for lands on the first byte.
uint32_t Position(uint32_t word, int shift)
{
    uint32_t pos = (word >> shift) & 0xFF;
    return pos < 3 ? pos : 0;
}
}

/*---------------------------------------------------------*\
| Reply parsing                                             |
\*---------------------------------------------------------*/
std::optional<RGBFusion2USBInfoReport> ParseRGBFusion2USBInfo(const uint8_t* data, int length)
{
    if(!data || length < static_cast<int>(RGBFusion2USBController::REPORT_SIZE))
    {
        return std::nullopt;
    }
    RGBFusion2USBInfoReport r;
    memcpy(r.raw.data(), data, r.raw.size());
    r.device_num     = data[2];
    r.gen2_probe     = data[3];
    r.layout_variant = data[6];
    r.layout_kind    = data[7];
    for(int g = 0; g < 3; g++)
    {
        r.led_codes[2 * g]     = NibbleCode(data[8 + g] & 0x0F);
        r.led_codes[2 * g + 1] = NibbleCode(data[8 + g] >> 4);
    }
    r.feature_flags = data[11];
    const char* product = reinterpret_cast<const char*>(data + PRODUCT_OFFSET);
    r.product.assign(product, strnlen(product, PRODUCT_LENGTH));
    char text[32];
    snprintf(text, sizeof(text), "%u.%u.%u.%u", data[4], data[5], data[6], data[7]);
    r.firmware = text;
    snprintf(text, sizeof(text), "0x%08X", Get32(data + 56));
    r.chip_id       = text;
    r.cal_extra_a   = Get32(data + 40);
    r.cal_d_led1    = Get32(data + 44);
    r.cal_d_led2    = Get32(data + 48);
    r.cal_mainboard = Get32(data + 52);
    r.cal_extra_b   = Get32(data + 60);
    return r;
}

std::optional<std::array<uint32_t, 4>> ParseRGBFusion2USBExtraCalibration(const uint8_t* data, int length)
{
    if(!data || length < static_cast<int>(RGBFusion2USBController::REPORT_SIZE))
    {
        return std::nullopt;
    }
    return std::array<uint32_t, 4>{Get32(data + 4), Get32(data + 8), Get32(data + 12), Get32(data + 16)};
}

std::optional<RGBFusion2USBProbeResult> ParseRGBFusion2USBProbe(const uint8_t* data, int length)
{
    if(!data || length < static_cast<int>(RGBFusion2USBController::REPORT_SIZE))
    {
        return std::nullopt;
    }
    RGBFusion2USBProbeResult r;
    r.count = std::min<uint8_t>(data[1], RGBFusion2USBController::MAX_GEN2_DEVICES);
    int64_t total = 0;
    for(uint8_t i = 0; i < r.count; i++)
    {
        uint16_t leds = static_cast<uint16_t>(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
        r.leds.push_back(leds);
        total += leds;
    }
    if(total > RGBFusion2USBController::MAX_STRIP_LEDS)
    {
        return std::nullopt;
    }
    r.total = static_cast<int32_t>(total);
    return r;
}

bool RGBFusion2USBCalibrationValid(uint32_t word)
{
    if(word >> 24)
    {
        return false;
    }
    uint32_t r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
    return r < 3 && g < 3 && b < 3 && r != g && g != b && r != b;
}

std::string RGBFusion2USBCalibrationText(uint32_t word)
{
    if(word == 0)
    {
        return "OFF";
    }
    if(!RGBFusion2USBCalibrationValid(word))
    {
        return "INVALID";
    }
    std::string text(3, ' ');
    text[(word >> 16) & 0xFF] = 'R';
    text[(word >> 8) & 0xFF]  = 'G';
    text[word & 0xFF]         = 'B';
    return text;
}

/*---------------------------------------------------------*\
| Controller                                                |
\*---------------------------------------------------------*/
RGBFusion2USBController::RGBFusion2USBController(hid_device* handle, const char* path, std::string board_name,
                                                 uint16_t pid)
    : dev(handle), product_id(pid), location(path ? path : ""), name(std::move(board_name))
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if(!ReadInformation())
    {
        return;
    }
    if(info->feature_flags & FLAG_SEND_48)
    {
        const uint8_t start48[] = {REPORT_ID, CMD_FEATURE_48};
        Send(start48, sizeof(start48));
    }
    ResetEffects();
    const uint8_t start[] = {REPORT_ID, CMD_START};
    Send(start, sizeof(start));
}

RGBFusion2USBController::~RGBFusion2USBController() = default;

bool RGBFusion2USBController::Send(const uint8_t* data, size_t length)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if(HidSendReport(dev.Get(), HidReportKind::Feature, data, length, REPORT_SIZE))
    {
        sends_failing = false;
        return true;
    }
    last_failed_command = length > 1 ? data[1] : 0;
    if(!sends_failing)
    {
        failed_send_runs++;
        sends_failing = true;
    }
    return false;
}

int RGBFusion2USBController::GetReport(uint8_t* buffer)
{
    memset(buffer, 0, REPORT_SIZE);
    buffer[0] = REPORT_ID;
    // hidraw bounds the feature request by the USB control-transfer time-out.
    return dev ? hid_get_feature_report(dev.Get(), buffer, REPORT_SIZE) : -1;
}

std::string RGBFusion2USBController::GetDeviceName()
{
    return IsGCUSB() ? "GC-USB" : name;
}

std::string RGBFusion2USBController::GetDeviceLocation()
{
    return "HID: " + location;
}

std::string RGBFusion2USBController::GetDeviceDescription()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return info ? info->product : "";
}

std::string RGBFusion2USBController::GetFWVersion()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return info ? info->firmware : "";
}

std::string RGBFusion2USBController::GetSerial()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return info ? info->chip_id : "";
}

uint8_t RGBFusion2USBController::GetDeviceNum()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return info ? info->device_num : 0;
}

uint8_t RGBFusion2USBController::GetLayoutKind()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return info ? info->layout_kind : 0;
}

uint8_t RGBFusion2USBController::GetLayoutVariant()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return info ? info->layout_variant : 0;
}

bool RGBFusion2USBController::ReadInformation()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    uint8_t       reply[REPORT_SIZE];
    const uint8_t query[] = {REPORT_ID, CMD_INFO};
    int           got     = Send(query, sizeof(query)) ? GetReport(reply) : -1;
    info                  = ParseRGBFusion2USBInfo(reply, got);
    if(!info)
    {
        return false;
    }
    led_codes   = info->led_codes;
    calibration = {info->cal_d_led1, info->cal_d_led2, 0, 0, 0, 0, info->cal_extra_a, info->cal_extra_b,
                   info->cal_mainboard};
    extra_valid = false;
    if(IsIT5711())
    {
        const uint8_t extra_query[] = {REPORT_ID, CMD_EXTRA_CAL};
        got = Send(extra_query, sizeof(extra_query)) ? GetReport(reply) : -1;
        if(std::optional<std::array<uint32_t, 4>> extra = ParseRGBFusion2USBExtraCalibration(reply, got))
        {
            std::copy(extra->begin(), extra->end(), calibration.begin() + 2);
            extra_valid = true;
        }
    }
    return true;
}

bool RGBFusion2USBController::HasInformation()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return info.has_value();
}

uint32_t RGBFusion2USBController::GetFailedSendRuns()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return failed_send_runs;
}

uint8_t RGBFusion2USBController::GetLastFailedCommand()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return last_failed_command;
}

uint32_t RGBFusion2USBController::AllHeadersMask() const
{
    return IsIT5711() ? IT5711_ALL_MASK : OTHER_ALL_MASK;
}

void RGBFusion2USBController::ResetEffects()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    for(uint8_t reg = CMD_EFFECT_BASE; reg < CMD_EFFECT_BASE + 8; reg++)
    {
        const uint8_t blank[] = {REPORT_ID, reg};
        Send(blank, sizeof(blank));
    }
    if(IsIT5711())
    {
        for(uint8_t reg = CMD_EFFECT_HIGH; reg < CMD_EFFECT_HIGH + 3; reg++)
        {
            const uint8_t blank[] = {REPORT_ID, reg};
            Send(blank, sizeof(blank));
        }
    }
    uint8_t apply[6] = {REPORT_ID, CMD_APPLY};
    Put32(&apply[2], AllHeadersMask());
    Send(apply, sizeof(apply));
}

void RGBFusion2USBController::SetLEDEffect(int header, int effect, unsigned int speed, uint8_t brightness,
                                           bool random, const rgb_color* color)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    uint8_t packet[33] = {REPORT_ID};
    if(IsGCUSB())
    {
        header = ALL_HEADERS;
    }
    uint32_t mask = 0;
    if(header == ALL_HEADERS)
    {
        packet[1] = CMD_EFFECT_BASE;
        mask      = AllHeadersMask();
    }
    else if(header >= 0 && header <= 7)
    {
        packet[1] = static_cast<uint8_t>(CMD_EFFECT_BASE + header);
        mask      = 1u << header;
    }
    else if(header >= 8 && header <= HEADER_MAX)
    {
        packet[1] = static_cast<uint8_t>(CMD_EFFECT_HIGH + header - 8);
        mask      = 1u << header;
    }
    Put32(&packet[2], mask);

    rgb_color c = color ? *color : 0;
    packet[11]  = static_cast<uint8_t>(effect);
    packet[12]  = brightness;
    packet[13]  = 0;
    packet[14]  = static_cast<uint8_t>(RGBGetBValue(c));
    packet[15]  = static_cast<uint8_t>(RGBGetGValue(c));
    packet[16]  = static_cast<uint8_t>(RGBGetRValue(c));
    packet[30]  = random ? RANDOM_COLORS : 0;

    uint32_t s = speed;
    switch(effect)
    {
    case 2:
        Put16(&packet[22], s <= 6 ? 100 * s + 400 : 200 * s - 200);
        Put16(&packet[24], s <= 6 ? 100 * s + 400 : 200 * s - 200);
        Put16(&packet[26], 200);
        break;
    case 15:
        packet[11] = 3;
        packet[31] = 1;
        packet[32] = 2;
        [[fallthrough]];
    case 3:
        Put16(&packet[22], 100);
        Put16(&packet[24], 100);
        Put16(&packet[26], 200 * s + 700);
        break;
    case 4:
    {
        uint32_t g = 100 * s + (s > 8 ? 1300 * s - 10400 : 0);
        packet[30] = RANDOM_COLORS;
        Put16(&packet[22], g + 300);
        Put16(&packet[24], g + 100);
        break;
    }
    case 6:
        packet[30] = RANDOM_COLORS;
        packet[31] = 1;
        Put16(&packet[22], ((5 * s + 5) * (s + 1) + 5 * s + 55) / 2);
        break;
    case 8:
        packet[30] = 1;
        packet[31] = 5;
        Put16(&packet[22], 100);
        break;
    case 9:
        Put16(&packet[22], 1200);
        Put16(&packet[24], 100);
        Put16(&packet[26], 360);
        Put16(&packet[28], 1200);
        break;
    case 10:
    case 12:
        packet[30] = RANDOM_COLORS;
        Put16(&packet[22], 200);
        break;
    case 11:
        Put16(&packet[22], 840);
        Put16(&packet[24], 20);
        Put16(&packet[26], 200);
        Put16(&packet[28], 840);
        break;
    default:
        break;
    }

    if(!Send(packet, sizeof(packet)))
    {
        return;
    }
    pending_mask = (header == ALL_HEADERS) ? mask : (pending_mask | mask);
}

void RGBFusion2USBController::ApplyEffect()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    uint8_t apply[6] = {REPORT_ID, CMD_APPLY};
    Put32(&apply[2], pending_mask);
    if(Send(apply, sizeof(apply)))
    {
        pending_mask = 0;
    }
}

uint8_t RGBFusion2USBController::LedCountCode(unsigned int count)
{
    if(count <= 32)  return 0;
    if(count <= 64)  return 1;
    if(count <= 256) return 2;
    if(count <= 512) return 3;
    return 4;
}

void RGBFusion2USBController::SetLedCount(unsigned int c1, unsigned int c2, unsigned int c3, unsigned int c4,
                                          unsigned int c5, unsigned int c6)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::array<uint8_t, 6> codes = {LedCountCode(c1), LedCountCode(c2), LedCountCode(c3),
                                    LedCountCode(c4), LedCountCode(c5), LedCountCode(c6)};
    if(codes == led_codes)
    {
        return;
    }
    const uint8_t report[] = {REPORT_ID, CMD_LED_COUNT, static_cast<uint8_t>(codes[0] | (codes[1] << 4)),
                              static_cast<uint8_t>(codes[2] | (codes[3] << 4)),
                              static_cast<uint8_t>(codes[4] | (codes[5] << 4))};
    if(Send(report, sizeof(report)))
    {
        led_codes = codes;
    }
}

RGBFusion2USBController::Output RGBFusion2USBController::HeaderOutput(int header)
{
    switch(header)
    {
    case 3:
    case 6:  return OUTPUT_D_LED2;
    case 7:  return OUTPUT_D_LED3;
    case 8:  return OUTPUT_D_LED4;
    case 9:  return OUTPUT_ONBOARD1;
    case 10: return OUTPUT_ONBOARD2;
    default: return OUTPUT_D_LED1;
    }
}

int RGBFusion2USBController::HeaderGroup(int header)
{
    return static_cast<int>(HeaderOutput(header));
}

bool RGBFusion2USBController::SetDirectMode(int header, bool direct)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    uint8_t bits = OUTPUTS[HeaderOutput(header)].direct_bit;
    if(header == ALL_HEADERS)
    {
        bits = IsIT5711() ? IT5711_ALL_DIRECT : (IsGCUSB() ? GC_USB_ALL_DIRECT : OTHER_ALL_DIRECT);
    }
    int32_t current = direct_mask < 0 ? 0 : direct_mask;
    int32_t mask    = direct ? (current | bits) : (current & ~bits);
    if(direct_mask >= 0 && mask == direct_mask)
    {
        return true;
    }
    const uint8_t report[] = {REPORT_ID, CMD_DIRECT_MODE, static_cast<uint8_t>(mask), 0};
    if(!Send(report, sizeof(report)))
    {
        return false;
    }
    direct_mask = mask;
    Clock::SleepMs(DIRECT_MODE_SETTLE_MS);
    return true;
}

void RGBFusion2USBController::SetStripColors(int header, const rgb_color* colors, int count)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if(!colors || count <= 0)
    {
        return;
    }
    count             = std::min(count, MAX_STRIP_LEDS);
    Output   output   = HeaderOutput(header);
    uint32_t word     = calibration[output];
    uint32_t red_at   = Position(word, 16);
    uint32_t green_at = Position(word, 8);
    uint32_t blue_at  = Position(word, 0);
    for(int first = 0; first < count; first += LEDS_PER_STRIP_REPORT)
    {
        int     n                   = std::min(LEDS_PER_STRIP_REPORT, count - first);
        uint8_t report[REPORT_SIZE] = {REPORT_ID, OUTPUTS[output].per_led_command};
        Put16(&report[2], static_cast<uint32_t>(3 * first));
        report[4] = static_cast<uint8_t>(3 * n);
        for(int k = 0; k < n; k++)
        {
            rgb_color c                 = colors[first + k];
            report[5 + 3 * k + red_at]   = static_cast<uint8_t>(RGBGetRValue(c));
            report[5 + 3 * k + green_at] = static_cast<uint8_t>(RGBGetGValue(c));
            report[5 + 3 * k + blue_at]  = static_cast<uint8_t>(RGBGetBValue(c));
        }
        if(!Send(report, sizeof(report)))
        {
            return;
        }
    }
}

bool RGBFusion2USBController::ProbeGen2Strips(uint8_t outputs)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    probe_results.assign(ProbeOutputCount(), RGBFusion2USBProbeResult());
    for(int i = 0; i < ProbeOutputCount(); i++)
    {
        if(!((outputs >> i) & 1))
        {
            continue;
        }
        uint8_t       t       = static_cast<uint8_t>(OUTPUTS[i].probe_offset);
        const uint8_t start[] = {REPORT_ID, static_cast<uint8_t>(CMD_PROBE_START + t)};
        if(!Send(start, sizeof(start)))
        {
            return false;
        }
        Clock::SleepMs(PROBE_SETTLE_MS);
        const uint8_t query[] = {REPORT_ID, static_cast<uint8_t>(CMD_PROBE_READ + t)};
        if(!Send(query, sizeof(query)))
        {
            return false;
        }
        uint8_t reply[REPORT_SIZE];
        int     got = GetReport(reply);
        std::optional<RGBFusion2USBProbeResult> result = ParseRGBFusion2USBProbe(reply, got);
        if(!result)
        {
            return false;
        }
        probe_results[i] = *result;

        if(led_codes != std::array<uint8_t, 6>{})
        {
            const uint8_t zero_counts[] = {REPORT_ID, CMD_LED_COUNT, 0, 0, 0};
            if(Send(zero_counts, sizeof(zero_counts)))
            {
                led_codes = {};
            }
        }
        Clock::SleepMs(COMMAND_GAP_MS);
        const uint8_t flag[] = {REPORT_ID, CMD_FLAG, 0, 0};
        Send(flag, sizeof(flag));
        Clock::SleepMs(COMMAND_GAP_MS);
    }
    return true;
}

std::vector<RGBFusion2USBProbeResult> RGBFusion2USBController::GetGen2ProbeResults()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::vector<RGBFusion2USBProbeResult> out = probe_results;
    out.resize(ProbeOutputCount());
    return out;
}

bool RGBFusion2USBController::CalibrationReadyLocked()
{
    return info.has_value() && (!IsIT5711() || extra_valid);
}

RGBFusion2USBCalibration RGBFusion2USBController::GetCalibration()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if(!CalibrationReadyLocked() && !ReadInformation())
    {
        return {};
    }
    auto text = [this](int index, bool it5711_only) {
        if(it5711_only && !IsIT5711())
        {
            return std::string("OFF");
        }
        if(it5711_only && !extra_valid)
        {
            return std::string("INVALID");
        }
        return RGBFusion2USBCalibrationText(calibration[index]);
    };
    return {text(0, false), text(1, false), text(2, true), text(3, true), text(4, true),
            text(5, true),  text(6, false), text(7, false), text(8, false)};
}

bool RGBFusion2USBController::SetCalibration(const RGBFusion2USBCalibration& cal)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if(!CalibrationReadyLocked())
    {
        return false;
    }
    const std::string* texts[9] = {&cal.d_led1,   &cal.d_led2,  &cal.d_led3,   &cal.d_led4,   &cal.onboard1,
                                   &cal.onboard2, &cal.extra_a, &cal.extra_b, &cal.mainboard};
    std::array<uint32_t, 9> words = calibration;
    for(int i = 0; i < 9; i++)
    {
        bool it5711_only = (i >= 2 && i <= 5);
        if(it5711_only && !IsIT5711())
        {
            words[i] = 0;
            continue;
        }
        words[i] = CalibrationWord(*texts[i], calibration[i]);
    }
    if(words == calibration)
    {
        return true;
    }
    uint8_t report[38] = {REPORT_ID, CMD_CALIBRATION};
    Put32(&report[2], words[0]);
    Put32(&report[6], words[1]);
    Put32(&report[10], words[8]);
    Put32(&report[14], words[6]);
    Put32(&report[18], words[7]);
    Put32(&report[22], words[2]);
    Put32(&report[26], words[3]);
    Put32(&report[30], words[4]);
    Put32(&report[34], words[5]);
    if(!Send(report, sizeof(report)))
    {
        return false;
    }
    ResetEffects();
    Clock::SleepMs(COMMAND_GAP_MS);
    const uint8_t save[] = {REPORT_ID, CMD_SAVE_FLASH, 0, 0};
    Send(save, sizeof(save));
    Clock::SleepMs(COMMAND_GAP_MS);
    calibration = words;
    return true;
}

bool RGBFusion2USBController::SupportsFlashSave()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return info && (info->feature_flags & FLAG_FLASH_SAVE);
}

bool RGBFusion2USBController::SupportsGen2Probe()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    bool chip = product_id == PID_IT5702 || product_id == PID_IT5711 || product_id == PID_IT82950;
    return info && info->device_num == 0 && chip && (info->feature_flags & FLAG_FLASH_SAVE)
        && info->gen2_probe == GEN2_PROBE_SUPPORTED;
}

bool RGBFusion2USBController::SendFlagReport(uint8_t value)
{
    const uint8_t report[] = {REPORT_ID, CMD_FLAG, value};
    return Send(report, sizeof(report));
}

bool RGBFusion2USBController::SaveToFlash()
{
    const uint8_t report[] = {REPORT_ID, CMD_SAVE_FLASH, 0, 0};
    return Send(report, sizeof(report));
}
