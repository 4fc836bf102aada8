/*
 * Talks to the ROG and TUF Gaming keyboards: reads version, layout and number-pad place, sets
 * effects and sends direct colours. Each command is a zeroed 65-byte report that passes through
 * Request, which drops the reply, or Query, which returns it. Both first empty the input queue, so
 * a late answer to an earlier command is not taken for the new one. SetMode picks the report
 * format from the product id and the mode. Callers learn of a failed query through an empty string
 * or 0, while setting commands report nothing back.
 */
#include "AsusAuraKeyboardController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr uint8_t CMD_VERSION  = 0x12;
constexpr uint8_t CMD_CLAYMORE_VERSION_FIRST = 0x10;
constexpr uint8_t CMD_CONTROL  = 0x41;
constexpr uint8_t CMD_NUMPAD   = 0x40;
constexpr uint8_t CMD_SAVE     = 0x50;
constexpr uint8_t CMD_LIGHT    = 0x51;
constexpr uint8_t CMD_DIRECT   = 0xC0;
constexpr uint8_t SUB_VERSION  = 0x00;
constexpr uint8_t SUB_LAYOUT   = 0x12;
constexpr uint8_t SUB_CLAYMORE_VERSION_FIRST  = 0x01;
constexpr uint8_t SUB_CLAYMORE_VERSION_SECOND = 0x22;
constexpr uint8_t SUB_NUMPAD   = 0x60;
constexpr uint8_t SUB_SAVE     = 0x55;
constexpr uint8_t SUB_APPLY    = 0x28;
constexpr uint8_t SUB_EFFECT   = 0x2C;
constexpr uint8_t SUB_COLORS   = 0x91;
constexpr uint8_t SUB_DIRECT   = 0x81;

constexpr uint8_t MODE_WAVE      = 4;
constexpr uint8_t MODE_RIPPLE    = 5;
constexpr uint8_t MODE_QUICKSAND = 7;
constexpr uint8_t MODE_CYCLE     = 2;

constexpr uint16_t CLAYMORE_PID = 0x184D;
constexpr uint16_t K1_PID       = 0x1945;
constexpr uint16_t K5_PID       = 0x1899;
constexpr uint16_t SCOPE_NX_WIRELESS_DELUXE_24_PID = 0x19F8;
constexpr uint16_t SCOPE_II_96_WIRELESS_PID        = 0x1AAE;

constexpr uint16_t SPLIT_REPORT_PIDS[] = {0x1A83, 0x1A85, 0x1AAE, 0x1AB3, 0x1AB5, 0x19F6, 0x19F8, 0x1B78};
// Models whose version reply holds its bytes at 6, 5, 4.
constexpr uint16_t REVERSED_VERSION_PIDS[] = {0x194B, 0x19F6, 0x19FC, 0x1A83, 0x1A85,
                                              0x1AAE, 0x1AB3, 0x1AB5, 0x1B30, 0x1B78};

// Claymore layout values by the top four bits of the release number.
constexpr int CLAYMORE_LAYOUT_ISO_RELEASE    = 2;
constexpr int CLAYMORE_LAYOUT_NORDIC_RELEASE = 3;

constexpr std::size_t CLAYMORE_COLOR_REPORT_COLORS = 6;
constexpr std::size_t GRADIENT_STOPS               = 7;
constexpr std::size_t ZONE_WAVE_COLORS             = 5;
constexpr std::size_t SPLIT_QUICKSAND_COLORS       = 6;

template <std::size_t N>
bool Contains(const uint16_t (&pids)[N], uint16_t pid)
{
    return std::find(std::begin(pids), std::end(pids), pid) != std::end(pids);
}

// Gives black past the end of the list, so callers can loop over a fixed number of colours.
rgb_color ColorAt(const std::vector<rgb_color>& colors, std::size_t i)
{
    return i < colors.size() ? colors[i] : 0;
}

using Report = AuraKeyboardController::Report;

// Writes a colour at `at` when its three bytes fit the report.
void PutColorAt(Report& r, std::size_t at, rgb_color color)
{
    // With 65 bytes the last start that fits is 62; a colour that would be cut off is left out
    // whole.
    if(at + 3 <= r.size())
    {
        PutRGB(r.data() + at, color);
    }
}

