/*
 * Runs the HID++ 2.0 lighting adapter against a simulated device and compares what it presents and
 * what it sends with literal text. A test fills in a device description, Build() hands the
 * resulting controller to a new adapter, and Sent() returns the requests made since then as hex
 * lines. Colours reach the wire by three routes: compressed per-key frames, cluster effects and
 * headset zone writes, with very long reports for 0x8080 keyboards. Some paths run on other
 * threads, so those tests wait or poll before they compare. The closing tests pin the key, model
 * and layout tables as a whole.
 */
#include "hidpp/HidppFixture.h"
#include "hidpp/HidppTestAccess.h"

#include "Controllers/LogitechController/LogitechHIDPP20Controller/LogitechHIDPP20Tables.h"
#include "Controllers/LogitechController/LogitechHIDPP20Controller/RGBController_LogitechHIDPP20.h"
#include "Backstop.h"
#include "DetectionManager.h"
#include "DeviceIdle.h"
#include "LogRecorder.h"
#include "SettingsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace HidppTest;
using Access  = HIDPP20ControllerTestAccess;
using Adapter = RGBController_LogitechHIDPP20;

// Feature indexes the simulated device answers on. They are the first byte of a request line, so
// "0c 17" is a request to PK; the second byte holds the function number in its high nibble, here
// 1.
constexpr uint8_t PK  = 0x0C; // 0x8081
constexpr uint8_t V1  = 0x0D; // 0x8080
constexpr uint8_t RGB = 0x0B; // effects feature
constexpr uint8_t HS  = 0x0E; // 0x0620

// Inclusive at both ends: Ids(11, 18) gives eight ids. last must stay below 0xFFFF, or the
// uint16_t counter wraps and the loop never ends.
std::vector<uint16_t> Ids(uint16_t first, uint16_t last)
{
    std::vector<uint16_t> out;
    for(uint16_t z = first; z <= last; z++)
    {
        out.push_back(z);
    }
    return out;
}

// An effect's index is its position in the list, not its id: with {1, 3, 10}, effect 10 gets index
// 2. That index is what the mode tables below show as the mode's value and what goes out as the
// second parameter byte.
HIDPP20Cluster Cluster(uint8_t index, uint16_t location, std::vector<uint16_t> effect_ids)
{
    HIDPP20Cluster c;
    c.index    = index;
    c.location = location;
    for(size_t i = 0; i < effect_ids.size(); i++)
    {
        c.effects.push_back({static_cast<uint8_t>(i), effect_ids[i], 0, 0});
    }
    c.effect_count = static_cast<uint8_t>(c.effects.size());
    return c;
}

// The pid goes into slot 1 here, while the 0x8080 and headset helpers use slot 0. The 0xC35B cases
// get their model's top row, so they also cover the lookup through slot 1.
void PerKeyKeyboard(HIDPP20DeviceInfo& i, uint16_t pid, std::vector<uint16_t> zones, bool numpad)
{
    i.name            = "Keyboard";
    i.hidpp_type      = 0;
    i.model_pids[1]   = pid;
    i.has_perkey      = true;
    i.perkey_v2_index = PK;
    i.perkey_zones    = std::move(zones);
    i.has_numpad      = numpad;
}

// Leaves has_perkey_8080 and the key types unset. A test that wants a keyboard which has listed
// its own keys fills those in afterwards.
void VeryLongKeyboard(HIDPP20DeviceInfo& i, uint16_t pid)
{
    i.name            = "Keyboard";
    i.hidpp_type      = 0;
    i.model_pids[0]   = pid;
    i.perkey_v1_index = V1;
}

// fn_set_effect is the function number already shifted into the high nibble; with 7 in the low
// nibble it becomes the 0x37 that EffectLines() looks for.
void ClusterDevice(HIDPP20DeviceInfo& i, uint8_t hidpp_type, uint16_t feature, std::vector<HIDPP20Cluster> clusters)
{
    i.name           = "Device";
    i.hidpp_type     = hidpp_type;
    i.has_zones      = true;
    i.rgb_index      = RGB;
    i.fn_set_effect  = 0x30;
    i.rgb_feature_id = feature;
    i.clusters       = std::move(clusters);
}

// The single cluster has no effects, so such a device presents nothing beyond Off and Direct. The
// order of zones is kept in the LED list when no earcup layout applies: {3, 1} gives LED 3 and
// then LED 1.
void Headset(HIDPP20DeviceInfo& i, uint16_t pid, std::vector<uint8_t> zones)
{
    i.name          = "Headset";
    i.hidpp_type    = 8;
    i.model_pids[0] = pid;
    i.is_headset    = true;
    i.has_zones     = true;
    i.headset_index = HS;
    i.headset_zones = std::move(zones);
    i.clusters      = {Cluster(0, 1, {})};
}

// Pads or cuts the parameters to 16 bytes so that requests of different report lengths compare as
// equal text. The report id is lost in this form; tests that depend on it read Writes() instead.
std::string Line(const HidppSim::Request& r)
{
    std::vector<uint8_t> p = r.params;
    p.resize(16, 0);
    char head[16];
    snprintf(head, sizeof(head), "%02x %02x: ", r.feature_index, r.function);
    return head + Hex(p);
}

// Fixture that owns the adapter under test. The adapter owns the controller once built, and raw is
// a plain pointer to that same controller, valid until the adapter is reset or Build() runs again.
class HIDPP20Adapter : public HIDPP20Fixture
{
protected:
    void TearDown() override
    {
        // The adapter goes first because its controller still uses the simulated device that the
        // base class tears down.
        adapter.reset();
        HIDPP20Fixture::TearDown();
        // Puts the former manager back, as the one installed by UseSettings() is a member of this
        // fixture and dies with it.
        DetectionManager::Get()->SetSettingsManager(settings_before);
    }

    void UseSettings(bool show_unmapped)
    {
        // Call this before Build(): the zones are checked just as the adapter built them, and
        // nothing here asks it to read the setting again.
        settings.SetSettings("LogitechHIDPP20IdleSettings", {{"show_unmapped_leds", show_unmapped}});
        DetectionManager::Get()->SetSettingsManager(&settings);
    }

    // A controller on the simulator, described by `fill`, handed to a new adapter.
    void Build(const std::function<void(HIDPP20DeviceInfo&)>& fill, bool very_long = false)
    {
        // Drops the adapter of an earlier case before the simulator and the controller are made
        // anew, so loops can call Build() once or more per case.
        adapter.reset();
        Make();
        if(very_long)
        {
            // Replaces the controller from Make() with one that gets a second handle on the same
            // path, which the tests of very long reports need.
            ctrl = std::make_unique<LogitechHIDPP20Controller>(hid_open_path(PATH), PATH, 0xFF, false,
                                                               std::make_shared<std::mutex>(), 0xFF43,
                                                               hid_open_path(PATH));
        }
        // Per-key writes are echoed so that a frame can be confirmed. A test that wants an
        // unconfirmed write drops one with sim->Lose().
        EchoPerKeyWrites(*sim, PK);
        // The description must be complete before the adapter is constructed, since modes, zones
        // and LEDs are derived from it there.
        fill(ctrl->GetInfo());
        raw     = ctrl.get();
        // Ownership moves to the adapter, so ctrl is empty from here on and raw is the way to
        // reach the controller. The callback counts how often the adapter gives its device key
        // back.
        adapter = std::make_unique<Adapter>(ctrl.release(), [this] { released++; });
        FakeHid::ClearReports();
        // Requests made while building are skipped, so the first Sent() starts with what the test
        // itself causes.
        first_request = sim->Requests().size();
    }

    // Requests since the adapter was built (or since the last call), as lines.
    std::vector<std::string> Sent(int index = -1)
    {
        std::vector<std::string>             out;
        const std::vector<HidppSim::Request> all = sim->Requests();
        for(size_t k = first_request; k < all.size(); k++)
        {
            if(index < 0 || all[k].feature_index == index)
            {
                out.push_back(Line(all[k]));
            }
        }
        // The cursor moves past all requests, including those the index filter left out. A test
        // that needs the lines of two features must call Sent() once and split the result with
        // Of().
        first_request = all.size();
        return out;
    }

    // The mode of that name (and value, when one is given).
    void SelectMode(const std::string& name, int32_t value = -1)
    {
        // Only stores the index; nothing is sent until the test calls DeviceUpdateMode() or
        // DeviceSaveMode(). The value is needed where names repeat, as with "Color Wave" at 3 and
        // 11.
        for(size_t k = 0; k < adapter->modes.size(); k++)
        {
            if(adapter->modes[k].name == name && (value < 0 || adapter->modes[k].value == value))
            {
                adapter->active_mode = static_cast<int>(k);
                return;
            }
        }
        // Records a failure but does not stop the test, and the active mode stays what it was.
        ADD_FAILURE() << "no mode " << name;
    }

