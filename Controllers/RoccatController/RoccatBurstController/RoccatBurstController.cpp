/*
 * Sends direct colours and stored effects to the Burst and Kone Pro mice. The constructor switches
 * the mouse to direct colours, and SendDirect then writes them. SetMode works by read, change and
 * write: it fetches report 6, overwrites the effect bytes, renews the checksum and hands the
 * report to SendEffect, which leaves direct mode. SetupDirectMode therefore has to run again
 * before direct colours can show after an effect.
 */
#include "RoccatBurstController.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>

RoccatBurstFamilyController::RoccatBurstFamilyController(hid_device* handle, const char* path, std::string name,
                                                         std::string log_name)
    : RoccatHidController(handle, path, std::move(name), log_name), log_tag(std::move(log_name))
{
    SetupDirectMode();
}

bool RoccatBurstFamilyController::ReadStoredEffect(std::vector<uint8_t>& report, std::size_t size)
{
    if(!GetFeatureReport(0x06, report, size))
    {
        if(!read_failure_logged)
        {
            LOG_ERROR("[%s] Could not read the stored effect; nothing written", log_tag.c_str());
            read_failure_logged = true;
        }
        return false;
    }
    // A good read re-arms the log, so the next run of failures is reported once more.
    read_failure_logged = false;
    return true;
}

void RoccatBurstFamilyController::SetupDirectMode()
{
    SendFeature(RoccatDirectSwitch(true));
}

void RoccatBurstFamilyController::SendDirect(const std::vector<rgb_color>& colors)
{
    // Two header bytes and three RGB triples make 11 bytes, which byte 1 repeats as 0x0B. The
    // third colour (i = 2) fills bytes 8 to 10, and slots without a colour stay black.
    std::vector<uint8_t> report(11, 0);
    report[0] = 0x0D;
    report[1] = 0x0B;
    for(std::size_t i = 0; i < std::min<std::size_t>(colors.size(), 3); i++)
    {
        report[2 + 3 * i] = RGBGetRValue(colors[i]);
        report[3 + 3 * i] = RGBGetGValue(colors[i]);
        report[4 + 3 * i] = RGBGetBValue(colors[i]);
    }
    SendFeature(report);
}

void RoccatBurstFamilyController::SendEffect(const std::vector<uint8_t>& report)
{
    SendFeature(report);
    Clock::SleepMs(10);
    SendFeature(RoccatDirectSwitch(false));
}

namespace
{
// The bytes both report 6 layouts share.
void SetEffectHeader(std::vector<uint8_t>& report, uint32_t value, uint32_t speed, uint32_t brightness, uint32_t flags)
{
    report[0]  = 0x06;
    // The length comes from the buffer, so it is 63 for one layout and 69 for the other. The
    // highest index written here is 32, so the report must hold at least 33 bytes.
    report[1]  = static_cast<uint8_t>(report.size());
    report[3]  = 0x06;
    report[4]  = 0x06;
    report[5]  = 0x1F;
    report[30] = static_cast<uint8_t>(value);
    // A mode without the speed flag sends 0xFF whatever speed it holds.
    report[31] = (flags & MODE_FLAG_HAS_SPEED) ? static_cast<uint8_t>(speed) : 0xFF;
    report[32] = static_cast<uint8_t>(brightness);
}
}

RoccatBurstController::RoccatBurstController(hid_device* handle, const char* path, std::string name)
    : RoccatBurstFamilyController(handle, path, std::move(name), "Roccat Burst")
{
}

void RoccatBurstController::SetMode(const std::vector<rgb_color>& mode_colors, uint32_t value, uint32_t speed,
                                    uint32_t brightness, uint32_t color_mode, uint32_t flags)
{
    std::vector<uint8_t> report;
    // Stopping here matters because bytes not set below are written back as they were read;
    // without a full read they would overwrite the stored settings with zeros.
    if(!ReadStoredEffect(report, 63))
    {
        return;
    }
    SetEffectHeader(report, value, speed, brightness, flags);
    report[34] = 0xFF;
    if(color_mode & MODE_COLORS_MODE_SPECIFIC)
    {
        report[36] = 0x14;
        report[37] = 0xFF;
        // Two colour slots fit before the checksum.
        for(std::size_t i = 0; i < std::min<std::size_t>(mode_colors.size(), 2); i++)
        {
            // The slots lie 10 bytes apart: the first colour goes to bytes 38 to 40, the second to
            // 48 to 50.
            report[38 + 10 * i] = RGBGetRValue(mode_colors[i]);
            report[39 + 10 * i] = RGBGetGValue(mode_colors[i]);
            report[40 + 10 * i] = RGBGetBValue(mode_colors[i]);
        }
    }
    // Has to follow the last change to the report, since it sums all bytes before the final two.
    RoccatPutChecksum(report);
    SendEffect(report);
}

RoccatKoneProController::RoccatKoneProController(hid_device* handle, const char* path, std::string name)
    : RoccatBurstFamilyController(handle, path, std::move(name), "Roccat Kone Pro")
{
}

void RoccatKoneProController::SetMode(const std::vector<rgb_color>& mode_colors, uint32_t value, uint32_t speed,
                                      uint32_t brightness, uint32_t color_mode, uint32_t flags)
{
    std::vector<uint8_t> report;
    if(!ReadStoredEffect(report, 69))
    {
        return;
    }
    SetEffectHeader(report, value, speed, brightness, flags);
    if(color_mode & MODE_COLORS_MODE_SPECIFIC)
    {
        for(std::size_t i = 0; i < std::min<std::size_t>(mode_colors.size(), 2); i++)
        {
            // Here a slot is 5 bytes with its own two lead bytes, so the slots cover 36 to 40 and
            // 41 to 45, just below the fixed bytes 46 and 47.
            report[36 + 5 * i] = 0x14;
            report[37 + 5 * i] = 0xFF;
            report[38 + 5 * i] = RGBGetRValue(mode_colors[i]);
            report[39 + 5 * i] = RGBGetGValue(mode_colors[i]);
            report[40 + 5 * i] = RGBGetBValue(mode_colors[i]);
        }
    }
    report[46] = 0x14;
    report[47] = 0xFF;
    RoccatPutChecksum(report);
    SendEffect(report);
}
