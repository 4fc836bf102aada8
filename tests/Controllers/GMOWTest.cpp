/*
 * Drives the wireless mouse controller against a fake hidraw node and checks the reports it sends,
 * their order and the pauses before them. The fixture builds the controller, waits for it to fall
 * idle and wipes the start-up traffic, so a test sees just what its own action caused. Reports and
 * queued replies live in FakeHid under one path, while pauses live in the fixture's clock. In the
 * expected text trailing zero bytes are dropped and /65 gives the full report length.
 */
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HidTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"

#include "Controllers/SinowealthController/GMOWController/RGBController_GMOW.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* PATH = "/dev/hidraw21";

// Notes how many reports had reached the node at each pause, so a test sees
// where the pauses fall between the packets.
class PauseMarkClock : public FakeClock
{
public:
    // The count is taken before the base class sleeps, so a mark of {1, 50ms} means that one
    // report had gone out when the pause began.
    void SleepFor(Clock::duration d) override
    {
        marks.push_back({FakeHid::Reports(PATH).size(), d});
        FakeClock::SleepFor(d);
    }
    std::vector<std::pair<size_t, Clock::duration>> marks;
};

struct GMOWMouseTest : ::testing::Test
{
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x258A, 0x2011});
    }
    void TearDown() override
    {
        // The controller goes first, while the node it was opened on still exists in FakeHid.
        dev.reset();
        FakeHid::Reset();
    }

    // A failed ASSERT in here leaves Make alone; the calling test runs on.
    void Make(uint32_t variant)
    {
        dev = std::make_unique<RGBController_GMOW>(
            new GMOWController(hid_open_path(PATH), PATH, variant, "Glorious Model O / O- Wireless"));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        // Counts in the marks start from the cleared reports, so both are wiped together.
        FakeHid::ClearReports();
        clock.marks.clear();
    }

    // Waits for idle before reading, or packets still pending would be missing from the result. It
    // clears nothing itself, so the traffic runs from the last Make.
    std::vector<std::string> After(const std::function<void(RGBController&)>& act)
    {
        act(*dev);
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    PauseMarkClock                      clock;
    std::unique_ptr<RGBController_GMOW> dev;
};

// Prefixes of the two brightness packets that follow a mode packet; they differ in the last byte,
// and the test appends the level.
const std::string BRIGHT_B = "feature 00 00 00 02 02 02 02 01";
const std::string BRIGHT_C = "feature 00 00 00 02 02 02 02 00";
}

TEST_F(GMOWMouseTest, FirmwareQueryByVariantAndVersionFromReply)
{
    struct Case
    {
        // Variant 0 puts 02 in the fourth request byte, variant 1 puts 00.
        uint32_t                 variant;
        std::vector<uint8_t>     reply;
        std::string              request, version;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 40}, "feature 00 00 00 02 03 00 81 /65", "1.2.3.40"},
        {1, {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 255}, "feature 00 00 00 00 03 00 81 /65", "2.0.0.255"},
        {1, {}, "feature 00 00 00 00 03 00 81 /65", "0.0.0.0"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        FakeHid::ClearReports();
        clock.marks.clear();
        // With nothing queued the version must come out as 0.0.0.0. Otherwise it is reply bytes 7
        // to 10 in decimal, joined by dots.
        if(!c.reply.empty())
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, c.reply);
        }
        GMOWController ctrl(hid_open_path(PATH), PATH, c.variant, "Mouse");
        EXPECT_EQ(ctrl.GetFirmwareVersion(), c.version);
        EXPECT_EQ(HidExchange(PATH), (std::vector<std::string>{c.request, "get 00 /65"}));
        ASSERT_EQ(clock.marks.size(), 1u);
        EXPECT_EQ(clock.marks[0].first, 1u);    // the reply is read 50 ms after the request
        EXPECT_EQ(clock.marks[0].second, 50ms);
    }
}

TEST_F(GMOWMouseTest, IdentityAndModes)
{
    // Queued before Make, because the version is asked for while the controller is being built.
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, {0, 0, 0, 0, 0, 0, 0, 1, 0, 7, 9});
    Make(0);
    ExpectIdentity(*dev, {"Glorious Model O / O- Wireless", "", "Sinowealth Device", "1.0.7.9", "",
                          std::string("HID: ") + PATH, DEVICE_TYPE_MOUSE});
    const uint32_t SPEC = MODE_COLORS_MODE_SPECIFIC;
    // The last number in a row is the speed sent by default: 11 goes out as 0b and 110 as 6e. Off
    // and Static have none, yet their packets carry 09 there.
    const ModeRow rows[] = {
        {"Off", 0, 0x200, 0, 0, 0, 0, 0, 0, 0, 0},
        {"Rainbow Wave", 1, 0x211, 0, 0, 0, 0, MODE_DIRECTION_UP, 20, 1, 11},
        {"Spectrum Cycle", 2, 0x211, 0, 0, 0, 0, 0, 20, 1, 11},
        {"Custom Breathing", 3, 0x251, 2, 7, 7, SPEC, 0, 20, 1, 11},
        {"Static", 4, 0x250, 1, 1, 1, SPEC, 0, 0, 0, 0},
        {"Breathing", 5, 0x251, 1, 1, 1, SPEC, 0, 20, 1, 11},
        {"Tail", 6, 0x211, 0, 0, 0, 0, 0, 20, 1, 11},
        {"Rave", 7, 0x251, 1, 2, 2, SPEC, 0, 200, 10, 110},
        {"Wave", 8, 0x211, 0, 0, 0, 0, 0, 200, 10, 110},
    };
    ExpectModeRows(dev->modes, rows);
    EXPECT_EQ(dev->modes[4].brightness, 127u);
    EXPECT_EQ(dev->modes[4].brightness_max, 255u);
    std::vector<BrightnessRow> brightness(9, {0, 255, 127});
    brightness[0] = {0, 0, 0};
    ExpectModeBrightness(dev->modes, brightness);
    EXPECT_TRUE(dev->colors.empty());
}

