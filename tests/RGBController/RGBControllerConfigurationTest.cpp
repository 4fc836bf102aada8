/*
 * Checks how a controller reads and updates its configuration, kept as JSON text that pairs a
 * schema with current values, for the device or for each zone. Setters merge new values into that
 * text, call the device hook and send an update event; getters return the schema or the values
 * alone. The hook and the event follow each set call tested here, even when the merge changes
 * nothing, so neither is a sign that a value was accepted.
 */
#include "RGBController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FakeRGBController.h"

using nlohmann::json;

namespace
{
// A recording device with its update events collected.
struct ConfigDevice
{
    FakeRGBController   dev;
    UpdateEventRecorder events;

    // The callback gets the address of the events member, so the object has to stay where it was
    // built; a copy would still report to the original.
    ConfigDevice() { dev.RegisterUpdateCallback(UpdateEventRecorder::Callback, &events); }
};

const char* const LED_MAP_DOC = R"({"schema":{"led_map":{"title":"LED Map","type":"string"}},"configuration":{"led_map":"A"}})";
}

TEST(DeviceConfiguration, EmptyTextGivesNullAndBecomesNull)
{
    ConfigDevice d;
    FakeRGBController& device = d.dev;
    EXPECT_TRUE(device.GetConfigurationSchema().is_null());
    EXPECT_TRUE(device.GetConfiguration().is_null());
    EXPECT_TRUE(device.GetZoneConfigurationSchema(0).is_null());
    EXPECT_TRUE(device.GetZoneConfiguration(0).is_null());

    // There is no schema to describe x, so nothing is merged and the empty text is written back as
    // JSON null.
    device.SetConfiguration(json{{"x", 1}});
    EXPECT_EQ(device.configuration, "null");
    EXPECT_EQ(device.HookNames(), (std::vector<std::string>{"SetConfiguration"}));
    EXPECT_EQ(d.events.Codes(), (std::vector<uint32_t>{RGBCONTROLLER_UPDATE_REASON_SETCONFIGURATION}));
}

TEST(DeviceConfiguration, SetMergesOnlyDescribedValues)
{
    struct Case { const char* name; std::string doc; json values; std::string expected; };
    // A value is taken over only if its schema entry has a type and the text already has a
    // configuration member; otherwise the old content stays. Expected texts list "configuration"
    // before "schema" because nlohmann::json sorts object keys when it writes them. Text that does
    // not parse ends up as null.
    const Case cases[] = {
        {"described value replaced, unknown dropped", LED_MAP_DOC, json{{"led_map", "B"}, {"other", 1}},
         R"({"configuration":{"led_map":"B"},"schema":{"led_map":{"title":"LED Map","type":"string"}}})"},
        {"schema without type", R"({"schema":{"k":{"title":"K"}},"configuration":{"k":1}})", json{{"k", 2}},
         R"({"configuration":{"k":1},"schema":{"k":{"title":"K"}}})"},
        {"no configuration member", R"({"schema":{"k":{"title":"K","type":"integer"}}})", json{{"k", 2}},
         R"({"schema":{"k":{"title":"K","type":"integer"}}})"},
        {"values not an object", LED_MAP_DOC, json::array({1, 2}),
         R"({"configuration":{"led_map":"A"},"schema":{"led_map":{"title":"LED Map","type":"string"}}})"},
        {"not json", "{oops", json{{"k", 1}}, "null"},
    };
    for(const Case& c : cases)
    {
        ConfigDevice       d;
        FakeRGBController& device = d.dev;
        device.configuration = c.doc;
        device.SetConfiguration(c.values);
        EXPECT_EQ(device.configuration, c.expected) << c.name;
        EXPECT_EQ(device.HookNames(), (std::vector<std::string>{"SetConfiguration"})) << c.name;
        EXPECT_EQ(d.events.Codes(), (std::vector<uint32_t>{RGBCONTROLLER_UPDATE_REASON_SETCONFIGURATION})) << c.name;
    }
}

TEST(DeviceConfiguration, Getters)
{
    ConfigDevice d;
    FakeRGBController& device = d.dev;
    device.configuration = LED_MAP_DOC;
    EXPECT_EQ(device.GetConfiguration(), (json{{"led_map", "A"}}));
    EXPECT_EQ(device.GetConfigurationSchema()["led_map"]["title"], "LED Map");
}

TEST(DeviceConfiguration, Zones)
{
    // Zone 0 describes its value n; zone 1 has a value m but an empty schema.
    const std::string doc = R"({"zones":[{"schema":{"n":{"title":"N","type":"integer"}},"configuration":{"n":1}},)"
                            R"({"schema":{},"configuration":{"m":2}}]})";
    ConfigDevice d;
    FakeRGBController& device = d.dev;
    device.configuration = doc;

    struct Case { int zone; json expected; };
    // Zones 2 and -1 lie outside the two-entry array and read as null.
    const Case cases[] = {{0, json{{"n", 1}}}, {1, json{{"m", 2}}}, {2, nullptr}, {-1, nullptr}};
    for(const Case& c : cases)
    {
        EXPECT_EQ(device.GetZoneConfiguration(c.zone), c.expected) << c.zone;
    }
    EXPECT_EQ(device.GetZoneConfigurationSchema(0)["n"]["type"], "integer");

    // Zone 0 describes n but not m, so 5 is stored and 9 is dropped. Zone 1 keeps its own m.
    device.SetZoneConfiguration(0, json{{"n", 5}, {"m", 9}});
    EXPECT_EQ(device.GetZoneConfiguration(0), (json{{"n", 5}}));
    EXPECT_EQ(device.GetZoneConfiguration(1), (json{{"m", 2}}));

    // No such zone exists, so the text stays the same, yet the hook still receives 5 and a second
    // event goes out, as checked below.
    device.SetZoneConfiguration(5, json{{"n", 7}});
    EXPECT_EQ(device.GetZoneConfiguration(0), (json{{"n", 5}}));
    std::vector<uint32_t> zone_args;
    for(const FakeRGBController::HookCall& call : device.Calls())
    {
        zone_args.push_back(call.arg);
    }
    EXPECT_EQ(zone_args, (std::vector<uint32_t>{0, 5}));
    EXPECT_EQ(d.events.Codes(), (std::vector<uint32_t>{RGBCONTROLLER_UPDATE_REASON_SETZONECONFIGURATION,
                                                    RGBCONTROLLER_UPDATE_REASON_SETZONECONFIGURATION}));

    // Assigning the text directly takes effect at the next call, since the getters work from the
    // current text.
    device.configuration = R"({"zones":{"schema":{}}})";
    EXPECT_TRUE(device.GetZoneConfigurationSchema(0).is_null()) << "\"zones\" that is no array counts as absent";
}
