/*
 * Reads the E131Devices settings into groups of entries and builds one device per group. ReadEntry
 * parses an entry, Invalid rejects what the packets cannot hold, and E131DeviceGroups gathers
 * entries by address and universe range. A rejected entry is skipped and the others carry on.
 * DetectE131Controllers then drops a group whose host does not resolve.
 */
#include "E131ControllerDetect.h"

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/Common/SettingsEntry.h"
#include "LogManager.h"
#include "StringUtils.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
constexpr const char* SECTION = "E131Devices";

// Null when a member of the wrong type leaves the entry out: an empty address
// would send to the multicast group and a default universe or channel to
// another fixture, so those skip the entry; name and keep-alive take their
// defaults.
std::optional<E131Device> ReadEntry(const json& value, std::size_t position)
{
    SettingsEntry entry("E1.31", SettingsEntry::Place(SECTION, position), value);
    E131Device    device;
    device.ip             = entry.Text("ip", "", WrongType::SkipEntry);
    device.name           = entry.Text("name", "");
    device.keepalive_time = entry.Number("keepalive_time", 0);
    device.num_leds       = entry.Number("num_leds", 0, WrongType::SkipEntry);
    device.start_channel  = entry.Number("start_channel", 1, WrongType::SkipEntry);
    device.start_universe = entry.Number("start_universe", 1, WrongType::SkipEntry);
    device.universe_size  = entry.Number("universe_size", 512, WrongType::SkipEntry);
    // Tested once after the reads, so a wrong type in any member marked SkipEntry above is caught
    // here.
    if(entry.Skipped())
    {
        return std::nullopt;
    }
    return device;
}

// Why the packets cannot hold the entry, or null when they can.
const char* Invalid(const E131Device& device)
{
    if(device.universe_size < 1 || device.universe_size > E131_SLOTS_MAX)
    {
        return "its universe size is outside 1 ... 512";
    }
    if(device.start_channel < 1)
    {
        return "its start channel is 0";
    }
    if(device.num_leds > LISTED_MAX_LEDS_PER_ENTRY)
    {
        return "it lists more LEDs than a device can have";
    }
    // With no channels the count is 0 and count - 1 would wrap, hence the guard below. Starting at
    // universe 63999, 171 LEDs from channel 1 at size 512 need two universes and reach 64000,
    // which is refused.
    uint64_t count = E131UniverseCount(device);
    if(device.start_universe < E131_UNIVERSE_MIN || (count > 0 && device.start_universe + count - 1 > E131_UNIVERSE_MAX))
    {
        return "its universes are outside 1 ... 63999";
    }
    return nullptr;
}

// First and last universe for grouping: 512 channels per universe here,
// whatever the entry's universe size, in unsigned 32-bit arithmetic.
struct Range
{
    uint32_t first;
    uint32_t last;
};

Range GroupingRange(const E131Device& device)
{
    // start_channel + 3 * num_leds - 2 is the last channel counted from zero, and the shift
    // divides by 512. From channel 1, 170 LEDs give 509 and span 0; 171 give 512 and span 1.
    uint32_t span = (device.start_channel + 3 * device.num_leds - 2) >> 9;
    return {device.start_universe, device.start_universe + span};
}

bool Overlap(const Range& a, const Range& b)
{
    // Both ends are inclusive, so ranges that share a single universe overlap.
    return a.last >= b.first && b.last >= a.first;
}
}

std::vector<std::vector<E131Device>> E131DeviceGroups()
{
    std::vector<std::vector<E131Device>> groups;
    json                                 entries = ListedDevices("E1.31", SECTION);
    for(std::size_t position = 0; position < entries.size(); position++)
    {
        std::optional<E131Device> read = ReadEntry(entries[position], position);
        if(!read)
        {
            continue;
        }
        const E131Device& device = *read;
        if(const char* why = Invalid(device))
        {
            LOG_WARNING("[E1.31] Entry %zu (\"%s\") is left out: %s", position + 1, LoggedValue(device.name).c_str(), why);
            continue;
        }
        if(!device.ip.empty() && !ListedAddressUsable("E131Devices", position, device.ip))
        {
            continue;
        }
        Range range = GroupingRange(device);
        // The first group with one matching member takes the entry, so the order in the settings
        // matters. Multicast entries have no address and so match each other on that part.
        auto  home  = std::find_if(groups.begin(), groups.end(), [&](const std::vector<E131Device>& group) {
            return std::any_of(group.begin(), group.end(), [&](const E131Device& member) {
                return member.ip == device.ip && Overlap(GroupingRange(member), range);
            });
        });
        if(home != groups.end())
        {
            home->push_back(device);
        }
        else
        {
            groups.push_back({device});
        }
    }
    return groups;
}

DetectedControllers DetectE131Controllers()
{
    return BuildListedDevices("E1.31", E131DeviceGroups(), [](const std::vector<E131Device>& group) {
        auto device = std::make_unique<RGBController_E131>(group);
        if(!device->Ready())
        {
            // A group is created with one entry and only grows, so group[0] exists.
            LOG_WARNING("[E1.31] Host %s does not resolve; its device is not built", LoggedValue(group[0].ip).c_str());
            device.reset();
        }
        return device;
    });
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar e131_registrar("E1.31", SECTION, DetectE131Controllers);
}