    SettingsManager                 settings;
    // Read when the fixture is constructed, so it holds the manager that was in place before
    // UseSettings() could replace it.
    SettingsManagerInterface*       settings_before = DetectionManager::Get()->GetSettingsManager();
    LogitechHIDPP20Controller*      raw             = nullptr;
    std::unique_ptr<Adapter>        adapter;
    size_t                          first_request = 0;
    int                             released      = 0;
};

// The lines of `lines` that went to feature index `index`.
std::vector<std::string> Of(const std::vector<std::string>& lines, uint8_t index)
{
    char head[8];
    snprintf(head, sizeof(head), "%02x ", index);
    std::vector<std::string> out;
    for(const std::string& l : lines)
    {
        if(l.rfind(head, 0) == 0)
        {
            out.push_back(l);
        }
    }
    return out;
}

// Modes, zones and LEDs as text: "Name/value/flags/colour mode sS bB nN" per
// mode, then per zone its name, type and count with the LEDs of zones other
// than "Keyboard", and the map of other matrix zones.
std::vector<std::string> Describe(const Adapter& a)
{
    std::vector<std::string> out = {"type " + std::to_string(a.type)};
    for(const mode& m : a.modes)
    {
        char text[96];
        snprintf(text, sizeof(text), "%s/%d/0x%X/%u s%u b%u n%zu", m.name.c_str(), m.value, m.flags, m.color_mode,
                 m.speed, m.brightness_max, m.colors.size());
        out.push_back(text);
    }
    // Index of the zone's first LED in the flat list, where the LEDs of one zone follow those of
    // the zone before. It grows by leds_count after each zone.
    size_t first = 0;
    for(const zone& z : a.zones)
    {
        std::string line = z.name + " " + std::to_string(z.type) + " " + std::to_string(z.leds_count);
        if(z.name != "Keyboard")
        {
            for(size_t k = 0; k < z.leds_count; k++)
            {
                char text[64];
                snprintf(text, sizeof(text), " %s=%X", a.leds[first + k].name.c_str(), a.leds[first + k].value);
                line += text;
            }
            if(z.type == ZONE_TYPE_MATRIX)
            {
                line += " |";
                for(uint32_t cell : z.matrix_map.map)
                {
                    // 0xFFFFFFFF marks a cell without an LED and prints as "-". Other cells count
                    // from the start of their own zone, which is why both earcups show "0 1 2 3".
                    line += cell == 0xFFFFFFFF ? " -" : " " + std::to_string(cell);
                }
            }
        }
        out.push_back(line);
        first += z.leds_count;
    }
    return out;
}

// Names of the "Keyboard" zone's LEDs in matrix row `row`, left to right.
std::string KeyboardRow(const Adapter& a, uint32_t row)
{
    const zone& z = a.zones.at(0);
    std::string out;
    for(uint32_t col = 0; col < z.matrix_map.width; col++)
    {
        // The map is stored row by row. A cell can index the adapter's LED list directly because
        // this is the first zone, whose LEDs start at 0.
        const uint32_t cell = z.matrix_map.map[row * z.matrix_map.width + col];
        if(cell != 0xFFFFFFFF)
        {
            out += (out.empty() ? "" : ",") + a.leds[cell].name;
        }
    }
    return out;
}

