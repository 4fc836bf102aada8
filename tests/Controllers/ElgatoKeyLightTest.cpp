/*
 * Checks the Elgato Key Light support against a TCP peer on a loopback address that stands in for
 * the lamp. Detection builds devices from the settings without contacting them, and each LED
 * update then sends one HTTP PUT with a brightness and a temperature derived from the colour. The
 * requests are compared as whole byte strings, including what follows the JSON body.
 */
#include "DeviceIdle.h"
#include "IdentityRow.h"
#include "LampTraffic.h"
#include "LampDetection.h"
#include "LoopbackPeer.h"
#include "ModeRows.h"

#include "Controllers/ElgatoKeyLightController/RGBController_ElgatoKeyLight.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using nlohmann::json;

namespace
{
constexpr uint16_t ELGATO_PORT = 9123;

// Content-Length counts the body alone, although two line breaks and a NUL byte follow it. The NUL
// is added as a one-character string because a C string literal would end at it.
std::string Request(const std::string& body)
{
    return "PUT /elgato/lights HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: "
         + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body + "\r\n\r\n" + std::string(1, '\0');
}

class ElgatoKeyLightTest : public LampDetectionTest<&DetectElgatoKeyLightControllers>
{
protected:
    LampDevices Detect(const json& devices) { return DetectSection("ElgatoKeyLightDevices", {{"devices", devices}}); }
};
} // namespace

TEST(ElgatoKeyLightRegistration, PlainAndOnByDefault)
{
    EXPECT_EQ(PlainRegistration(DetectElgatoKeyLightControllers), "ElgatoKeyLight on");
}

TEST_F(ElgatoKeyLightTest, ListedLightsBecomeDevicesWithoutTraffic)
{
    TcpPeer light(ELGATO_PORT);
    ASSERT_BOUND(&light);
    // Of these five entries only the two with a text "ip" become devices. A number, a plain string
    // and an object without "ip" are skipped without stopping the rest.
    LampDevices devices = Detect({{{"ip", light.Address()}}, {{"ip", 5}}, "text", {{"name", "x"}}, {{"ip", "127.0.0.9"}}});
    ASSERT_EQ(devices.size(), 2u);
    ExpectIdentity(*devices[0], {"Elgato KeyLight", "Elgato", "Elgato KeyLight Device", "", "",
                                 "IP: " + light.Address(), DEVICE_TYPE_LIGHT});
    const ModeRow modes[] = {{"Static", 0, 0x40, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(devices[0]->modes, modes);
    EXPECT_EQ(devices[0]->modes[0].brightness_max, 0u);
    ASSERT_EQ(devices[0]->zones.size(), 1u);
    EXPECT_EQ(devices[0]->zones[0].name, "Keylight");
    ASSERT_EQ(devices[0]->leds.size(), 1u);
    EXPECT_EQ(devices[0]->leds[0].name, "Keylight");
    EXPECT_FALSE(light.WaitForStreams(1, 100));

    // Here "devices" is an object with the key "a" rather than an array, so even a valid address
    // inside it gives no device.
    EXPECT_TRUE(DetectSection("ElgatoKeyLightDevices", {{"devices", {{"a", {{"ip", light.Address()}}}}}}).empty());
}

TEST_F(ElgatoKeyLightTest, ColourBecomesBrightnessAndTemperatureByteExact)
{
    TcpPeer light(ELGATO_PORT);
    ASSERT_BOUND(&light);
    LampDevices devices = Detect({{{"ip", light.Address()}}});
    ASSERT_EQ(devices.size(), 1u);

    // The body is spelled out once by hand, so key order and spacing do not depend on the JSON
    // library. The cases after it use dump(), which writes keys sorted and without spaces.
    EXPECT_EQ(SentForUpdate(*devices[0], light, ToRGBColor(255, 255, 255)),
              Request(R"({"lights":[{"brightness":255,"on":1,"temperature":7000}],"numberOfLights":1})"));

    struct Case
    {
        const char* what;
        rgb_color   color;
        int         brightness;
        int         temperature;
    };
    // Brightness is the largest colour channel, unscaled: yellow (200, 200, 0) gives 200 and grey
    // gives 9. Temperature follows the hue, from 2900 for red to 7000 for magenta, and colours
    // without a hue also get 7000. Black sends brightness 0 but keeps "on" at 1.
    const Case cases[] = {
        {"red", ToRGBColor(255, 0, 0), 255, 2900},     {"yellow", ToRGBColor(200, 200, 0), 200, 2900},
        {"green", ToRGBColor(0, 255, 0), 255, 4000},   {"cyan", ToRGBColor(0, 255, 255), 255, 5000},
        {"blue", ToRGBColor(0, 0, 128), 128, 6000},    {"magenta", ToRGBColor(255, 0, 255), 255, 7000},
        {"black, still on", ToRGBColor(0, 0, 0), 0, 7000}, {"grey", ToRGBColor(9, 9, 9), 9, 7000},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        json body = {{"lights", {{{"brightness", c.brightness}, {"on", 1}, {"temperature", c.temperature}}}},
                     {"numberOfLights", 1}};
        EXPECT_EQ(SentForUpdate(*devices[0], light, c.color), Request(body.dump()));
    }

    // A mode update must open no connection, so the stream count may not grow.
    const std::size_t sent = light.Streams().size();
    devices[0]->UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(*devices[0]));
    EXPECT_FALSE(light.WaitForStreams(sent + 1, 100));
}

TEST_F(ElgatoKeyLightTest, UnreachableLightGetsNothingAndTheNextChangeTriesAgain)
{
    const std::string address = LoopbackAddress();
    LampDevices       devices = Detect({{{"ip", address}}});
    ASSERT_EQ(devices.size(), 1u);
    devices[0]->SetAllColors(ToRGBColor(255, 0, 0));
    devices[0]->UpdateLEDs();
    // The failed attempt has to end before the peer starts listening on the same address, or it
    // could still get through and be taken for the retry.
    ASSERT_TRUE(WaitForDeviceIdle(*devices[0]));

    TcpPeer light(ELGATO_PORT, address);
    ASSERT_BOUND(&light);
    // No new colour is set: the update alone must make the device connect again after the earlier
    // failure.
    devices[0]->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*devices[0]));
    EXPECT_TRUE(light.WaitForStreams(1));
}