// Stop position of colour stop i (1-based) of n: trunc(100 / n x i) in single precision.
uint8_t StopPosition(std::size_t n, std::size_t i)
{
    // With three stops the second is 33.33 x 2 = 66.67, sent as 66. Keep the float arithmetic:
    // truncation turns a tiny rounding difference into a whole step. Callers pass an n of at least
    // 1, as their loops run only over existing colours.
    return static_cast<uint8_t>(std::trunc(100.0f / static_cast<float>(n) * static_cast<float>(i)));
}

// Byte 0 stays 0, the report id. The Claymore does not use this header, since its mode byte sits
// at 5 instead of 3.
Report EffectHeader(uint8_t mode)
{
    Report r{};
    r[1] = CMD_LIGHT;
    r[2] = SUB_EFFECT;
    r[3] = mode;
    return r;
}

// Keeps the first `count` characters of UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count)
{
    std::size_t chars = 0;
    for(std::size_t i = 0; i < text.size(); i++)
    {
        // UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character. The
        // cut falls on the start of character count + 1, so no character is split.
        const bool lead = (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
        if(lead && chars++ == count)
        {
            return text.substr(0, i);
        }
    }
    return text;
}
}

// The per-key format is the default: every product id but the K1 and K5 gets it, the Claymore
// included.
AuraKeyboardController::AuraKeyboardController(hid_device* handle, const char* path, uint16_t pid,
                                               uint16_t release_number, std::string name)
    : HidFamilyController(handle, path, std::move(name), "AsusAura"), pid(pid),
      per_key_protocol(pid != K1_PID && pid != K5_PID), release_number(release_number)
{
}

bool AuraKeyboardController::IsClaymore() const
{
    return pid == CLAYMORE_PID;
}

bool AuraKeyboardController::IsSplitReport() const
{
    return Contains(SPLIT_REPORT_PIDS, pid);
}

std::string AuraKeyboardController::GetSerialString()
{
    std::string serial = dev.SerialString();
    return pid == SCOPE_II_96_WIRELESS_PID ? FirstCharacters(serial, SERIAL_CUT_CHARS) : serial;
}

// The limit on the number of reports keeps this from running on with a keyboard that sends input
// without pause.
void AuraKeyboardController::FlushInput()
{
    dev.Drain(Report{}.size(), MAX_FLUSHED_REPORTS);
}

// The reply is read only to take it off the queue; its content and the results of the write and
// the read are not passed on.
void AuraKeyboardController::Request(const Report& report, int reply_timeout_ms)
{
    FlushInput();
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    Report reply{};
    dev.Read(reply.data(), reply.size(), reply_timeout_ms);
}

std::optional<Report> AuraKeyboardController::Query(std::initializer_list<uint8_t> command, std::size_t needed)
{
    FlushInput();
    if(!dev.SendCommand(command, REPORT_SIZE))
    {
        return std::nullopt;
    }
    Report    reply{};
    const int got = dev.Read(reply.data(), reply.size(), QUERY_TIMEOUT_MS);
    // The sign is tested first, because a negative result cast to size_t would become huge and
    // pass as long enough.
    if(got < 0 || static_cast<std::size_t>(got) < needed)
    {
        return std::nullopt;
    }
    return reply;
}

std::string AuraKeyboardController::GetVersion()
{
    // Positions of the three version bytes in the reply, in the order they are printed.
    std::array<std::size_t, 3> at = {5, 6, 7};
    std::optional<Report>      reply;
    if(IsClaymore())
    {
        // The Claymore gets a first version command whose reply is dropped; the version is taken
        // from the reply to the second.
        Report first{};
        first[1] = CMD_CLAYMORE_VERSION_FIRST;
        first[2] = SUB_CLAYMORE_VERSION_FIRST;
        Request(first);
        at    = {8, 9, 10};
        reply = Query({CMD_VERSION, SUB_CLAYMORE_VERSION_SECOND}, at[2] + 1);
    }
    else
    {
        if(Contains(REVERSED_VERSION_PIDS, pid))
        {
            at = {6, 5, 4};
        }
        else if(pid == SCOPE_NX_WIRELESS_DELUXE_24_PID)
        {
            at = {13, 12, 11};
        }
        // The highest position decides how long the reply must be, and it is not always the last:
        // 6, 5, 4 needs 7 bytes and 13, 12, 11 needs 14.
        reply = Query({CMD_VERSION, SUB_VERSION}, *std::max_element(at.begin(), at.end()) + 1);
    }
    if(!reply)
    {
        return "";
    }
    // Eight characters and the terminator.
    char text[9];
    std::snprintf(text, sizeof(text), "%02X.%02X.%02X", (*reply)[at[0]], (*reply)[at[1]], (*reply)[at[2]]);
    return text;
}

