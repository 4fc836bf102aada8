/*
 * Checks the Elgato Light Strip support against a loopback TCP peer that stands in for the strip.
 * Detection requests the accessory information and fills in name, version and serial from the
 * reply, but still creates a device when the reply is unusable or never comes. Later updates send
 * hue, saturation and a stored brightness in an HTTP PUT after a 150 ms pause. That pause is
 * checked through a manual clock, while the detection time limits are measured in real time.
 */
#include "DeviceIdle.h"
#include "IdentityRow.h"
#include "LampDetection.h"
#include "LogRecorder.h"
#include "LoopbackPeer.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/ElgatoLightStripController/RGBController_ElgatoLightStrip.h"
#include "LogManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>

using nlohmann::json;

namespace
{
constexpr uint16_t ELGATO_PORT = 9123;

// The NUL is appended as a char, since one inside the literal would be lost when the string is
// built. It is part of the 91 bytes expected on the wire.
const std::string INFO_REQUEST =
    std::string("GET /elgato/accessory-info HTTP/1.1\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n") + '\0';
const std::string INFO_BODY = R"({"displayName":"Desk strip","firmwareVersion":"1.0.3","serialNumber":"EW52J1A0"})";

// Each line in headers must end with its own line break, as the one added after it forms the blank
// line. With a single extra header the body is the sixth line: status, type, length, that header,
// blank, body.
std::string Reply(const std::string& headers, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size())
         + "\r\n" + headers + "\r\n" + body;
}

// Keys come out of dump() in alphabetical order, which fixes the order brightness, hue, on,
// saturation. Content-Length leaves out the line breaks and the NUL after the body.
std::string ColourRequest(int brightness, int hue, int saturation)
{
    json body = {{"lights", {{{"brightness", brightness}, {"hue", hue}, {"on", 1}, {"saturation", saturation}}}},
                 {"numberOfLights", 1}};
    std::string text = body.dump();
    return "PUT /elgato/lights HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: "
         + std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text + "\r\n\r\n" + std::string(1, '\0');
}

class ElgatoLightStripTest : public LampDetectionTest<&DetectElgatoLightStripControllers>
{
protected:
    LampDevices Detect(const std::string& address)
    {
        return DetectSection("ElgatoLightStripDevices", {{"devices", {{{"ip", address}}}}});
    }
};
} // namespace

TEST(ElgatoLightStripRegistration, PlainAndOnByDefault)
{
    EXPECT_EQ(PlainRegistration(DetectElgatoLightStripControllers), "Elgato Light Strip on");
}

TEST_F(ElgatoLightStripTest, AccessoryInformationIsReadUntilTheStripCloses)
{
    struct Case
    {
        const char* what;
        std::string reply;
        PeerReply   how;
        bool        closes;
        std::string name, version, serial;
    };
    // The body is looked up by line number, so a second extra header moves it to line seven and
    // the fields stay empty. Missing or malformed JSON ends the same way, with a device but no
    // name, version or serial. Sending the reply in single pieces must not change the result.
    const Case cases[] = {
        {"the usual headers", Reply("Date: Mon, 28 Dec 2026 05:00:00 GMT\r\n", INFO_BODY), PeerReply::Whole, true,
         "Desk strip", "1.0.3", "EW52J1A0"},
        {"split over many reads", Reply("Date: Mon, 28 Dec 2026 05:00:00 GMT\r\n", INFO_BODY), PeerReply::BytePieces,
         true, "Desk strip", "1.0.3", "EW52J1A0"},
        {"one extra header: the body is not the sixth line",
         Reply("Date: Mon, 28 Dec 2026 05:00:00 GMT\r\nServer: strip\r\n", INFO_BODY), PeerReply::Whole, true, "", "", ""},
        {"no body", Reply("Date: Mon, 28 Dec 2026 05:00:00 GMT\r\n", ""), PeerReply::Whole, true, "", "", ""},
        {"a body that is no JSON", Reply("Date: x\r\n", "{displayName"), PeerReply::Whole, true, "", "", ""},
        {"never answers", "", PeerReply::Whole, false, "", "", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TcpPeer strip(ELGATO_PORT);
        ASSERT_BOUND(&strip);
        if(!c.reply.empty())
        {
            strip.Answer(INFO_REQUEST, c.reply, c.how);
        }
        // The silent case also leaves the connection open, so only the reply timeout can end
        // detection there.
        if(c.closes)
        {
            strip.Answer("", "", PeerReply::CloseMidFrame);
        }
        const auto  began   = std::chrono::steady_clock::now();
        LampDevices devices = Detect(strip.Address());
        // The extra second leaves room for scheduling on top of the timeout itself.
        EXPECT_LT(std::chrono::steady_clock::now() - began,
                  std::chrono::milliseconds(ElgatoLightStripController::REPLY_TIMEOUT_MS + 1000));
        ASSERT_EQ(devices.size(), 1u);
        ASSERT_TRUE(strip.WaitForStreams(1));
        EXPECT_EQ(strip.Streams()[0].bytes, INFO_REQUEST);
        EXPECT_EQ(INFO_REQUEST.size(), 91u);
        ExpectIdentity(*devices[0], {c.name, "Elgato", "Elgato LightStrip Device", c.version, c.serial,
                                     "IP: " + strip.Address(), DEVICE_TYPE_LEDSTRIP});
    }
}

TEST_F(ElgatoLightStripTest, OversizedReplyIsCutAt1024Bytes)
{
    TcpPeer strip(ELGATO_PORT);
    ASSERT_BOUND(&strip);
    // The strip keeps talking after 1024 bytes and never closes.
    strip.Answer(INFO_REQUEST, Reply("Date: x\r\n", INFO_BODY) + "\n" + std::string(4000, 'x'));
    // The line break put after the JSON ends the sixth line there, so the filler cannot spoil the
    // parsing. The recorder must exist before detection, which is when the body is logged.
    LogRecorder log;
    const auto  began   = std::chrono::steady_clock::now();
    LampDevices devices = Detect(strip.Address());
    // The peer sends far more than 1024 bytes and stays open, so finishing within the timeout
    // shows that reading stopped at the size limit.
    EXPECT_LT(std::chrono::steady_clock::now() - began,
              std::chrono::milliseconds(ElgatoLightStripController::REPLY_TIMEOUT_MS));
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->GetName(), "Desk strip");
    EXPECT_TRUE(log.Has(LL_DEBUG, "[ElgatoLightStrip] [" + INFO_BODY));
}

