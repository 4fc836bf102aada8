/*
 * Exercises a mouse controller that changes its lighting by reading report 4, patching a few bytes
 * and writing it back, then reading report 8 and sending it back as it came. Each report can have
 * its own HID handle, so the fake offers two paths. The first tests drive the controller directly,
 * through failed reads and shared or missing handles. The adapter tests then check how mode,
 * speed, brightness and colour end up in bytes 93 to 99. Replies have to be queued before each
 * write, because the controller works on what it has just read.
 */
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"

#include "Controllers/SinowealthController/GenesisXenon200Controller/RGBController_GenesisXenon200.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH4 = "/dev/hidraw31";
const char* PATH8 = "/dev/hidraw32";

// Report 4 as the mouse holds it: every byte its own offset, so a byte moved
// or lost shows.
std::vector<uint8_t> Settings()
{
    std::vector<uint8_t> r(154);
    for(size_t i = 0; i < r.size(); i++)
    {
        r[i] = static_cast<uint8_t>(i);
    }
    // Byte 0 carries the report number, so it is the one byte that doesn't hold its own offset.
    r[0] = 4;
    return r;
}

// Report 8 as the mouse returns it, number first. The distinct non-zero bytes show whether it is
// sent back untouched.
const std::vector<uint8_t> APPLY = {8, 0xA1, 0xB2, 0, 0xC3, 0, 0, 0, 0xD4};

// The fake HID state is global, so it is cleared on both sides of each test. Both paths carry the
// same vendor and product id and are told apart by path alone.
struct Xenon200Test : ::testing::Test
{
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH4, 0x258A, 0x1007});
        FakeHid::AddDevice({PATH8, 0x258A, 0x1007});
    }
    void TearDown() override { FakeHid::Reset(); }

    // Queues one answer for each of the two reads that a complete SetMode makes.
    void Answer()
    {
        FakeHid::QueueReplyForId(PATH4, FakeHid::Report::GetFeature, 4, Settings());
        FakeHid::QueueReplyForId(PATH8, FakeHid::Report::GetFeature, 8, APPLY);
    }

    std::vector<uint8_t> Written(const char* path)
    {
        // Takes the first feature report in the log, so a test that writes more than once has to
        // clear the log in between. An empty result means nothing was written.
        for(const FakeHid::Report& r : FakeHid::Reports(path))
        {
            if(r.kind == FakeHid::Report::Feature)
            {
                return r.bytes;
            }
        }
        return {};
    }
};
}

TEST_F(Xenon200Test, ReadModifyWriteThroughTwoHandles)
{
    Answer();
    GenesisXenon200Controller ctrl(hid_open_path(PATH4), hid_open_path(PATH8), PATH4, "Genesis Xenon 200");
    // The colour is packed with red in the low byte, so 0x332211 ends up as 11 22 33 in bytes 97
    // to 99.
    ctrl.SetMode(24, 0xA1, 0x332211);

    EXPECT_EQ(HidExchange(PATH4), (std::vector<std::string>{"get 04 /154", TrafficLine("feature", Written(PATH4), 154)}));
    EXPECT_EQ(HidExchange(PATH8), (std::vector<std::string>{"get 08 /9", "feature 08 a1 b2 00 c3 00 00 00 d4 /9"}));

    // Starting from the same bytes the mouse returned, only five are changed. Comparing the full
    // report proves that the rest, including bytes 94 and 95 in the middle of the lighting block,
    // are preserved.
    std::vector<uint8_t> expected = Settings();
    expected[93] = 24;
    expected[96] = 0xA1;
    expected[97] = 0x11;
    expected[98] = 0x22;
    expected[99] = 0x33;
    EXPECT_EQ(Hex(Written(PATH4)), Hex(expected));
}

