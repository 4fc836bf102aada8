/*
 * Changes the mouse's stored lighting by reading its settings report, patching the lighting bytes
 * and sending it back, so the bytes not patched keep their values. The firmware version is read
 * once at construction and cached.
 */
#include "RoccatKovaController.h"

#include "LogManager.h"

#include <cstdio>

RoccatKovaController::RoccatKovaController(hid_device* handle, const char* path, std::string name)
    : RoccatHidController(handle, path, std::move(name), "Roccat Kova")
{
    SendFeature({0x04, 0x00, 0x80});
    std::vector<uint8_t> buf;
    uint8_t byte2 = GetFeatureReport(0x09, buf, 8) ? buf[2] : 0;
    char    text[8];
    // A byte of 123 prints as "1.23"; the largest, 255, gives "2.55", which fits the buffer.
    std::snprintf(text, sizeof(text), "%.2f", byte2 / 100.0);
    firmware_version = text;
}

void RoccatKovaController::SetModeAndColors(rgb_color color0, rgb_color color1, uint8_t effect, uint8_t speed,
                                            uint8_t random)
{
    std::vector<uint8_t> b;
    if(!GetFeatureReport(0x06, b, 28))
    {
        // Logs once per run of failures; the next good read rearms the message.
        if(!read_failure_logged)
        {
            LOG_ERROR("[Roccat Kova] Could not read the stored settings; nothing written");
            read_failure_logged = true;
        }
        return;
    }
    read_failure_logged = false;
    b[0] = 0x06;
    b[1] = 0x1C;
    if(effect != 0)
    {
        b[14] |= 0x33;
        b[16] = effect;
    }
    else
    {
        // Bits 4 and 5 are set in both branches, but bits 0 and 1 only with an effect: 0x03
        // becomes 0x30 here and 0x33 above.
        b[14] = static_cast<uint8_t>((b[14] | 0x30) & ~0x03);
    }
    b[15] = random;
    b[17] = speed;
    b[18] = 0;
    b[19] = RGBGetRValue(color1);
    b[20] = RGBGetGValue(color1);
    b[21] = RGBGetBValue(color1);
    b[22] = 0;
    b[23] = RGBGetRValue(color0);
    b[24] = RGBGetGValue(color0);
    b[25] = RGBGetBValue(color0);
    RoccatPutChecksum(b);
    SendFeature(b);
}
