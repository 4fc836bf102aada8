/*
 * Feeds JSON settings to the debug device detector and compares the controllers it builds, down to
 * zones, LED names, matrix maps and log texts. Most tests store a "DebugDevices" section and call
 * the detector directly through Detect or DetectOne, which take ownership of the returned
 * controllers, then read the controllers' public fields. Two tests go through RunPass instead, so
 * that registration and error handling take part. The section has to be stored before the detector
 * runs, and a LogRecorder has to exist before the detection whose messages it checks. The final
 * test looks up registered detectors by name and by function.
 */
#include "FakeRGBController.h"
#include "FamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/DebugController/DebugControllerDetect.h"
#include "Controllers/DebugController/RGBController_Debug.h"
#include "KeyboardLayoutManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// Owns the controllers, so they are deleted even when a failing ASSERT leaves a test early.
typedef std::vector<std::unique_ptr<RGBController>> Devices;

// Rows fill this by position, so the member order matters. The matrix members have defaults so
// that a row for a zone without a map can stop after last_led.
struct ZoneExpect
{
    std::string           name;
    uint32_t              type;
    uint32_t              leds;
    // For a zone without LEDs neither this nor last_led is compared; such rows give empty names.
    std::string           first_led;
    std::string           last_led;
    uint32_t              matrix_height = 0;
    uint32_t              matrix_width  = 0;
    // An empty list leaves the cells uncompared, as for the underglow row in Rebuilds; height and
    // width are compared in any case, so a zone without a map has to report 0 by 0.
    std::vector<uint32_t> matrix_cells  = {};    // the whole map, row by row
};

// The zones are listed in build order, since ExpectZones pairs them with the device's zones by
// index.
struct DeviceExpect
{
    std::string             name;
    uint32_t                type;
    std::string             description;
    std::vector<ZoneExpect> zones;
};

// A zone's LEDs are one unbroken run in device.leds. With a single zone of 1 LED in front, the
// linear zone of 10 starts at index 1 and covers indexes 1 to 10. zone_idx has to name an existing
// zone.
std::vector<std::string> LEDNames(RGBController& device, uint32_t zone_idx)
{
    std::vector<std::string> names;
    const zone&              z = device.zones[zone_idx];
    for(uint32_t i = 0; i < z.leds_count; i++)
    {
        names.push_back(device.leds[z.start_idx + i].name);
    }
    return names;
}