// The two reports are handled strictly one after the other. If report 4 can't be read, report 8
// isn't even asked for; if report 8 can't be read, the settings have already gone out and only the
// final write is left off.
TEST_F(Xenon200Test, FailedReadEndsTheWrite)
{
    struct Case
    {
        const char*              what;
        bool                     fail4;
        std::vector<std::string> traffic4, traffic8;
    } cases[] = {
        {"report 4 unread: nothing is sent", true, {"get 04 /154"}, {}},
        {"report 8 unread: report 4 still went out", false, {"get 04 /154", "feature"}, {"get 08 /9"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        // No answer is ever queued for report 8, so a case in which report 4 succeeds fails at the
        // second read.
        if(!c.fail4)
        {
            FakeHid::QueueReplyForId(PATH4, FakeHid::Report::GetFeature, 4, Settings());
        }
        GenesisXenon200Controller ctrl(hid_open_path(PATH4), hid_open_path(PATH8), PATH4, "Genesis Xenon 200");
        ctrl.SetMode(17, 0, 0);
        std::vector<std::string> t4 = HidExchange(PATH4);
        for(std::string& line : t4)
        {
            // Calling rfind with position 0 tests whether the line starts with the word.
            if(line.rfind("feature", 0) == 0)
            {
                line = "feature";    // its bytes are checked above
            }
        }
        EXPECT_EQ(t4, c.traffic4);
        EXPECT_EQ(HidExchange(PATH8), c.traffic8);
    }
}

TEST_F(Xenon200Test, HandlesSharedOrMissing)
{
    {
        GenesisXenon200Controller two(hid_open_path(PATH4), hid_open_path(PATH8), PATH4, "X");
    }
    EXPECT_EQ(FakeHid::OpenHandles(PATH4), 0);
    EXPECT_EQ(FakeHid::OpenHandles(PATH8), 0);

    // One handle serves both roles here. The open count must be back at 0 once the controller is
    // gone.
    hid_device* one = hid_open_path(PATH4);
    {
        GenesisXenon200Controller shared(one, one, PATH4, "X");
        Answer();
        // Report 8 is now requested through the first path, so its answer has to be queued there
        // as well.
        FakeHid::QueueReplyForId(PATH4, FakeHid::Report::GetFeature, 8, APPLY);
        shared.SetMode(20, 0x41, 0);
        // A read and a write for each of the two reports.
        EXPECT_EQ(HidExchange(PATH4).size(), 4u);
    }
    EXPECT_EQ(FakeHid::OpenHandles(PATH4), 0);

    // Without a report-8 handle the settings still go out.
    FakeHid::ClearReports();
    {
        GenesisXenon200Controller alone(hid_open_path(PATH4), nullptr, PATH4, "X");
        FakeHid::QueueReplyForId(PATH4, FakeHid::Report::GetFeature, 4, Settings());
        alone.SetMode(17, 0, 0);
        // Only the read and the write of report 4 remain.
        EXPECT_EQ(HidExchange(PATH4).size(), 2u);
    }
    EXPECT_EQ(FakeHid::OpenHandles(PATH4), 0);
}

namespace
{
// Adds the adapter on top of the two fake handles. Its release callback counts its runs and notes
// how many handles are still open at that moment.
struct Xenon200AdapterTest : Xenon200Test
{
    void SetUp() override
    {
        Xenon200Test::SetUp();
        dev = std::make_unique<RGBController_GenesisXenon200>(
            new GenesisXenon200Controller(hid_open_path(PATH4), hid_open_path(PATH8), PATH4, "Genesis Xenon 200"),
            [this] {
                released++;
                open_at_release = FakeHid::OpenHandles(PATH4) + FakeHid::OpenHandles(PATH8);
            });
    }
    void TearDown() override
    {
        // The callback writes to members of this fixture and looks at the fake's handles, so the
        // device is destroyed while both still exist.
        dev.reset();
        Xenon200Test::TearDown();
    }

    // Bytes 93 to 99 of the settings written after `act`.
    std::string LightingBytes(const std::function<void(RGBController&)>& act)
    {
        FakeHid::ClearReports();
        Answer();
        act(*dev);
        // The log is read only after the device is idle, so a write still in progress is not
        // missed.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        std::vector<uint8_t> w = Written(PATH4);
        // Guards the iterator range below, and turns a missing or short report into a readable
        // mismatch.
        if(w.size() != 154)
        {
            return "none";
        }
        return Hex(std::vector<uint8_t>(w.begin() + 93, w.begin() + 100));
    }

    std::unique_ptr<RGBController_GenesisXenon200> dev;
    int                                            released        = 0;
    // Starts at -1 so that a callback that never ran can't pass for one that found no open
    // handles.
    int                                            open_at_release = -1;
};
}

TEST_F(Xenon200AdapterTest, IdentityAndModes)
{
    ExpectIdentity(*dev, {"Genesis Xenon 200", "Genesis", "Genesis Xenon 200 Mouse Device", "", "",
                          std::string("HID: ") + PATH4, DEVICE_TYPE_MOUSE});
    const uint32_t SPEC = MODE_COLORS_MODE_SPECIFIC;
    const ModeRow rows[] = {
        {"Static", 24, 0x250, 1, 1, 1, SPEC, 0, 0, 0, 0},
        {"Breathing", 18, 0x241, 1, 1, 1, SPEC, 0, 0, 2, 1},
        {"Spectrum Cycle", 20, 0x201, 0, 0, 0, 0, 0, 0, 2, 1},
        {"Off", 17, 0x200, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, rows);
    // Rows follow the mode order, so Static alone has a brightness setting.
    const BrightnessRow brightness[] = {{0, 2, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    ExpectModeBrightness(dev->modes, brightness);
    // The colour belongs to the mode, so there are no zones or LED colours to set.
    EXPECT_TRUE(dev->zones.empty());
    EXPECT_TRUE(dev->colors.empty());
}

// Byte 93 is the mode value, so Static's 24 appears as 18. The 5e and 5f are the untouched offsets
// 94 and 95. Byte 96 depends on brightness for Static and on speed for Breathing and Spectrum
// Cycle, where a higher speed gives a smaller byte: Breathing goes from 51 at speed 0 to 11 at
// speed 2.
TEST_F(Xenon200AdapterTest, ModeValueParameterAndColour)
{
    struct Case
    {
        const char* what;
        int         mode;
        uint32_t    speed, brightness;
        rgb_color   color;
        std::string bytes;    // 93 94 95 96 97 98 99
    } cases[] = {
        {"static, brightness 2, red", 0, 0, 2, 0x0000FF, "18 5e 5f a1 ff 00 00"},
        {"static, brightness 0", 0, 0, 0, 0x112233, "18 5e 5f 11 33 22 11"},
        {"breathing, speed 0", 1, 0, 0, 0x00FF00, "12 5e 5f 51 00 ff 00"},
        {"breathing, speed 2", 1, 2, 0, 0x00FF00, "12 5e 5f 11 00 ff 00"},
        {"spectrum cycle, speed 2: no colour", 2, 2, 0, 0, "14 5e 5f 41 00 00 00"},
        {"spectrum cycle, speed 0", 2, 0, 0, 0, "14 5e 5f c1 00 00 00"},
        {"off", 3, 0, 0, 0, "11 5e 5f 00 00 00 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LightingBytes([&](RGBController& d) {
                      mode& m      = d.modes[c.mode];
                      m.speed      = c.speed;
                      m.brightness = c.brightness;
                      // Spectrum Cycle and Off have no colour entry to set, and their colour bytes
                      // go out as zero.
                      if(!m.colors.empty())
                      {
                          m.colors[0] = c.color;
                      }
                      d.SetActiveMode(c.mode);
                  }),
                  c.bytes);
    }
}

TEST_F(Xenon200AdapterTest, ColourChangeWritesTheWholeModeAgain)
{
    EXPECT_EQ(LightingBytes([](RGBController& d) {
                  d.modes[0].colors[0] = 0x0000FF;
                  d.SetActiveMode(0);
              }),
              "18 5e 5f 51 ff 00 00");
    // No mode is selected this time, yet UpdateLEDs sends mode and parameter again with the new
    // colour. The 51 is Static at its starting brightness of 1, and 0xFF0000 is blue, so ff comes
    // last.
    EXPECT_EQ(LightingBytes([](RGBController& d) {
                  d.modes[0].colors[0] = 0xFF0000;
                  d.UpdateLEDs();
              }),
              "18 5e 5f 51 00 00 ff");
}

TEST_F(Xenon200AdapterTest, ReleaseRunsOnceAfterTheHandlesClose)
{
    // Destroying the adapter has to close both handles before it runs the callback, which is why
    // the recorded count is 0.
    dev.reset();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(open_at_release, 0);
}