TEST_F(GMOWMouseTest, ModePacketsFromTemplatesEachAfterAPause)
{
    struct Case
    {
        // Byte 4 is 5 plus three per colour, so seven colours give 26, or 1a. Static keeps 05
        // although its colour is sent. Colours start at byte 12, red first, and black becomes 01
        // 00 00.
        const char*              what;
        int                      mode;
        std::vector<rgb_color>   colors;    // empty: the mode's own
        uint32_t                 brightness;
        std::string              packet;
    } cases[] = {
        {"off", 0, {}, 0, "feature 00 00 00 02 05 02 00 01 ff 00 00 09 /65"},
        {"rainbow wave", 1, {}, 127, "feature 00 00 00 02 05 02 00 01 ff 01 00 0b /65"},
        {"spectrum cycle", 2, {}, 127, "feature 00 00 00 02 05 02 00 01 ff 02 00 0b ff /65"},
        {"static black goes out as faint red", 4, {}, 127, "feature 00 00 00 02 05 02 00 01 ff 04 00 09 01 /65"},
        {"static green", 4, {0x004000}, 0x80, "feature 00 00 00 02 05 02 00 01 ff 04 00 09 00 40 /65"},
        {"breathing", 5, {0x332211}, 127, "feature 00 00 00 02 08 02 00 01 ff 05 00 0b 11 22 33 /65"},
        {"custom breathing, seven colours", 3,
         {0x030201, 0x060504, 0, 0x0C0B0A, 0x0F0E0D, 0x121110, 0x151413}, 127,
         "feature 00 00 00 02 1a 02 00 01 ff 03 00 0b 01 02 03 04 05 06 01 00 00 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 "
         "/65"},
        {"rave, two colours", 7, {0x0000FF, 0xFF0000}, 127,
         "feature 00 00 00 02 0b 02 00 01 ff 07 00 6e ff 00 00 00 00 ff /65"},
        {"wave", 8, {}, 127, "feature 00 00 00 02 05 02 00 01 ff 08 00 6e /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(0);
        std::vector<std::string> traffic = After([&](RGBController& d) {
            mode& m = d.modes[c.mode];
            if(!c.colors.empty())
            {
                m.colors = c.colors;
            }
            m.brightness = c.brightness;
            d.SetActiveMode(c.mode);
        });
        char b[8];
        std::snprintf(b, sizeof(b), " %02x", c.brightness);
        std::string bb = c.brightness ? BRIGHT_B + b : BRIGHT_B;
        // At level 0 the packet's closing 00 is a trailing zero too, so the text ends at 02.
        std::string cc = c.brightness ? BRIGHT_C + b : "feature 00 00 00 02 02 02 02";
        EXPECT_EQ(traffic, (std::vector<std::string>{c.packet, bb + " /65", cc + " /65"}));
        // 50 ms before each of the three packets.
        using Mark = std::pair<size_t, Clock::duration>;
        EXPECT_EQ(clock.marks, (std::vector<Mark>{{0, 50ms}, {1, 50ms}, {2, 50ms}}));
        // Make builds the new controller before it replaces the old one, so without this two would
        // be open on the node at once.
        dev.reset();
    }
}

TEST_F(GMOWMouseTest, ColourChangesSendNothing)
{
    Make(1);
    EXPECT_TRUE(After([](RGBController& d) { d.UpdateLEDs(); }).empty());
}

TEST_F(GMOWMouseTest, ColourListLongerThanThePacketIsCut)
{
    // Called directly, since the mode itself allows seven colours at most.
    GMOWController         ctrl(hid_open_path(PATH), PATH, 0, "Mouse");
    std::vector<rgb_color> many(40, 0x010101);
    ctrl.SetMode(3, 1, 0, 0, many.data(), static_cast<uint8_t>(many.size()));
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    ASSERT_EQ(reports.size(), 3u);
    ASSERT_EQ(reports[0].bytes.size(), 65u);
    // Seventeen colours fill bytes 12 to 62; an eighteenth would need byte 65, one past the end.
    EXPECT_EQ(reports[0].bytes[4], 5 + 3 * 17);    // the 17 colours that fit
    EXPECT_EQ(reports[0].bytes[62], 0x01);
}