TEST_F(ElgatoLightStripTest, ColourChangesWaitThenSendHueSaturationAndTheStoredBrightness)
{
    TcpPeer strip(ELGATO_PORT);
    ASSERT_BOUND(&strip);
    strip.Answer(INFO_REQUEST, Reply("Date: x\r\n", INFO_BODY));
    strip.Answer("", "", PeerReply::CloseMidFrame);
    LampDevices devices = Detect(strip.Address());
    ASSERT_EQ(devices.size(), 1u);
    RGBController& device = *devices[0];
    const ModeRow modes[] = {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(device.modes, modes);
    EXPECT_EQ(device.modes[0].brightness_min, 0u);
    EXPECT_EQ(device.modes[0].brightness_max, 100u);
    EXPECT_EQ(device.modes[0].brightness, 100u);

    // Sleeps are recorded by this clock, so the pause before sending can be checked for each step.
    ManualClock clock;
    struct Step
    {
        const char* what;
        int         brightness;    // the mode brightness set before the update; -1: none
        bool        mode_update;
        rgb_color   color;
        std::string expected;
    };
    // White, black and grey have no hue and are sent as hue 360 with saturation 0, black included
    // at brightness 100. Saturation is capped at 100 rather than scaled: (255, 205, 205) is 50 on
    // a 0 to 255 scale and stays 50, while red's 255 becomes 100. A changed mode brightness shows
    // up one update late: after setting 40, the first blue still sends 100 and the second sends
    // 40.
    const Step steps[] = {
        {"red", -1, false, ToRGBColor(255, 0, 0),
         std::string("PUT /elgato/lights HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 82\r\n"
                     "Connection: close\r\n\r\n"
                     R"({"lights":[{"brightness":100,"hue":0,"on":1,"saturation":100}],"numberOfLights":1})"
                     "\r\n\r\n")
             + '\0'},
        {"white", -1, false, ToRGBColor(255, 255, 255), ColourRequest(100, 360, 0)},
        {"black", -1, false, ToRGBColor(0, 0, 0), ColourRequest(100, 360, 0)},
        {"grey", -1, false, ToRGBColor(80, 80, 80), ColourRequest(100, 360, 0)},
        {"saturation 50 stays 50", -1, false, ToRGBColor(255, 205, 205), ColourRequest(100, 0, 50)},
        {"new brightness waits for the next change", 40, false, ToRGBColor(0, 0, 255), ColourRequest(100, 240, 100)},
        {"which sends it", -1, false, ToRGBColor(0, 0, 255), ColourRequest(40, 240, 100)},
        {"a mode update sends like an LED update", -1, true, ToRGBColor(0, 255, 0), ColourRequest(40, 120, 100)},
        {"brightness 0 is in range", 0, false, ToRGBColor(0, 0, 255), ColourRequest(40, 240, 100)},
        {"and goes out as 0", -1, false, ToRGBColor(0, 0, 255), ColourRequest(0, 240, 100)},
    };
    for(const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const std::size_t before = strip.Streams().size();
        // Clearing first makes sure that the 150 ms found at the end belongs to this step.
        clock.ClearSleeps();
        // Zero is a real brightness, so only the negative marker skips the call.
        if(step.brightness >= 0)
        {
            device.SetModeBrightness(0, static_cast<uint32_t>(step.brightness));
        }
        device.SetAllColors(step.color);
        step.mode_update ? device.UpdateMode() : device.UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(device));
        ASSERT_TRUE(strip.WaitForStreams(before + 1));
        // The bytes are compared only after the connection has closed, when the whole request has
        // arrived.
        ASSERT_TRUE(strip.WaitForClosed());
        EXPECT_EQ(strip.Streams().back().bytes, step.expected);
        std::vector<Clock::duration> sleeps = clock.Sleeps();
        // The pause is searched for among the recorded sleeps, so other waits in the same step do
        // no harm.
        EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), std::chrono::milliseconds(150)), sleeps.end());
    }
}
