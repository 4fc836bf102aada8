#pragma once

// What the families of devices listed in the settings share: reading a
// section's "devices" array, the numbers and texts of one entry, the zones
// of one run of LEDs per entry and a keep-alive that asks the device's update
// thread for a new frame.

#include "Controllers/Common/KeepAliveThread.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class RGBController;

// One entry never holds more LEDs than a device can have colours.
constexpr uint32_t LISTED_MAX_LEDS_PER_ENTRY = 0x100000;

// The "devices" array of a section read from the detection manager's settings
// store; empty when there is no store, no object, no such key or no array.
nlohmann::json ListedDevices(const char* section);

// A number member read as unsigned 32 bits from an integer (low 32 bits), an
// unsigned, a floating-point value (truncated, held to 0 ... 2^32 - 1) or a
// boolean; `fallback` when the entry is not an object or lacks the key. Any
// other type raises the JSON library's type error.
uint32_t    ListedNumber(const nlohmann::json& entry, const char* key, uint32_t fallback);
// A string member; `fallback` as above, the type error for another type.
std::string ListedText(const nlohmann::json& entry, const char* key, const std::string& fallback);

// The smallest value that is not 0, or 0 when every one is.
uint32_t SmallestNonZero(const std::vector<uint32_t>& values);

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

// Asks the device for an LED update whenever no frame went out for 95 % of
// the keep-alive time, looking every half of it. The adapter calls
// NoteUpdate() from its LED hook, Start() last in its constructor and Stop()
// after Shutdown() in its destructor.
class LEDUpdateKeepAlive
{
public:
    LEDUpdateKeepAlive(RGBController& device, uint32_t keepalive_ms);

    void Start() { thread.Start(); }
    void Stop() { thread.Stop(); }
    void NoteUpdate() { thread.NoteWrite(); }

private:
    std::mutex      check_lock;    // nothing else shares it
    KeepAliveThread thread;
};
