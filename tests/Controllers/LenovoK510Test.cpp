/*
 * Runs the K510 detector against a fake HID device and checks the controller it yields, the state
 * it takes over at start and the reports it sends afterwards. `Device` describes the hardware,
 * `Detect` hands the detector at most one canned reply built by `State`, and `SetMode` spells the
 * report expected back. Reply and report share one layout from byte 9 on, so a case can be
 * followed from the bytes read to the bytes that the first mode update sends.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LenovoControllers/LenovoDetect.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Keys the recorded traffic and, with "HID: " in front, is the location the controller must
// report.
const char* PATH = "/dev/hidraw10";
const char* NAME = "Lenovo Legion K510 Mini Pro";

// Recorded reports are compared as text: direction, bytes in hex, then the full length after the
// slash. Trailing zeros are left out.
const std::string STATE_REQUEST = "output 04 00 00 05 38 /64";

FakeHid::VirtualDevice Device()
{
    // Vendor id, product id, interface, usage page and usage have to agree with the registration
    // row in the detection test below.
    return HidRecord(PATH, 0x17EF, 0x619A, 1, 0xFF1C, 0x92);
}

// A state reply in the set-mode layout.
std::vector<uint8_t> State(uint8_t effect, uint8_t brightness, uint8_t speed, uint8_t direction, uint8_t random,
                           uint8_t r = 0, uint8_t g = 0, uint8_t b = 0)
{
    // Bytes not set here stay zero. State(4, 1, 3, 1, 0, 0x10, 0x20, 0x30) puts 04 01 03 01 00 10
    // 20 30 into bytes 9 to 16.
    std::vector<uint8_t> reply(64, 0);
    reply[0]  = 0x04;
    reply[3]  = 0x06;
    reply[4]  = 0x38;
    reply[9]  = effect;
    reply[10] = brightness;
    reply[11] = speed;
    reply[12] = direction;
    reply[13] = random;
    reply[14] = r;
    reply[15] = g;
    reply[16] = b;
    return reply;
}

// A null reply hands over no read at all, which is a different case from a reply whose effect byte
// is 0.
std::unique_ptr<RGBController> Detect(const std::optional<std::vector<uint8_t>>& reply)
{
    return DetectWithReads(DetectLenovoK510Controllers, Device(), NAME,
                           reply ? std::vector<std::vector<uint8_t>>{*reply} : std::vector<std::vector<uint8_t>>{});
}

// The set-mode report: bytes 9 on (effect, brightness, speed, direction flag,
// random flag, colour) after the fixed head.
std::string SetMode(const std::string& from_byte_9)
{
    // The result is compared text for text with the recorded line, so its trailing zeros must go
    // too: "06 02 00 01 00" ends after the direction flag 01.
    return TrimTrailingZeroBytes("output 04 00 00 06 38 00 00 00 00 " + from_byte_9 + " /64");
}

// Binds the shared detection fixture, with its `records` and `RunPass`, to this one detector.
class LenovoK510DetectionTest : public HIDFamilyDetectionTest<&DetectLenovoK510Controllers>
{
};
}

TEST(LenovoK510Test, ModesZoneAndIdentity)
{
    // With no reply queued, all values checked below are the defaults.
    std::unique_ptr<RGBController> dev = Detect(std::nullopt);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {NAME, "Lenovo", "Lenovo Legion K510 Mini Pro", "", "", std::string("HID: ") + PATH,
                          DEVICE_TYPE_KEYBOARD});
    constexpr uint32_t RND = MODE_COLORS_RANDOM, NONE = MODE_COLORS_NONE;
    // The second column is the effect byte of the reports, 1 to 18, so a mode's position is its
    // value less one. The last column is the speed a mode starts with: Corrugated sends 2,
    // Surmount 0.
    const ModeRow rows[] = {
        {"Corrugated", 1, 0x2D3, 0, 0, 1, RND, 0, 4, 0, 2},     {"Cloud", 2, 0x2D3, 0, 0, 1, RND, 0, 4, 0, 2},
        {"Serpentine", 3, 0x2D3, 0, 0, 1, RND, 0, 4, 0, 2},     {"Spectrum Cycle", 4, 0x211, 0, 0, 0, NONE, 0, 4, 0, 2},
        {"Breathing", 5, 0x2D1, 0, 0, 1, RND, 0, 4, 0, 2},      {"Static", 6, 0x2D0, 0, 0, 1, RND, 0, 0, 0, 0},
        {"Reaction", 7, 0x2D1, 0, 0, 1, RND, 0, 4, 0, 2},       {"Ripples", 8, 0x2D1, 0, 0, 1, RND, 0, 4, 0, 2},
        {"Traverse", 9, 0x2D1, 0, 0, 1, RND, 0, 4, 0, 2},       {"Stars", 10, 0x2D1, 0, 0, 1, RND, 0, 4, 0, 2},
        {"Flowers", 11, 0x291, 0, 0, 0, RND, 0, 4, 0, 2},       {"Rainbow Wave", 12, 0x215, 0, 0, 0, NONE, 0, 4, 0, 2},
        {"Wave", 13, 0x2D1, 0, 0, 1, RND, 0, 4, 0, 2},          {"Cartoon", 14, 0x2D1, 0, 0, 1, RND, 0, 4, 0, 2},
        {"Rain", 15, 0x2D1, 0, 0, 1, RND, 0, 4, 0, 2},          {"Scan", 16, 0x210, 0, 0, 0, NONE, 0, 0, 0, 0},
        {"Surmount", 17, 0x211, 0, 0, 0, NONE, 0, 0, 0, 0},     {"Speed", 18, 0x213, 0, 0, 0, NONE, 0, 4, 0, 2},
    };
    ExpectModeRows(dev->modes, rows);
    // Brightness is checked apart from the rows, as it is the same for all modes.
    for(const mode& m : dev->modes)
    {
        EXPECT_EQ(m.brightness_min, 0u) << m.name;
        EXPECT_EQ(m.brightness_max, 2u) << m.name;
        EXPECT_EQ(m.brightness, 2u) << m.name;
    }
    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->leds.size(), 1u);
    EXPECT_EQ(dev->leds[0].name, "Keyboard");
    EXPECT_EQ(dev->colors, std::vector<rgb_color>{0});
    // The controller is destroyed before the fake it talks to is reset.
    dev.reset();
    FakeHid::Reset();
}

// The state read once at start picks the active mode without sending it; the
// first mode update then sends what was taken over.
TEST(LenovoK510Test, StateReplyAtStart)
{
    const uint32_t MS = MODE_COLORS_MODE_SPECIFIC, RND = MODE_COLORS_RANDOM;
    // Cutting to 16 bytes keeps bytes 0 to 15 and loses blue at byte 16. The reply still names
    // effect 6, yet Corrugated must stay active.
    std::vector<uint8_t> short_reply = State(6, 1, 0, 0, 0, 0xFF);
    short_reply.resize(16);
    // One reply and what must follow from it. Random flag 0 gives the mode-specific colour mode, 1
    // the random one. The direction flag counts just for modes with a direction: flag 0 turns
    // Corrugated to Right and Rainbow Wave to Down, while Breathing stays Left and sends 1 again.
    struct Case
    {
        const char*                         what;
        std::optional<std::vector<uint8_t>> reply;
        const char*                         active;
        uint32_t                            color_mode, direction;
        // The LED's colour, which takes over the reply's colour while the mode's own colour list
        // does not.
        rgb_color                           led;
        std::string                         update;
    } cases[] = {
        {"no reply: the defaults", std::nullopt, "Corrugated", RND, MODE_DIRECTION_LEFT, 0, SetMode("01 02 02 01 01")},
        {"effect 0 matches nothing", State(0, 1, 1, 0, 0, 0xFF), "Corrugated", RND, MODE_DIRECTION_LEFT, 0,
         SetMode("01 02 02 01 01")},
        {"effect 19 matches nothing", State(19, 1, 1, 0, 0, 0xFF), "Corrugated", RND, MODE_DIRECTION_LEFT, 0,
         SetMode("01 02 02 01 01")},
        {"a reply too short for its colour is no state", short_reply, "Corrugated", RND, MODE_DIRECTION_LEFT, 0,
         SetMode("01 02 02 01 01")},
        {"Static red: the LED takes the colour, the mode's entry stays black", State(6, 2, 0, 0, 0, 0xFF, 0, 0),
         "Static", MS, MODE_DIRECTION_LEFT, ToRGBColor(0xFF, 0, 0), SetMode("06 02 00 01 00")},
        {"Spectrum Cycle without a colour entry sends black", State(4, 1, 3, 1, 0, 0x10, 0x20, 0x30),
         "Spectrum Cycle", MS, MODE_DIRECTION_LEFT, ToRGBColor(0x10, 0x20, 0x30), SetMode("04 01 03 01 00")},
        {"Corrugated flag 0 is Right", State(1, 2, 2, 0, 1), "Corrugated", RND, MODE_DIRECTION_RIGHT, 0,
         SetMode("01 02 02 00 01")},
        {"Cloud flag 1 is Left", State(2, 2, 2, 1, 1), "Cloud", RND, MODE_DIRECTION_LEFT, 0, SetMode("02 02 02 01 01")},
        {"Speed flag 0 is Right", State(18, 2, 2, 0, 1), "Speed", RND, MODE_DIRECTION_RIGHT, 0,
         SetMode("12 02 02 00 01")},
        {"Rainbow Wave flag 1 is Up", State(12, 2, 2, 1, 1), "Rainbow Wave", RND, MODE_DIRECTION_UP, 0,
         SetMode("0c 02 02 01 01")},
        {"Rainbow Wave flag 0 is Down", State(12, 2, 2, 0, 1), "Rainbow Wave", RND, MODE_DIRECTION_DOWN, 0,
         SetMode("0c 02 02 00 01")},
        {"Breathing has no direction: flag 0 changes nothing", State(5, 2, 2, 0, 1), "Breathing", RND,
         MODE_DIRECTION_LEFT, 0, SetMode("05 02 02 01 01")},
        {"brightness 5 and speed 9 are kept as they come", State(9, 5, 9, 0, 1), "Traverse", RND, MODE_DIRECTION_LEFT,
         0, SetMode("09 05 09 01 01")},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = Detect(c.reply);
        ASSERT_NE(dev, nullptr);
        // Waiting first means a report sent late by the device thread would still be caught by the
        // traffic check.
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{STATE_REQUEST}) << "no set-mode report at start";
        // One read with a timeout of 50: a silent device is not asked again.
        EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{50});
        const mode& m = dev->modes[dev->active_mode];
        EXPECT_EQ(m.name, c.active);
        EXPECT_EQ(m.color_mode, c.color_mode);
        EXPECT_EQ(m.direction, c.direction);
        EXPECT_EQ(dev->colors[0], c.led);
        // The expected list copies the mode's own size, so it is empty for Spectrum Cycle and one
        // black entry for Static.
        EXPECT_EQ(m.colors, std::vector<rgb_color>(m.colors.size(), 0)) << "the mode's own colour is not touched";

        // Drops the state request, leaving the update's report alone in the record.
        FakeHid::ClearReports();
        dev->UpdateMode();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{c.update});
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(LenovoK510Test, SetModeReports)
{
    // Returns an action that runs later, so both lambdas capture by copy; references to these
    // parameters would dangle by then.
    auto with = [](const char* name, uint32_t direction, uint32_t color_mode, std::vector<rgb_color> colors) {
        return SelectNamedMode(name, [=](mode& m) {
            m.direction  = direction;
            m.color_mode = color_mode;
            m.colors     = colors;
        });
    };
    const rgb_color C   = ToRGBColor(0x12, 0x34, 0x56);
    const uint32_t  MS  = MODE_COLORS_MODE_SPECIFIC, RND = MODE_COLORS_RANDOM, NONE = MODE_COLORS_NONE;
    // Left and Up send direction flag 1; Right, Down and Horizontal send 0. The random flag is 0
    // just for the mode-specific colour mode, and then the colour follows: Breathing with C gives
    // 05 02 02 01 00 12 34 56.
    const TrafficCase cases[] = {
        {"Rainbow Wave starts Left: flag 1, as Up", SelectNamedMode("Rainbow Wave"), {SetMode("0c 02 02 01 01")}},
        {"Up", with("Rainbow Wave", MODE_DIRECTION_UP, NONE, {}), {SetMode("0c 02 02 01 01")}},
        {"Right", with("Rainbow Wave", MODE_DIRECTION_RIGHT, NONE, {}), {SetMode("0c 02 02 00 01")}},
        {"Down", with("Rainbow Wave", MODE_DIRECTION_DOWN, NONE, {}), {SetMode("0c 02 02 00 01")}},
        {"Horizontal", with("Rainbow Wave", MODE_DIRECTION_HORIZONTAL, NONE, {}), {SetMode("0c 02 02 00 01")}},
        {"mode-specific colour", with("Breathing", MODE_DIRECTION_LEFT, MS, {C}), {SetMode("05 02 02 01 00 12 34 56")}},
        {"a random colour mode hides the colour", with("Breathing", MODE_DIRECTION_LEFT, RND, {C}),
         {SetMode("05 02 02 01 01")}},
        {"no colour mode hides it too", with("Breathing", MODE_DIRECTION_LEFT, NONE, {C}), {SetMode("05 02 02 01 01")}},
        {"mode-specific with no colour entry sends black", with("Cloud", MODE_DIRECTION_RIGHT, MS, {}),
         {SetMode("02 02 02 00 00")}},
        {"Surmount sends speed 0", SelectNamedMode("Surmount"), {SetMode("11 02 00 01 01")}},
        {"an LED update sends nothing",
         [](RGBController& d) {
             // The LED's colour is no part of the set-mode report, so changing it must cause no
             // traffic.
             d.SetColor(0, ToRGBColor(1, 2, 3));
             d.UpdateLEDs();
         },
         {}},
        {"no custom mode while Static is random", [](RGBController& d) { d.SetCustomMode(); }, {}},
    };
    ExpectTrafficTable(DetectLenovoK510Controllers, Device(), NAME, cases);
}

TEST_F(LenovoK510DetectionTest, FoundByAPassOnItsInterface)
{
    const HIDRegistration rows[] = {{NAME, 0x17EF, 0x619A, 1, 0xFF1C, 0x92}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // The number 10 places the device at /dev/hidraw10, the location expected after the pass.
    EXPECT_EQ(AddHIDDevicesFor(rows, 10), std::vector<std::string>{NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{NAME});
    EXPECT_EQ(ControllerLocations(), std::vector<std::string>{"HID: /dev/hidraw10"});
    // With the last argument true the open fails, and the detector must return null rather than a
    // controller without a device.
    EXPECT_EQ(DetectOnFake(DetectLenovoK510Controllers, Device(), NAME, true), nullptr) << "open fails";
    FakeHid::Reset();
}
