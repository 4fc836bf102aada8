/*
 * Checks the adapter for the six-channel addressable controller: its zones, the channel sizes sent
 * on a resize, the colour frames and the mode commands. Tests resize zones, change modes or update
 * colours, wait for the update thread, and then inspect the raw feature reports. Colour frames and
 * short commands have different report lengths, which is how the tests tell them apart.
 */
#include "RazerTestSupport.h"

#include "DeviceIdle.h"
#include "RGBControllerHelpers.h"

#include "Controllers/RazerController/RazerController/RGBController_RazerAddressable.h"

#include <functional>

using namespace razer_test;

namespace
{
constexpr uint16_t ADDRESSABLE_PID = 0x0F1F;

class RazerAddressableTest : public RazerDeviceTest
{
protected:
    // The base set-up comes first because Open needs its fake device; clearing the record leaves
    // out the construction traffic.
    void SetUp() override
    {
        RazerDeviceTest::SetUp();
        dev = std::make_unique<RGBController_RazerAddressable>(Open(ADDRESSABLE_PID).release());
        FakeHid::ClearReports();
    }
    // The adapter goes first, while the fake device it talks to still exists.
    void TearDown() override
    {
        dev.reset();
        RazerDeviceTest::TearDown();
    }

    std::vector<std::vector<uint8_t>> Traffic(const std::function<void()>& action)
    {
        FakeHid::ClearReports();
        action();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return SentFeatures();
    }

    // Gives -1 for a missing mode without failing, so that a test can assert absence, as with
    // Reactive.
    int ModeIndex(const std::string& name)
    {
        for(std::size_t i = 0; i < dev->modes.size(); i++)
        {
            if(dev->modes[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }

    std::unique_ptr<RGBController_RazerAddressable> dev;
};

bool IsFrame(const std::vector<uint8_t>& r)
{
    return r.size() == RAZER_ADDRESSABLE_FRAME_SIZE;
}
}

TEST_F(RazerAddressableTest, FreshAdapterHasSixEmptyChannels)
{
    EXPECT_EQ(dev->GetDescription(), "Razer Addressable Device");
    EXPECT_EQ(dev->GetVendor(), "Razer");
    EXPECT_EQ(dev->type, DEVICE_TYPE_LEDSTRIP);
    ASSERT_EQ(dev->zones.size(), 6u);
    for(std::size_t i = 0; i < 6; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(dev->zones[i].name, "Channel " + std::to_string(i + 1));
        EXPECT_EQ(dev->zones[i].leds_count, 0u);
        EXPECT_EQ(dev->zones[i].leds_max, 80u);
        EXPECT_EQ(dev->zones[i].flags, ZONE_FLAGS_USER_CONFIGURABLE);
    }
    EXPECT_TRUE(dev->leds.empty());
    EXPECT_TRUE(dev->colors.empty());
    EXPECT_EQ(ModeIndex("Reactive"), -1);
    EXPECT_GE(ModeIndex("Wave"), 0);
    EXPECT_GE(ModeIndex("Breathing"), 0);
}

TEST_F(RazerAddressableTest, ResizingSendsTheChannelSizes)
{
    auto sent = Traffic([&] {
        dev->ResizeZone(0, 30);
        dev->ResizeZone(2, 5);
    });
    ASSERT_EQ(sent.size(), 2u);
    // The size 0d is 13: the channel count 06 and six pairs of bytes. An empty channel sends its
    // number and 00; one with LEDs sends 19 and its LED count, so 30 LEDs give 19 1e and 5 give 19
    // 05. The last 00 is a trailing zero and isn't printed.
    EXPECT_EQ(CommandLine(sent[0]), "0d 0f 08: 06 19 1e 02 00 03 00 04 00 05 00 06");
    EXPECT_EQ(CommandLine(sent[1]), "0d 0f 08: 06 19 1e 02 00 19 05 04 00 05 00 06");
    ASSERT_EQ(dev->leds.size(), 35u);
    EXPECT_EQ(dev->leds[0].name, "Channel 1, LED 1");
    // Channel 2 is empty and takes no indices, so channel 3 starts right after the 30 LEDs of
    // channel 1.
    EXPECT_EQ(dev->leds[30].name, "Channel 3, LED 1");
    EXPECT_EQ(dev->colors.size(), 35u);
}

TEST_F(RazerAddressableTest, ColourUpdatesSendSixFramesInEveryMode)
{
    dev->ResizeZone(0, 30);
    dev->ResizeZone(2, 5);
    EXPECT_TRUE(WaitForDeviceIdle(*dev));
    dev->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));

    for(const char* mode_name : {"Direct", "Static", "Breathing"})
    {
        SCOPED_TRACE(mode_name);
        dev->SetActiveMode(ModeIndex(mode_name));
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        auto sent = Traffic([&] { dev->UpdateLEDs(); });
        ASSERT_EQ(sent.size(), 6u);
        for(const auto& r : sent)
        {
            ASSERT_TRUE(IsFrame(r));
        }
        // Colours begin at byte 6, so entry 29 is at 6 + 3 x 29 = 93. The zeros after it show that
        // the frame is black past the channel's size.
        EXPECT_EQ(Hex(&sent[0][6 + 3 * 29], 6), "11 22 33 00 00 00") << "channel 1 holds its 30 colours";
        EXPECT_EQ(Hex(&sent[1][6], 3), "00 00 00");
        EXPECT_EQ(Hex(&sent[2][6 + 3 * 4], 6), "11 22 33 00 00 00") << "channel 3 holds its 5 colours";
    }
}

TEST_F(RazerAddressableTest, ModesSendEffectThenSixBrightnessReports)
{
    struct Case
    {
        const char*              name;
        std::size_t              frames;
        std::vector<std::string> effect;
    };
    const Case cases[] = {
        {"Direct", 6, {}},
        {"Off", 0, {"06 0f 02: 00 05"}},
        {"Spectrum Cycle", 0, {"06 0f 02: 00 05 03"}},
        {"Wave", 0, {"06 0f 02: 00 05 04 01 28"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto sent = Traffic([&] { dev->SetActiveMode(ModeIndex(c.name)); });
        std::size_t              frames = 0;
        std::vector<std::string> commands;
        for(const auto& r : sent)
        {
            // Frames and commands are sorted apart, so the order among the commands is checked,
            // but not the order between the two groups.
            if(IsFrame(r))
                frames++;
            else
                commands.push_back(CommandLine(r));
        }
        EXPECT_EQ(frames, c.frames);
        std::vector<std::string> expected = c.effect;
        for(const char* id : {"1a", "1b", "1c", "1d", "1e", "1f"})
        {
            expected.push_back(std::string("03 0f 04: 00 ") + id + " ff");
        }
        EXPECT_EQ(commands, expected);
    }
}

TEST_F(RazerAddressableTest, UserSettingsSurviveTheRebuild)
{
    zone renamed = dev->GetZone(1);
    renamed.display_name = "Desk";
    renamed.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_NAME;
    dev->ConfigureZone(1, renamed);
    // The request for 200 is cut to leds_max, and the name and flag set before have to be carried
    // over when the zones are rebuilt.
    dev->ResizeZone(1, 200);    // past the 80 a channel carries
    EXPECT_TRUE(WaitForDeviceIdle(*dev));

    EXPECT_EQ(dev->GetZoneDisplayName(1), "Desk");
    EXPECT_EQ(dev->zones[1].leds_count, 80u);
    EXPECT_EQ(dev->zones[1].flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME, ZONE_FLAG_MANUALLY_CONFIGURED_NAME);
    EXPECT_EQ(dev->leds.size(), 80u);
}