// On the Claymore no report is sent: release number 0x2104 gives 2 after the shift and so 204. On
// the others reply bytes 2 and 4 give the same 204. AuraKeyboardLayoutChoice takes this value.
int AuraKeyboardController::GetLayout()
{
    if(IsClaymore())
    {
        switch(release_number >> 12)
        {
        case CLAYMORE_LAYOUT_ISO_RELEASE: return 204;
        case CLAYMORE_LAYOUT_NORDIC_RELEASE: return 221;
        default: return 117;
        }
    }
    std::optional<Report> reply = Query({CMD_VERSION, SUB_LAYOUT}, 6);
    return reply ? (*reply)[4] * 100 + (*reply)[5] : 0;
}

// Reply bytes 0 and 1 give 2, and 1 and 1 give 3, the values AuraKeyboardLayoutsFor takes as a pad
// on the right and on the left.
int AuraKeyboardController::GetNumpadLocation()
{
    std::optional<Report> reply = Query({CMD_NUMPAD, SUB_NUMPAD}, 6);
    return reply ? (*reply)[4] + 2 * (*reply)[5] : 0;
}

// Special cases come first and return: the K1's wave, the long effects of the split-report models,
// then the Claymore. What is left goes to SetCommonMode, so a new model with its own format needs
// its test above that call.
void AuraKeyboardController::SetMode(uint8_t mode, std::vector<rgb_color> colors, uint8_t direction,
                                     uint8_t color_flag, uint8_t speed, uint8_t brightness)
{
    if(pid == K1_PID && mode == MODE_WAVE)
    {
        // Two reports from one buffer: the fifth colour first, then all five.
        Report r = EffectHeader(0x03);
        r[5]     = speed;
        r[6]     = brightness;
        r[8]     = direction;
        r[10]    = 0x05;
        PutColorAt(r, 11, ColorAt(colors, 4));
        Request(r);
        // Colours 1 to 4 take bytes 10 to 25, each as its number and then red, green and blue.
        // Colour 1 thus takes the place the fifth had in the first report.
        for(std::size_t i = 0; i < 4; i++)
        {
            r[10 + 4 * i] = static_cast<uint8_t>(i + 1);
            PutColorAt(r, 11 + 4 * i, ColorAt(colors, i));
        }
        Request(r);
        return;
    }
    if(IsSplitReport() && (mode == MODE_WAVE || mode == MODE_RIPPLE))
    {
        SetGradientMode(mode, std::move(colors), direction, color_flag, speed, brightness);
        return;
    }
    if(IsSplitReport() && mode == MODE_QUICKSAND)
    {
        // Six colours are split three and three, from byte 10 in the first report and from byte 5
        // in the second, which holds no settings. Byte 4 is 1 and then 0.
        Report first = EffectHeader(mode);
        first[4]     = 0x01;
        first[5]     = speed;
        first[6]     = brightness;
        first[7]     = color_flag;
        first[8]     = direction;
        first[9]     = 0x02;
        Report second = EffectHeader(mode);
        for(std::size_t i = 0; i < SPLIT_QUICKSAND_COLORS / 2; i++)
        {
            PutColorAt(first, 10 + 3 * i, ColorAt(colors, i));
            PutColorAt(second, 5 + 3 * i, ColorAt(colors, i + 3));
        }
        Request(first);
        Request(second);
        return;
    }
    if(IsClaymore())
    {
        SetClaymoreMode(mode, colors, direction, color_flag, speed);
        return;
    }
    SetCommonMode(mode, colors, direction, color_flag, speed, brightness);
}

