#pragma once

// What the families of devices listed in the settings share: reading a
// section's "devices" array, the numbers and texts of one entry, the zones
// of one run of LEDs per entry and a keep-alive that asks the device's update
// thread for a new frame.

#include "Controllers/Common/KeepAliveThread.h"
#include "DetectionManager.h"
#include "LogManager.h"
#include "RGBController.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One entry never holds more LEDs than a device can have colours.
constexpr uint32_t LISTED_MAX_LEDS_PER_ENTRY = 0x100000;

// The most entries of one section's list a family builds: each may hold a
// socket, threads and a wait on its lamp, and descriptors run out at about a
// thousand.
constexpr std::size_t LISTED_MAX_ENTRIES = 256;

// The most entries of all sections' lists together one detection pass
// builds, whatever the descriptor limit.
constexpr std::size_t LISTED_MAX_TOTAL_ENTRIES = 1024;
// Descriptors the lamps of the lists leave to the rest of the program: the
// server's listener and its clients, the log and the settings files.
constexpr std::size_t LISTED_RESERVED_DESCRIPTORS = 256;
// Descriptors one entry may hold at once (a socket of its own and a transfer).
constexpr std::size_t LISTED_DESCRIPTORS_PER_ENTRY = 2;

// Under a low limit the lists still build a few lamps, as long as the
// descriptors the process has free leave this many to the rest of it.
constexpr std::size_t LISTED_MIN_TOTAL_ENTRIES           = 16;
constexpr std::size_t LISTED_LOW_LIMIT_SPARE_DESCRIPTORS = 64;

// The most entries of all lists together for a limit of `descriptor_limit`
// open descriptors of which `open_descriptors` are open now: what is left
// after the reserve, at most LISTED_MAX_TOTAL_ENTRIES; when that is below
// LISTED_MIN_TOTAL_ENTRIES, as many of those as the free descriptors allow
// beside LISTED_LOW_LIMIT_SPARE_DESCRIPTORS.
std::size_t ListedTotalBound(std::uint64_t descriptor_limit, std::uint64_t open_descriptors);

// The parts of `total` for lists of `demands` entries: each list gets what it
// asks up to an equal part, and what the shorter ones leave goes to the
// longer ones in equal parts (an odd lamp to the earlier list). No part
// passes its demand; together they pass neither the total nor the demands.
std::vector<std::size_t> ListedShares(std::size_t total, const std::vector<std::size_t>& demands);

// How many lamps a family's list asks of a pass, from its settings section.
using ListedDemandFunction = std::function<std::size_t(const nlohmann::json& section)>;
// The entries of the section's "devices" array or object, at most LISTED_MAX_ENTRIES.
std::size_t ListedDevicesDemand(const nlohmann::json& section);

// Registers a detector that builds lamps from the settings section
// `section`: each pass shares the lamp total among the lists of the
// detectors that are switched on, by their demands.
class ListedDetectorRegistrar
{
public:
    ListedDetectorRegistrar(std::string name, const char* section, DeviceDetectorFunction detector,
                            ListedDemandFunction demand = ListedDevicesDemand);
};

// The plan of a pass with a total of `total`: each registered list that is
// switched on keeps its part of ListedShares until it takes its own.
DetectionManager::ListedPlan ListedPassPlan(std::size_t total);

// How many of a section's `count` entries may be listed: at most
// LISTED_MAX_ENTRIES, past which one Warning names the section and the count.
std::size_t ListedSectionCount(const char* component, const char* section, std::size_t count);

// How many of a section's `count` entries are built in this detection pass:
// ListedSectionCount, and no more than the pass leaves it of ListedTotalBound
// for the process's descriptors (see DetectionManager::TakeListedEntries and
// ListedPassPlan); past that one Warning names the section and how many of
// its entries are left out.
std::size_t ListedEntryCount(const char* component, const char* section, std::size_t count);

