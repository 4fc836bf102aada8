/*
 * Checks the bytes that the mouse controller writes into its stored configuration, using a fake
 * HID device that hands out a known configuration and records feature reports. Each write reads
 * the configuration first and changes only the lighting bytes, so the tests reduce a write to that
 * range and flag a change anywhere else. The table test and the mode tests go through the RGB
 * device and wait for it to become idle. The last two tests call the controller directly and need
 * no such wait.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SinowealthTestSupport.h"

#include "Controllers/SinowealthController/Sinowealth1007Controller/RGBController_Sinowealth1007.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char*       ZET_PATH    = "/dev/hidraw51";
constexpr size_t  SIZE        = SinowealthController1007::CONFIG_REPORT_SIZE;
// Byte 21 holds the mode, byte 22 an option, and seven colours of three bytes fill 23 to 43.
constexpr size_t  FIRST_PATCH = 21;
constexpr size_t  LAST_PATCH  = 43;

// Every byte distinct from anything a case writes.
std::vector<uint8_t> StoredConfig()
{
    std::vector<uint8_t> c(SIZE);
    for(size_t i = 0; i < SIZE; i++)
    {
        // All indexes are below 0x40, so the OR keeps them intact and each position gets its own
        // value; byte 21, for example, becomes 0xD5. A byte moved to another place is noticed that
        // way.
        c[i] = static_cast<uint8_t>(0xC0 | i);
    }
    // The first byte is the report ID, the same 4 under which the replies are queued.
    c[0] = 4;
    return c;
}

// Bytes 21 (mode) to 43 (last colour) of a write, trailing zeros dropped;
// "changed outside" when any other byte differs from what was read.
std::string PatchedBytes(const std::vector<uint8_t>& written)
{
    // The lighting range is overwritten with the stored bytes, so whatever still differs was
    // changed outside it. The write must be at least 44 bytes long for this.
    std::vector<uint8_t> outside = written;
    std::vector<uint8_t> stored  = StoredConfig();
    for(size_t i = FIRST_PATCH; i <= LAST_PATCH; i++)
    {
        outside[i] = stored[i];
    }
    if(outside != stored)
    {
        return "changed outside";
    }
    // Off as "02 /59" means that bytes 22 to 43 were written as zero; stored values left in place
    // would show up in the text.
    return TrimTrailingZeroBytes(Hex(written.data() + FIRST_PATCH, LAST_PATCH - FIRST_PATCH + 1) + " /59");
}

const rgb_color RED   = ToRGBColor(0x10, 0x00, 0x00);
const rgb_color GREEN = ToRGBColor(0x00, 0x20, 0x00);


struct ZetCase
{
    const char*                         what;
    std::function<void(RGBController&)> act;
    std::vector<std::string>            writes;    // PatchedBytes of each configuration write
};

class ZetFuryProTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({ZET_PATH, 0x258A, 0x1007});
    }
    void TearDown() override
    {
        // The device is destroyed while the fake it talks to is still set up.
        dev.reset();
        FakeHid::Reset();
    }

    void Build()
    {
        dev = std::make_unique<RGBController_Sinowealth1007>(
            new SinowealthController1007(hid_open_path(ZET_PATH), ZET_PATH, "ZET Fury Pro"), nullptr);
        // Clearing after construction keeps any traffic from building the device out of the
        // results.
        FakeHid::ClearReports();
        // Each write uses up one read reply, and no test that calls Build() makes more than two
        // writes. Replies left from an earlier case hold the same bytes, so they do not disturb
        // the next.
        for(int i = 0; i < 4; i++)
        {
            FakeHid::QueueReplyForId(ZET_PATH, FakeHid::Report::GetFeature, 4, StoredConfig());
        }
    }

    std::unique_ptr<RGBController_Sinowealth1007> dev;
};
}

TEST_F(ZetFuryProTest, ModeAndColourWritesPatchOnlyTheLightingBytes)
{
    // The mode byte joins the effect in the high half with brightness or speed in the low half:
    // Static 0x20 at brightness 5 is 25, Rainbow Wave 0x10 at speed 3 is 13. In the option byte,
    // 80 marks direction left or, for Reactive, random colours.
    const ZetCase cases[] = {
        {"Custom is only stored; the next colour update sends 0x62 with the LED colours",
         [](RGBController& d) {
             SelectTuned(d, "Custom");
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // A failure here leaves only the lambda; the loop still goes on to compare the
             // writes.
             ASSERT_TRUE(FeatureWrites(ZET_PATH).empty());
             d.SetColor(0, RED);
             d.SetColor(6, GREEN);
             d.UpdateLEDs();
         },
         {"62 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 20 /59"}},
        {"Custom: each LED its own colour, red, green, blue",
         [](RGBController& d) {
             SelectTuned(d, "Custom");
             ASSERT_TRUE(WaitForDeviceIdle(d));
             for(uint8_t i = 0; i < 7; i++)
             {
                 d.SetColor(i, ToRGBColor(0x11 + 0x22 * i, 0x12 + 0x22 * i, 0x13 + 0x22 * i));
             }
             d.UpdateLEDs();
         },
         {"62 00 11 12 13 33 34 35 55 56 57 77 78 79 99 9a 9b bb bc bd dd de df /59"}},
        {"Off", [](RGBController& d) { SelectTuned(d, "Off"); }, {"02 /59"}},
        {"Static at brightness 5 sends its mode colour",
         [](RGBController& d) { SelectTuned(d, "Static", [](mode& m) { m.brightness = 5; m.colors = {GREEN}; }); },
         {"25 00 00 20 /59"}},
        {"a colour update in Static sends the device colours, not the mode colour",
         [](RGBController& d) {
             SelectTuned(d, "Static", [](mode& m) { m.brightness = 5; m.colors = {GREEN}; });
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SetColor(1, RED);
             // The second write holds black for LED 0 and red for LED 1. The mode's green is gone
             // from it, which shows where the colours were taken from.
             d.UpdateLEDs();
         },
         {"25 00 00 20 /59", "25 00 00 00 00 10 /59"}},
        {"Two Colors", [](RGBController& d) { SelectTuned(d, "Two Colors", [](mode& m) { m.colors = {RED, GREEN}; }); },
         {"72 00 10 00 00 00 20 /59"}},
        {"Rainbow Wave to the left",
         [](RGBController& d) { SelectTuned(d, "Rainbow Wave", [](mode& m) { m.direction = MODE_DIRECTION_LEFT; }); },
         {"12 80 /59"}},
        {"Rainbow Wave to the right at speed 3",
         [](RGBController& d) { SelectTuned(d, "Rainbow Wave", [](mode& m) { m.speed = 3; }); }, {"13 /59"}},
        {"Breathing takes option 7", [](RGBController& d) { SelectTuned(d, "Breathing"); }, {"32 07 /59"}},
        {"Reactive with random colours",
         [](RGBController& d) { SelectTuned(d, "Reactive", [](mode& m) { m.speed = 1; }); }, {"81 80 /59"}},
        {"Reactive with its own colours",
         [](RGBController& d) { SelectTuned(d, "Reactive", [](mode& m) { m.color_mode = MODE_COLORS_MODE_SPECIFIC; }); },
         {"82 07 /59"}},
        {"Snake", [](RGBController& d) { SelectTuned(d, "Snake"); }, {"b2 /59"}},
    };
    for(const ZetCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Build();
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        std::vector<std::string> got;
        for(const std::vector<uint8_t>& w : FeatureWrites(ZET_PATH))
        {
            // The size is checked apart from the text, because the /59 in PatchedBytes() is fixed
            // and not measured.
            EXPECT_EQ(w.size(), SIZE);
            got.push_back(PatchedBytes(w));
        }
        EXPECT_EQ(got, c.writes);
        // Build() would otherwise construct the new device before the assignment destroyed the old
        // one, leaving both open on the same path.
        dev.reset();
    }
}

TEST_F(ZetFuryProTest, IdentityAndModes)
{
    Build();
    EXPECT_EQ(dev->vendor, "ZET");
    EXPECT_EQ(dev->description, "ZET Fury Pro Mouse Device");
    EXPECT_EQ(dev->type, DEVICE_TYPE_MOUSE);
    const uint32_t SPECIFIC = MODE_COLORS_MODE_SPECIFIC, NONE = MODE_COLORS_NONE, RIGHT = MODE_DIRECTION_RIGHT;
    const ModeRow  modes[] = {
        {"Custom", 0x60, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 2},
        {"Off", 0x00, 0x200, 0, 0, 0, NONE, 0, 0, 0, 2},
        {"Rainbow Wave", 0x10, 0x203, 0, 0, 0, NONE, RIGHT, 1, 3, 2},
        {"Static", 0x20, 0x250, 1, 1, 1, SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 0x30, 0x241, 7, 7, 7, SPECIFIC, 0, 1, 3, 2},
        {"Pendulum", 0x40, 0x201, 0, 0, 0, NONE, 0, 1, 3, 2},
        {"Spectrum Cycle", 0x50, 0x201, 0, 0, 0, NONE, 0, 1, 3, 2},
        {"Two Colors", 0x70, 0x240, 2, 2, 2, SPECIFIC, 0, 0, 0, 0},
        {"Reactive", 0x80, 0x2C1, 7, 7, 7, MODE_COLORS_RANDOM, 0, 1, 3, 2},
        {"Flicker", 0x90, 0x203, 0, 0, 0, NONE, RIGHT, 1, 3, 2},
        {"Rain", 0xA0, 0x201, 0, 0, 0, NONE, 0, 1, 3, 2},
        {"Snake", 0xB0, 0x201, 0, 0, 0, NONE, 0, 1, 3, 2},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    // All rows are zero except those of Off (1) and Static (3), so the indexes must follow the
    // order of the mode table.
    std::vector<BrightnessRow> brightness(12, {0, 0, 0});
    brightness[1] = {0, 0, 9};
    brightness[3] = {1, 9, 9};
    ExpectModeBrightness(dev->modes, brightness);
}

TEST_F(ZetFuryProTest, AModeWithoutLeftRightIsSetToRight)
{
    Build();
    int idx                  = ModeIndex(*dev, "Pendulum");
    // Pendulum has no direction flag, so left is not valid for it. It has to be corrected in the
    // mode itself and must not reach the option byte: 42 is 0x40 with speed 2, with no 80 behind
    // it.
    dev->modes[idx].direction = MODE_DIRECTION_LEFT;
    dev->SetActiveMode(idx);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(dev->modes[idx].direction, static_cast<uint32_t>(MODE_DIRECTION_RIGHT));
    ASSERT_EQ(FeatureWrites(ZET_PATH).size(), 1u);
    EXPECT_EQ(PatchedBytes(FeatureWrites(ZET_PATH)[0]), "42 /59");
}

TEST_F(ZetFuryProTest, ColourListsAreCutOrPaddedToSeven)
{
    // One reply for each of the two writes, since every write starts with a read.
    FakeHid::QueueReplyForId(ZET_PATH, FakeHid::Report::GetFeature, 4, StoredConfig());
    FakeHid::QueueReplyForId(ZET_PATH, FakeHid::Report::GetFeature, 4, StoredConfig());
    SinowealthController1007 ctrl(hid_open_path(ZET_PATH), ZET_PATH, "ZET Fury Pro");
    ctrl.SetLEDColors(std::vector<rgb_color>(9, RED));
    ctrl.SetLEDColors({GREEN});
    std::vector<std::vector<uint8_t>> writes = FeatureWrites(ZET_PATH);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(PatchedBytes(writes[0]),
              "62 00 10 00 00 10 00 00 10 00 00 10 00 00 10 00 00 10 00 00 10 /59");
    // The other six colours are black and not the red of the first call, so a short list replaces
    // the whole set.
    EXPECT_EQ(PatchedBytes(writes[1]), "62 00 00 20 /59");
}

TEST_F(ZetFuryProTest, AFailedReadWritesNothing)
{
    // No reply is queued, so the read before the write fails. The log then has to show that single
    // read and no feature write.
    SinowealthController1007 ctrl(hid_open_path(ZET_PATH), ZET_PATH, "ZET Fury Pro");
    LogRecorder log;
    ctrl.SetMode(0x20, 5, 0, {RED}, 0, false);
    EXPECT_EQ(HidExchange(ZET_PATH), std::vector<std::string>{"get 04 /59"});
    EXPECT_TRUE(log.Has(LL_ERROR, "[ZET Fury Pro] Error reading device configuration!"));
    // The new bytes are kept and go out with the next write.
    FakeHid::QueueReplyForId(ZET_PATH, FakeHid::Report::GetFeature, 4, StoredConfig());
    ctrl.SetLEDColors({GREEN});
    ASSERT_EQ(FeatureWrites(ZET_PATH).size(), 1u);
    // 25 comes from the SetMode() call whose read failed, and green from the later call, which
    // replaced the red.
    EXPECT_EQ(PatchedBytes(FeatureWrites(ZET_PATH)[0]), "25 00 00 20 /59");
}
