/*
 * Keeps a local image of the mouse's colour report: SetChannelColors edits slots in it without any
 * traffic, and SendUpdate transmits the whole image, so several channels can be changed before one
 * send.
 */
#include "RoccatKoneAimoController.h"

RoccatKoneAimoController::RoccatKoneAimoController(hid_device* handle, const char* path, std::string name)
    : RoccatHidController(handle, path, std::move(name), "Roccat Kone Aimo")
{
    report[0] = 0x0D;
    report[1] = 0x2E;
    uint8_t ignored[3] = {};
    dev.GetFeature(ignored, sizeof(ignored));
    SendFeature(RoccatDirectSwitch(true));
}

void RoccatKoneAimoController::SetChannelColors(uint32_t first_slot, const rgb_color* colors, uint32_t count)
{
    for(uint32_t i = 0; colors && i < count && first_slot + i < SLOTS; i++)
    {
        // Slot 10, the last, starts at byte 42 and its closing zero lands in byte 45, the end of
        // the report.
        const std::size_t at = 2 + 4 * (first_slot + i);
        report[at]           = RGBGetRValue(colors[i]);
        report[at + 1]       = RGBGetGValue(colors[i]);
        report[at + 2]       = RGBGetBValue(colors[i]);
        report[at + 3]       = 0;
    }
}

void RoccatKoneAimoController::SendUpdate()
{
    SendFeature(std::vector<uint8_t>(report.begin(), report.end()));
    // The mouse answers into the head of the report itself.
    report[0] = 0x0D;
    uint8_t answer[3] = {0x0D, report[1], report[2]};
    // After a failed read the image keeps its own head.
    if(dev.GetFeature(answer, sizeof(answer)) >= 0)
    {
        std::copy(answer, answer + 3, report.begin());
    }
}
