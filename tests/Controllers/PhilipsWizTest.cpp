/*
 * Runs the Wiz lamp detector and the controllers it returns against UDP peers on loopback that
 * play the lamp, then compares the devices and the datagrams sent with fixed expectations. The
 * fixture installs its own clock source before a test and takes it out afterwards, so the
 * detector's reply wait can be stretched. A test first gets a device, by answering the
 * configuration request beforehand or by replying while detection runs. Tests of commands then
 * change colours or modes, wait for the device to go idle, and read what reached the lamp. The
 * configuration request is the first datagram, so counts of commands start at two.
 */
#include "Backstop.h"
#include "Clock.h"
#include "DeviceIdle.h"
#include "IdentityRow.h"
#include "LampDetection.h"
#include "LoopbackPeer.h"
#include "ModeRows.h"

#include "Controllers/PhilipsWizController/PhilipsWizControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// The config entry built by Detect() names just an IP for the lamp, so a peer has to be bound to
// this port for the request to reach it.
constexpr uint16_t WIZ_PORT = 38899;

// The zero byte is part of the datagram. It is appended as a char because a std::string built from
// a plain C string stops at the first zero and would lose it.
const std::string CONFIG_REQUEST = std::string(R"({"method":"getSystemConfig"})") + '\0';

// Builds the reply text without a closing zero byte, unlike the request. Only the module name
// varies; the firmware version and MAC are fixed, and the identity test expects them back as
// "<module> 1.22.0" and as the serial.
std::string ConfigReply(const std::string& module)
{
    return json{{"method", "getSystemConfig"},
                {"result", {{"fwVersion", "1.22.0"}, {"moduleName", module}, {"mac", "a8bb50112233"}}}}
               .dump();
}

// The lamp's reply is waited for in real sleeps: under `stretch` each lasts
// that many times as long, so a loaded machine still gets the reply in
// before the wait ends (at a backstop of its own), and the wait ends at it.
class ReplyWaitClock : public Clock::Source
{
public:
    Clock::time_point Now() override { return std::chrono::steady_clock::now(); }
    void              SleepFor(Clock::duration d) override { std::this_thread::sleep_for(d * stretch.load()); }
    Clock::duration   RealWaitSlice(Clock::duration d) override { return d; }
    void              OnWaitTimedOut(Clock::time_point) override {}

    // The whole reply wait, one second, becomes a backstop.
    static constexpr int BACKSTOP_STRETCH = BACKSTOP_MS / 1000;
    // Atomic because detection may sleep on another thread than the one that sets it, as in the
    // identity test. A value of 1 keeps sleeps at their real length, which suits cases where no
    // valid reply will come and the wait must run out.
    std::atomic<int>     stretch{BACKSTOP_STRETCH};
};

class PhilipsWizTest : public LampDetectionTest<&DetectPhilipsWizControllers>
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the clock source is in place
        // only while the base is ready.
        LampDetectionTest::SetUp();
        Clock::SetSource(&clock);
    }
    void TearDown() override
    {
        // The source is a pointer to a member of this fixture, so it has to be withdrawn before
        // the fixture is destroyed.
        Clock::SetSource(nullptr);
        LampDetectionTest::TearDown();
    }

    // Blocks until detection has ended, so a reply must be arranged beforehand or sent from
    // another thread. The entry is taken by value, and its "ip" is overwritten with the peer's
    // address; other keys, such as the white settings, pass through.
    LampDevices Detect(const UdpPeer& lamp, json entry = json::object())
    {
        entry["ip"] = lamp.Address();
        return DetectSection("PhilipsWizDevices", {{"devices", {entry}}});
    }

    // One lamp that answers the configuration request as `module`.
    std::unique_ptr<RGBController> One(UdpPeer& lamp, const std::string& module, json entry = json::object())
    {
        // The answer is registered before Detect(), which does not return until detection is over.
        lamp.Answer(CONFIG_REQUEST, ConfigReply(module));
        LampDevices devices = Detect(lamp, entry);
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning
        // void. With no device the result is null, so callers assert on the pointer before using
        // it.
        EXPECT_EQ(devices.size(), 1u);
        return devices.empty() ? nullptr : std::move(devices[0]);
    }

    // The text of the newest datagram, zero byte shown as "\0".
    static std::string Last(const UdpPeer& lamp)
    {
        std::vector<UdpPeer::Datagram> got = lamp.Received();
        if(got.empty())
        {
            return "";
        }
        std::string text = got.back().bytes;
        if(!text.empty() && text.back() == '\0')
        {
            text = text.substr(0, text.size() - 1) + "\\0";
        }
        return text;
    }

    ReplyWaitClock clock;
};
}

