/*
 * Drives a family of keyboards whose report sizes and colour layouts differ by product ID. ModelOf
 * picks the layout once at construction, and both colour paths use Positions to turn an LED value
 * into three byte positions. SendColorFrame splits live colours over output reports on the LED
 * handle, while SendModeReport puts a stored effect into one checksummed feature report on the
 * control handle. ReadDeviceInfo should run before the first frame, since the cached firmware
 * version can change the byte order of the frame length.
 */
#include "RoccatVulcanKeyboardController.h"

#include "Clock.h"
#include "Controllers/Common/Checksum.h"
#include "LogManager.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{
const char* const TAG = "Roccat Vulcan Keyboard";

// Positions of the Vulcan II Mini's LED values in the colour area.
constexpr std::array<uint8_t, 69> MINI_POSITIONS = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 42, 43, 45, 46, 48, 49, 50,
    51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64, 65, 66, 68, 70, 71, 72, 73, 74, 75, 76};

constexpr std::size_t REPORT = 65;

// Installs an empty failure logger, so failed sends are reported by this class's own messages,
// which carry the device name.
void QuietFailures(HidReportDevice& dev)
{
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}
}

RoccatVulcanKeyboardController::Model RoccatVulcanKeyboardController::ModelOf(uint16_t pid)
{
    switch(pid)
    {
    // Fields in order: extended, frame length, grouping, mode report length and ready report
    // length. A new product ID needs its row here, and perhaps cases in the methods that test pid
    // directly.
    case 0x2EE2: return {true, 567, 1, 542, 3};
    case 0x2F09: return {true, 345, 1, 332, 3};
    case 0x2F4E:
    case 0x501B: return {true, 396, 1, 377, 3};
    case 0x30F7:
    case 0x311A: return {true, 384, 12, 371, 4};
    case 0x314C: return {true, 378, 1, 365, 4};
    case 0x3124:
    case 0x69A0: return {true, 64, 5, 26, 4};
    case 0x5001: return {true, 320, 0, 284, 3};
    // The one layout that is not extended; unlisted product IDs end up here too.
    default: return {false, 436, 12, 443, 3};
    }
}

RoccatVulcanKeyboardController::RoccatVulcanKeyboardController(hid_device* control_handle, hid_device* led_handle,
                                                               const char* path, uint16_t pid_value, std::string dev_name)
    : control(control_handle, path ? path : "", TAG),
      led(led_handle, path ? path : "", TAG),
      pid(pid_value),
      model(ModelOf(pid_value)),
      location(path ? path : ""),
      name(std::move(dev_name))
{
    QuietFailures(control);
    QuietFailures(led);
}

// The two HidReportDevice members close the control handle, then the LED one.
RoccatVulcanKeyboardController::~RoccatVulcanKeyboardController() = default;

RoccatVulcanDeviceInfo RoccatVulcanKeyboardController::ReadDeviceInfo()
{
    // The report number and its size both depend on the model: 0x09 with nine bytes or 0x0F with
    // eight.
    const std::size_t    length = model.extended ? 9 : 8;
    std::vector<uint8_t> buf(length, 0);
    buf[0]  = model.extended ? 0x09 : 0x0F;
    int got = control.GetFeature(buf.data(), length);
    control.GetFeature(buf.data(), length);

    // One byte holds both parts: 116 gives major 1 and minor 16, printed as "1.16".
    info.version_major = buf[2] / 100;
    info.version_minor = buf[2] % 100;
    char text[16];
    std::snprintf(text, sizeof(text), "%d.%02d", info.version_major, info.version_minor);
    info.version = text;

    // These two product IDs skip layout detection and report 0 whatever the answer holds.
    if(pid == 0x3124 || pid == 0x69A0)
    {
        info.layout = 0;
    }
    else if(got < 7)
    {
        // The layout is in byte 6, so an answer shorter than seven bytes cannot supply it.
        info.layout = 0;
        LOG_DEBUG("[%s]: Failed to detect layout, falling back to US", TAG);
    }
    else
    {
        info.layout = buf[6];
        LOG_DEBUG("[%s]: Detected layout '0x%02X'", TAG, info.layout);
    }
    LOG_INFO("[%s]: %s: firmware %s, layout 0x%02X", TAG, name.c_str(), info.version.c_str(), info.layout);
    return info;
}

void RoccatVulcanKeyboardController::SendDirectModeReport(bool enable)
{
    const uint8_t        e = enable ? 1 : 0;
    std::vector<uint8_t> report =
        model.extended ? std::vector<uint8_t>{0x0E, 0x05, e, 0x00, 0x00} : std::vector<uint8_t>{0x15, 0x00, e};
    if(!control.Send(HidReportKind::Feature, report, report.size()))
    {
        LOG_ERROR("[%s]: %s: failed to send direct mode %s report", TAG, name.c_str(), enable ? "enable" : "disable");
    }
}

