/*
 * Checks how options, sound and phase become LED colours, first as pure functions and then through
 * the engine on recording devices. FillMusicFrame gets a complete set of inputs in each table row
 * and is compared with a whole expected frame, so neither a clock nor audio is involved. The
 * device tests use options that give plain white whatever the sound, which leaves just one
 * question: which device got a frame, and when. They cover the lower rate for graphics cards,
 * devices whose lock is taken, and devices switched out of Direct mode.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "MusicEngineFixture.h"
#include "qt/KervaniRGB/KervaniBridge.h"
#include "qt/KervaniRGB/effects/music/KervaniMusicFrames.h"

namespace
{
// Red is in the lowest byte and blue in the third, the layout the frames use, so Rgb(36, 0, 255)
// is 0x00FF0024.
constexpr uint32_t Rgb(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

constexpr uint32_t LEDS  = 30;
constexpr uint32_t BLACK = 0;
constexpr uint32_t WHITE = Rgb(255, 255, 255);
// "neon" at phase 0: hue 0.69.
constexpr uint32_t NEON = Rgb(36, 0, 255);

// Starts from the defaults and applies one change, so a table row names just the options it is
// about.
KervaniMusicOptions With(const std::function<void(KervaniMusicOptions&)>& change)
{
    KervaniMusicOptions o;
    change(o);
    return o;
}

// A 30-LED frame for each row: colour of the lit LEDs and how many are lit.
TEST(MusicFrames, OptionsAndSoundGiveTheFrame)
{
    const std::vector<QColor> red_blue = { QColor(255, 0, 0), QColor(0, 0, 255) };
    struct Case
    {
        const char*            label;
        KervaniMusicOptions    options;
        // The rows fill this by position: level, beat flash, beat count, pitch. Values left out
        // are zero.
        KervaniMusicFrameInput input;
        float                  hue_phase;
        uint32_t               color;
        uint32_t               lit = LEDS;
    };
    // Brightness runs between the two limits: with 20 to 60 and level 0.5 it is 20 + 0.5 * 40 = 40
    // %, and 255 * 0.4 = 102. Grey values are cut, not rounded (50 % gives 127), while the
    // gradient rounds (half way gives 128). At level 0.995 the maximum applies in full; plain
    // scaling would give 126. At 1 % the result would be 2, but so dim a frame is made black.
    // Beats pick a custom colour by remainder: beat 2 of two colours is the first, beat 3 the
    // second.
    const Case cases[] = {
        { "defaults in silence", {}, { 0.0f }, 0.3f, BLACK },
        { "neon fixed, full level", With([](auto& o) { o.switch_mode = "fixed"; }), { 1.0f }, 0.3f, NEON },
        { "unknown palette is neon", With([](auto& o) { o.palette = "foo"; o.switch_mode = "fixed"; }), { 1.0f }, 0.0f, NEON },
        { "custom without colours is neon",
          With([](auto& o) { o.palette = "custom"; o.custom_colors.clear(); o.switch_mode = "fixed"; }), { 1.0f }, 0.0f, NEON },
        { "neon with a beat flash", With([](auto& o) { o.switch_mode = "fixed"; }), { 1.0f, 1.0f }, 0.0f, Rgb(92, 56, 255) },
        { "saturation 0 is the grey value",
          With([](auto& o) { o.switch_mode = "fixed"; o.color_saturation = 0; }), { 1.0f }, 0.0f, Rgb(39, 39, 39) },
        { "no brightness and no colour is white whatever the sound",
          With([](auto& o) { o.brightness_enabled = false; o.color_enabled = false; }), { 0.0f }, 0.0f, WHITE },
        { "no colour is grey by brightness",
          With([](auto& o) { o.color_enabled = false; o.brightness_max = 50; }), { 1.0f }, 0.0f, Rgb(127, 127, 127) },
        { "brightness range follows the level",
          With([](auto& o) { o.palette = "solid"; o.switch_mode = "fixed"; o.brightness_min = 20; o.brightness_max = 60; }),
          { 0.5f }, 0.0f, Rgb(102, 102, 102) },
        { "a swapped range is the same",
          With([](auto& o) { o.palette = "solid"; o.switch_mode = "fixed"; o.brightness_min = 60; o.brightness_max = 20; }),
          { 0.5f }, 0.0f, Rgb(102, 102, 102) },
        { "near full level takes the maximum",
          With([](auto& o) { o.palette = "solid"; o.switch_mode = "fixed"; o.brightness_max = 50; }), { 0.995f }, 0.0f,
          Rgb(127, 127, 127) },
        { "brightness 1 % is dark",
          With([](auto& o) { o.palette = "solid"; o.brightness_max = 1; }), { 1.0f }, 0.0f, BLACK },
        { "pitch drives brightness without volume jump",
          With([](auto& o) { o.palette = "solid"; o.switch_mode = "fixed"; o.volume_jump = false; }),
          { 0.0f, 0.0f, 0, 0.766f }, 0.0f, Rgb(195, 195, 195) },
        { "solid white stays white in any mode", With([](auto& o) { o.palette = "solid"; }), { 1.0f }, 0.6f, WHITE },
        { "solid red turns half way round with the phase",
          With([](auto& o) { o.palette = "solid"; o.color = QColor(255, 0, 0); }), { 1.0f }, 0.5f, Rgb(0, 255, 255) },
        { "rainbow follows the phase", With([](auto& o) { o.palette = "rainbow"; }), { 1.0f }, 0.07f, Rgb(0, 255, 255) },
        { "custom gradient half way",
          With([&](auto& o) { o.palette = "custom"; o.custom_colors = red_blue; }), { 1.0f }, 0.25f, Rgb(128, 0, 128) },
        { "custom on an even beat",
          With([&](auto& o) { o.palette = "custom"; o.custom_colors = red_blue; o.switch_mode = "beat"; }),
          { 1.0f, 0.0f, 2 }, 0.0f, Rgb(255, 0, 0) },
        { "custom on an odd beat",
          With([&](auto& o) { o.palette = "preset_ocean"; o.custom_colors = red_blue; o.switch_mode = "beat"; }),
          { 1.0f, 0.0f, 3 }, 0.0f, Rgb(0, 0, 255) },
        { "an empty mode is beat with the beat switch",
          With([&](auto& o) { o.palette = "custom"; o.custom_colors = red_blue; o.switch_mode = ""; o.beat_color_switch = true; }),
          { 1.0f, 0.0f, 1 }, 0.0f, Rgb(0, 0, 255) },
        { "custom fixed stays on the first colour",
          With([&](auto& o) { o.palette = "custom"; o.custom_colors = red_blue; o.switch_mode = "fixed"; }),
          { 1.0f, 0.0f, 3 }, 0.7f, Rgb(255, 0, 0) },
        { "no colour dynamics is fixed",
          With([&](auto& o) { o.palette = "custom"; o.custom_colors = red_blue; o.color_dynamic_enabled = false; }),
          { 1.0f }, 0.25f, Rgb(255, 0, 0) },
        { "VU meter lights the level's share",
          With([](auto& o) { o.palette = "solid"; o.vu_meter = true; }), { 0.5f }, 0.0f, Rgb(127, 127, 127), 15 },
        { "VU meter in silence lights none",
          With([](auto& o) { o.brightness_enabled = false; o.vu_meter = true; }), { 0.0f }, 0.0f, NEON, 0 },
    };
    // Shared by all rows on purpose: LEDs left over from the row before would break the
    // comparison.
    std::vector<uint32_t> frame;
    for(const Case& c : cases)
    {
        // Lit LEDs are counted from the start of the strip and the rest must be black, not left
        // unset. With lit 0 the row's colour plays no part.
        std::vector<uint32_t> expected(LEDS, BLACK);
        std::fill_n(expected.begin(), c.lit, c.color);
        EXPECT_EQ(FillMusicFrame(c.options, c.input, c.hue_phase, LEDS, frame), c.lit) << c.label;
        EXPECT_EQ(frame, expected) << c.label;
    }
}

TEST(MusicFrames, TheVuMeterLightsALevelShare)
{
    struct Case
    {
        bool     region;
        bool     vu;
        float    level;
        uint32_t lit;
    };
    // The meter needs both switches; with either one off all 30 LEDs are lit whatever the level.
    // With both on, level 0.5 lights 0.5 * 30 = 15.
    const Case cases[] = {
        { true, false, 0.5f, 30 }, { false, true, 0.5f, 30 }, { true, true, 0.5f, 15 },
        { true, true, 0.0f, 0 },   { true, true, 1.0f, 30 },
    };
    for(const Case& c : cases)
    {
        KervaniMusicOptions o;
        o.region_enabled = c.region;
        o.vu_meter       = c.vu;
        EXPECT_EQ(MusicLitLeds(o, c.level, 30), c.lit) << c.region << c.vu << c.level;
    }
}

// White frames don't need a running sound: a frame that arrives is never mistaken for a dark one,
// and its content is known in advance.
class MusicFramesOnDevices : public MusicEngineFixture
{
protected:
    // White whatever the sound.
    static KervaniMusicOptions White()
    {
        KervaniMusicOptions o;
        o.brightness_enabled = false;
        o.color_enabled      = false;
        return o;
    }
};

TEST_F(MusicFramesOnDevices, AGraphicsCardGetsEveryFourthFrame)
{
    RecordingDevice* gpu   = Device("Card", DEVICE_TYPE_GPU, 8);
    RecordingDevice* strip = Device("Strip", DEVICE_TYPE_LEDSTRIP, 30);
    ASSERT_TRUE(engine->Start({ gpu, strip }, White()));
    for(int i = 0; i < 3; i++)
    {
        engine->RenderFrames();
    }
    // Three frames are not enough for the card, so its first one comes with the fourth and not at
    // once.
    EXPECT_TRUE(gpu->Frames().empty());
    for(int i = 0; i < 5; i++)
    {
        engine->RenderFrames();
    }
    // Eight frames so far: the card took the fourth and the eighth, the strip all of them.
    EXPECT_EQ(gpu->Frames().size(), 2u);
    ASSERT_EQ(strip->Frames().size(), 8u);
    EXPECT_EQ(strip->Frames().back(), std::vector<rgb_color>(30, WHITE));
    // The whole frame is handed over at once; setting LEDs one by one would show up in this
    // counter.
    EXPECT_EQ(strip->set_color_calls.load(), 0);

    // Without device output nothing is written and the counter stays.
    engine->SetDeviceOutput(false);
    engine->RenderFrames();
    EXPECT_EQ(engine->FrameCounter(), 8);
    EXPECT_EQ(strip->Frames().size(), 8u);
}

TEST_F(MusicFramesOnDevices, ABusyDeviceMissesTheTickWithoutHoldingBackTheOthers)
{
    RecordingDevice* busy  = Device("Busy", DEVICE_TYPE_LEDSTRIP, 30);
    RecordingDevice* other = Device("Free", DEVICE_TYPE_LEDSTRIP, 20);
    ASSERT_TRUE(engine->Start({ busy, other }, White()));
    // The lock is tried both ways because frames must give way to readers as well as to a writer.
    for(const bool exclusive : { false, true })
    {
        SCOPED_TRACE(exclusive ? "a writer holds the lock" : "a hook reading the device holds the lock");
        busy->ClearRecords();
        other->ClearRecords();
        {
            // A tick that waited would write the busy device once the hold ends.
            LockHolder holder(busy->access_mutex, exclusive);
            engine->Tick();
        }
        EXPECT_TRUE(busy->Frames().empty());
        EXPECT_EQ(busy->set_color_calls.load(), 0);
        // Exactly one frame, although the busy device comes first in the target list.
        EXPECT_EQ(other->Frames(), std::vector<std::vector<rgb_color>>(1, std::vector<rgb_color>(20, WHITE)));

        engine->Tick();
        // One frame and not two: the missed one is dropped, not made up for later.
        EXPECT_EQ(busy->Frames(), std::vector<std::vector<rgb_color>>(1, std::vector<rgb_color>(30, WHITE)))
            << "free again, it takes the next frame";
    }
}

TEST_F(MusicFramesOnDevices, ADeviceSwitchedAwayIsSwitchedBackOnTheNextFrame)
{
    RecordingDevice* strip  = Device("Strip", DEVICE_TYPE_LEDSTRIP, 30);
    // Looked up before the start, to compare with the mode the engine restores later.
    const int        direct = FindDirectMode(strip);
    ASSERT_TRUE(engine->Start({ strip }, White()));
    strip->ClearRecords();

    // In Direct mode the frames ask for no mode change.
    engine->RenderFrames();
    engine->RenderFrames();
    EXPECT_EQ(strip->ModeRequests(), 0u);

    // Switched away, the next frame switches back, once.
    strip->SetActiveMode(0);
    // Counted after the switch away, so that a request made by the test itself isn't taken for the
    // engine's.
    const std::size_t away = strip->ModeRequests();
    engine->RenderFrames();
    EXPECT_EQ(strip->GetActiveMode(), direct);
    const std::size_t back = strip->ModeRequests();
    EXPECT_GT(back, away);
    engine->RenderFrames();
    // Once the device is back in Direct, a further frame asks for nothing; repeated mode changes
    // would be needless traffic to the device.
    EXPECT_EQ(strip->ModeRequests(), back);
    // Four calls and four frames: the call that switched the mode back also delivered its frame.
    EXPECT_EQ(strip->Frames().size(), 4u);
}
}