TEST_F(PhilipsWizTest, IdentityAndScenesComeFromTheLampsOwnReply)
{
    struct Case
    {
        const char* what;
        std::string reply;
        bool        from_stranger;
        size_t      modes;
        // An empty serial also marks the cases without a valid answer, and the loop picks the
        // clock stretch by it. The version is module, space, firmware, so with neither known a
        // single space remains.
        std::string version, serial;
    };
    const Case cases[] = {
        {"RGB module", ConfigReply("ESP01_SHRGB1C_31"), false, 33, "ESP01_SHRGB1C_31 1.22.0", "a8bb50112233"},
        {"white module", ConfigReply("ESP06_SHDW9_01"), false, 1, "ESP06_SHDW9_01 1.22.0", "a8bb50112233"},
        {"an RGB reply from another address", ConfigReply("ESP01_SHRGB1C_31"), true, 1, " ", ""},
        {"not JSON, then silence", "{", false, 1, " ", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without the lamp's own answer the wait runs its plain second.
        clock.stretch = c.serial.empty() ? 1 : ReplyWaitClock::BACKSTOP_STRETCH;
        // Both peers use the same port, so the stranger's reply is told apart by its address and
        // not by its port.
        UdpPeer lamp(WIZ_PORT);
        UdpPeer stranger(WIZ_PORT);
        ASSERT_BOUND(&lamp, &stranger);
        // Detection runs on its own thread because this one must first see the request to learn
        // where to send the reply. If an assertion leaves the loop early, the future's destructor
        // waits for the task, and being declared after the peers it does so while they still
        // exist.
        auto detection = std::async(std::launch::async, [&] { return Detect(lamp); });
        ASSERT_TRUE(lamp.WaitForDatagrams(1));
        net_endpoint controller = lamp.Received()[0].from;
        (c.from_stranger ? stranger : lamp).SendTo(controller.address, controller.port, c.reply);
        LampDevices devices = detection.get();
        // A device is expected even when no valid reply came; it then has one mode and no serial.
        ASSERT_EQ(devices.size(), 1u);
        RGBController& device = *devices[0];
        ExpectIdentity(device, {"Philips Wiz", "Philips", "Philips Wiz Device", c.version, c.serial,
                                "IP: " + lamp.Address(), DEVICE_TYPE_LIGHT});
        ASSERT_EQ(device.modes.size(), c.modes);
        EXPECT_EQ(lamp.Received()[0].bytes, CONFIG_REQUEST);
    }
}

TEST_F(PhilipsWizTest, ModeTableOfAnRGBLamp)
{
    UdpPeer lamp(WIZ_PORT);
    ASSERT_BOUND(&lamp);
    std::unique_ptr<RGBController> device = One(lamp, "ESP01_SHRGB1C_31");
    ASSERT_TRUE(device);
    // Position and value differ: Ocean is at index 4 but has value 1. SetActiveMode() takes the
    // index, while the scene command carries the value, so reordering rows affects the indices
    // used in the scene test.
    const BrightModeRow rows[] = {
        {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Warm White", 11, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Daylight", 12, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Cool White", 13, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Ocean", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Romance", 2, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Sunset", 3, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Party", 4, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Fireplace", 5, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Cozy", 6, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Forest", 7, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Pastel Colors", 8, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Wake up", 9, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Bedtime", 10, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Night light", 14, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Focus", 15, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Relax", 16, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"True colors", 17, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"TV time", 18, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Plantgrowth", 19, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Spring", 20, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Summer", 21, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Fall", 22, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Deepdive", 23, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Jungle", 24, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Mojito", 25, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Club", 26, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Christmas", 27, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Halloween", 28, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Candlelight", 29, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Golden white", 30, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Pulse", 31, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
        {{"Steampunk", 32, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 10, 100, 100},
    };
    ExpectModeRows(device->modes, rows);
    EXPECT_EQ(device->zones[0].name, "RGB Light");
    EXPECT_EQ(device->leds[0].name, "RGB Light");
}

TEST_F(PhilipsWizTest, WhiteStrategiesShapeTheColourCommand)
{
    struct Case
    {
        json        entry;
        rgb_color   color;
        std::string expected;
    };
    // With cool white on and no strategy named, 30, 60, 90 gives c = 60, their mean, and leaves
    // the colour alone. "Minimum" with warm white moves the smallest channel of 200, 120, 80 into
    // w = 80 and subtracts it, leaving 120, 40, 0. With neither white enabled nothing is
    // subtracted. Black turns state to false, and the unrecognised name "Brightest" leaves both
    // whites at 0 although both are enabled.
    const Case cases[] = {
        {{{"selected_white_strategy", "Average"}}, ToRGBColor(30, 60, 90),
         R"({"method":"setPilot","params":{"b":90,"c":0,"dimming":100,"g":60,"r":30,"state":true,"w":0}}\0)"},
        {{{"use_cool_white", true}}, ToRGBColor(30, 60, 90),
         R"({"method":"setPilot","params":{"b":90,"c":60,"dimming":100,"g":60,"r":30,"state":true,"w":0}}\0)"},
        {{{"selected_white_strategy", "Minimum"}, {"use_warm_white", true}}, ToRGBColor(200, 120, 80),
         R"({"method":"setPilot","params":{"b":0,"c":0,"dimming":100,"g":40,"r":120,"state":true,"w":80}}\0)"},
        {{{"selected_white_strategy", "Minimum"}}, ToRGBColor(200, 120, 80),
         R"({"method":"setPilot","params":{"b":80,"c":0,"dimming":100,"g":120,"r":200,"state":true,"w":0}}\0)"},
        {{{"use_cool_white", true}, {"use_warm_white", true}}, ToRGBColor(0, 0, 0),
         R"({"method":"setPilot","params":{"b":0,"c":0,"dimming":100,"g":0,"r":0,"state":false,"w":0}}\0)"},
        {{{"selected_white_strategy", "Brightest"}, {"use_cool_white", true}, {"use_warm_white", true}},
         ToRGBColor(200, 120, 80),
         R"({"method":"setPilot","params":{"b":80,"c":0,"dimming":100,"g":120,"r":200,"state":true,"w":0}}\0)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.entry.dump());
        UdpPeer lamp(WIZ_PORT);
        ASSERT_BOUND(&lamp);
        // A white module is used here, and the expected commands still carry r, g and b.
        std::unique_ptr<RGBController> device = One(lamp, "ESP06_SHDW9_01", c.entry);
        ASSERT_TRUE(device);
        device->SetAllColors(c.color);
        device->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*device));
        // The first datagram is the configuration request, the second the colour command. Texts
        // are compared exactly, so the alphabetical key order matters too.
        ASSERT_TRUE(lamp.WaitForDatagrams(2));
        EXPECT_EQ(Last(lamp), c.expected);
    }
}

TEST_F(PhilipsWizTest, ScenesSendTheirIdAndHoldBackColours)
{
    UdpPeer lamp(WIZ_PORT);
    ASSERT_BOUND(&lamp);
    std::unique_ptr<RGBController> device = One(lamp, "ESP01_SHRGB1C_31");
    ASSERT_TRUE(device);
    // Waits for idle after each action, so its effects are finished before the next action or a
    // count of datagrams.
    auto step = [&](auto action) {
        action();
        EXPECT_TRUE(WaitForDeviceIdle(*device));
    };

    // Brightness is set before the mode is activated, because activation already sends the
    // command. Index 4 is Ocean, hence sceneId 1 with dimming 50 and no colour fields.
    step([&] {
        device->modes[4].brightness = 50;
        device->SetActiveMode(4);    // asks for the mode update itself
    });
    ASSERT_TRUE(lamp.WaitForDatagrams(2));
    EXPECT_EQ(Last(lamp), R"({"method":"setPilot","params":{"dimming":50,"sceneId":1}}\0)");

    // Colours wait while a scene runs; Direct's brightness goes with the next colour.
    step([&] { device->UpdateLEDs(); });
    step([&] {
        device->modes[0].brightness = 40;
        device->SetActiveMode(0);    // asks for the mode update itself
    });
    // The count is still two: neither the colour update during the scene nor the return to Direct
    // sent anything. An exact count is needed, as waiting for datagrams could not show that none
    // came.
    EXPECT_EQ(lamp.Received().size(), 2u);
    step([&] {
        device->SetAllColors(ToRGBColor(10, 20, 30));
        device->UpdateLEDs();
    });
    // The third datagram is the first colour command, and it carries the dimming of 40 set when
    // Direct was activated.
    ASSERT_TRUE(lamp.WaitForDatagrams(3));
    EXPECT_EQ(Last(lamp), R"({"method":"setPilot","params":{"b":30,"c":0,"dimming":40,"g":20,"r":10,"state":true,"w":0}}\0)");
}
