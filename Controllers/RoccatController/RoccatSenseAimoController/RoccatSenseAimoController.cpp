/*
 * Reads and writes the mat's two-zone lighting through feature reports. GetMode and SendMode share
 * one 19-byte layout with a block per zone, while SendDirect uses a shorter report carrying
 * nothing but colours. Each call builds or reads a whole report and nothing is cached here;
 * failures go to the debug log.
 */
#include "RoccatSenseAimoController.h"

#include "LogManager.h"

#include <cstdio>

namespace
{
rgb_color ColorAt(const std::vector<rgb_color>& colors, std::size_t i)
{
    // A missing colour counts as black, so callers may pass fewer than two.
    return i < colors.size() ? colors[i] : 0;
}
}

RoccatSenseAimoController::RoccatSenseAimoController(hid_device* handle, const char* path, std::string name)
    : RoccatHidController(handle, path, std::move(name), "Roccat Sense Aimo")
{
}

void RoccatSenseAimoController::LogFailure(const char* what)
{
    // Without an open handle hid_error is not asked, and a null text is replaced before it reaches
    // %ls.
    const wchar_t* error = dev.Handle() ? hid_error(dev.Handle()) : nullptr;
    LOG_DEBUG("[Roccat Sense Aimo]: Could not %s. HIDAPI Error: %ls", what, error ? error : L"");
}

std::string RoccatSenseAimoController::GetFirmwareVersion()
{
    std::vector<uint8_t> buf;
    if(!GetFeatureReport(0x01, buf, 5))
    {
        LogFailure("fetch mode");
        return "Unknown";
    }
    char text[8];
    // The bytes are printed as hexadecimal digits: 0x12 and 0x05 give "12.05". A first byte below
    // 0x10 is padded with a leading space.
    std::snprintf(text, sizeof(text), "%2X.%02X", buf[1], buf[2]);
    return text;
}

RoccatSenseAimoModeData RoccatSenseAimoController::GetMode(bool* ok)
{
    // Starts from the structure's defaults, which are what the caller receives if the read fails.
    RoccatSenseAimoModeData data;
    std::vector<uint8_t>    b;
    const bool              read = GetFeatureReport(0x02, b, 19);
    if(ok)
    {
        *ok = read;
    }
    if(!read)
    {
        LogFailure("fetch mode");
        return data;
    }
    data.lead       = b[1];
    // Mode, speed and brightness come from the first zone's block alone; SendMode writes the same
    // three values to both blocks.
    data.mode       = b[2];
    data.speed      = b[3];
    data.brightness = b[4];
    data.color1     = ToRGBColor(b[6], b[7], b[8]);
    data.color2     = ToRGBColor(b[14], b[15], b[16]);
    return data;
}

void RoccatSenseAimoController::SendDirect(const std::vector<rgb_color>& colors)
{
    // Each zone takes four bytes, red, green, blue and 0xFF, after the report number.
    rgb_color c0 = ColorAt(colors, 0);
    rgb_color c1 = ColorAt(colors, 1);
    std::vector<uint8_t> b = {0x03,
                              static_cast<uint8_t>(RGBGetRValue(c0)), static_cast<uint8_t>(RGBGetGValue(c0)),
                              static_cast<uint8_t>(RGBGetBValue(c0)), 0xFF,
                              static_cast<uint8_t>(RGBGetRValue(c1)), static_cast<uint8_t>(RGBGetGValue(c1)),
                              static_cast<uint8_t>(RGBGetBValue(c1)), 0xFF};
    if(!SendFeature(b))
    {
        LogFailure("send direct");
    }
}

void RoccatSenseAimoController::SendMode(uint8_t lead, uint8_t mode, uint8_t speed, uint8_t brightness,
                                         const std::vector<rgb_color>& colors)
{
    std::vector<uint8_t> b(19, 0);
    b[0] = 0x02;
    b[1] = lead;
    for(std::size_t i = 0; i < 2; i++)
    {
        rgb_color c     = ColorAt(colors, i);
        // Blocks start at bytes 2 and 10. The second colour therefore lands in bytes 14 to 16,
        // where GetMode reads color2, and byte 18 stays zero.
        std::size_t at  = 2 + 8 * i;
        b[at]           = mode;
        b[at + 1]       = speed;
        b[at + 2]       = brightness;
        b[at + 4]       = RGBGetRValue(c);
        b[at + 5]       = RGBGetGValue(c);
        b[at + 6]       = RGBGetBValue(c);
        b[at + 7]       = 0xFF;
    }
    if(!SendFeature(b))
    {
        LogFailure("send mode");
    }
}
