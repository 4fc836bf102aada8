#include "KERVANIInternalUSBV2Controller.h"

#include "Clock.h"
#include "hid/HidShutdown.h"
#include "LogManager.h"
#include "dmiinfo/dmiinfo.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::size_t REPORT_SIZE        = 64;
constexpr uint8_t     REPORT_ID          = 0x01;

enum Command : uint8_t
{
    CMD_MODE       = 0x01,
    CMD_HANDSHAKE  = 0x0F,
    CMD_ZONE_QUERY = 0x11,
};

// Per-LED frame on the serial face: 10 01 zone 20 count 00 00 00, then RGB triples.
constexpr uint8_t     CDC_FRAME_START    = 0x10;
constexpr uint8_t     CDC_FRAME_TYPE     = 0x01;
constexpr std::size_t CDC_HEADER_SIZE    = 8;
// A frame of an exact multiple of 64 bytes would end on a full USB packet and
// stall in the device until the next one, so it gets two more zero bytes.
constexpr std::size_t CDC_PACKET_SIZE    = 64;
constexpr std::size_t CDC_TRAILER_SIZE   = 2;
constexpr std::size_t CDC_MAX_FRAME_SIZE = CDC_HEADER_SIZE + 3 * 255 + 2 * CDC_TRAILER_SIZE;
constexpr uint32_t    CDC_LOGGED_WRITES  = 8;

constexpr int         HANDSHAKE_ATTEMPTS        = 12;
// The MCU can stall its HID face after a reboot; the first attempts reopen it.
constexpr int         HANDSHAKE_REOPEN_ATTEMPTS = 8;
constexpr long long   STARTUP_SETTLE_MS         = 600;
constexpr long long   REPLY_DELAY_MS            = 30;
constexpr long long   REOPEN_DELAY_MS           = 400;
constexpr long long   PAUSE_AFTER_WRITE_FAIL_MS = 250;
constexpr long long   PAUSE_AFTER_NO_ZONES_MS   = 120;
constexpr long long   PAUSE_AFTER_INVALID_MS    = 400;
constexpr int         READ_TIMEOUT_MS           = 1000;
constexpr long long   ZONE_QUERY_DELAY_MS       = 20;
constexpr long long   MODE_REPORT_GAP_MS        = 10;
constexpr long long   CDC_CLOSE_SETTLE_MS       = 80;
// Stale input is drained before each handshake; the device never queues more
// than a few reports, so this only bounds a device that keeps talking.
constexpr int         MAX_DRAIN_READS           = 64;

// Byte 12 is the last one the handshake reply carries (maximum of zone 7).
constexpr int         HANDSHAKE_REPLY_MIN_BYTES = 13;
// Header of a zone reply: up to the brightness byte.
constexpr int         ZONE_REPLY_MIN_BYTES      = 8;

constexpr uint8_t     FALLBACK_BRIGHTNESS       = 0x64;
// LEDs whose channels add up to this or less count as dark in the fallback.
constexpr unsigned    FALLBACK_LIT_THRESHOLD    = 3;

constexpr const char* COMPONENT = "[KERVANIInternalUSBV2Controller]";

// The mode report of one zone; also used by the HID fallback.
void BuildModeReport(uint8_t* report, uint8_t zone_bit, uint8_t mode, uint8_t led_count, const rgb_color* colors,
                     std::size_t color_count, uint8_t speed, uint8_t brightness, uint8_t direction)
{
    std::size_t n = std::min<std::size_t>(color_count, KERVANIInternalUSBV2Controller::MAX_MODE_COLORS);
    std::memset(report, 0, REPORT_SIZE);
    report[0] = REPORT_ID;
    report[1] = CMD_MODE;
    report[2] = zone_bit;
    report[3] = mode;
    report[4] = led_count;
    report[5] = static_cast<uint8_t>(((direction & 0x01) << 4) | n);
    report[6] = speed;
    report[7] = brightness;
    for(std::size_t k = 0; k < n; k++)
    {
        report[8 + 3 * k]  = static_cast<uint8_t>(RGBGetRValue(colors[k]));
        report[9 + 3 * k]  = static_cast<uint8_t>(RGBGetGValue(colors[k]));
        report[10 + 3 * k] = static_cast<uint8_t>(RGBGetBValue(colors[k]));
    }
}

// Byte 5 of a zone reply: bit 3 set means all eight colours.
uint8_t DecodeColorCount(uint8_t byte5)
{
    return (byte5 & 0x08) ? 8 : (byte5 & 0x0F);
}
}