// The mode sits at byte 5 and the speed at 6; brightness is not sent. Quicksand sends its colours
// in a report of their own before the effect report, the other modes carry them from byte 11.
void AuraKeyboardController::SetClaymoreMode(uint8_t mode, const std::vector<rgb_color>& colors, uint8_t direction,
                                             uint8_t color_flag, uint8_t speed)
{
    Report r{};
    r[1] = CMD_LIGHT;
    r[2] = SUB_EFFECT;
    r[5] = mode;
    r[6] = speed;
    // The colour flag becomes a high bit and the direction is added below it: flag 1 with
    // direction 3 gives 0x83.
    r[7] = static_cast<uint8_t>((color_flag == 1 ? 0x80 : 0) | (color_flag == 2 ? 0x20 : 0)) + direction;
    r[8]  = 0xFF;
    r[9]  = 0xFF;
    r[10] = mode == MODE_CYCLE ? 0x80 : 0xFF;
    if(mode == MODE_QUICKSAND)
    {
        Report c{};
        c[1] = CMD_LIGHT;
        c[2] = SUB_COLORS;
        for(std::size_t i = 0; i < CLAYMORE_COLOR_REPORT_COLORS; i++)
        {
            // A colour other than black also proves that i is within the list, so colors[i] can be
            // read directly.
            if(ColorAt(colors, i) != 0)
            {
                PutColorAt(c, 5 + 3 * i, colors[i]);
            }
        }
        Request(c);
    }
    else
    {
        // A first colour other than black overwrites this white; a black one is skipped below and
        // leaves it in place.
        if(mode == MODE_WAVE && color_flag == 0)
        {
            r[11] = r[12] = r[13] = 0xFF;
        }
        for(std::size_t i = 0; i < colors.size() && 11 + 3 * i < r.size(); i++)
        {
            if(colors[i] != 0)
            {
                PutColorAt(r, 11 + 3 * i, colors[i]);
            }
        }
    }
    // Written after the colours so that these bytes win. Byte 17, for one, is also where the third
    // colour starts.
    for(std::size_t at : {17, 29, 41, 53})
    {
        r[at] = 0xFF;
    }
    Request(r);
}

// Settings are at the same bytes for both groups, but colours start at byte 10 on the per-key
// models and at byte 9 on the zone models. Wave and Ripple on per-key models send gradient stops,
// and Wave on a zone model sends numbered colours.
void AuraKeyboardController::SetCommonMode(uint8_t mode, const std::vector<rgb_color>& colors, uint8_t direction,
                                           uint8_t color_flag, uint8_t speed, uint8_t brightness)
{
    Report r = EffectHeader(mode);
    r[5]     = speed;
    r[6]     = brightness;
    r[7]     = color_flag;
    r[8]     = direction;
    if(per_key_protocol)
    {
        r[9] = 0x02;
        if(mode == MODE_WAVE || mode == MODE_RIPPLE)
        {
            const std::size_t n = colors.size();
            r[10]               = static_cast<uint8_t>(std::min<std::size_t>(n, 0xFF));
            // Each stop is a position and a colour, and 13 of them fit. A black stop is left as
            // zeros, its position too, but still counts in byte 10 and in the spacing of the
            // others.
            for(std::size_t i = 0; i < n && 11 + 4 * i + 4 <= r.size(); i++)
            {
                if(colors[i] != 0)
                {
                    r[11 + 4 * i] = StopPosition(n, i + 1);
                    PutColorAt(r, 12 + 4 * i, colors[i]);
                }
            }
        }
        else
        {
            // The bound lets i = 18 through at byte 64, where PutColorAt drops it, so 18 colours
            // go out.
            for(std::size_t i = 0; i < colors.size() && 10 + 3 * i < r.size(); i++)
            {
                if(colors[i] != 0)
                {
                    PutColorAt(r, 10 + 3 * i, colors[i]);
                }
            }
        }
    }
    else if(mode == MODE_WAVE)
    {
        // Always five entries of number and colour, in bytes 10 to 29; colours missing from the
        // list are black.
        r[9] = 0x05;
        for(std::size_t i = 0; i < ZONE_WAVE_COLORS; i++)
        {
            r[10 + 4 * i] = static_cast<uint8_t>(i + 1);
            PutColorAt(r, 11 + 4 * i, ColorAt(colors, i));
        }
    }
    else
    {
        for(std::size_t i = 0; i < colors.size() && 9 + 3 * i < r.size(); i++)
        {
            if(colors[i] != 0)
            {
                PutColorAt(r, 9 + 3 * i, colors[i]);
            }
        }
    }
    Request(r);
}

