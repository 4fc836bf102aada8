/*
 * Drives the per-key keyboards over HID, choosing command bytes and report length from the product
 * id and, for some ids, the firmware version. Construction looks up the generation, settles the
 * protocol and then asks for the brightness, so later calls can rely on those fields. Colours go
 * out as one feature report, while mode and brightness changes are short output commands. The
 * destructor sends the onboard command that SelectProtocol chose.
 */
#include "SteelSeriesApexController.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"
#include "SteelSeriesApexTables.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace
{
constexpr uint32_t DEFAULT_REPORT_LENGTH = 643;
// The mini and the 9 TKL take a shorter per-key report; 112 keys still fit.
const std::unordered_map<uint16_t, uint32_t> REPORT_LENGTHS = {{0x1634, 513}, {0x1620, 513}};
// Product ids not listed here start at generation 0; 0x1614 is one of them until its firmware
// version moves it to 2.
const std::unordered_map<uint16_t, int>      GENERATIONS    = {
    {0x1634, 1}, {0x1620, 1}, {0x1628, 1}, {0x1630, 2}, {0x1632, 2}, {0x1642, 2}, {0x1644, 2}, {0x1646, 2},
};

// Keyboards that move to generation 2 with a firmware update.
bool UpgradesWithFirmware(uint16_t pid)
{
    return pid == 0x1614 || pid == 0x1620 || pid == 0x1634;
}

bool IsWireless(uint16_t pid)
{
    return pid == 0x1630 || pid == 0x1632 || pid == 0x1644 || pid == 0x1646;
}

constexpr uint8_t CMD_DIRECT_LEGACY   = 0x3A;
constexpr uint8_t CMD_DIRECT          = 0x40;
constexpr uint8_t CMD_DIRECT_WIRELESS = 0x61;
constexpr uint8_t CMD_ONBOARD_LEGACY  = 0x3B;
constexpr uint8_t CMD_ONBOARD         = 0x41;
constexpr uint8_t CMD_NEW_PROTOCOL    = 0x4B;
constexpr uint8_t CMD_BRIGHTNESS      = 0x23;
constexpr uint8_t CMD_GET_BRIGHTNESS  = 0xA3;
constexpr uint8_t CMD_GET_LAYOUT      = 0xF5;

constexpr int BRIGHTNESS_TIMEOUT_MS = 100;
constexpr int LAYOUT_TIMEOUT_MS     = 2;

// Per-key report: report id, command, count, then four bytes a key.
constexpr std::size_t KEY_HEADER_BYTES = 3;
constexpr std::size_t BYTES_PER_KEY    = 4;

// Firmware 1.19.7 and later speak the generation-2 protocol.
bool IsNewFirmware(const std::string& version)
{
    // Skipping four characters of "KBD: 1.19.7" leaves " 1.19.7", and %d passes over the space.
    // 1.20.0 gives true and 1.19.6 false; text without three numbers, such as "Unsupported
    // protocol", also gives false.
    if(version.size() < 4)
    {
        return false;
    }
    int major = 0, minor = 0, patch = 0;
    if(std::sscanf(version.c_str() + 4, "%d.%d.%d", &major, &minor, &patch) != 3)
    {
        return false;
    }
    return major > 1 || (major == 1 && (minor > 19 || (minor == 19 && patch >= 7)));
}

// The Gen 3 TKL reports its region; codes map onto the layout table.
const char* Gen3LayoutCode(uint8_t region)
{
    switch(region)
    {
    case 1: return "64740";
    case 3: return "64741";
    case 4: return "64743";
    case 6: return "64744";
    case 10: return "64742";
    case 13: return "64745";
    default: return nullptr;
    }
}
}

SteelSeriesApexController::SteelSeriesApexController(hid_device* handle, steelseries_type type, const char* path,
                                                     uint16_t pid, std::string name)
    : SteelSeriesApexBaseController(handle, type, path, std::move(name)), pid(pid)
{
    report_length = DEFAULT_REPORT_LENGTH;
    if(auto g = GENERATIONS.find(pid); g != GENERATIONS.end())
    {
        generation = g->second;
    }
    if(auto l = REPORT_LENGTHS.find(pid); l != REPORT_LENGTHS.end())
    {
        report_length = l->second;
    }
    SelectProtocol();
    QueryBrightness();
}

SteelSeriesApexController::~SteelSeriesApexController()
{
    SelectOnboardMode();
}