KERVANIInternalUSBV2Controller::KERVANIInternalUSBV2Controller(hid_device* dev_handle, const char* path,
                                                               std::unique_ptr<serial_port> cdc_port)
    : dev(dev_handle), cdc(std::move(cdc_port)), location(path ? path : "")
{
    DMIInfo dmi;
    device_name = "KERVANI " + dmi.GetMainboard() + " Internal USB Controller V2";
    Initialize();
}

KERVANIInternalUSBV2Controller::~KERVANIInternalUSBV2Controller()
{
    Close();
}

std::string KERVANIInternalUSBV2Controller::GetLocation()
{
    return "HID: " + location;
}

std::string KERVANIInternalUSBV2Controller::GetDeviceName()
{
    return device_name;
}

unsigned int KERVANIInternalUSBV2Controller::GetZoneCount()
{
    std::lock_guard<std::mutex> guard(lock);
    return zone_count;
}

KERVANIInternalUSBV2ZoneInfo KERVANIInternalUSBV2Controller::GetZoneInfo(unsigned int zone_index)
{
    std::lock_guard<std::mutex> guard(lock);
    return zone_index < zone_count ? zone_table[zone_index] : KERVANIInternalUSBV2ZoneInfo{};
}

std::size_t KERVANIInternalUSBV2Controller::CdcFrameLength(uint8_t led_count)
{
    std::size_t length = CDC_HEADER_SIZE + 3 * static_cast<std::size_t>(led_count) + CDC_TRAILER_SIZE;
    return length % CDC_PACKET_SIZE == 0 ? length + CDC_TRAILER_SIZE : length;
}

void KERVANIInternalUSBV2Controller::ClearZones()
{
    zone_count = 0;
    std::fill(std::begin(zone_table), std::end(zone_table), KERVANIInternalUSBV2ZoneInfo{});
}

int KERVANIInternalUSBV2Controller::WriteReport(const uint8_t* data, std::size_t size)
{
    if(!dev || size != REPORT_SIZE)
    {
        return -1;
    }
    return hid_write(dev.Get(), data, size);
}

/*---------------------------------------------------------*\
| Start-up handshake                                        |
\*---------------------------------------------------------*/
void KERVANIInternalUSBV2Controller::Initialize()
{
    std::lock_guard<std::mutex> guard(lock);
    ClearZones();
    if(!dev)
    {
        return;
    }

    Clock::SleepMs(STARTUP_SETTLE_MS);

    for(int attempt = 1; attempt <= HANDSHAKE_ATTEMPTS; attempt++)
    {
        if(IsHidShutdownRequested())
        {
            LOG_INFO("%s HID shutdown requested; aborting init", COMPONENT);
            CloseLocked();
            ClearZones();
            return;
        }

        HandshakeResult result = HandshakeAttempt(attempt);
        if(result == HandshakeResult::Zones)
        {
            LOG_INFO("%s Init handshake succeeded: %u zone(s)", COMPONENT, static_cast<unsigned>(zone_count));
            return;
        }
        if(result == HandshakeResult::ReopenFailed)
        {
            break;    // nothing left to talk to
        }
        Clock::SleepMs(PauseAfter(result));
    }

    LOG_ERROR("%s Failed to initialize KERVANI device after retries; controller will be hidden until re-detected",
              COMPONENT);
    ClearZones();
}

KERVANIInternalUSBV2Controller::HandshakeResult KERVANIInternalUSBV2Controller::HandshakeAttempt(int attempt)
{
    DrainInput();

    uint8_t request[REPORT_SIZE] = {REPORT_ID, CMD_HANDSHAKE};
    int     written              = WriteReport(request, sizeof(request));
    if(written != static_cast<int>(REPORT_SIZE))
    {
        LOG_WARNING("%s Init handshake write failed (attempt %d/%d, result=%d)", COMPONENT, attempt,
                    HANDSHAKE_ATTEMPTS, written);
        if(attempt <= HANDSHAKE_REOPEN_ATTEMPTS && !Reopen())
        {
            LOG_ERROR("%s Failed to reopen HID interface after reboot", COMPONENT);
            return HandshakeResult::ReopenFailed;
        }
        return HandshakeResult::WriteFailed;
    }

    Clock::SleepMs(REPLY_DELAY_MS);
    uint8_t reply[REPORT_SIZE] = {};
    int     read               = hid_read_timeout(dev.Get(), reply, sizeof(reply), READ_TIMEOUT_MS);
    if(read < HANDSHAKE_REPLY_MIN_BYTES || reply[1] != CMD_HANDSHAKE)
    {
        LOG_WARNING("%s Init handshake response invalid (attempt %d/%d, bytes=%d, report=0x%02X)", COMPONENT, attempt,
                    HANDSHAKE_ATTEMPTS, read, reply[1]);
        return HandshakeResult::Invalid;
    }

    ClearZones();
    uint8_t mask = reply[4];
    for(unsigned bit = 0; bit < MAX_ZONES; bit++)
    {
        if(!(mask & (1u << bit)))
        {
            continue;
        }
        KERVANIInternalUSBV2ZoneInfo& record = zone_table[zone_count];
        record.zone_bit                      = static_cast<uint8_t>(1u << bit);
        record.max_leds                      = reply[5 + bit];
        ReadZoneConfigLocked(zone_count);
        zone_count++;    // a zone whose query failed keeps its place
    }
    if(zone_count > 0)
    {
        return HandshakeResult::Zones;
    }
    LOG_WARNING("%s Init handshake returned no zones (attempt %d/%d)", COMPONENT, attempt, HANDSHAKE_ATTEMPTS);
    return HandshakeResult::NoZones;
}