void ExpectZones(RGBController& device, const std::vector<ZoneExpect>& expected)
{
    // The loop uses one index for both lists, so a length mismatch has to stop here. An ASSERT
    // returns from this helper alone; the calling test goes on with its next statement.
    ASSERT_EQ(device.zones.size(), expected.size());
    uint32_t total = 0;
    for(size_t i = 0; i < expected.size(); i++)
    {
        const ZoneExpect& e = expected[i];
        const zone&       z = device.zones[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(z.name, e.name);
        EXPECT_EQ(z.type, e.type);
        EXPECT_EQ(z.leds_count, e.leds);
        total += z.leds_count;
        std::vector<std::string> names = LEDNames(device, static_cast<uint32_t>(i));
        // LEDNames returns leds_count names, so a wrong count ends the comparison here, before the
        // first and last names of a run of the wrong length are looked at.
        ASSERT_EQ(names.size(), e.leds);
        // A resizable zone may hold no LEDs, and front() and back() on an empty vector are
        // undefined.
        if(!names.empty())
        {
            EXPECT_EQ(names.front(), e.first_led);
            EXPECT_EQ(names.back(), e.last_led);
        }
        EXPECT_EQ(z.matrix_map.height, e.matrix_height);
        EXPECT_EQ(z.matrix_map.width, e.matrix_width);
        if(!e.matrix_cells.empty())
        {
            EXPECT_EQ(z.matrix_map.map, e.matrix_cells);
        }
    }
    // The zones' LED counts and the LEDs created always agree.
    EXPECT_EQ(device.leds.size(), total);
    // Colours run parallel to the LEDs. A device with the single and linear zones needs 1 + 10 =
    // 11 of both; a rebuild that regrew one list but not the other would fail here.
    EXPECT_EQ(device.colors.size(), total);
}

// The detector over the fixture's settings, as a detection pass calls it.
class DebugControllerTest : public PlainFamilyDetectionTest<&DetectDebugControllers>
{
protected:
    // The settings are written first because the detector takes its input from them and has no
    // parameters. It returns raw pointers, which pass into the owning list at once.
    Devices Detect(const json& section)
    {
        settings->SetSettings("DebugDevices", section);
        Devices devices;
        for(RGBController* c : DetectDebugControllers())
        {
            devices.emplace_back(c);
        }
        return devices;
    }

    // EXPECT is used because ASSERT needs a function returning void. An empty result becomes null,
    // which callers must test before use; of several devices the first is returned and the others
    // are deleted.
    std::unique_ptr<RGBController> DetectOne(const json& section)
    {
        Devices devices = Detect(section);
        EXPECT_EQ(devices.size(), 1u);
        return devices.empty() ? nullptr : std::move(devices[0]);
    }
};

const uint32_t SINGLE = ZONE_TYPE_SINGLE, LINEAR = ZONE_TYPE_LINEAR, MATRIX = ZONE_TYPE_MATRIX;
// These two zones are what a test device gets unless "single" or "linear" is set to false, in this
// order.
const ZoneExpect SINGLE_ZONE = {"Single Zone", SINGLE, 1, "Single LED", "Single LED"};
const ZoneExpect LINEAR_ZONE = {"Linear Zone", LINEAR, 10, "Linear LED 0", "Linear LED 9"};

TEST_F(DebugControllerTest, DevicesFromTheSection)
{
    // A test device without a type becomes a keyboard. The unknown word "cooler" gives type 21 and
    // an empty type name, hence the name "" and the description " Device". A given name replaces
    // the device name but not the description: "Test" is still described as "Debug Mouse Device".
    struct Case
    {
        const char*               label;
        json                      section;
        // In custom zones the settings' matrix_width counts rows and matrix_height counts the
        // cells in a row. Grid gives 2 and 3 with two rows of three cells, and its map comes out
        // with height 2 and width 3. Bad grid asks for 3 rows but has 2, so it is skipped, as are
        // the zone without leds_count and the one of type "ring".
        std::vector<DeviceExpect> devices;
    };
    // Default LED names number a zone by its position in the settings, skipped zones included:
    // Grid is the third zone built but stands at index 3, so its LEDs say "Zone 3". Custom labels
    // are used for Named, whose minimum and maximum are both 2, but not for Run, whose limits 1
    // and 8 differ. A DeviceName that is not a string becomes "Custom Device", and a null
    // DeviceZones gives no zones.
    const Case cases[] = {
        {"empty section", json::object(), {}},
        {"not an object", json::array({json::object()}), {}},
        {"one empty test device",
         {{"devices", {json::object()}}},
         {{"Debug Keyboard", 5, "Debug Keyboard Device", {SINGLE_ZONE, LINEAR_ZONE}}}},
        {"type words and names",
         {{"devices", {{{"type", "argb"}}, {{"type", "cooler"}}, {{"name", "Test"}, {"type", "mouse"}}}}},
         {{"Debug ARGB Controller", 4, "Debug ARGB Controller Device", {SINGLE_ZONE, LINEAR_ZONE}},
          {"", 21, " Device", {SINGLE_ZONE, LINEAR_ZONE}},
          {"Test", 6, "Debug Mouse Device", {SINGLE_ZONE, LINEAR_ZONE}}}},
        {"underglow only",
         {{"devices", {{{"type", "gpu"}, {"single", false}, {"linear", false}, {"underglow", true}}}}},
         {{"Debug GPU", 2, "Debug GPU Device",
           {{"Underglow Zone", MATRIX, 30, "Underglow LED 0", "Underglow LED 29", 3, 10,
             {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,      //
              10, 11, 12, 13, 14, 15, 16, 17, 18, 19,     //
              20, 21, 22, 23, 24, 25, 26, 27, 28, 29}}}}}},
        {"resizable starts empty",
         {{"devices", {{{"type", "motherboard"}, {"single", false}, {"linear", false}, {"resizable", true}}}}},
         {{"Debug Motherboard", 0, "Debug Motherboard Device", {{"Resizable Zone", LINEAR, 0, "", ""}}}}},
        {"custom devices after test devices, incomplete ones skipped",
         {{"CustomDevices",
           {{{"DeviceName", "Strip"}, {"DeviceType", "led_strip"}, {"DeviceDescription", "d"}, {"DeviceLocation", "l"},
             {"DeviceVersion", "v"}, {"DeviceSerial", "s"},
             {"DeviceZones",
              {{{"name", "incomplete"}, {"type", "linear"}, {"leds_min", 1}},
               {{"name", "Run"}, {"type", "linear"}, {"leds_min", 1}, {"leds_max", 8}, {"leds_count", 3},
                {"custom_labels", {"a", "b", "c"}}},
               {{"name", "Named"}, {"type", "single"}, {"leds_min", 2}, {"leds_max", 2}, {"leds_count", 2},
                {"custom_labels", {"first", "second"}}},
               {{"name", "Grid"}, {"type", "matrix"}, {"leds_min", 6}, {"leds_max", 6}, {"leds_count", 6},
                {"matrix_width", 2}, {"matrix_height", 3}, {"matrix_map", {{0, 1, 2}, {3, 4, 5}}}},
               {{"name", "Bad grid"}, {"type", "matrix"}, {"leds_min", 6}, {"leds_max", 6}, {"leds_count", 6},
                {"matrix_width", 3}, {"matrix_height", 3}, {"matrix_map", {{0, 1, 2}, {3, 4, 5}}}},
               {{"name", "Odd type"}, {"type", "ring"}, {"leds_min", 1}, {"leds_max", 1}, {"leds_count", 1}}}}},
            {{"DeviceName", "No zones key"}, {"DeviceType", "gpu"}, {"DeviceDescription", ""},
             {"DeviceLocation", ""}, {"DeviceVersion", ""}, {"DeviceSerial", ""}},
            {{"DeviceName", 7}, {"DeviceType", "lamp"}, {"DeviceDescription", ""}, {"DeviceLocation", ""},
             {"DeviceVersion", ""}, {"DeviceSerial", ""}, {"DeviceZones", nullptr}}}},
          {"devices", {{{"type", "dram"}, {"linear", false}}}}},
         {{"Debug DRAM", 1, "Debug DRAM Device", {SINGLE_ZONE}},
          {"Strip", 4, "d",
           {{"Run", LINEAR, 3, "Custom LED. Zone 1, LED 0", "Custom LED. Zone 1, LED 2"},
            {"Named", SINGLE, 2, "first", "second"},
            {"Grid", MATRIX, 6, "Custom LED. Zone 3, LED 0", "Custom LED. Zone 3, LED 5", 2, 3, {0, 1, 2, 3, 4, 5}}}},
          {"Custom Device", 21, "", {}}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Devices devices = Detect(c.section);
        // Guards the indexing of c.devices below. Being in the test body, a failure here ends the
        // whole test, not just this row.
        ASSERT_EQ(devices.size(), c.devices.size());
        for(size_t i = 0; i < devices.size(); i++)
        {
            const DeviceExpect& e = c.devices[i];
            SCOPED_TRACE(e.name);
            EXPECT_EQ(devices[i]->name, e.name);
            EXPECT_EQ(devices[i]->type, e.type);
            EXPECT_EQ(devices[i]->description, e.description);
            ExpectZones(*devices[i], e.zones);
        }
    }
}

// A custom device without one of the members it is built from is left out
// with a Warning naming it; the devices around it are built.
TEST_F(DebugControllerTest, IncompleteCustomDeviceIsNamedInAWarning)
{
    // Has all seven members, with an empty zone list, so it builds a device without zones and logs
    // no warning of its own.
    const json full = {{"DeviceName", "C"},     {"DeviceType", "light"},  {"DeviceDescription", ""}, {"DeviceLocation", ""},
                       {"DeviceVersion", ""},   {"DeviceSerial", ""},     {"DeviceZones", json::array()}};
    // Starts from a fresh copy for each call, so keys erased for one row are still there for the
    // next.
    auto without = [&](std::initializer_list<const char*> keys) {
        json e = full;
        for(const char* key : keys)
        {
            e.erase(key);
        }
        return e;
    };
    // The entry number counts from 0, and the faulty entry stands between two full ones, so it is
    // entry 1. Several missing members share one warning, listed in a fixed order.
    const std::pair<json, std::string> cases[] = {
        {without({"DeviceDescription"}), "entry 1 lacks \"DeviceDescription\"; it is not built"},
        {without({"DeviceLocation", "DeviceVersion", "DeviceSerial"}),
         "entry 1 lacks \"DeviceLocation\", \"DeviceVersion\", \"DeviceSerial\"; it is not built"},
        {"text", "entry 1 is string, not object; it is not built"},
    };
    for(const auto& [middle, warning] : cases)
    {
        SCOPED_TRACE(warning);
        LogRecorder log;
        Devices     devices = Detect({{"CustomDevices", {full, middle, full}}});
        EXPECT_EQ(devices.size(), 2u);
        // Compares the complete list of warnings, so a second warning, or one about the full
        // entries on either side, fails as well.
        EXPECT_EQ(log.Texts(LL_WARNING),
                  std::vector<std::string>{"[DebugController] DebugDevices CustomDevices " + warning});
    }
}

TEST_F(DebugControllerTest, TestDeviceIdentityAndSettings)
{
    // With a name and no type, the type falls back to keyboard. The identity strings below follow
    // the type, "Debug Keyboard ...", and not the name "Mine".
    std::unique_ptr<RGBController> kb = DetectOne({{"devices", {{{"name", "Mine"}}}}});
    ASSERT_TRUE(kb);
    EXPECT_EQ(kb->vendor, "Debug Keyboard Vendor String");
    EXPECT_EQ(kb->location, "Debug Keyboard Location String");
    EXPECT_EQ(kb->version, "Debug Keyboard Version String");
    EXPECT_EQ(kb->serial, "Debug Keyboard Serial String");
    // The mask leaves other flags out of the comparison; equality with the mask requires both of
    // its bits, where a plain non-zero test would accept one.
    EXPECT_EQ(kb->flags & 0x30000u, 0x30000u);
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(kb->modes, modes);
    EXPECT_EQ(kb->modes[0].brightness_min, 0u);
    EXPECT_EQ(kb->modes[0].brightness_max, 0u);
    EXPECT_EQ(kb->active_mode, 0);
    // The whole object is compared, so a setting added to the defaults has to be added here and in
    // the schema count below. The default 4 of test_enum_int is one of the schema's allowed values
    // 2, 4 and 8.
    EXPECT_EQ(kb->GetConfiguration(), json({{"test_string", "This is a test"}, {"test_bool", true},
                                            {"test_enum", "Option 2"}, {"test_enum_int", 4}, {"test_int", 12345}}));
    EXPECT_EQ(kb->GetConfigurationSchema().size(), 5u);
    EXPECT_EQ(kb->GetConfigurationSchema()["test_enum_int"]["enum"], json({2, 4, 8}));
    EXPECT_EQ(kb->GetZoneConfiguration(0), json({{"color_order", "RGB"}}));

    // Once the user owns the name and settings, a rebuild keeps them.
    kb->SetConfiguration({{"test_int", 7}});
    // The device-specific flag is what makes the rebuild keep 7 for test_int. The name passed here
    // becomes the display name; the device's own name stays "Mine".
    kb->ConfigureDevice(CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME | CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC,
                        "Shown");
    EXPECT_EQ(kb->name, "Mine");
    EXPECT_EQ(kb->GetDisplayName(), "Shown");
    EXPECT_EQ(kb->GetConfiguration()["test_int"], 7);
    // Without the flags the rebuild puts the defaults back, so 7 gives way to 12345.
    kb->ConfigureDevice(0, "");
    EXPECT_EQ(kb->GetConfiguration()["test_int"], 12345);
}

// A debug device sends nothing: its LED and mode requests tell the callbacks
// and leave no thread and nothing pending behind.
TEST_F(DebugControllerTest, UpdateRequestsSignalWithoutAThread)
{
    std::unique_ptr<RGBController> device = DetectOne({{"devices", {json::object()}}});
    ASSERT_TRUE(device);
    UpdateEventRecorder events;
    // Registered before the first update, since the exact list of codes is compared below.
    device->RegisterUpdateCallback(UpdateEventRecorder::Callback, &events);
    device->UpdateMode();
    device->UpdateLEDs();
    // Returns false and adds no event: the codes checked next hold one entry for UpdateMode and
    // one for UpdateLEDs, in call order.
    EXPECT_FALSE(device->RequestLEDsUpdate());
    EXPECT_EQ(events.Codes(), (std::vector<uint32_t>{RGBCONTROLLER_UPDATE_REASON_UPDATEMODE,
                                                     RGBCONTROLLER_UPDATE_REASON_UPDATELEDS}));
    EXPECT_EQ(device->update_thread, nullptr);
    EXPECT_FALSE(device->leds_update_pending.load());
    EXPECT_FALSE(device->mode_update_pending.load());
    // Has to return with no thread to wait for; if it blocked, the test would hang here.
    device->WaitForDeviceUpdates();
}

// Takes the expected names from a layout manager of its own instead of a written list. Tests using
// it therefore check which layout and size the device chose and the order of its keys, not the
// spelling of the names.
std::vector<std::string> LayoutKeyNames(int layout, int size)
{
    KeyboardLayoutManager    keyboard(layout, size);
    std::vector<std::string> names;
    for(uint32_t i = 0; i < keyboard.GetKeyCount(); i++)
    {
        names.push_back(keyboard.GetKeyNameAt(i));
    }
    return names;
}

// Switching the single and linear zones off makes the keyboard zone 0. The extra fields are merged
// last, so they can also override these three; extra has to be a JSON object, as update() throws
// on other types.
json KeyboardOnly(json extra)
{
    json d = {{"single", false}, {"linear", false}, {"keyboard", true}};
    d.update(extra);
    return {{"devices", {d}}};
}

TEST_F(DebugControllerTest, KeyboardLayouts)
{
    struct Case
    {
        json extra;
        int  layout;
        int  size;
    };
    // Layout numbers 6 and 7 give the same ANSI QWERTY keys as a missing layout. The -4 is passed
    // on as it is: the expected names come from a layout manager that is also given -4.
    const Case cases[] = {
        {json::object(), KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_FULL},
        {{{"layout", 7}}, KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_FULL},
        {{{"layout", 6}}, KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_FULL},
        {{{"layout", 3}}, KEYBOARD_LAYOUT_ISO_QWERTZ, KEYBOARD_SIZE_FULL},
        {{{"layout", 2}, {"size", 1}}, KEYBOARD_LAYOUT_ISO_QWERTY, KEYBOARD_SIZE_SIXTY},
        {{{"layout", -4}, {"size", 7}}, -4, KEYBOARD_SIZE_TKL},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.extra.dump());
        std::unique_ptr<RGBController> kb = DetectOne(KeyboardOnly(c.extra));
        ASSERT_TRUE(kb);
        ASSERT_EQ(kb->zones.size(), 1u);
        EXPECT_EQ(kb->zones[0].name, "Keyboard Zone");
        EXPECT_EQ(kb->zones[0].flags, 0x1000040u);
        EXPECT_EQ(LEDNames(*kb, 0), LayoutKeyNames(c.layout, c.size));
        // A keyboard has one display name per LED, so the two lists can be read with the same
        // index.
        EXPECT_EQ(kb->led_display_names.size(), kb->leds.size());
        // Every key's cell holds its index in the zone.
        const matrix_map& m = kb->zones[0].matrix_map;
        size_t            cells = 0;
        for(uint32_t cell : m.map)
        {
            // The comparison adds 1 for a filled cell and 0 for an empty one, so the sum can be
            // held against the LED count; a key whose cell was left out makes it too small.
            cells += cell != MATRIX_NO_LED;
            EXPECT_TRUE(cell == MATRIX_NO_LED || cell < kb->zones[0].leds_count);
        }
        EXPECT_EQ(cells, kb->zones[0].leds_count);
    }
}

// Reduced to a byte, 300 becomes 44 and -1 becomes 255, so such an edit lands far from where it
// was written. An edit without an Opcode and one with the unknown Opcode "what" both still put
// their key on the board.
TEST_F(DebugControllerTest, KeyEditsIncludingOddOnes)
{
    // Byte fields wrap as the edit record stores them; the layout manager
    // saturates at the grid edge. None of this may crash or lose count.
    json edits = json::array({
        {{"Zone", 0}, {"Row", 2}, {"Col", 0}, {"Val", 1}, {"Name", "Key: Test"}},
        {{"Zone", 0}, {"Row", 0}, {"Col", 0}, {"Val", 0}, {"Name", ""}, {"Opcode", "rmv_key"}},
        {{"Zone", 300}, {"Row", 255}, {"Col", -1}, {"Val", 1e20}, {"Name", "Key: Edge"}, {"Opcode", "swp_key"}},
        {{"Zone", 0}, {"Row", 0}, {"Col", 0}, {"Val", 0}, {"Name", "Key: Top"}, {"Opcode", "ins_row"}},
        {{"Zone", 0}, {"Row", 250}, {"Col", 0}, {"Val", 0}, {"Name", ""}, {"Opcode", "rmv_row"}},
        {{"Zone", 0}, {"Row", 1.9}, {"Col", 2}, {"Val", -1}, {"Name", "Key: Other"}, {"Opcode", "what"}},
    });
    std::unique_ptr<RGBController> kb = DetectOne(KeyboardOnly({{"change_keys", edits}}));
    ASSERT_TRUE(kb);
    std::vector<std::string> names = LEDNames(*kb, 0);
    // Checks the names that have to survive all six edits. The result for the edits at the grid
    // edge is left open; for them the test asks just that LED count and map still agree.
    EXPECT_NE(std::find(names.begin(), names.end(), "Key: Test"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Key: Other"), names.end());
    EXPECT_EQ(kb->leds.size(), kb->zones[0].leds_count);
    for(uint32_t cell : kb->zones[0].matrix_map.map)
    {
        EXPECT_TRUE(cell == MATRIX_NO_LED || cell < kb->zones[0].leds_count);
    }

    // More edits than the bound: the rest are left out with a warning.
    LogRecorder log;
    json        many = json::array();
    // 300 is more than DEBUG_MAX_KEY_EDITS; if that bound is raised to 300 or beyond, this count
    // has to grow with it.
    for(int i = 0; i < 300; i++)
    {
        many.push_back({{"Zone", 0}, {"Row", 6}, {"Col", 0}, {"Val", 0}, {"Name", "Key: Extra"}});
    }
    kb = DetectOne(KeyboardOnly({{"change_keys", many}, {"size", 0}}));
    ASSERT_TRUE(kb);
    // Equal to the bound exactly: size 0 brings no keys of its own, and each edit that is kept
    // adds one LED although all of them name the same row and column.
    EXPECT_EQ(kb->zones[0].leds_count, DEBUG_MAX_KEY_EDITS);
    EXPECT_TRUE(log.Has(LL_WARNING, "\"change_keys\" holds 300 edits"));
}

TEST_F(DebugControllerTest, Rebuilds)
{
    std::unique_ptr<RGBController> dev = DetectOne(
        {{"devices", {{{"type", "argb"}, {"keyboard", true}, {"underglow", true}, {"resizable", true}}}}});
    ASSERT_TRUE(dev);
    ASSERT_EQ(dev->zones.size(), 5u);
    // Zones are built in the order single, linear, keyboard, underglow, resizable, whatever the
    // order of the settings, which gives these indexes.
    const int KEYBOARD = 2, UNDERGLOW = 3, RESIZABLE = 4;
    // The zone setting starts as "Default" while the keys follow the device's own "layout" entry,
    // until the zone is marked as configured further down.
    EXPECT_EQ(dev->GetZoneConfiguration(KEYBOARD), json({{"layout", "Default"}}));

    struct Resize
    {
        int      size;
        uint32_t leds;
    };
    // The steps build on one another. 1000 is cut to 100, and -1 after it also ends at 100. The
    // second 5 comes after 0 to show that the zone can grow again from empty, and the checks after
    // the loop rely on its 5 LEDs.
    for(const Resize& r : {Resize{5, 5}, Resize{1000, 100}, Resize{-1, 100}, Resize{0, 0}, Resize{5, 5}})
    {
        SCOPED_TRACE(r.size);
        dev->ResizeZone(RESIZABLE, r.size);
        ASSERT_EQ(dev->zones[RESIZABLE].leds_count, r.leds);
        // Comparing all five zones after every resize shows that the neighbours keep their LEDs.
        // The keyboard row takes its count, last key and map size from the device itself, so it
        // pins just the name, type and first key. The conditions avoid computing 0 - 1 for a zone
        // without LEDs.
        ExpectZones(*dev, {SINGLE_ZONE, LINEAR_ZONE,
                           {"Keyboard Zone", MATRIX, dev->zones[KEYBOARD].leds_count, "Key: Escape",
                            dev->zones[KEYBOARD].leds_count ? dev->leds[dev->zones[KEYBOARD].start_idx
                                                                          + dev->zones[KEYBOARD].leds_count - 1].name
                                                            : "",
                            dev->zones[KEYBOARD].matrix_map.height, dev->zones[KEYBOARD].matrix_map.width},
                           {"Underglow Zone", MATRIX, 30, "Underglow LED 0", "Underglow LED 29", 3, 10},
                           {"Resizable Zone", LINEAR, r.leds, r.leds ? "Resizable Zone, LED 0" : "",
                            r.leds ? "Resizable Zone, LED " + std::to_string(r.leds - 1) : ""}});
    }
    EXPECT_EQ(LEDNames(*dev, RESIZABLE).back(), "Resizable Zone, LED 4");

    // The user marks the zone settings configured, then picks JIS.
    zone keyboard = dev->GetZone(KEYBOARD);
    // Changes a local copy; the device sees the flag when ConfigureZone is given that copy.
    keyboard.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC;
    dev->ConfigureZone(KEYBOARD, keyboard);
    // The setting still says "Default", which now counts.
    EXPECT_EQ(LEDNames(*dev, KEYBOARD), LayoutKeyNames(KEYBOARD_LAYOUT_DEFAULT, KEYBOARD_SIZE_FULL));
    // No separate rebuild call follows: with the zone flagged, the new layout has to show in the
    // LED names straight away.
    dev->SetZoneConfiguration(KEYBOARD, {{"layout", "JIS"}});
    EXPECT_EQ(LEDNames(*dev, KEYBOARD), LayoutKeyNames(KEYBOARD_LAYOUT_JIS, KEYBOARD_SIZE_FULL));
    EXPECT_EQ(dev->GetZoneConfiguration(KEYBOARD), json({{"layout", "JIS"}}));
    // The keyboard's key count may change with the layout, shifting the LEDs of later zones. The
    // resizable zone has to come through with the size it was last given.
    EXPECT_EQ(dev->zones[RESIZABLE].leds_count, 5u);

    // A setting of the wrong type (a peer can send one) keeps the layout.
    LogRecorder log;
    dev->SetZoneConfiguration(KEYBOARD, {{"layout", 5}});
    // The keys go back to ANSI QWERTY, the layout this device was first built with, and not to the
    // JIS chosen just before.
    EXPECT_EQ(LEDNames(*dev, KEYBOARD), LayoutKeyNames(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_FULL));
    EXPECT_TRUE(log.Has(LL_WARNING, "Zone setting \"layout\" is not a string"));

    // Underglow is rebuilt whole: a display name the user gave it goes.
    zone underglow = dev->GetZone(UNDERGLOW);
    underglow.display_name = "Under";
    underglow.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_NAME;
    dev->ConfigureZone(UNDERGLOW, underglow);
    // ConfigureZone was handed a name and a flag, yet both are gone once it returns, unlike the
    // keyboard's flag above, which outlives the rebuild.
    EXPECT_EQ(dev->zones[UNDERGLOW].display_name, "");
    EXPECT_EQ(dev->zones[UNDERGLOW].flags, 0u);
}

// An unchanged copy of zone 0 is enough to set off the rebuild. Using the same expected list
// before and after catches zones that were added twice, dropped or renumbered in their LED names.
TEST_F(DebugControllerTest, CustomRebuildKeepsTheZoneList)
{
    std::unique_ptr<RGBController> dev = DetectOne(
        {{"CustomDevices",
          {{{"DeviceName", "Panel"}, {"DeviceType", "light"}, {"DeviceDescription", ""}, {"DeviceLocation", ""},
            {"DeviceVersion", ""}, {"DeviceSerial", ""},
            {"DeviceZones",
             {{{"name", "A"}, {"type", "linear"}, {"leds_min", 4}, {"leds_max", 4}, {"leds_count", 4}},
              {{"name", "B"}, {"type", "single"}, {"leds_min", 1}, {"leds_max", 1}, {"leds_count", 1}}}}}}}});
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->type, DEVICE_TYPE_LIGHT);
    std::vector<ZoneExpect> expected = {{"A", LINEAR, 4, "Custom LED. Zone 0, LED 0", "Custom LED. Zone 0, LED 3"},
                                        {"B", SINGLE, 1, "Custom LED. Zone 1, LED 0", "Custom LED. Zone 1, LED 0"}};
    ExpectZones(*dev, expected);
    zone a = dev->GetZone(0);
    dev->ConfigureZone(0, a);
    ExpectZones(*dev, expected);
    // Custom devices carry no display names, whereas a keyboard has one for each LED.
    EXPECT_TRUE(dev->led_display_names.empty());
}

// The basic zone is valid, 3 LEDs within 0 to 10, so a caller overrides just the field it wants to
// test. The local variable hides the zone type inside this function.
json CustomZone(json fields)
{
    json zone = {{"name", "Z"}, {"type", "linear"}, {"leds_min", 0}, {"leds_max", 10}, {"leds_count", 3}};
    zone.update(fields);
    return {{"CustomDevices",
             {{{"DeviceName", "C"}, {"DeviceType", "unknown"}, {"DeviceDescription", ""}, {"DeviceLocation", ""},
               {"DeviceVersion", ""}, {"DeviceSerial", ""}, {"DeviceZones", {zone}}}}}};
}

TEST_F(DebugControllerTest, BadCustomCountsSkipTheZone)
{
    // Valid as it stands: matrix_width 2 asks for two rows and matrix_height 3 for three cells in
    // each. The rows below change a copy, so this one stays intact for the check after the loop.
    const json grid = {{"type", "matrix"}, {"leds_min", 6}, {"leds_max", 6}, {"leds_count", 6}, {"matrix_width", 2},
                       {"matrix_height", 3}, {"matrix_map", {{0, 1, 2}, {3, 4, 5}}}};
    struct Case
    {
        const char* label;
        json        fields;
        const char* warning;    // empty: the zone is kept
    };
    // Where the cap of 4096 is tested, leds_max is raised along with the count, so the cap is what
    // rejects the zone and not the zone's own limits. The bounds are inclusive: 4096 is kept. For
    // 11 against a maximum of 10 it is the other way round.
    const Case cases[] = {
        {"negative count", {{"leds_count", -1}}, "LED count or limit -1 outside 0 to 4096"},
        {"negative minimum", {{"leds_min", -5}}, "LED count or limit -5 outside"},
        {"count past the cap", {{"leds_count", 5000}, {"leds_max", 5000}}, "LED count or limit 5000 outside"},
        {"a count of 2^32 + 5000 wraps to 5000", {{"leds_count", 4294972296u}, {"leds_max", 5000}}, "5000 outside"},
        {"count above its maximum", {{"leds_count", 11}}, "LED count 11 outside its limits 0 to 10"},
        {"count below its minimum", {{"leds_min", 4}}, "LED count 3 outside its limits 4 to 10"},
        {"negative matrix width", [&] { json g = grid; g["matrix_width"] = -1; return g; }(), "matrix size -1 x 3"},
        {"matrix side past the cap", [&] { json g = grid; g["matrix_height"] = 300; return g; }(), "matrix size 2 x 300"},
        {"matrix without its map", [&] { json g = grid; g.erase("matrix_map"); return g; }(),
         "DebugDevices CustomDevices \"C\" zone 0 (\"Z\") lacks \"matrix_map\"; zone skipped"},
        {"matrix without its width", [&] { json g = grid; g.erase("matrix_width"); return g; }(),
         "zone 0 (\"Z\") lacks \"matrix_width\""},
        {"map with a row too few", [&] { json g = grid; g["matrix_map"] = {{0, 1, 2}}; return g; }(),
         "zone 0 (\"Z\"): \"matrix_map\" is not 2 rows of 3 cells; zone skipped"},
        {"map with a short row", [&] { json g = grid; g["matrix_map"] = {{0, 1, 2}, {3, 4}}; return g; }(),
         "\"matrix_map\" is not 2 rows of 3 cells"},
        {"map that is not a list", [&] { json g = grid; g["matrix_map"] = "cells"; return g; }(),
         "\"matrix_map\" is not 2 rows of 3 cells"},
        {"at the caps", {{"leds_count", 4096}, {"leds_max", 4096}}, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        LogRecorder                    log;
        std::unique_ptr<RGBController> dev = DetectOne(CustomZone(c.fields));
        // Skipping its one zone does not drop the device, which is still built, with no zones and
        // no LEDs.
        ASSERT_TRUE(dev);
        bool kept = std::string(c.warning).empty();
        EXPECT_EQ(dev->zones.size(), kept ? 1u : 0u);
        // Exactly one warning is expected for a skipped zone, so a bad count must not be reported
        // again by a later check.
        EXPECT_EQ(log.Count(LL_WARNING), kept ? 0u : 1u);
        if(!kept)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, c.warning));
        }
        // The condition keeps zones[0] from being read when the zone was skipped and the list is
        // empty.
        EXPECT_EQ(dev->leds.size(), kept ? dev->zones[0].leds_count : 0u);
    }

    // A cell naming an LED the zone does not have becomes an empty cell.
    LogRecorder log;
    json        bad_cells = grid;
    // The zone has 6 LEDs, so the valid indexes are 0 to 5 and the 6 is one past the end. Four
    // cells end up empty but the warning counts 3: the 6, the -2 and the "x". 4294967295 is taken
    // as a cell meant to be empty.
    bad_cells["matrix_map"] = {{0, 6, 4294967295u}, {-2, "x", 5}};
    std::unique_ptr<RGBController> dev = DetectOne(CustomZone(bad_cells));
    ASSERT_TRUE(dev);
    ASSERT_EQ(dev->zones.size(), 1u);
    const std::vector<uint32_t> cells = {0, MATRIX_NO_LED, MATRIX_NO_LED, MATRIX_NO_LED, MATRIX_NO_LED, 5};
    EXPECT_EQ(dev->zones[0].matrix_map.map, cells);
    EXPECT_TRUE(log.Has(LL_WARNING, "3 matrix cells name no LED of its 6, left empty"));
}

TEST_F(DebugControllerTest, WrongTypedMemberEndsOnlyThisDetector)
{
    // Placed ahead of the faulty entry, it gives the detector a valid device to build before it
    // meets the error, so the test can show that this device does not reach the result.
    const json good_device = json::object();
    const json edit        = {{"Zone", 0}, {"Row", 0}, {"Col", 0}, {"Val", 0}, {"Name", "Key: A"}};
    auto       without     = [](json e, const char* key) {
        e.erase(key);
        return e;
    };
    // Takes the JSON by value, as without does, so the shared edit is the same for all rows.
    auto with = [](json e, const char* key, json value) {
        e[key] = value;
        return e;
    };
    // Returns the array of custom devices without its outer object, so a row can combine it with a
    // "devices" entry or take out element 0 and alter it.
    auto custom_zone = [](json fields) { return CustomZone(fields)["CustomDevices"]; };
    struct Case
    {
        const char* label;
        json        section;
        const char* message;
    };
    // One wrong type or missing member per row, so the message can be tied to it. In the label row
    // both limits are 2, because labels are read just for a zone of fixed size; with differing
    // limits the number would go unnoticed.
    const Case cases[] = {
        {"devices is an object", {{"devices", json::object()}}, "\"devices\" must be an array"},
        {"CustomDevices is a number", {{"devices", {good_device}}, {"CustomDevices", 5}}, "\"CustomDevices\" must be an array"},
        {"layout is a string", {{"devices", {good_device, {{"keyboard", true}, {"layout", "2"}}}}}, "\"layout\" must be a number"},
        {"size is a boolean", {{"devices", {good_device, {{"keyboard", true}, {"size", true}}}}}, "\"size\" must be a number"},
        {"change_keys is a string", {{"devices", {good_device, {{"keyboard", true}, {"change_keys", "x"}}}}}, "\"change_keys\" must be an array"},
        {"edit without Row", {{"devices", {good_device, {{"keyboard", true}, {"change_keys", {without(edit, "Row")}}}}}}, "\"Row\" is missing"},
        {"edit Name a number", {{"devices", {good_device, {{"keyboard", true}, {"change_keys", {with(edit, "Name", 5)}}}}}}, "\"Name\" must be a string"},
        {"edit Val a string", {{"devices", {good_device, {{"keyboard", true}, {"change_keys", {with(edit, "Val", "1")}}}}}}, "\"Val\" must be a number"},
        {"DeviceZones is an object", {{"devices", {good_device}}, {"CustomDevices", {with(custom_zone(json::object())[0], "DeviceZones", json::object())}}}, "\"DeviceZones\" must be an array"},
        {"zone name a number", {{"devices", {good_device}}, {"CustomDevices", custom_zone({{"name", 3}})}}, "\"name\" must be a string"},
        {"used label a number", {{"devices", {good_device}}, {"CustomDevices", custom_zone({{"leds_min", 2}, {"leds_max", 2}, {"leds_count", 2}, {"custom_labels", {"a", 2}}})}}, "\"custom_labels\" must be a string"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        LogRecorder log;
        settings->SetSettings("DebugDevices", c.section);
        // Registered after the Debug detector and therefore run after it; its controller can
        // appear only if the pass survived the error.
        dm->RegisterDeviceDetector("After Debug", [] { return One("After"); }, true);
        RunPass();
        // The pass went on to the next detector; what the Debug one built is gone.
        EXPECT_EQ(ControllerNames(), std::vector<std::string>{"After"});
        EXPECT_TRUE(log.Has(LL_ERROR, c.message));
        EXPECT_TRUE(log.Has(LL_ERROR, "Debug Controllers"));
        // A new manager drops the "After" detector and its controller, which would otherwise pile
        // up from row to row. The old one is destroyed first: the assignment alone would construct
        // the new manager while the old was still alive.
        dm.reset();
        dm = std::make_unique<DetectionManager>();
        dm->SetSettingsManager(settings.get());
        // The new manager starts without the fixture's detectors, so the Debug one has to be
        // registered again or the next row would not run it.
        for(const PlainDetectorRecord& r : records)
        {
            dm->RegisterDeviceDetector(r.name, r.function, r.default_enabled);
        }
    }
}

TEST_F(DebugControllerTest, APassYieldsTheSectionsDevices)
{
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Debug Controllers");
    EXPECT_TRUE(records[0].default_enabled);

    // The mouse takes its name from its type and the second device uses the one given, in the
    // order of the list.
    settings->SetSettings("DebugDevices", {{"devices", {{{"type", "mouse"}}, {{"type", "gpu"}, {"name", "Card"}}}}});
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Debug Mouse", "Card"}));

    // Switched off in "Detectors", it builds nothing.
    SetDetectorSettings({{"detectors", {{"Debug Controllers", false}}}});
    RunPass();
    // The section still describes two devices, so an empty list shows that the detector was
    // skipped and that the first pass's controllers were removed.
    EXPECT_TRUE(ControllerNames().empty());
}

// Used for its address, by which the record is looked up; the test never runs it.
DetectedControllers DetectNothingOnSerial(SerialDeviceInfo*, const std::string&)
{
    return {};
}

TEST(FamilyDetectionTest, FindsRegistrationsByNameAndFunction)
{
    // The type is spelled out to pick the lookup by name; the braces around a function pointer
    // below pick the one by function.
    std::vector<PlainDetectorRecord> by_name = RegisteredPlainRecords(std::set<std::string>{"Debug Controllers"});
    ASSERT_EQ(by_name.size(), 1u);
    EXPECT_EQ(RegisteredPlainRecords({&DetectDebugControllers}).size(), 1u);
    EXPECT_TRUE(RegisteredPlainRecords(std::set<std::string>{"No Such Detector"}).empty());
    EXPECT_EQ(RegisteredDetectorNames().count("Debug Controllers"), 1u);

    // No family registers a serial detector yet: one is added for the test
    // and taken out again.
    std::vector<SerialDetectorRecord>& serial = DetectionManager::Get()->serial_device_detectors;
    // This list belongs to the shared manager and outlives the test, so the record must be removed
    // again before the test ends.
    serial.push_back({"Test Serial", DetectNothingOnSerial, 0x1234, 0x5678, false});
    std::vector<SerialDetectorRecord> found_by_name     = RegisteredSerialRecords(std::set<std::string>{"Test Serial"});
    std::vector<SerialDetectorRecord> found_by_function = RegisteredSerialRecords({&DetectNothingOnSerial});
    bool                              listed            = RegisteredDetectorNames().count("Test Serial") == 1;
    // Removed before the first check on the results: a failing ASSERT returns at once and would
    // leave the record behind for other tests. The lookups above returned vectors of their own, so
    // their contents stay valid.
    serial.pop_back();
    ASSERT_EQ(found_by_name.size(), 1u);
    EXPECT_EQ(found_by_name[0].usb_vid, 0x1234);
    EXPECT_EQ(found_by_name[0].usb_pid, 0x5678);
    EXPECT_FALSE(found_by_name[0].default_enabled);
    EXPECT_EQ(found_by_function.size(), 1u);
    EXPECT_TRUE(listed);
}

}