bool RoccatVulcanKeyboardController::HighByteFirst() const
{
    // Until ReadDeviceInfo has filled info, the major version is 0 and the result is false, giving
    // low byte first.
    return pid != 0x2F09 && info.version_major >= 1 && info.version_minor >= 16;
}

// Finds the distance between colour planes from the list itself: with 90 as the largest value it
// is 91, so green starts at 91 and blue at 182. A list lacking the highest LED value therefore
// moves the green and blue planes. An empty list gives 1.
uint32_t RoccatVulcanKeyboardController::PlanarT(const RoccatVulcanColors& colors) const
{
    uint32_t largest = 0;
    for(const auto& [value, color] : colors)
    {
        largest = std::max<uint32_t>(largest, value);
    }
    return largest + 1;
}

bool RoccatVulcanKeyboardController::Positions(uint8_t value, uint32_t planar_t, uint32_t pos[3]) const
{
    uint32_t v = value;
    if(pid == 0x2F09)
    {
        // The value is an index into the table here, so 69 and above have no position. Value 17
        // maps to 18, as the table leaves gaps.
        if(v >= MINI_POSITIONS.size())
        {
            return false;
        }
        v = MINI_POSITIONS[v];
    }
    if(model.grouping == 0)
    {
        pos[0] = v;
        pos[1] = planar_t + v;
        pos[2] = 2 * planar_t + v;
        return true;
    }
    const uint32_t g    = static_cast<uint32_t>(model.grouping);
    // Colours lie in blocks of g reds, g greens and g blues. With g = 12, value 14 is the third
    // LED of the second block: red at 38, green at 50 and blue at 62. With g = 1 this becomes
    // plain red, green, blue triples.
    const uint32_t base = 3 * g * (v / g) + (v % g);
    pos[0]              = base;
    pos[1]              = base + g;
    pos[2]              = base + 2 * g;
    return true;
}

void RoccatVulcanKeyboardController::SendColorFrame(const RoccatVulcanColors& colors)
{
    const uint32_t L = model.frame_length;
    // Rounds up to whole 64-byte packets: 567 needs 9 and 64 needs 1. Byte 0 of each 65-byte
    // buffer stays zero as the report number, so the payload starts at byte 1.
    const uint32_t N = (L + 63) / 64;
    std::vector<std::array<uint8_t, REPORT>> reports(N);
    for(auto& r : reports)
    {
        r.fill(0);
    }
    const bool     wide     = L > 255;
    const uint8_t  len_lo   = static_cast<uint8_t>(L & 0xFF);
    const uint8_t  len_hi   = static_cast<uint8_t>(L >> 8);
    const bool     high     = HighByteFirst();
    // A frame longer than 255 bytes needs a two-byte length, which costs one colour byte per
    // packet: 60 from byte 5 on, as against 61 from byte 4 on.
    const uint32_t capacity = wide ? 60 : 61;
    const uint32_t offset   = wide ? 5 : 4;

    if(model.extended)
    {
        for(uint32_t r = 0; r < N; r++)
        {
            // Extended models repeat the marker in every packet and number the packets from 1; the
            // length goes into the first one alone.
            reports[r][1] = 0xA1;
            reports[r][2] = static_cast<uint8_t>(r + 1);
        }
    }
    else
    {
        reports[0][1] = 0xA1;
        reports[0][2] = 0x01;
    }
    if(!wide)
    {
        reports[0][3] = len_lo;
    }
    else
    {
        // A length of 567 is 0x0237, sent as 0x37, 0x02 or, high byte first, as 0x02, 0x37.
        reports[0][3] = high ? len_hi : len_lo;
        reports[0][4] = high ? len_lo : len_hi;
    }

    auto put = [&](uint32_t position, uint8_t byte) {
        uint32_t report = 0;
        uint32_t at     = 0;
        if(model.extended)
        {
            // Each packet keeps its own head, so with 60 bytes per packet position 60 goes to byte
            // 5 of the second packet.
            report = position / capacity;
            at     = offset + position % capacity;
        }
        else
        {
            // Here the four head bytes occur once and the colours run on as a single stream.
            // Position 60 is stream byte 64, hence byte 1 of the second packet. Positions beyond
            // the frame length are dropped.
            const uint32_t s = 4 + position;
            if(s >= L)
            {
                return;
            }
            report = s / 64;
            at     = s % 64 + 1;
        }
        if(report < N && at < REPORT)
        {
            reports[report][at] = byte;
        }
    };

    const uint32_t t = model.grouping == 0 ? PlanarT(colors) : 0;
    for(const auto& [value, color] : colors)
    {
        uint32_t pos[3];
        if(!Positions(value, t, pos))
        {
            continue;
        }
        put(pos[0], RGBGetRValue(color));
        put(pos[1], RGBGetGValue(color));
        put(pos[2], RGBGetBValue(color));
    }

    for(uint32_t r = 0; r < N; r++)
    {
        // A failed packet is logged and the remaining ones are still sent.
        if(!led.Send(HidReportKind::Output, reports[r], REPORT))
        {
            LOG_ERROR("[%s]: %s: failed to send color frame packet %d", TAG, name.c_str(), static_cast<int>(r));
        }
    }

    // The keyboard answers on the LED interface; drain what is there.
    led.Drain(REPORT, 256);
    uint8_t answer[REPORT];
    // One more read with a short timeout picks up an answer that comes after the drain; its
    // content is ignored.
    led.Read(answer, REPORT, 20);
}

