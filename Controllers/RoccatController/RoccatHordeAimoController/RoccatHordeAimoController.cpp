/*
 * Sends one fixed switch report at construction, then builds a complete 24-byte feature report
 * from each colour list, so no colour is carried over between calls.
 */
#include "RoccatHordeAimoController.h"

#include <algorithm>

RoccatHordeAimoController::RoccatHordeAimoController(hid_device* handle, const char* path, std::string name)
    : RoccatHidController(handle, path, std::move(name), "Roccat Horde Aimo")
{
    SendFeature({0x13, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
}

void RoccatHordeAimoController::SendColors(const std::vector<rgb_color>& colors)
{
    std::vector<uint8_t> b(24, 0);
    b[0] = 0x18;
    b[1] = 0x18;
    b[2] = 0xFF;
    b[3] = 0xFF;
    // Areas beyond a short list stay black; the sixth colour ends at b[21], clear of the last two
    // bytes.
    for(std::size_t i = 0; i < std::min<std::size_t>(colors.size(), 6); i++)
    {
        b[4 + 3 * i] = RGBGetRValue(colors[i]);
        b[5 + 3 * i] = RGBGetGValue(colors[i]);
        b[6 + 3 * i] = RGBGetBValue(colors[i]);
    }
    RoccatPutChecksum(b);
    SendFeature(b);
    // The keyboard's acknowledgement; not used.
    uint8_t answer[3] = {0x18, 0, 0};
    dev.GetFeature(answer, sizeof(answer));
}
