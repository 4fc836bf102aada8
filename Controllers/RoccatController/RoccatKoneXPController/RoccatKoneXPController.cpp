/*
 * Reads and writes the mouse's lighting, profile and version through feature reports. GetMode
 * unpacks report 6 into RoccatKoneXPModeData and SendMode packs that structure back at the same
 * offsets, so the two must change together. Direct colours use a separate report that leaves the
 * structure untouched. Failures are logged, and only the methods with a return value can also
 * signal them to the caller.
 */
#include "RoccatKoneXPController.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr std::size_t MODE_SIZE = 174;
constexpr std::size_t LED_BASE  = 36;
}

RoccatKoneXPModeData::RoccatKoneXPModeData()
{
    // These arrays need a nonzero value in each element, which a member initialiser of {} cannot
    // give.
    lead.fill(0x14);
    level.fill(0xFF);
    colors.fill(0);
    trail.fill(0x64);
}

RoccatKoneXPController::RoccatKoneXPController(hid_device* handle, const char* path, std::string name)
    : RoccatHidController(handle, path, std::move(name), "Roccat Kone XP")
{
}

void RoccatKoneXPController::LogFailure(const char* what)
{
    // hid_error is asked only with an open handle, and a null result becomes an empty string
    // because %ls needs a valid pointer.
    const wchar_t* error = dev.Handle() ? hid_error(dev.Handle()) : nullptr;
    LOG_DEBUG("[Roccat Kone XP]: Could not %s. HIDAPI Error: %ls", what, error ? error : L"");
}

std::string RoccatKoneXPController::GetFirmwareVersion()
{
    std::vector<uint8_t> buf;
    if(!GetFeatureReport(0x09, buf, 9))
    {
        LogFailure("fetch version");
        return "Unknown";
    }
    char text[16];
    // The version is one byte holding hundredths: 105 gives "1.05" and 123 gives "1.23".
    std::snprintf(text, sizeof(text), "%d.%02d", buf[2] / 100, buf[2] % 100);
    return text;
}

uint8_t RoccatKoneXPController::GetActiveProfile()
{
    std::vector<uint8_t> buf;
    if(!GetFeatureReport(0x05, buf, 4))
    {
        LogFailure("fetch active profile");
        // Zero also stands for a failed read, so a caller cannot tell the two apart from the
        // result.
        return 0;
    }
    return buf[2];
}

void RoccatKoneXPController::SetProfileToRead(uint8_t profile)
{
    if(!SendFeature({0x04, profile, 0x80, 0xFF}))
    {
        LogFailure("set profile to read");
    }
}

// Returns silently when the polls run out, so returning does not prove that the mouse is ready.
void RoccatKoneXPController::WaitUntilReady()
{
    std::vector<uint8_t> buf(4, 0);
    for(int i = 0; i < READY_POLLS; i++)
    {
        if(i > 0)
        {
            Clock::SleepMs(READY_WAIT_MS);
        }
        // The read reuses this buffer, so the report number is put back before each poll.
        buf[0] = 0x04;
        dev.GetFeature(buf.data(), buf.size());
        if(buf[1] == 1)
        {
            return;
        }
    }
}

bool RoccatKoneXPController::GetMode(RoccatKoneXPModeData& data)
{
    // Resetting first ensures that a failed read leaves defaults and not values from an earlier
    // call.
    data = RoccatKoneXPModeData();
    std::vector<uint8_t> b;
    if(!GetFeatureReport(0x06, b, MODE_SIZE))
    {
        LogFailure("fetch mode");
        return false;
    }
    std::copy(b.begin() + 2, b.begin() + 7, data.header.begin());
    for(std::size_t i = 0; i < data.values.size(); i++)
    {
        // Low byte first: 0x2C followed by 0x01 gives 300.
        data.values[i] = static_cast<uint16_t>(b[7 + 2 * i] | (b[8 + 2 * i] << 8));
    }
    data.flag       = b[27] ? 1 : 0;
    data.pre        = {b[28], b[29]};
    data.effect     = b[30];
    data.speed      = b[31];
    data.brightness = b[32];
    data.post       = {b[33], b[34], b[35]};
    for(int k = 0; k < RoccatKoneXPModeData::LEDS; k++)
    {
        // Each LED takes six bytes from 36 on, so LED 19 starts at 150 and the table ends just
        // before the trailing block at 156. The first and last byte of each record are not read;
        // lead and trail keep their defaults.
        const std::size_t at = LED_BASE + 6 * k;
        data.level[k]        = b[at + 1];
        data.colors[k]       = ToRGBColor(b[at + 2], b[at + 3], b[at + 4]);
    }
    std::copy(b.begin() + 156, b.begin() + 172, data.trailing.begin());
    return true;
}

void RoccatKoneXPController::SendMode(const RoccatKoneXPModeData& data)
{
    std::vector<uint8_t> b(MODE_SIZE, 0);
    b[0] = 0x06;
    b[1] = 0xAE;
    std::copy(data.header.begin(), data.header.end(), b.begin() + 2);
    for(std::size_t i = 0; i < data.values.size(); i++)
    {
        b[7 + 2 * i] = static_cast<uint8_t>(data.values[i] & 0xFF);
        b[8 + 2 * i] = static_cast<uint8_t>(data.values[i] >> 8);
    }
    b[27] = data.flag;
    b[28] = data.pre[0];
    b[29] = data.pre[1];
    b[30] = data.effect;
    b[31] = data.speed;
    b[32] = data.brightness;
    std::copy(data.post.begin(), data.post.end(), b.begin() + 33);
    for(int k = 0; k < RoccatKoneXPModeData::LEDS; k++)
    {
        const std::size_t at = LED_BASE + 6 * k;
        b[at]                = data.lead[k];
        b[at + 1]            = 0xFF;
        b[at + 2]            = RGBGetRValue(data.colors[k]);
        b[at + 3]            = RGBGetGValue(data.colors[k]);
        b[at + 4]            = RGBGetBValue(data.colors[k]);
        b[at + 5]            = data.trail[k];
    }
    std::copy(data.trailing.begin(), data.trailing.end(), b.begin() + 156);
    // Clears the top bit of trailing[7], so its default 0x80 goes out as 0x00. This has to precede
    // the checksum, which covers the final bytes.
    b[163] &= 0x7F;
    RoccatPutChecksum(b);
    if(!SendFeature(b))
    {
        LogFailure("send mode");
    }
}

void RoccatKoneXPController::EnableDirect(bool on)
{
    if(!SendFeature(RoccatDirectSwitch(on)))
    {
        LogFailure("send mode");
    }
}

void RoccatKoneXPController::SendDirect(const std::vector<rgb_color>& colors)
{
    std::vector<uint8_t> b(122, 0);
    b[0] = 0x0D;
    b[1] = 0x7A;
    // Twenty records of six bytes after the two-byte head fill all 122 bytes. LEDs without a
    // colour keep six zeros, including the three bytes that are otherwise 0xFF.
    for(std::size_t i = 0; i < std::min<std::size_t>(colors.size(), RoccatKoneXPModeData::LEDS); i++)
    {
        b[2 + 6 * i] = RGBGetRValue(colors[i]);
        b[3 + 6 * i] = RGBGetGValue(colors[i]);
        b[4 + 6 * i] = RGBGetBValue(colors[i]);
        b[5 + 6 * i] = 0xFF;
        b[6 + 6 * i] = 0xFF;
        b[7 + 6 * i] = 0xFF;
    }
    if(!SendFeature(b))
    {
        LogFailure("send direct");
    }
}
