/*
 * Checks the JSON form of a device: writing, reading back, which members are left out, and how odd
 * or malformed input is treated. The version 6 binary description serves as a snapshot of the
 * device, so two devices, or one device before and after a failed read, can be compared in one
 * step.
 */
#include "RGBControllerJSON.h"

#include <gtest/gtest.h>

#include "DescriptionFixture.h"
#include "RGBController.h"
#include "RGBControllerDescription.h"

using nlohmann::json;

namespace
{
std::vector<unsigned char> V6Bytes(RGBController& device)
{
    std::vector<unsigned char> bytes(GetDeviceDescriptionSize(&device, 6));
    WriteDeviceDescription(bytes.data(), &device, 6);
    return bytes;
}
}

TEST(DeviceJson, RoundTripKeepsEverythingVersion6Carries)
{
    RGBController_Dummy source;
    FillDescriptionFixture(source);
    const json written = DeviceToJson(&source);

    RGBController_Dummy read;
    // Going through text and parse shows that the form survives real serialisation, not only a
    // copy of the JSON object.
    DeviceFromJson(json::parse(written.dump()), &read);
    EXPECT_EQ(DeviceToJson(&read), written);
    EXPECT_EQ(V6Bytes(read), V6Bytes(source));
    EXPECT_EQ(read.zones[1].colors, read.colors.data() + 2) << "zones re-bound to the colours";
    EXPECT_EQ(read.modes[0].value, 0) << "the mode value is not part of the JSON form";
}

TEST(DeviceJson, WrittenMembers)
{
    RGBController_Dummy empty;
    json                j = DeviceToJson(&empty);
    std::vector<std::string> keys;
    for(const auto& item : j.items())
    {
        keys.push_back(item.key());
    }
    // The library keeps object keys sorted, so this order is alphabetical. Empty lists and the
    // empty configuration have no key, while empty strings do.
    EXPECT_EQ(keys, (std::vector<std::string>{"active_mode", "description", "display_name", "flags", "location",
                                              "name", "serial", "type", "vendor", "version"}));

    struct Case { std::string text; bool written; json value; };
    // Configuration text is embedded as parsed JSON. Text that does not parse is left out instead
    // of failing the write.
    const Case cases[] = {
        {"", false, nullptr},
        {"not json", false, nullptr},
        {"{\"a\": 1}", true, json{{"a", 1}}},
    };
    for(const Case& c : cases)
    {
        empty.configuration = c.text;
        json out = DeviceToJson(&empty);
        EXPECT_EQ(out.contains("configuration"), c.written) << c.text;
        if(c.written)
        {
            EXPECT_EQ(out["configuration"], c.value);
            RGBController_Dummy read;
            DeviceFromJson(out, &read);
            // The text is produced again from the parsed value, so the space after the colon is
            // gone.
            EXPECT_EQ(read.configuration, "{\"a\":1}");
        }
    }
}

TEST(DeviceJson, ZoneAndMatrixEdges)
{
    zone z;
    z.name = "Z";
    z.matrix_map.height = 0;
    z.matrix_map.width  = 4;
    json j = ZoneToJson(z);
    EXPECT_FALSE(j.contains("modes"));
    EXPECT_FALSE(j.contains("active_mode"));
    // With no cells there is no "map" member, and reading then gives width 0. A 0 x 4 shape does
    // not survive the JSON form, unlike the binary one.
    EXPECT_EQ(j["matrix_map"], (json{{"height", 0}, {"width", 4}}));

    zone back = ZoneFromJson(j);
    EXPECT_EQ(back.active_mode, -1);
    EXPECT_EQ(back.matrix_map.width, 0u) << "\"map\" is missing, so the map is empty";
}

TEST(DeviceJson, ReadingPresentMembersOnly)
{
    RGBController_Dummy device;
    FillDescriptionFixture(device);
    // Members that are absent leave the device's fields as they are.
    DeviceFromJson(json{{"name", "x"}}, &device);
    EXPECT_EQ(device.name, "x");
    EXPECT_EQ(device.modes.size(), 1u);
    EXPECT_EQ(device.zones.size(), 2u);
    EXPECT_EQ(device.colors.size(), 3u);

    // A list that is present replaces the old one. The entry 5 is no object and becomes a default
    // LED, and the first LED loses its fixture value. Colours convert as numbers: 1.9 and true
    // give 1, and -1 wraps to 0xFFFFFFFF.
    DeviceFromJson(json::parse(R"({"leds": [{"name": "A"}, 5], "colors": [1.9, true, -1], "led_display_names": {}})"), &device);
    ASSERT_EQ(device.leds.size(), 2u);
    EXPECT_EQ(device.leds[0].name, "A");
    EXPECT_EQ(device.leds[1].name, "");
    EXPECT_EQ(device.leds[0].value, 0u);
    EXPECT_EQ(device.colors, (std::vector<rgb_color>{1, 1, 0xFFFFFFFF}));
    EXPECT_TRUE(device.led_display_names.empty()) << "an empty object counts as an empty list";
}

TEST(DeviceJson, MalformedInputRejectedWhole)
{
    struct Case { const char* name; const char* text; };
    // The first case pairs a valid description with a bad name, so applying members one at a time
    // would show up. In the 65536 x 65536 case a 32-bit product would be 0 and match the empty
    // map.
    const Case cases[] = {
        {"name not a string", R"({"description": "new", "name": 5})"},
        {"colour not a number", R"({"colors": ["red"]})"},
        {"list not an array", R"({"modes": "Static"})"},
        {"LED name not a string", R"({"leds": [{"name": 1}]})"},
        {"matrix with too few cells", R"({"zones": [{"matrix_map": {"height": 2, "width": 2, "map": [1]}}]})"},
        {"matrix of 4 G cells", R"({"zones": [{"matrix_map": {"height": 65536, "width": 65536, "map": []}}]})"},
        {"zone larger than the device", R"({"leds": [{}], "colors": [0], "zones": [{"leds_count": 4294967295}]})"},
        {"zone one LED larger than the device", R"({"leds": [{}], "colors": [0], "zones": [{"leds_count": 2}]})"},
    };
    for(const Case& c : cases)
    {
        RGBController_Dummy device;
        FillDescriptionFixture(device);
        const std::vector<unsigned char> before = V6Bytes(device);
        EXPECT_THROW(DeviceFromJson(json::parse(c.text), &device), json::exception) << c.name;
        EXPECT_EQ(V6Bytes(device), before) << c.name << ": device changed";
        // The lock was released on the way out.
        EXPECT_TRUE(device.access_mutex.try_lock()) << c.name;
        // The successful try_lock took the mutex, so it has to be released before the device is
        // destroyed.
        device.access_mutex.unlock();
    }

    RGBController_Dummy device;
    // The accepted counterpart: one LED, one colour and a zone of one.
    DeviceFromJson(json::parse(R"({"leds": [{}], "colors": [0], "zones": [{"leds_count": 1}]})"), &device);
    EXPECT_EQ(device.zones[0].colors, device.colors.data());
}