long long KERVANIInternalUSBV2Controller::PauseAfter(HandshakeResult result)
{
    switch(result)
    {
    case HandshakeResult::NoZones: return PAUSE_AFTER_NO_ZONES_MS;
    case HandshakeResult::Invalid: return PAUSE_AFTER_INVALID_MS;
    default:                       return PAUSE_AFTER_WRITE_FAIL_MS;
    }
}

void KERVANIInternalUSBV2Controller::DrainInput()
{
    uint8_t buffer[REPORT_SIZE];
    for(int i = 0; i < MAX_DRAIN_READS && dev; i++)
    {
        if(hid_read_timeout(dev.Get(), buffer, sizeof(buffer), 0) <= 0)
        {
            return;
        }
    }
}

bool KERVANIInternalUSBV2Controller::Reopen()
{
    dev.Reset();
    Clock::SleepMs(REOPEN_DELAY_MS);
    dev.Reset(hid_open_path(location.c_str()));
    return static_cast<bool>(dev);
}

void KERVANIInternalUSBV2Controller::ReadZoneConfig(int zone_index)
{
    std::lock_guard<std::mutex> guard(lock);
    ReadZoneConfigLocked(zone_index);
}

void KERVANIInternalUSBV2Controller::ReadZoneConfigLocked(int zone_index)
{
    if(zone_index < 0 || zone_index >= static_cast<int>(MAX_ZONES))
    {
        return;
    }
    KERVANIInternalUSBV2ZoneInfo& record = zone_table[zone_index];

    uint8_t query[REPORT_SIZE] = {REPORT_ID, CMD_ZONE_QUERY, record.zone_bit};
    if(WriteReport(query, sizeof(query)) != static_cast<int>(REPORT_SIZE))
    {
        LOG_ERROR("%s Failed to write to KERVANI device for zone %d", COMPONENT, zone_index);
        record = {};
        return;
    }

    Clock::SleepMs(ZONE_QUERY_DELAY_MS);
    uint8_t reply[REPORT_SIZE] = {};
    int     read               = hid_read_timeout(dev.Get(), reply, sizeof(reply), READ_TIMEOUT_MS);
    if(read <= 0)
    {
        LOG_ERROR("%s Failed to read zone %d config from KERVANI device (bytes read: %d)", COMPONENT, zone_index, read);
        record = {};
        return;
    }
    if(read < ZONE_REPLY_MIN_BYTES || reply[1] != CMD_ZONE_QUERY || reply[2] != record.zone_bit)
    {
        LOG_ERROR("%s Invalid response for zone %d from KERVANI device", COMPONENT, zone_index);
        record = {};
        return;
    }

    record.mode         = reply[3];
    record.current_leds = reply[4];
    record.direction    = (reply[5] >> 4) & 0x01;
    record.color_count  = DecodeColorCount(reply[5]);
    record.speed        = reply[6];
    record.brightness   = reply[7];
    // The buffer was zeroed, so colours past a short reply read as black.
    std::memcpy(record.colors, reply + 8, 3 * static_cast<std::size_t>(record.color_count));
}

/*---------------------------------------------------------*\
| Effects and frames                                        |
\*---------------------------------------------------------*/
void KERVANIInternalUSBV2Controller::SetZoneMode(uint8_t zone_bit, uint8_t mode, uint8_t led_count,
                                                 std::vector<rgb_color> colors, uint8_t speed, uint8_t brightness,
                                                 uint8_t direction)
{
    std::lock_guard<std::mutex> guard(lock);
    uint8_t                     report[REPORT_SIZE];
    BuildModeReport(report, zone_bit, mode, led_count, colors.data(), colors.size(), speed, brightness, direction);
    WriteReport(report, sizeof(report));
    Clock::SleepMs(MODE_REPORT_GAP_MS);
}