void RoccatVulcanKeyboardController::SendModeReport(uint8_t mode, uint8_t speed, uint8_t brightness,
                                                    const RoccatVulcanColors& colors)
{
    // Zero means "use the default" for both values, so a caller cannot send an actual zero.
    speed      = speed == 0 ? 6 : speed;
    brightness = brightness == 0 ? 69 : brightness;

    const uint32_t       n = model.mode_length;
    // A length above 255 takes a second byte and shifts the fields after it by one. The colours
    // start at byte 9 in either case.
    const uint32_t       k = n > 255 ? 1 : 0;
    std::vector<uint8_t> b(n, 0);
    b[0] = model.extended ? 0x11 : 0x0D;
    b[1] = static_cast<uint8_t>(n & 0xFF);
    if(k)
    {
        b[2] = static_cast<uint8_t>(n >> 8);
    }
    b[k + 3] = mode;
    b[k + 4] = speed;
    if(model.extended)
    {
        b[k + 2] = pid == 0x2F09 ? 2 : pid == 0x5001 ? 3 : 0;
        b[k + 5] = brightness;
        b[k + 6] = pid == 0x2F09 ? 0xFB : pid == 0x5001 ? 0x0B : 0;
        b[k + 7] = pid == 0x5001 ? 1 : 0;
    }
    else
    {
        b[k + 6] = brightness;
    }

    const uint32_t t = model.grouping == 0 ? PlanarT(colors) : 0;
    for(const auto& [value, color] : colors)
    {
        uint32_t pos[3];
        // The colour area runs from byte 9 to n - 3.
        if(!Positions(value, t, pos) || 9 + pos[2] >= n - 2)
        {
            continue;
        }
        // For the 26-byte report the colours span bytes 9 to 23: with grouping 5, value 4 puts its
        // blue at 23, and value 5 is skipped by the check above.
        b[9 + pos[0]] = RGBGetRValue(color);
        b[9 + pos[1]] = RGBGetGValue(color);
        b[9 + pos[2]] = RGBGetBValue(color);
    }
    // Sums everything before the last two bytes, so it must follow all other writes. The result is
    // stored low byte first.
    uint16_t sum = AdditiveChecksum16(std::span<const uint8_t>(b.data(), n - 2));
    b[n - 2]     = static_cast<uint8_t>(sum & 0xFF);
    b[n - 1]     = static_cast<uint8_t>(sum >> 8);
    if(!control.Send(HidReportKind::Feature, b, n))
    {
        LOG_ERROR("[%s]: %s: failed to send mode report", TAG, name.c_str());
    }

    // For this product ID in mode 1, the method itself waits for the ready state and then sends
    // the same 123-byte report three times, pausing 25 ms after each. The call therefore blocks
    // for at least 75 ms.
    if(pid == 0x2F09 && mode == 1)
    {
        PollReady(3);
        std::vector<uint8_t> keepalive(123, 0);
        keepalive[0]  = 0x13;
        keepalive[1]  = 0x7B;
        keepalive[2]  = 0x1E;
        keepalive[19] = 0xA4;
        keepalive[23] = 0xA5;
        keepalive[67] = 0xB0;
        keepalive[91] = 0xB6;
        for(int i = 0; i < 3; i++)
        {
            if(!control.Send(HidReportKind::Feature, keepalive, keepalive.size()))
            {
                LOG_ERROR("[%s]: %s: failed to send keepalive report", TAG, name.c_str());
            }
            Clock::SleepMs(25);
        }
    }
}

// Polls report 4 until byte 1 reads 1, so length must be at least 2. The sleeps total at most 99
// times 25 ms, just under 2.5 seconds, plus the time of the reads. Running out is only logged; the
// caller is not told.
void RoccatVulcanKeyboardController::PollReady(uint32_t length)
{
    std::vector<uint8_t> buf(length, 0);
    buf[0] = 0x04;
    for(int i = 0; i < READY_POLLS; i++)
    {
        if(i > 0)
        {
            Clock::SleepMs(READY_WAIT_MS);
        }
        control.GetFeature(buf.data(), length);
        if(buf[1] == 1)
        {
            return;
        }
    }
    LOG_WARNING("[%s]: %s: device did not report ready", TAG, name.c_str());
}

void RoccatVulcanKeyboardController::WaitUntilReady()
{
    PollReady(model.ready_length);
}