// Spreads up to seven gradient stops over three reports, all of which are sent however few stops
// there are. With four colours the positions are 25 and 50 in the first report and 75 and 100 in
// the second, and the third has only its header.
void AuraKeyboardController::SetGradientMode(uint8_t mode, std::vector<rgb_color> colors, uint8_t direction,
                                             uint8_t color_flag, uint8_t speed, uint8_t brightness)
{
    const std::size_t n = colors.size();
    Report            reports[3] = {EffectHeader(mode), EffectHeader(mode), EffectHeader(mode)};
    // Byte 4 runs 2, 1, 0 over the three reports, matching the number still to come; the last one
    // keeps its zero.
    reports[0][4]  = 0x02;
    reports[0][5]  = speed;
    reports[0][6]  = brightness;
    reports[0][7]  = color_flag;
    reports[0][8]  = direction;
    reports[0][9]  = 0x02;
    reports[0][10] = static_cast<uint8_t>(std::min<std::size_t>(n, 0xFF));
    reports[1][4]  = 0x01;
    for(std::size_t i = 1; i <= GRADIENT_STOPS && i <= n; i++)
    {
        // Stops 1-2 in the first report from byte 11, 3-6 in the second and
        // 7 in the third from byte 5.
        Report&           r  = i <= 2 ? reports[0] : (i <= 6 ? reports[1] : reports[2]);
        const std::size_t at = i <= 2 ? 11 + 4 * (i - 1) : (i <= 6 ? 5 + 4 * (i - 3) : 5);
        r[at]                = StopPosition(n, i);
        PutColorAt(r, at + 1, colors[i - 1]);
    }
    for(const Report& r : reports)
    {
        Request(r);
    }
}

void AuraKeyboardController::ApplyMode(uint8_t mode)
{
    Report r{};
    r[1] = CMD_LIGHT;
    r[2] = SUB_APPLY;
    r[5] = mode;
    Request(r);
}

// Waits longer for the reply than other commands do, 60 ms instead of 20.
void AuraKeyboardController::SaveMode()
{
    Report r{};
    r[1] = CMD_SAVE;
    r[2] = SUB_SAVE;
    Request(r, SAVE_REPLY_TIMEOUT_MS);
}

void AuraKeyboardController::SetControlMode(uint8_t state)
{
    Report r{};
    r[1] = CMD_CONTROL;
    r[2] = state;
    Request(r);
}

// Sends 32 entries as reports of 15, 15 and 2, with the count in byte 3. A full report ends
// exactly at byte 64, so KEYS_PER_DIRECT_REPORT cannot grow. An empty list sends nothing.
void AuraKeyboardController::SetDirectColors(std::vector<std::pair<uint32_t, rgb_color>> entries)
{
    for(std::size_t start = 0; start < entries.size(); start += KEYS_PER_DIRECT_REPORT)
    {
        const std::size_t n = std::min(KEYS_PER_DIRECT_REPORT, entries.size() - start);
        Report            r{};
        r[1] = CMD_DIRECT;
        r[2] = SUB_DIRECT;
        r[3] = static_cast<uint8_t>(n);
        for(std::size_t j = 0; j < n; j++)
        {
            const auto& [code, color] = entries[start + j];
            // The zone models have no key codes, so for them only the order of the entries tells
            // the LEDs apart.
            r[5 + 4 * j]              = per_key_protocol ? static_cast<uint8_t>(code & 0xFF) : 0x00;
            PutColorAt(r, 6 + 4 * j, color);
        }
        Request(r);
    }
}

// A direct report with a single entry, laid out as in SetDirectColors.
void AuraKeyboardController::SetSingleLED(uint8_t key, uint8_t red, uint8_t green, uint8_t blue)
{
    Report r{};
    r[1] = CMD_DIRECT;
    r[2] = SUB_DIRECT;
    r[3] = 0x01;
    r[5] = key;
    r[6] = red;
    r[7] = green;
    r[8] = blue;
    Request(r);
}