void KERVANIInternalUSBV2Controller::SendDirectFrame(const rgb_color* colors, uint8_t led_count, uint8_t zone_bit)
{
    std::lock_guard<std::mutex> guard(lock);
    if(!cdc)
    {
        cdc_enabled = false;
    }
    if(!colors || led_count == 0)
    {
        return;
    }

    if(cdc_enabled && cdc)
    {
        uint8_t     frame[CDC_MAX_FRAME_SIZE] = {CDC_FRAME_START, CDC_FRAME_TYPE, zone_bit, MODE_DIRECT, led_count};
        std::size_t length                    = CdcFrameLength(led_count);
        for(std::size_t i = 0; i < led_count; i++)
        {
            frame[CDC_HEADER_SIZE + 3 * i]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
            frame[CDC_HEADER_SIZE + 3 * i + 1] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
            frame[CDC_HEADER_SIZE + 3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
        }
        if(WriteCdcFrame(frame, length, led_count, zone_bit))
        {
            return;
        }
    }
    SendFallbackFrame(colors, led_count, zone_bit);
}

bool KERVANIInternalUSBV2Controller::WriteCdcFrame(const uint8_t* frame, std::size_t length, uint8_t led_count,
                                                   uint8_t zone_bit)
{
    int  result = cdc->serial_write(reinterpret_cast<const char*>(frame), static_cast<int>(length));
    // A short write left part of a frame on the line: it did not go out.
    bool sent   = result == static_cast<int>(length);
    if(cdc_write_log_count < CDC_LOGGED_WRITES || !sent)
    {
        cdc_write_log_count++;
        LOG_INFO("%s Direct CDC write: zone=%u leds=%u tx=%d result=%d cdc=%s", COMPONENT, zone_bit, led_count,
                 static_cast<int>(length), result, cdc ? "open" : "null");
    }
    if(!sent)
    {
        cdc_enabled = false;
        LOG_WARNING("%s CDC direct write unavailable; switching to per-zone HID fallback", COMPONENT);
    }
    return sent;
}

void KERVANIInternalUSBV2Controller::SendFallbackFrame(const rgb_color* colors, uint8_t led_count, uint8_t zone_bit)
{
    uint32_t lit = 0;
    uint32_t sum_r = 0, sum_g = 0, sum_b = 0;
    for(std::size_t i = 0; i < led_count; i++)
    {
        uint32_t r = RGBGetRValue(colors[i]), g = RGBGetGValue(colors[i]), b = RGBGetBValue(colors[i]);
        if(r + g + b > FALLBACK_LIT_THRESHOLD)
        {
            lit++;
            sum_r += r;
            sum_g += g;
            sum_b += b;
        }
    }
    rgb_color average = lit ? ToRGBColor(sum_r / lit, sum_g / lit, sum_b / lit) : 0;
    uint8_t   count   = lit ? static_cast<uint8_t>(lit) : led_count;

    uint8_t report[REPORT_SIZE];
    BuildModeReport(report, zone_bit, MODE_STATIC, count, &average, 1, 0x00, FALLBACK_BRIGHTNESS, 0);
    WriteReport(report, sizeof(report));
    Clock::SleepMs(MODE_REPORT_GAP_MS);

    if(!fallback_logged || lit != last_fallback_lit)
    {
        fallback_logged   = true;
        last_fallback_lit = lit;
        LOG_INFO("%s HID fallback zone=%u color=#%02X%02X%02X lit=%u/%u", COMPONENT, zone_bit,
                 RGBGetRValue(average), RGBGetGValue(average), RGBGetBValue(average), lit, led_count);
    }
}

/*---------------------------------------------------------*\
| Shut-down                                                 |
\*---------------------------------------------------------*/
void KERVANIInternalUSBV2Controller::DisableCdcDirect()
{
    std::lock_guard<std::mutex> guard(lock);
    DisableCdcDirectLocked();
}

void KERVANIInternalUSBV2Controller::DisableCdcDirectLocked()
{
    if(!cdc)
    {
        return;
    }
    LOG_INFO("%s Disabling CDC Direct before shutdown", COMPONENT);
    cdc_enabled = false;
    cdc->serial_flush_tx();
    cdc->serial_close();
    cdc.reset();
    Clock::SleepMs(CDC_CLOSE_SETTLE_MS);
}

void KERVANIInternalUSBV2Controller::Close()
{
    std::lock_guard<std::mutex> guard(lock);
    CloseLocked();
}

void KERVANIInternalUSBV2Controller::CloseLocked()
{
    DisableCdcDirectLocked();
    dev.Reset();
}