// Builds one adapter per kind of device and compares its whole presentation with text, so an added
// mode, a moved LED or a changed flag fails the case by name.
TEST_F(HIDPP20Adapter, DevicesArePresentedWithTheirModesZonesAndLeds)
{
    // Both clusters share these three effects. The two-cluster case then gives the second cluster
    // alone an effect 11, and no mode for it is expected: a mode is offered where both clusters
    // have the effect.
    const std::vector<HIDPP20Cluster> two_clusters = {Cluster(0, 1, {1, 3, 10}), Cluster(1, 2, {1, 3, 10})};
    struct Case
    {
        const char*                             name;
        std::function<void(HIDPP20DeviceInfo&)> fill;
        bool                                    show_unmapped;
        std::vector<std::string>                expected;
        const char*                             top_row;
    };
    // Some numbers to read the table by. Keyboard 0xC35B has 109 LEDs, 104 from the layout and 5
    // from its edit list, even when the device reports just a few ids. In the 0xC33F pair, 240 has
    // no name and shows either way, while 86 is Number Pad 1, which a board without the pad lacks,
    // and shows only with the setting on. 0x8080 ids combine key type and key: type 2 with key
    // 0x99 prints as 299.
    const Case cases[] = {
        {"0x8081 keyboard 0xC35B, phantoms hidden",
         [](HIDPP20DeviceInfo& i) {
             std::vector<uint16_t> z = Ids(1, 111);
             z.insert(z.end(), {150, 152, 153, 154, 155, 200, 254, 255});
             PerKeyKeyboard(i, 0xC35B, z, true);
         },
         false, {"type 5", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Keyboard 2 109"},
         "Brightness,Media Previous,Media Play/Pause,Media Next,Media Mute"},
        {"0x8081 keyboard 0xC35B, phantoms shown",
         [](HIDPP20DeviceInfo& i) {
             std::vector<uint16_t> z = Ids(1, 4);
             z.insert(z.end(), {150, 153, 200, 254, 255});
             PerKeyKeyboard(i, 0xC35B, z, true);
         },
         true,
         {"type 5", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Keyboard 2 109",
          "Unmapped 1 1 LED 200=C8"},
         "Brightness,Media Previous,Media Play/Pause,Media Next,Media Mute"},
        {"keyboard without edits: extras, unstuffed and unknown ids",
         [](HIDPP20DeviceInfo& i) { PerKeyKeyboard(i, 0xC33F, {1, 153, 86, 240, 254}, false); }, false,
         {"type 5", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Keyboard 2 87", "Extras 1 1 Brightness=99",
          "Unmapped 1 1 LED 240=F0"},
         "Key: Escape,Key: F1,Key: F2,Key: F3,Key: F4,Key: F5,Key: F6,Key: F7,Key: F8,Key: F9,Key: F10,Key: F11,Key: "
         "F12,Key: Print Screen,Key: Scroll Lock,Key: Pause/Break"},
        {"keyboard without edits, unmapped shown",
         [](HIDPP20DeviceInfo& i) { PerKeyKeyboard(i, 0xC33F, {1, 153, 86, 240, 254}, false); }, true,
         {"type 5", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Keyboard 2 87", "Extras 1 1 Brightness=99",
          "Unmapped 1 2 Key: Number Pad 1=56 LED 240=F0"},
         nullptr},
        {"0x8080 keyboard of the model table, no enumeration", [](HIDPP20DeviceInfo& i) { VeryLongKeyboard(i, 0xC339); },
         false,
         {"type 5", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Keyboard 2 92",
          "Extras 1 2 Key: #=132 Key: \\ (ISO)=164"},
         "Logo,Caps Lock Indicator,Scroll Lock Indicator,Game Mode,Lighting"},
        {"0x8080 keyboard of the model table, enumerated",
         [](HIDPP20DeviceInfo& i) {
             VeryLongKeyboard(i, 0xC339);
             i.has_perkey_8080  = true;
             i.perkey_key_types = {{1, {0, 0, 0}, {0x04, 0x05, 0xE0}}, {4, {0, 0, 0}, {0x01, 0x04}}};
         },
         false, {"type 5", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Keyboard 2 92"},
         "Logo,Caps Lock Indicator,Scroll Lock Indicator,Game Mode,Lighting"},
        {"0x8080 mouse, no model row",
         [](HIDPP20DeviceInfo& i) {
             i.name             = "Mouse";
             i.hidpp_type       = 3;
             i.has_perkey_8080  = true;
             i.perkey_key_types = {{2, {0, 0, 0}, {0x04, 0x99}}};
         },
         false,
         {"type 6", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0",
          "Extras 1 2 Key: A=204 Zone 0x0002 Key 0x99=299"},
         nullptr},
        {"G502 X mouse",
         [](HIDPP20DeviceInfo& i) {
             i.name         = "G502 X PLUS";
             i.hidpp_type   = 3;
             i.has_perkey   = true;
             i.perkey_zones = Ids(11, 18);
         },
         false,
         {"type 6", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0",
          "Mouse LEDs 2 8 LED A=B LED B=C LED C=D LED D=E LED E=F LED F=10 LED G=11 LED H=12 | 2 - - - - - 1 - 3 7 6 5 "
          "4 - - - - - - - 0"},
         nullptr},
        {"G502 X mouse reporting fewer ids",
         [](HIDPP20DeviceInfo& i) {
             i.name         = "G502 X";
             i.hidpp_type   = 3;
             i.has_perkey   = true;
             i.perkey_zones = Ids(11, 16);
         },
         false,
         {"type 6", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0",
          "Mouse LEDs 2 6 LED A=B LED B=C LED C=D LED D=E LED E=F LED F=10 | 2 - - - - - 1 - 3 - - 5 4 - - - - - - - "
          "0"},
         nullptr},
        {"per-key mouse without a named layout",
         [](HIDPP20DeviceInfo& i) {
             i.name         = "G502 HERO";
             i.hidpp_type   = 3;
             i.has_perkey   = true;
             i.perkey_zones = {3, 9};
         },
         false, {"type 6", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "LEDs 1 2 LED 3=3 LED 9=9"}, nullptr},
        {"two-cluster mouse",
         [&](HIDPP20DeviceInfo& i) {
             ClusterDevice(i, 3, 0x8071, two_clusters);
             i.clusters[1].effects.push_back({3, 11, 0, 0});
         },
         false,
         {"type 6", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Static/0/0x20/1 s0 b0 n0",
          "Spectrum Cycle/1/0x11/0 s80 b100 n0", "Breathing/2/0x31/1 s70 b100 n0", "Primary 0 1 Primary=0",
          "Logo 0 1 Logo=1"},
         nullptr},
        {"one-cluster mouse, every effect",
         [](HIDPP20DeviceInfo& i) {
             // Mode values are positions in this list. Effect 3 sits at position 2 and becomes
             // "Spectrum Cycle/2"; the effects at positions 1 and 13 yield no mode, so those
             // values are missing. With a single cluster, Static carries one mode colour (n1),
             // whereas two clusters colour it per LED (n0).
             ClusterDevice(i, 5, 0x8071,
                           {Cluster(0, 6, {1, 2, 3, 4, 7, 10, 11, 14, 15, 16, 21, 22, 23, 24})});
         },
         false,
         {"type 6", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Static/0/0x40/2 s0 b0 n1",
          "Spectrum Cycle/2/0x11/0 s80 b100 n0", "Color Wave/3/0x11/0 s80 b100 n0", "Audio Visualizer/4/0x41/2 s80 b0 n1",
          "Breathing/5/0x51/2 s70 b100 n1", "Ripple/6/0x51/2 s70 b100 n1", "Decomposition/7/0x11/0 s80 b100 n0",
          "Signature 1/8/0x11/0 s80 b100 n0", "Signature 2/9/0x11/0 s80 b100 n0",
          "Spectrum Cycle/10/0x11/0 s80 b100 n0", "Color Wave/11/0x1F/0 s80 b100 n0", "Ripple/12/0x41/2 s70 b0 n1",
          "Primary 1 0 1 Primary 1=0"},
         nullptr},
        {"0x8070 keyboard",
         [](HIDPP20DeviceInfo& i) { ClusterDevice(i, 0, 0x8070, {Cluster(0, 1, {1, 3, 4, 10})}); }, false,
         {"type 5", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x100/0 s0 b0 n0", "Static/0/0x140/2 s0 b0 n1",
          "Spectrum Cycle/1/0x101/0 s80 b100 n0", "Color Wave/2/0x101/0 s80 b100 n0", "Breathing/3/0x141/2 s70 b100 n1",
          "Primary 0 1 Primary=0"},
         nullptr},
        {"headset 0x0B18", [](HIDPP20DeviceInfo& i) { Headset(i, 0x0B18, {1, 2, 3, 4, 5, 6, 7, 8}); }, false,
         {"type 8", "Off/255/0x0/0 s0 b0 n0", "Direct/0/0x20/1 s0 b0 n0",
          "Left Earcup 2 4 LED 8=8 LED 7=7 LED 4=4 LED 3=3 | 0 1 2 3",
          "Right Earcup 2 4 LED 6=6 LED 5=5 LED 2=2 LED 1=1 | 0 1 2 3"},
         nullptr},
        {"headset 0x0B18 with another zone count", [](HIDPP20DeviceInfo& i) { Headset(i, 0x0B18, {1, 2, 3}); }, false,
         {"type 8", "Off/255/0x0/0 s0 b0 n0", "Direct/0/0x20/1 s0 b0 n0", "Headset 1 3 LED 1=1 LED 2=2 LED 3=3"},
         nullptr},
        {"plain headset", [](HIDPP20DeviceInfo& i) { Headset(i, 0x0A87, {3, 1}); }, false,
         {"type 8", "Off/255/0x0/0 s0 b0 n0", "Direct/0/0x20/1 s0 b0 n0", "Headset 1 2 LED 3=3 LED 1=1"}, nullptr},
        {"speaker", [](HIDPP20DeviceInfo& i) { ClusterDevice(i, 14, 0x8071, {Cluster(0, 2, {}), Cluster(1, 12, {})}); },
         false, {"type 12", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Right Front 0 1 Right Front=0",
                 "Zone 0x000C 0 1 Zone 0x000C=1"},
         nullptr},
        {"HID++ type 1", [](HIDPP20DeviceInfo& i) { ClusterDevice(i, 1, 0x8071, {Cluster(0, 1, {})}); }, false,
         {"type 21", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Primary 0 1 Primary=0"}, nullptr},
        {"HID++ type 9", [](HIDPP20DeviceInfo& i) { ClusterDevice(i, 9, 0x8071, {Cluster(0, 3, {})}); }, false,
         {"type 21", "Direct/0/0x20/1 s0 b0 n0", "Off/255/0x0/0 s0 b0 n0", "Left Side 0 1 Left Side=0"}, nullptr},
        {"no lighting", [](HIDPP20DeviceInfo& i) { i.hidpp_type = 3; }, false,
         {"type 6", "Off/255/0x0/0 s0 b0 n0"}, nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UseSettings(c.show_unmapped);
        Build(c.fill, false);
        EXPECT_EQ(Describe(*adapter), c.expected);
        // A null top_row means the case has no "Keyboard" zone or that its rows are not checked.
        if(c.top_row)
        {
            EXPECT_EQ(KeyboardRow(*adapter, 0), c.top_row);
        }
        // The colour list is indexed like the LED list, so their sizes must match on every kind of
        // device.
        EXPECT_EQ(adapter->colors.size(), adapter->leds.size());
    }
}

// A per-key device whose LEDs are the zone ids `zones`, in "Direct".
void PerKeyMouse(HIDPP20DeviceInfo& i, std::vector<uint16_t> zones)
{
    // Sets neither an effects feature nor clusters, so painting such a device sends per-key writes
    // alone unless a test adds more.
    i.name            = "Mouse";
    i.hidpp_type      = 3;
    i.has_perkey      = true;
    i.perkey_v2_index = PK;
    i.perkey_zones    = std::move(zones);
}

std::vector<uint32_t> Colours(size_t n, const std::function<uint32_t(size_t)>& colour)
{
    std::vector<uint32_t> out;
    for(size_t k = 0; k < n; k++)
    {
        out.push_back(colour(k));
    }
    return out;
}

// Red sits in the lowest byte of a colour and blue in the third, so 0x0000FF goes out as ff 00 00
// and 0xFF0000 as 00 00 ff.
constexpr uint32_t RED   = 0x0000FF;
constexpr uint32_t GREEN = 0x00FF00;
constexpr uint32_t BLUE  = 0xFF0000;
// Function 7 closes a per-key frame. It is expected as the last per-key request of every painted
// frame, so it also tells a polling test that a frame is complete.
const char* const  FRAME_END = "0c 77: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// Pins how a frame is packed into few requests. Ids are grouped by colour; runs of three or more
// go out as ranges (0x57), two or more loose ids share one colour (0x67), and a lone id carries
// its own colour (0x17). Ranges come before shared colours, and those before lone ids.
TEST_F(HIDPP20Adapter, PerKeyFramesAreCompressedByColour)
{
    // Fourteen odd ids, 1 to 27: no two are adjacent, so no range can form, and one more than fits
    // into a single shared-colour write.
    std::vector<uint16_t> odd;
    for(uint16_t z = 1; z <= 27; z += 2)
    {
        odd.push_back(z);
    }
    struct Case
    {
        const char*              name;
        std::vector<uint16_t>    zones;
        std::vector<uint32_t>    frame;
        std::vector<std::string> lines;
    };
    // Colours are taken in ascending value. With 6 - k, id 6 has colour 1 and leads the first
    // write, although it is the last key. In the mixed case, red ids 1 to 3 form the range "01
    // 03", red 5 and 7 are left over for a 0x67 write, blue has four loose ids, and the one green
    // id 9 comes last. A two-id run such as 3 and 4 is not sent as a range.
    const Case cases[] = {
        {"20 consecutive ids of one colour", Ids(1, 20), Colours(20, [](size_t) { return RED; }),
         {"0c 57: 01 14 ff 00 00 00 00 00 00 00 00 00 00 00 00 00", FRAME_END}},
        {"4 scattered ids of one colour", {2, 5, 9, 14}, Colours(4, [](size_t) { return RED; }),
         {"0c 67: ff 00 00 02 05 09 0e 00 00 00 00 00 00 00 00 00", FRAME_END}},
        {"2 consecutive ids of one colour", {3, 4}, Colours(2, [](size_t) { return GREEN; }),
         {"0c 67: 00 ff 00 03 04 00 00 00 00 00 00 00 00 00 00 00", FRAME_END}},
        {"single colours four to a write", Ids(1, 6), Colours(6, [](size_t k) { return uint32_t(6 - k); }),
         {"0c 17: 06 01 00 00 05 02 00 00 04 03 00 00 03 04 00 00",
          "0c 17: 02 05 00 00 01 06 00 00 00 00 00 00 00 00 00 00", FRAME_END}},
        {"ranges, loose ids and a single",
         Ids(1, 10),
         {RED, RED, RED, BLUE, RED, BLUE, RED, BLUE, GREEN, BLUE},
         {"0c 57: 01 03 ff 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "0c 67: ff 00 00 05 07 00 00 00 00 00 00 00 00 00 00 00",
          "0c 67: 00 00 ff 04 06 08 0a 00 00 00 00 00 00 00 00 00",
          "0c 17: 09 00 ff 00 00 00 00 00 00 00 00 00 00 00 00 00", FRAME_END}},
        {"three ranges to a write",
         {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15},
         Colours(12, [](size_t) { return RED; }),
         {"0c 57: 01 03 ff 00 00 05 07 ff 00 00 09 0b ff 00 00 00",
          "0c 57: 0d 0f ff 00 00 00 00 00 00 00 00 00 00 00 00 00", FRAME_END}},
        {"thirteen loose ids to a write", odd, Colours(14, [](size_t) { return RED; }),
         {"0c 67: ff 00 00 01 03 05 07 09 0b 0d 0f 11 13 15 17 19",
          "0c 67: ff 00 00 1b 00 00 00 00 00 00 00 00 00 00 00 00", FRAME_END}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build([&](HIDPP20DeviceInfo& i) { PerKeyMouse(i, c.zones); });
        std::vector<uint32_t> frame = c.frame;
        adapter->PaintPerKeyFrame(frame);
        EXPECT_EQ(Sent(), c.lines);
    }
}

// An unchanged frame still repeats four keys, taken in turn, so keys that lost their colour on the
// device come back over a few frames. A new link generation discards what is known about the
// device and sends the whole frame.
TEST_F(HIDPP20Adapter, UnchangedFramesSendRotatingRefreshIdsAndANewLinkGetsAllOfThem)
{
    Build([](HIDPP20DeviceInfo& i) { PerKeyMouse(i, Ids(1, 6)); });
    // Every key has a colour of its own, equal to its id, so each goes out as a lone id and the
    // lines show exactly which keys were chosen.
    const std::vector<uint32_t> frame = Colours(6, [](size_t k) { return uint32_t(k + 1); });
    const std::string           all_1 = "0c 17: 01 01 00 00 02 02 00 00 03 03 00 00 04 04 00 00";
    const std::string           all_2 = "0c 17: 05 05 00 00 06 06 00 00 00 00 00 00 00 00 00 00";
    struct Step
    {
        const char*              name;
        bool                     new_link;
        std::vector<std::string> lines;
    };
    // The steps build on each other and must stay in this order. The refresh covers ids 1 to 4
    // first; the next one takes 5 and 6, wraps to 1 and 2, and goes out sorted by colour as 1, 2,
    // 5, 6.
    const Step steps[] = {
        {"first frame whole", false, {all_1, all_2, FRAME_END}},
        {"refresh ids 1 to 4", false, {all_1, FRAME_END}},
        {"refresh wraps", false, {"0c 17: 01 01 00 00 02 02 00 00 05 05 00 00 06 06 00 00", FRAME_END}},
        {"whole frame after a generation change", true, {all_1, all_2, FRAME_END}},
    };
    for(const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        if(s.new_link)
        {
            // Starts a new link generation. The colours are the same as before, so the full frame
            // that follows can only come from this.
            raw->MarkAdopted();
        }
        std::vector<uint32_t> f = frame;
        adapter->PaintPerKeyFrame(f);
        EXPECT_EQ(Sent(PK), s.lines);
    }
}

// The upgrade request waits until the device has confirmed the whole key buffer. A lost write
// therefore schedules a retry paint and holds the upgrade back, until the retries are used up and
// the upgrade goes out regardless.
TEST_F(HIDPP20Adapter, UnconfirmedKeysAreResentAndRetriedWhileTheUpgradeIsPending)
{
    const std::string upgrade = "0b 07: 01 03 05 00 00 00 00 00 00 00 00 00 00 00 00 00";
    struct Case
    {
        const char*              name;
        int                      fired_retries;
        bool                     retry_scheduled;
        std::vector<std::string> upgrade_lines;
        bool                     gave_up_logged;
    };
    // Five fired retries use up the budget, so the second case sends the upgrade with the write
    // still unconfirmed and logs that it gave up.
    const Case cases[] = {
        {"retry paint scheduled", 0, true, {}, false},
        {"retry budget spent: upgraded anyway", 5, false, {upgrade}, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogRecorder log;
        Build([](HIDPP20DeviceInfo& i) {
            PerKeyMouse(i, Ids(1, 6));
            i.rgb_index      = RGB;
            i.rgb_feature_id = 0x8071;
        });
        // The claim is what makes the upgrade pending; without it there would be nothing to hold
        // back.
        ASSERT_TRUE(raw->ClaimSWControl());
        ASSERT_TRUE(raw->IsUpgradePending());
        for(int k = 0; k < c.fired_retries; k++)
        {
            Access::FireRetryPaint(*raw);
        }
        // Drops the requests of the claim, which go to the same effects feature as the upgrade and
        // would otherwise be counted with it.
        Sent();
        // Loses one request of function 1. Six lone colours take two such writes, "01 to 04" and
        // "05 06", so the first four keys remain unconfirmed.
        sim->Lose(PK, 1, 1);
        std::vector<uint32_t> frame = Colours(6, [](size_t k) { return uint32_t(k + 1); });
        adapter->PaintPerKeyFrame(frame);
        // A deadline of 0 means that no retry paint is scheduled.
        EXPECT_EQ(raw->GetRetryPaintDeadline() != 0, c.retry_scheduled);
        EXPECT_EQ(Of(Sent(), RGB), c.upgrade_lines);
        EXPECT_EQ(log.Has(LL_INFO, "buffer never fully confirmed, upgrading anyway"), c.gave_up_logged);
        if(!c.retry_scheduled)
        {
            continue;
        }
        // The keys of the lost write go again, with the two refresh ids left.
        frame = Colours(6, [](size_t k) { return uint32_t(k + 1); });
        adapter->PaintPerKeyFrame(frame);
        // Taken once and split below, as a second Sent() would find nothing left.
        const std::vector<std::string> lines = Sent();
        EXPECT_EQ(Of(lines, PK), (std::vector<std::string>{"0c 17: 01 01 00 00 02 02 00 00 03 03 00 00 04 04 00 00",
                                                           "0c 17: 05 05 00 00 06 06 00 00 00 00 00 00 00 00 00 00",
                                                           FRAME_END}));
        EXPECT_EQ(Of(lines, RGB), (std::vector<std::string>{upgrade}));
        // The second paint was confirmed in full, which clears the retry together with sending the
        // upgrade.
        EXPECT_EQ(raw->GetRetryPaintDeadline(), 0);
    }
}

// Effect requests (function 0x37 of the effects feature) in `lines`.
std::vector<std::string> EffectLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for(const std::string& l : lines)
    {
        if(l.rfind("0b 37:", 0) == 0)
        {
            out.push_back(l);
        }
    }
    return out;
}

// Puts the controller into each state that may block painting and counts the requests. Cluster
// effects and per-key frames are tested side by side because they do not react alike: rediscovery
// holds back the effects but not the frame.
TEST_F(HIDPP20Adapter, NothingIsSentWhileTheDeviceCannotTakeIt)
{
    struct Case
    {
        const char* name;
        std::function<void(LogitechHIDPP20Controller&)> state;
        uint32_t quirks;
        size_t   effect_lines;
        size_t   perkey_lines;
    };
    // Two effect lines mean one per cluster. Two per-key lines are the single write that carries
    // both colours and the end of the frame. Quirk bit 0x1 lets a sleeping device be painted.
    const Case cases[] = {
        {"awake", [](LogitechHIDPP20Controller&) {}, 0, 2, 2},
        {"offline", [](LogitechHIDPP20Controller& c) { Access::SetOnline(c, false); }, 0, 0, 0},
        {"asleep", [](LogitechHIDPP20Controller& c) { Access::SetPowerState(c, 3); }, 0, 0, 0},
        {"asleep, painting allowed", [](LogitechHIDPP20Controller& c) { Access::SetPowerState(c, 3); }, 0x1, 2, 2},
        {"deep sleep", [](LogitechHIDPP20Controller& c) { Access::SetDeepSleep(c, true); }, 0, 0, 0},
        {"rediscovering", [](LogitechHIDPP20Controller& c) { Access::SetRediscovering(c, true); }, 0, 0, 2},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build([&](HIDPP20DeviceInfo& i) {
            ClusterDevice(i, 3, 0x8071, {Cluster(0, 1, {1}), Cluster(1, 2, {1})});
            i.quirks = c.quirks;
        });
        // Claimed while the device is still awake, so that the state set below is the one thing
        // that can stop the paint.
        raw->ClaimSWControl();
        // Writes the colours without triggering an update; the paint comes from DeviceUpdateLEDs()
        // alone.
        adapter->colors = {RED, BLUE};
        c.state(*raw);
        Sent();
        adapter->DeviceUpdateLEDs();
        EXPECT_EQ(EffectLines(Sent()).size(), c.effect_lines);

        // Build() replaces the controller, so the state has to be applied a second time to the new
        // one.
        Build([&](HIDPP20DeviceInfo& i) {
            PerKeyMouse(i, {1, 2});
            i.quirks = c.quirks;
        });
        c.state(*raw);
        std::vector<uint32_t> frame = {RED, BLUE};
        adapter->PaintPerKeyFrame(frame);
        EXPECT_EQ(Sent(PK).size(), c.perkey_lines);
    }
}

// Checks the parameter bytes of each effect. The first two are the cluster and the effect index,
// which is the mode's value; colour, period and brightness then sit at places that depend on the
// effect.
TEST_F(HIDPP20Adapter, ModesGoOutAsClusterEffects)
{
    struct Case
    {
        const char* mode;
        int32_t     value;
        uint32_t    speed;
        uint32_t    brightness;
        const char* line;
    };
    // Periods are 16 bits wide. Breathing at speed 50 has 0x2964, which is 10596 and matches
    // SpeedToPeriod(50); Ripple has 0x66, or 102, from its own formula. Spectrum Cycle at speed 1
    // has 0x4E20, or 20000, followed by brightness 40 as 0x28. Both waves at speed 80 use 0x12E7:
    // mode 11 sends 12 e7 together, while mode 3 sends e7 first and 12 three bytes later.
    const Case cases[] = {
        {"Ripple", 6, 50, 100, "0b 37: 00 06 11 22 33 00 00 66 00 00 00 00 01 00 00 00"},
        {"Breathing", 5, 50, 100, "0b 37: 00 05 11 22 33 29 64 00 64 00 00 00 01 00 00 00"},
        {"Spectrum Cycle", 2, 1, 40, "0b 37: 00 02 00 00 00 00 00 4e 20 28 00 00 01 00 00 00"},
        {"Color Wave", 3, 80, 100, "0b 37: 00 03 00 00 00 00 00 00 e7 06 64 12 01 00 00 00"},
        {"Color Wave", 11, 80, 100, "0b 37: 00 0b 00 ff 00 00 00 00 12 e7 64 01 01 00 00 00"},
        {"Off", 255, 0, 0, "0b 37: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.value));
        Build([](HIDPP20DeviceInfo& i) {
            ClusterDevice(i, 3, 0x8071, {Cluster(0, 1, {1, 2, 3, 4, 7, 10, 11, 14, 15, 16, 21, 22, 23})});
        });
        raw->ClaimSWControl();
        Sent();
        // Selected by name and value, since this effect list yields two modes called "Spectrum
        // Cycle", two called "Color Wave" and two called "Ripple".
        SelectMode(c.mode, c.value);
        mode& m      = adapter->modes[static_cast<size_t>(adapter->active_mode)];
        m.speed      = c.speed;
        m.brightness = c.brightness;
        // Set for every mode, including those that take no colour: the wave and spectrum lines
        // above must not contain 11 22 33.
        m.colors     = {ToRGBColor(0x11, 0x22, 0x33)};
        adapter->DeviceUpdateMode();
        EXPECT_EQ(EffectLines(Sent()), (std::vector<std::string>{c.line}));
    }
    // Ties the two formulas to the bytes in the table, so a change to either shows up as a number
    // and not just as a differing line.
    EXPECT_EQ(Adapter::SpeedToPeriod(50), 10596);
    EXPECT_EQ(Adapter::RipplePeriod(50), 102);
}

// Byte 12 of an effect request tells the cases apart. On 0x8070 it is 0 for an update and 1 for a
// save; on 0x8071 an update already carries 1, and a save sends no effect at all.
TEST_F(HIDPP20Adapter, SavingAModePersistsItOnlyOnColorLedEffectsDevices)
{
    struct Case
    {
        uint16_t                 feature;
        bool                     save;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0x8070, false, {"0b 37: 00 00 11 22 33 02 00 00 00 00 00 00 00 00 00 00"}},
        {0x8070, true, {"0b 37: 00 00 11 22 33 02 00 00 00 00 00 00 01 00 00 00"}},
        {0x8071, false, {"0b 37: 00 00 11 22 33 02 00 00 00 00 00 00 01 00 00 00"}},
        {0x8071, true, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.feature) + (c.save ? " save" : " update"));
        Build([&](HIDPP20DeviceInfo& i) { ClusterDevice(i, 3, c.feature, {Cluster(0, 1, {1})}); });
        raw->ClaimSWControl();
        Sent();
        SelectMode("Static");
        adapter->modes[static_cast<size_t>(adapter->active_mode)].colors = {ToRGBColor(0x11, 0x22, 0x33)};
        // Either call reads the active mode and its colour, so both must be set beforehand.
        c.save ? adapter->DeviceSaveMode() : adapter->DeviceUpdateMode();
        EXPECT_EQ(EffectLines(Sent()), c.lines);
    }
}

// An adapter skips clusters whose effect has not changed. A wake or a reconnection may have
// cleared the device, so both must bring every cluster back even though the colours are the same.
TEST_F(HIDPP20Adapter, RepaintsAfterAWakeOrAReconnectionSendEveryClusterAgain)
{
    Build([](HIDPP20DeviceInfo& i) { ClusterDevice(i, 3, 0x8071, {Cluster(0, 1, {1}), Cluster(1, 2, {1})}); });
    raw->ClaimSWControl();
    adapter->colors = {RED, BLUE};
    const std::vector<std::string> both = {"0b 37: 00 00 ff 00 00 02 00 00 00 00 00 00 00 00 00 00",
                                           "0b 37: 01 00 00 00 ff 02 00 00 00 00 00 00 00 00 00 00"};
    enum Action
    {
        REPAINT,
        WAKE,
        RECONNECT
    };
    struct Step
    {
        const char*              name;
        Action                   action;
        std::vector<std::string> lines;
    };
    // One adapter runs through all steps, and each depends on the one before: "unchanged" sends
    // nothing because the first paint did, and the fourth step shows that a repaint request covers
    // a single paint.
    const Step steps[] = {
        {"first paint", REPAINT, both},
        {"unchanged", REPAINT, {}},
        {"after a wake", WAKE, both},
        {"the request is taken once", REPAINT, {}},
        {"claim and reapply after a reconnection", RECONNECT, both},
    };
    for(const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        Sent();
        if(s.action == WAKE)
        {
            // Only leaves the request behind; the RepaintAll() below picks it up and sends both
            // clusters.
            Access::RequestRepaint(*raw);
        }
        if(s.action == RECONNECT)
        {
            EXPECT_TRUE(adapter->ClaimAndReapply());
        }
        else
        {
            adapter->RepaintAll();
        }
        // Filtered because claiming control sends requests of its own, which are not the subject
        // here.
        EXPECT_EQ(EffectLines(Sent()), s.lines);
    }
}

// The power thread repaints and reclaims while the device model changes the
// colours and the mode: both sides must hold the model's data lock.
TEST_F(HIDPP20Adapter, PowerThreadRepaintsRaceNoColourOrModeChange)
{
    Build([](HIDPP20DeviceInfo& i) { ClusterDevice(i, 3, 0x8071, {Cluster(0, 1, {1}), Cluster(1, 2, {1})}); });
    raw->ClaimSWControl();
    // Calls the same callbacks the power thread would run. The two loops are not synchronised, so
    // the order of paints is open, and no traffic is compared until both have ended.
    std::thread power([this] {
        for(int k = 0; k < 20; k++)
        {
            Access::RunRepaintCallback(*raw);
            Access::RunClaimCallback(*raw);
        }
    });
    for(int k = 0; k < 20; k++)
    {
        adapter->SetAllColors(k % 2 == 0 ? RED : BLUE);
        // Mode 1 is Off and mode 0 is Direct. The last round, k = 19, leaves blue and Direct,
        // which the final check relies on.
        adapter->SetActiveMode(k % 2 == 0 ? 1 : 0);
    }
    power.join();
    // Setting colours and modes through the device model queues work for another thread. It must
    // be finished before Sent() clears the list, or late requests would mix with the final
    // repaint.
    ASSERT_TRUE(WaitForDeviceIdle(*adapter));
    // The last colours still reach both clusters.
    Sent();
    // Without this request the final repaint could send nothing, as blue may have reached the
    // clusters already.
    Access::RequestRepaint(*raw);
    adapter->RepaintAll();
    EXPECT_EQ(EffectLines(Sent()), (std::vector<std::string>{"0b 37: 00 00 00 00 ff 02 00 00 00 00 00 00 00 00 00 00",
                                                             "0b 37: 01 00 00 00 ff 02 00 00 00 00 00 00 00 00 00 00"}));
}

// Colours are held in LED order, but the device is addressed by zone id, so each colour has to be
// translated through its LED. Zones of one colour share a request: colour, count, then the ids in
// ascending order.
TEST_F(HIDPP20Adapter, HeadsetColoursReachTheZonesOfTheirLeds)
{
    struct Case
    {
        const char*              name;
        uint16_t                 pid;
        std::vector<uint8_t>     zones;
        std::vector<uint32_t>    colours;
        std::vector<std::string> lines;
    };
    // With 0x0B18 the LEDs run 8, 7, 4, 3 and then 6, 5, 2, 1. Four reds followed by four blues
    // thus become red for zones 3, 4, 7, 8 and blue for 1, 2, 5, 6. The plain headset keeps its
    // reported order, so LED 0 is zone 3. The 0x67 request ends each paint.
    const Case cases[] = {
        {"earcups of 0x0B18", 0x0B18, {1, 2, 3, 4, 5, 6, 7, 8}, {RED, RED, RED, RED, BLUE, BLUE, BLUE, BLUE},
         {"0e 57: ff 00 00 04 03 04 07 08 00 00 00 00 00 00 00 00",
          "0e 57: 00 00 ff 04 01 02 05 06 00 00 00 00 00 00 00 00",
          "0e 67: 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}},
        {"plain headset", 0x0A87, {3, 1}, {RED, BLUE},
         {"0e 57: ff 00 00 01 03 00 00 00 00 00 00 00 00 00 00 00",
          "0e 57: 00 00 ff 01 01 00 00 00 00 00 00 00 00 00 00 00",
          "0e 67: 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build([&](HIDPP20DeviceInfo& i) { Headset(i, c.pid, c.zones); });
        raw->ClaimSWControl();
        Sent();
        adapter->colors = c.colours;
        adapter->DeviceUpdateLEDs();
        EXPECT_EQ(Sent(HS), c.lines);
    }
}

// Off on these keyboards is a frame of black keys, one report per key type, followed by the
// commit. Type 4 key 1 has no entry in the edit list of 0xC339, yet it is blacked out too, since
// the device reported it.
TEST_F(HIDPP20Adapter, OffOnAVeryLongFrameKeyboardPaintsEveryKeyBlack)
{
    Build(
        [](HIDPP20DeviceInfo& i) {
            VeryLongKeyboard(i, 0xC339);
            i.has_perkey_8080  = true;
            i.perkey_key_types = {{1, {0, 0, 0}, {0x04, 0x05}}, {4, {0, 0, 0}, {0x01}}};
        },
        true);
    SelectMode("Off");
    adapter->DeviceUpdateMode();
    std::vector<std::string> writes;
    for(const std::vector<uint8_t>& w : Writes())
    {
        // Twelve bytes of a 0x12 report cover four bytes of header, the key type, the count and
        // the first key with its colour. "00 01 00 02 04 00 00 00" is type 1, two keys, the first
        // being 0x04 in black. For the commit, the header is enough.
        const size_t shown = w[0] == 0x12 ? 12 : 4;
        writes.push_back(Hex(std::vector<uint8_t>(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(shown))));
    }
    EXPECT_EQ(writes, (std::vector<std::string>{"12 ff 0d 37 00 01 00 02 04 00 00 00", "12 ff 0d 37 00 04 00 01 01 00 00 00",
                                                "11 ff 0d 57"}));
}

// The 0x8080 counterpart of the per-key frame tests: a full first frame, four refresh keys when
// nothing changed, and a full resend after a commit that failed.
TEST_F(HIDPP20Adapter, VeryLongFramesSendChangedKeysAndResendAFailedFrame)
{
    // Keys E, A, D, C, B in layout order are the only ones the device has.
    Build(
        [](HIDPP20DeviceInfo& i) {
            VeryLongKeyboard(i, 0xC3FF);
            i.has_perkey_8080  = true;
            i.perkey_key_types = {{1, {0, 0, 0}, {0x04, 0x05, 0x06, 0x07, 0x08}}};
        },
        true);
    // Colours all LEDs of the layout; those the device did not report must not reach the frame,
    // hence a count of 5.
    std::fill(adapter->colors.begin(), adapter->colors.end(), RED);
    struct Step
    {
        const char* name;
        bool        commit_fails;
        const char* first_report;
        bool        retry_scheduled;
    };
    // The steps share one adapter and depend on their order. Bytes 6 and 7 hold the number of
    // keys: 5 for a whole frame, 4 for a refresh. After the failed commit the colours stay green,
    // so the second frame of 5 shows that keys count as painted only once the commit succeeds.
    const Step steps[] = {
        {"first frame whole", false, "12 ff 0d 37 00 01 00 05 08 ff 00 00", false},
        {"unchanged: 4 refresh keys", false, "12 ff 0d 37 00 01 00 04 08 ff 00 00", false},
        {"every key changed, commit fails", true, "12 ff 0d 37 00 01 00 05 08 00 ff 00", true},
        {"the failed keys go again", false, "12 ff 0d 37 00 01 00 05 08 00 ff 00", false},
    };
    for(const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        if(s.commit_fails)
        {
            std::fill(adapter->colors.begin(), adapter->colors.end(), GREEN);
            // Function 5 is the commit. The key reports themselves are accepted, so the failure
            // appears at the very end of the frame.
            sim->Error(V1, 5, 0x04);
        }
        FakeHid::ClearReports();
        adapter->DeviceUpdateLEDs();
        // Clears the error again, so that the next step's commit goes through.
        sim->Error(V1, 5, 0);
        std::vector<std::string> reports;
        for(const std::vector<uint8_t>& w : Writes())
        {
            if(w[0] == 0x12)
            {
                reports.push_back(Hex(std::vector<uint8_t>(w.begin(), w.begin() + 12)));
            }
        }
        // front() below needs at least one report, so an empty list has to end the test here.
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front(), s.first_report);
        EXPECT_EQ(raw->GetRetryPaintDeadline() != 0, s.retry_scheduled);
    }
}

// Unlike PaintPerKeyFrame(), which paints before it returns, DeviceUpdateLEDs() hands per-key
// colours to the frame writer's thread.
TEST_F(HIDPP20Adapter, DirectColoursOfPerKeyDevicesGoThroughTheFrameWriter)
{
    Build([](HIDPP20DeviceInfo& i) { PerKeyMouse(i, {1, 2}); });
    adapter->colors = {RED, BLUE};
    adapter->DeviceUpdateLEDs();
    std::vector<std::string> lines;
    // Polls until the end of the frame arrives. BACKSTOP_MS bounds the rounds, so a frame that
    // never comes ends in a failed comparison and not in a hang.
    for(int k = 0; k < BACKSTOP_MS && std::find(lines.begin(), lines.end(), FRAME_END) == lines.end(); k++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::vector<std::string> more = Sent(PK);
        // Sent() returns each request once, so the batches are joined; a frame may arrive in more
        // than one.
        lines.insert(lines.end(), more.begin(), more.end());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"0c 17: 01 ff 00 00 02 00 00 ff 00 00 00 00 00 00 00 00", FRAME_END}));
}

// Mode changes through the device model while the frame writer paints: the
// painter must read the active mode under the model's data lock.
TEST_F(HIDPP20Adapter, ModeChangesRaceNoFrameOfTheFrameWriter)
{
    Build([](HIDPP20DeviceInfo& i) { PerKeyMouse(i, {1, 2}); });
    adapter->colors = {RED, BLUE};
    for(int k = 0; k < 20; k++)
    {
        adapter->DeviceUpdateLEDs();
        // Switches between Off and Direct and ends, at k = 19, on Direct, which the assertion
        // after the loop confirms.
        adapter->SetActiveMode(k % 2 == 0 ? 1 : 0);
    }
    ASSERT_TRUE(WaitForDeviceIdle(*adapter));
    ASSERT_EQ(adapter->modes[static_cast<size_t>(adapter->GetActiveMode())].name, "Direct");
    // The last frame still reaches the device.
    adapter->colors         = {GREEN, GREEN};
    // Both keys share one colour, so the frame is a single 0x67 write. Green is used nowhere
    // earlier in the test, so this line cannot come from a frame of the loop.
    const std::string green = "0c 67: 00 ff 00 01 02 00 00 00 00 00 00 00 00 00 00 00";
    adapter->DeviceUpdateLEDs();
    std::vector<std::string> lines;
    // Waits for the green write itself, because the lines collected so far may already hold ends
    // of frames painted during the loop.
    for(int k = 0; k < BACKSTOP_MS && std::find(lines.begin(), lines.end(), green) == lines.end(); k++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::vector<std::string> more = Sent(PK);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), green), lines.end());
}

// Resetting the adapter must give the device key back exactly once. The count is taken after the
// reset, while the fixture that the callback points to is still alive.
TEST_F(HIDPP20Adapter, DestructionStopsCallbacksAndReleasesTheDeviceKeyOnce)
{
    Build([](HIDPP20DeviceInfo& i) { PerKeyMouse(i, {1, 2}); });
    // Confirms that the frame writer is active, so the reset below really has a running thread to
    // end.
    EXPECT_TRUE(raw->IsFrameWriterRunning());
    adapter.reset();
    EXPECT_EQ(released, 1);
}
}

// Both key-name tables whole: the per-key zone ids of 0x8081 and the HID usages
// that 0x8080 keyboards take as key ids.
TEST(HIDPP20KeyTables, EveryNameAndId)
{
    std::map<std::string, uint8_t> per_key, usage;
    // Gives consecutive ids to the names, starting at first, so a list must be written in id
    // order. A name added twice keeps its last id.
    auto add = [](std::map<std::string, uint8_t>& m, std::initializer_list<std::string> names, int first) {
        for(const std::string& n : names)
        {
            m[n] = static_cast<uint8_t>(first++);
        }
    };
    const std::initializer_list<std::string> letters = {
        "Key: A", "Key: B", "Key: C", "Key: D", "Key: E", "Key: F", "Key: G", "Key: H", "Key: I",
        "Key: J", "Key: K", "Key: L", "Key: M", "Key: N", "Key: O", "Key: P", "Key: Q", "Key: R",
        "Key: S", "Key: T", "Key: U", "Key: V", "Key: W", "Key: X", "Key: Y", "Key: Z"};
    const std::initializer_list<std::string> digits = {"Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5",
                                                       "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0"};
    const std::initializer_list<std::string> f_keys = {"Key: F1", "Key: F2", "Key: F3",  "Key: F4",
                                                       "Key: F5", "Key: F6", "Key: F7",  "Key: F8",
                                                       "Key: F9", "Key: F10", "Key: F11", "Key: F12"};
    const std::initializer_list<std::string> punctuation = {"Key: ;", "Key: '", "Key: `",        "Key: ,",
                                                            "Key: .", "Key: /", "Key: Caps Lock"};
    const std::initializer_list<std::string> nav = {"Key: Insert", "Key: Home",     "Key: Page Up",
                                                    "Key: Delete", "Key: End",      "Key: Page Down"};
    const std::initializer_list<std::string> arrows = {"Key: Right Arrow", "Key: Left Arrow", "Key: Down Arrow",
                                                       "Key: Up Arrow"};
    const std::initializer_list<std::string> pad = {"Key: Num Lock",        "Key: Number Pad /", "Key: Number Pad *",
                                                    "Key: Number Pad -",    "Key: Number Pad +",
                                                    "Key: Number Pad Enter", "Key: Number Pad 1", "Key: Number Pad 2",
                                                    "Key: Number Pad 3",    "Key: Number Pad 4", "Key: Number Pad 5",
                                                    "Key: Number Pad 6",    "Key: Number Pad 7", "Key: Number Pad 8",
                                                    "Key: Number Pad 9",    "Key: Number Pad 0", "Key: Number Pad ."};
    const std::initializer_list<std::string> modifiers = {"Key: Left Control",  "Key: Left Shift",
                                                          "Key: Left Alt",      "Key: Left Windows",
                                                          "Key: Right Control", "Key: Right Shift",
                                                          "Key: Right Alt",     "Key: Right Windows"};

    // From A to Menu, a per-key id is the HID usage minus 3: A is 1 against 0x04, and Number Pad 1
    // is 86 against 0x59. The lists can therefore serve both tables with different starting
    // numbers. The modifiers and later keys do not follow this rule.
    add(per_key, letters, 1);
    add(per_key, digits, 27);
    add(per_key, {"Key: Enter", "Key: Escape", "Key: Backspace", "Key: Tab", "Key: Space", "Key: -", "Key: =",
                  "Key: [", "Key: ]", "Key: \\ (ANSI)", "Key: #"},
        37);
    add(per_key, {"Key: \\ (ISO)"}, 97);
    add(per_key, punctuation, 48);
    add(per_key, f_keys, 55);
    add(per_key, {"Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break"}, 67);
    add(per_key, nav, 70);
    add(per_key, arrows, 76);
    add(per_key, {"Key: Menu", "Key: Power", "Key: Number Pad ="}, 98);
    add(per_key, {"Key: F13", "Key: F14", "Key: F15"}, 101);
    add(per_key, pad, 80);
    add(per_key, modifiers, 104);
    // Shares id 111 with Right Windows, the last of the modifiers. The map goes from name to id,
    // so two names may have the same one; the usage table repeats this at 0xE7.
    add(per_key, {"Key: Right Fn"}, 111);
    add(per_key, {"Key: Brightness"}, 153);
    add(per_key, {"Key: Media Play/Pause", "Key: Media Mute", "Key: Media Next", "Key: Media Previous"}, 155);
    add(per_key, {"Key: G1", "Key: G2", "Key: G3", "Key: G4", "Key: G5"}, 180);
    add(per_key, {"Logo"}, 210);
    // Guards the expected table itself: a name listed twice by mistake would merge into one entry
    // and lower the count.
    ASSERT_EQ(per_key.size(), 123u);
    EXPECT_EQ(KeyNameToPerKeyId, per_key);

    add(usage, letters, 0x04);
    add(usage, digits, 0x1E);
    add(usage, {"Key: Enter", "Key: Escape", "Key: Backspace", "Key: Tab", "Key: Space", "Key: -", "Key: =",
                "Key: [", "Key: ]", "Key: \\ (ANSI)", "Key: #"},
        0x28);
    add(usage, punctuation, 0x33);
    add(usage, f_keys, 0x3A);
    add(usage, {"Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break"}, 0x46);
    add(usage, nav, 0x49);
    add(usage, arrows, 0x4F);
    add(usage, pad, 0x53);
    add(usage, {"Key: \\ (ISO)", "Key: Menu"}, 0x64);
    add(usage, {"Keypad Comma"}, 0x85);
    add(usage, {"Key: _"}, 0x87);
    add(usage, modifiers, 0xE0);
    add(usage, {"Key: Right Fn"}, 0xE7);
    ASSERT_EQ(usage.size(), 109u);
    EXPECT_EQ(KeyNameToHidUsage, usage);
}

namespace
{
// One edit entry as "row col value name op", zone and alternate name shown only when set.
std::string EditText(const keyboard_led& k)
{
    // An opcode other than these three prints as "op?", so an entry with an unexpected operation
    // fails the comparison and does not pass as an insert.
    const char* op = k.opcode == KEYBOARD_OPCODE_INSERT_ROW ? "insert row"
                     : k.opcode == KEYBOARD_OPCODE_INSERT_KEY ? "insert"
                     : k.opcode == KEYBOARD_OPCODE_SWAP_KEY   ? "swap"
                                                              : "op?";
    char text[128];
    // The value is printed as four hex digits: a per-key id such as 0x0096 for 0x8081, or key type
    // and key for 0x8080, where 0x0401 is type 4, key 1.
    snprintf(text, sizeof(text), "%s%u %u 0x%04X \"%s\"%s%s %s", k.zone ? "zone set " : "", k.row, k.col, k.value,
             k.name, k.alt_name[0] ? " alt " : "", k.alt_name, op);
    return text;
}

std::string PidText(uint16_t pid)
{
    char text[16];
    snprintf(text, sizeof(text), "pid 0x%04X", pid);
    return text;
}

void AddEdits(std::vector<std::string>& out, const std::vector<keyboard_led>& edits)
{
    for(const keyboard_led& k : edits)
    {
        out.push_back(EditText(k));
    }
}
}

// The per-model edit lists and model rows of both keyboard kinds, and the
// regional overlay of 0x8080 keyboards, whole.
TEST(HIDPP20ModelTables, EveryEditListAndModelRow)
{
    std::vector<std::string> per_key;
    // Rows and edits go into one flat list in table order, so a reordered edit fails as well.
    // Order matters here because inserting a key can move the ones entered before it.
    for(const HIDPP20PerKeyModelEdits& row : PerKeyModelEdits)
    {
        per_key.push_back(PidText(row.pid));
        AddEdits(per_key, row.edits);
    }
    // The five edits of 0xC35B are the top row that the adapter test reads back as names. In the
    // second model, the entry with value 0 and an empty name at row 1, column 0 belongs to the
    // list like the others.
    EXPECT_EQ(per_key, (std::vector<std::string>{
                           "pid 0xC35B",
                           "0 5 0x0096 \"Brightness\" insert row",
                           "0 10 0x009B \"Media Previous\" insert",
                           "0 11 0x0098 \"Media Play/Pause\" insert",
                           "0 12 0x009A \"Media Next\" insert",
                           "0 13 0x0099 \"Media Mute\" insert",
                           "pid 0xC359",
                           "0 0 0x00D2 \"Logo\" insert row",
                           "1 0 0x0000 \"\" insert",
                           "2 0 0x00B4 \"G1\" insert",
                           "3 0 0x00B5 \"G2\" insert",
                           "4 0 0x00B6 \"G3\" insert",
                           "5 0 0x00B7 \"G4\" insert",
                           "6 0 0x00B8 \"G5\" insert",
                           "0 3 0x00B9 \"G6\" insert",
                           "0 4 0x00BA \"G7\" insert",
                           "0 5 0x00BB \"G8\" insert",
                           "0 6 0x00BC \"G9\" insert",
                           "0 8 0x0099 \"Brightness\" insert",
                           "0 18 0x009E \"Media Previous\" insert",
                           "0 19 0x009B \"Media Play/Pause\" insert",
                           "0 20 0x009D \"Media Next\" insert",
                           "0 21 0x009C \"Media Mute\" insert",
                       }));

    // Asserted first, since the lines below index element 0. No ids are listed, but all_phantoms
    // is set: this is why id 200 stays hidden on 0xC35B until the setting shows it.
    ASSERT_EQ(PerKeyPhantomModels.size(), 1u);
    EXPECT_EQ(PerKeyPhantomModels[0].pid, 0xC35B);
    EXPECT_TRUE(PerKeyPhantomModels[0].phantom_ids.empty());
    EXPECT_TRUE(PerKeyPhantomModels[0].all_phantoms);

    // Four lists cover nine models, as several share one. The high byte of a value is the key
    // type, the low byte the key.
    const std::vector<std::string> a = {
        "0 0 0x1001 \"Logo\" insert row",
        "0 12 0x4005 \"Num Lock Indicator\" insert",
        "0 13 0x4003 \"Caps Lock Indicator\" insert",
        "0 14 0x4004 \"Scroll Lock Indicator\" insert",
        "0 16 0x4002 \"Game Mode\" insert",
        "0 18 0x4001 \"Lighting\" insert",
        "0 19 0x02E2 \"Key: Media Mute\" insert",
        "1 17 0x02CD \"Key: Media Play/Pause\" insert",
        "1 18 0x02B7 \"Key: Media Stop\" insert",
        "1 19 0x02B6 \"Key: Media Previous\" insert",
        "1 20 0x02B5 \"Key: Media Next\" insert",
    };
    const std::vector<std::string> b = {
        "0 0 0x1001 \"Logo\" insert row",
        "0 12 0x4003 \"Caps Lock Indicator\" insert",
        "0 13 0x4004 \"Scroll Lock Indicator\" insert",
        "0 15 0x4002 \"Game Mode\" insert",
        "0 16 0x4001 \"Lighting\" insert",
    };
    const std::vector<std::string> c = {
        "0 17 0x4003 \"Caps Lock Indicator\" insert",
        "0 18 0x4002 \"Game Mode Indicator\" insert",
    };
    const std::vector<std::string> d = {
        "0 3 0x0406 \"Key: G6\" insert row", "0 4 0x0407 \"Key: G7\" insert", "0 5 0x0408 \"Key: G8\" insert",
        "0 6 0x0409 \"Key: G9\" insert",     "1 0 0x1001 \"Logo\" insert",    "2 0 0x0401 \"Key: G1\" insert",
        "3 0 0x0402 \"Key: G2\" insert",     "4 0 0x0403 \"Key: G3\" insert", "5 0 0x0404 \"Key: G4\" insert",
        "6 0 0x0405 \"Key: G5\" insert",     "7 3 0x1002 \"Nameplate\" insert",
    };
    struct Model
    {
        uint16_t                        pid;
        bool                            full_size;
        const std::vector<std::string>* edits;
    };
    // Listed in the order of the table under test, which is compared as a sequence. The tenkeyless
    // 0xC339 has the five edits of b, which together with its 87 layout keys make the 92 LEDs
    // expected in the adapter test.
    const Model models[] = {
        {0xC331, true, &a}, {0xC337, true, &a}, {0xC333, true, &a}, {0xC338, true, &a}, {0xC342, true, &c},
        {0xC33C, true, &c}, {0xC32B, true, &d}, {0xC335, true, &d}, {0xC339, false, &b},
    };
    std::vector<std::string> want, got;
    for(const Model& m : models)
    {
        // The phantom flag is expected on every model, so it is written unconditionally here; a
        // row that loses it differs in its heading line.
        want.push_back(PidText(m.pid) + (m.full_size ? " full size" : " tenkeyless") + " phantoms");
        want.insert(want.end(), m.edits->begin(), m.edits->end());
    }
    for(const HIDPP20VeryLongModel& m : VeryLongFrameModels)
    {
        got.push_back(PidText(m.pid) + (m.full_size ? " full size" : " tenkeyless") +
                      (m.phantoms ? " phantoms" : ""));
        AddEdits(got, m.edits);
    }
    EXPECT_EQ(got, want);

    // The one overlay is for layout 6, which the last test reaches through layout code 56. Its
    // first swap puts the name ";" on usage 0x38, the usage that the table above gives to "/".
    std::vector<std::string> overlay;
    for(const auto& [layout, edits] : RegionalOverlays8080.regional_overlay)
    {
        overlay.push_back("layout " + std::to_string(layout));
        AddEdits(overlay, edits);
    }
    EXPECT_TRUE(RegionalOverlays8080.key_values.empty());
    EXPECT_EQ(overlay, (std::vector<std::string>{"layout 6", "4 11 0x0138 \"Key: ;\" swap",
                                                 "4 12 0x0188 \"Key: /\" swap"}));
}

// Names of keys that layouts lack, cluster and speaker location names, and the
// regional layout of every 0x4540 layout code.
TEST(HIDPP20ModelTables, ExtraKeyLocationAndLayoutNames)
{
    EXPECT_EQ(ExtraKeyNames, (std::map<uint8_t, std::string>{
                                 {150, "Brightness"}, {152, "Media Play/Pause"}, {153, "Brightness"},
                                 {154, "Media Next"}, {155, "Media Play/Pause"}, {156, "Media Mute"},
                                 {157, "Media Next"}, {158, "Media Previous"}, {180, "G1"}, {181, "G2"},
                                 {182, "G3"}, {183, "G4"}, {184, "G5"}, {185, "G6"}, {186, "G7"}, {187, "G8"},
                                 {188, "G9"}, {210, "Logo"}}));

    // Codes 1 to 4 name different places for clusters and speakers, codes 5 to 11 the same. Code 0
    // and anything from 12 up fall back to the number in four hex digits, as 0x1234 shows.
    std::vector<std::string> locations;
    for(uint16_t code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x1234})
    {
        locations.push_back(ClusterLocationName(code) + " / " + SpeakerLocationName(code));
    }
    EXPECT_EQ(locations, (std::vector<std::string>{
                             "Zone 0x0000 / Zone 0x0000", "Primary / Left Front", "Logo / Right Front",
                             "Left Side / Left Rear", "Right Side / Right Rear", "Combined / Combined",
                             "Primary 1 / Primary 1", "Primary 2 / Primary 2", "Primary 3 / Primary 3",
                             "Primary 4 / Primary 4", "Primary 5 / Primary 5", "Primary 6 / Primary 6",
                             "Zone 0x000C / Zone 0x000C", "Zone 0x1234 / Zone 0x1234"}));

    // Holds only the codes that lead to a layout other than 1; those absent from the map are
    // expected to give 1.
    std::map<int, int> layout_of;
    for(int code : {2, 3, 8, 14, 15, 22, 26, 29, 31, 33, 36, 55})
    {
        layout_of[code] = 2;
    }
    for(int code : {4, 13, 20, 25, 65})
    {
        layout_of[code] = 3;
    }
    layout_of[5]  = 4;
    layout_of[17] = 4;
    layout_of[10] = 5;
    layout_of[56] = 6;
    // {layout, size} by code; even codes with the numeric pad (full size 15), odd without (7).
    std::vector<std::pair<int, int>> want, got;
    // Goes through all 256 values a uint8_t code can have, so codes without an entry are covered
    // too.
    for(int code = 0; code < 256; code++)
    {
        // Size depends on the numeric pad flag and layout on the code: code 56 gives layout 6 with
        // size 15, code 5 layout 4 with size 7. count() is asked first because operator[] would
        // add a missing code with layout 0.
        want.emplace_back(layout_of.count(code) ? layout_of[code] : 1, code % 2 == 0 ? 15 : 7);
        const HIDPP20KeyboardShape shape = GetKeyboardSizeAndLayout(code % 2 == 0, static_cast<uint8_t>(code));
        got.emplace_back(shape.layout, shape.size);
    }
    EXPECT_EQ(got, want);
}