// The "devices" array of a section read from the detection manager's settings
// store, cut to ListedEntryCount; empty when there is no store, no object, no
// such key or no array (the last with a Warning tagged `component`).
nlohmann::json ListedDevices(const char* component, const char* section);

// A string member; `fallback` when the entry is not an object or lacks the
// key. Any other type raises the JSON library's type error.
std::string ListedText(const nlohmann::json& entry, const char* key, const std::string& fallback);

// Whether an entry's host text (and port, when it has one) may reach a
// socket (ValidHostText, ValidPortNumber). When not, a Warning names the
// section and the entry's index, and the caller skips that entry alone.
bool ListedAddressUsable(const char* section, std::size_t index, const std::string& host);
bool ListedAddressUsable(const char* section, std::size_t index, const std::string& host, long long port);

// The smallest keepalive_time of the entries that is not 0, or 0 when none has one.
template <class Entry>
uint32_t SmallestKeepAliveTime(const std::vector<Entry>& entries)
{
    uint32_t smallest = 0;
    for(const Entry& entry : entries)
    {
        if(entry.keepalive_time != 0 && (smallest == 0 || entry.keepalive_time < smallest))
        {
            smallest = entry.keepalive_time;
        }
    }
    return smallest;
}

// One device per group from make(group), which gives null for a group it
// leaves out; a group whose keep-alive thread cannot start is left out with
// an error.
template <class Group, class Make>
DetectedControllers BuildListedDevices(const char* family, const std::vector<Group>& groups, Make make)
{
    DetectedControllers result;
    for(const Group& group : groups)
    {
        try
        {
            std::unique_ptr<RGBController> device = make(group);
            if(device)
            {
                result.push_back(device.release());
            }
        }
        catch(const std::system_error& e)
        {
            LOG_ERROR("[%s] Keep-alive thread could not start: %s", family, e.what());
        }
    }
    return result;
}

// One linear zone per entry, sized by the entry: on the first setup the zone
// may be renamed, retyped and given a matrix map and segments, never resized;
// what the user configured stays. LEDs are "<zone> LED <k>" from
// `first_led_number`. Ends with SetupColors.
struct ListedZone
{
    std::string name;
    uint32_t    leds = 0;
};
void SetupListedZones(RGBController& device, const std::vector<ListedZone>& zones, uint32_t first_led_number);

// The zone of every entry: its name and LED count.
template <class Entry>
std::vector<ListedZone> ListedZonesOf(const std::vector<Entry>& entries)
{
    std::vector<ListedZone> zones;
    for(const Entry& entry : entries)
    {
        zones.push_back({entry.name, entry.num_leds});
    }
    return zones;
}

// An adapter with one zone per entry that sends only whole frames: zone and
// single-LED updates send the frame, and configuring a zone sets the zones up
// again from the entries.
class ListedZonesRGBController : public RGBController
{
protected:
    virtual void SetupZones() = 0;

    void DeviceConfigureZone(uint32_t zone_idx) override
    {
        if(zone_idx < zones.size())
        {
            SetupZones();
        }
    }
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
};

// Asks the device for an LED update whenever no frame went out for 95 % of
// the keep-alive time, looking every half of it. The adapter calls
// NoteUpdate() from its LED hook, starts it last in its constructor and
// calls Stop() after Shutdown() in its destructor.
class LEDUpdateKeepAlive
{
public:
    LEDUpdateKeepAlive(RGBController& device, uint32_t keepalive_ms);

    // A keep-alive not yet started, or null for a keep-alive time of 0. The
    // adapter keeps it before it starts it: the first look asks for a frame
    // at once, and the LED hook then reaches for it.
    static std::unique_ptr<LEDUpdateKeepAlive> Create(RGBController& device, uint32_t keepalive_ms);

    void Start() { thread.Start(); }
    void Stop() { thread.Stop(); }
    void NoteUpdate() { thread.NoteWrite(); }

private:
    std::mutex      check_lock;    // nothing else shares it
    KeepAliveThread thread;
};