void SteelSeriesApexController::QueryBrightness()
{
    brightness = MAX_BRIGHTNESS;
    Reply reply;
    int   got = Ask({CMD_GET_BRIGHTNESS}, reply, BRIGHTNESS_TIMEOUT_MS);
    // Brightness counts as supported only when the reply has at least three bytes, echoes the
    // command, has zero in byte 1 and gives a level of at most 10. Otherwise the level stays at
    // the maximum and SetBrightness sends nothing.
    brightness_supported = got >= 3 && reply[0] == CMD_GET_BRIGHTNESS && reply[1] == 0x00
                        && reply[2] <= MAX_BRIGHTNESS;
    if(brightness_supported)
    {
        brightness = reply[2];
    }
}

// Runs at construction and again when a keyboard of generation 1 or 2 leaves Onboard. The version
// is queried only for ids that can upgrade, and generation 2 stays set once reached.
void SteelSeriesApexController::SelectProtocol()
{
    // "KBD: 1.19.7" less its "KBD:" prefix.
    if(UpgradesWithFirmware(pid) && IsNewFirmware(GetVersion()))
    {
        generation = 2;
    }
    if(generation >= 2)
    {
        onboard_command = CMD_ONBOARD;
        SendCommand({CMD_NEW_PROTOCOL});
        LOG_DEBUG("[%s] Using Apex 2023/Gen3 protocol.", name.c_str());
    }
    else
    {
        onboard_command = CMD_ONBOARD_LEGACY;
        LOG_DEBUG("[%s] Using Apex Legacy protocol.", name.c_str());
    }
}

void SteelSeriesApexController::SelectOnboardMode()
{
    SendCommand({onboard_command});
}

// From generation 1 on this returns a bare layout code, because the adapter reads the first five
// characters to choose the grid. On 0x1642, region 4 gives "64743"; no answer or an unmapped
// region falls through to the default at the end.
std::string SteelSeriesApexController::GetSerial()
{
    if(generation == 0)
    {
        return SteelSeriesApexBaseController::GetSerial();
    }
    if(pid == 0x1642)
    {
        Reply reply;
        if(Ask({CMD_GET_LAYOUT}, reply, LAYOUT_TIMEOUT_MS) > 3 && reply[0] == CMD_GET_LAYOUT)
        {
            if(const char* code = Gen3LayoutCode(reply[2]))
            {
                return code;
            }
        }
    }
    switch(pid)
    {
    case 0x1634: return "64847";
    case 0x1620: return "64837";
    default: return "64865";
    }
}

void SteelSeriesApexController::SetMode(uint8_t mode, std::vector<rgb_color>)
{
    constexpr uint8_t ONBOARD = 1;
    // Setting the mode that is already active sends nothing. active_mode must keep the old mode
    // throughout this block, since it decides whether the protocol is selected again.
    if(mode != active_mode)
    {
        if(active_mode == ONBOARD && generation != 0)
        {
            SelectProtocol();
        }
        if(mode == ONBOARD)
        {
            SelectOnboardMode();
        }
    }
    active_mode = mode;
}

void SteelSeriesApexController::SetLEDsDirect(std::vector<rgb_color> colors)
{
    std::size_t count = std::min(colors.size(), APEX_KEY_COUNT);
    // All 112 keys need 4 * 112 + 3 = 451 bytes, so they fit even the 513-byte report; this cap
    // matters only for a shorter length.
    if(BYTES_PER_KEY * count + KEY_HEADER_BYTES > report_length)
    {
        count = (report_length - KEY_HEADER_BYTES) / BYTES_PER_KEY;
    }

    uint8_t command = CMD_DIRECT_LEGACY;
    if(generation != 0)
    {
        command = IsWireless(pid) ? CMD_DIRECT_WIRELESS : CMD_DIRECT;
    }

    std::vector<uint8_t> report(report_length, 0x00);
    report[1] = command;
    report[2] = static_cast<uint8_t>(count);
    for(std::size_t i = 0; i < count; i++)
    {
        uint8_t* key = &report[KEY_HEADER_BYTES + BYTES_PER_KEY * i];
        key[0]       = APEX_KEYS[i].code;
        PutRGB(key + 1, colors[i]);
    }
    if(!dev.Send(HidReportKind::Feature, report, report_length))
    {
        LOG_DEBUG("[%s] Direct lighting update failed, %u byte report", name.c_str(), report_length);
    }
}

void SteelSeriesApexController::SetBrightness(uint8_t level)
{
    if(!brightness_supported)
    {
        return;
    }
    // The clamped level is both sent and cached, so a request for 50 is sent as 10 and
    // GetBrightness then returns 10.
    level = std::min(level, MAX_BRIGHTNESS);
    SendCommand({CMD_BRIGHTNESS, level});
    brightness = level;
}
