#include "RazerTestSupport.h"

#include <chrono>
#include <functional>

using namespace razer_test;
using namespace std::chrono_literals;

namespace
{
constexpr uint16_t STANDARD   = 0x0203;    // BlackWidow Chroma, kind 1, LED id 5
constexpr uint16_t EXTENDED   = 0x0241;    // BlackWidow 2019, kind 2, LED id 5
constexpr uint16_t LINEAR     = 0x0204;    // DeathStalker Chroma, kind 3
constexpr uint16_t ADDRESSED  = 0x0F1F;    // addressable controller, kind 4
constexpr uint16_t ORBWEAVER  = 0x0207;
constexpr uint16_t NAGA_EPIC  = 0x003E;    // legacy, LEDs 1 and 5
constexpr uint16_t MAMBA_2012 = 0x0024;    // legacy, LED 1
constexpr uint16_t V4_PRO     = 0x00E2;    // Basilisk V4 Pro: 7 LEDs in a 1 x 13 frame

std::vector<uint8_t> Ramp(std::size_t count)
{
    std::vector<uint8_t> out;
    for(std::size_t i = 0; i < count; i++)
    {
        out.push_back(static_cast<uint8_t>(0x10 + i));
    }
    return out;
}
}

class RazerLightingTest : public RazerDeviceTest
{
};

TEST_F(RazerLightingTest, CommandsPerMatrixKind)
{
    using Op = std::function<void(RazerController&)>;
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        Op                       op;
        std::vector<std::string> sent;
    };
    const std::vector<uint8_t> row = Ramp(15);
    const Case cases[] = {
        {"static, extended", EXTENDED, [](RazerController& c) { c.SetModeStatic(0x11, 0x22, 0x33); },
         {"09 0f 02: 00 05 01 00 00 01 11 22 33"}},
        {"static, standard", STANDARD, [](RazerController& c) { c.SetModeStatic(0x11, 0x22, 0x33); },
         {"04 03 0a: 06 11 22 33"}},
        {"off, standard", STANDARD, [](RazerController& c) { c.SetModeOff(); }, {"01 03 0a:"}},
        {"off, extended", EXTENDED, [](RazerController& c) { c.SetModeOff(); }, {"06 0f 02: 00 05"}},
        {"breathing one, standard", LINEAR, [](RazerController& c) { c.SetModeBreathingOneColor(1, 2, 3); },
         {"08 03 0a: 03 01 01 02 03"}},
        {"breathing two, standard", STANDARD,
         [](RazerController& c) { c.SetModeBreathingTwoColors(1, 2, 3, 4, 5, 6); }, {"08 03 0a: 03 02 01 02 03 04 05 06"}},
        {"breathing two, extended", EXTENDED,
         [](RazerController& c) { c.SetModeBreathingTwoColors(1, 2, 3, 4, 5, 6); },
         {"0c 0f 02: 00 05 02 02 00 02 01 02 03 04 05 06"}},
        {"breathing random, standard", ORBWEAVER, [](RazerController& c) { c.SetModeBreathingRandom(); },
         {"08 03 0a: 03 03"}},
        {"breathing random, extended", EXTENDED, [](RazerController& c) { c.SetModeBreathingRandom(); },
         {"06 0f 02: 00 05 02"}},
        {"spectrum, extended", EXTENDED, [](RazerController& c) { c.SetModeSpectrumCycle(); }, {"06 0f 02: 00 05 03"}},
        {"wave, standard", STANDARD, [](RazerController& c) { c.SetModeWave(1); }, {"02 03 0a: 01 01"}},
        {"wave, extended", EXTENDED, [](RazerController& c) { c.SetModeWave(2); }, {"06 0f 02: 00 05 04 02 28"}},
        {"reactive is extended on a standard keyboard", STANDARD,
         [](RazerController& c) { c.SetModeReactive(2, 7, 8, 9); }, {"09 0f 02: 00 05 05 00 02 01 07 08 09"}},
        {"ripple", EXTENDED, [](RazerController& c) { c.SetModeRipple(7, 8, 9); },
         {"09 0f 02: 00 05 06 00 1e 01 07 08 09"}},
        {"starlight one", EXTENDED, [](RazerController& c) { c.SetModeStarlightOneColor(3, 7, 8, 9); },
         {"09 0f 02: 00 05 07 01 03 01 07 08 09"}},
        {"starlight two", EXTENDED, [](RazerController& c) { c.SetModeStarlightTwoColors(1, 1, 2, 3, 4, 5, 6); },
         {"0c 0f 02: 00 05 07 02 01 02 01 02 03 04 05 06"}},
        {"starlight random", EXTENDED, [](RazerController& c) { c.SetModeStarlightRandom(2); },
         {"06 0f 02: 00 05 07 00 02"}},
        {"fire", EXTENDED, [](RazerController& c) { c.SetModeFire(); }, {"09 0f 02: 00 05 09 00 00 01 ff"}},
        {"custom frame, standard", STANDARD, [](RazerController& c) { c.SetModeCustomFrame(); }, {"02 03 0a: 05"}},
        {"custom frame names LED 0", EXTENDED, [](RazerController& c) { c.SetModeCustomFrame(); },
         {"0c 0f 02: 00 00 08"}},
        {"custom frame, addressable", ADDRESSED, [](RazerController& c) { c.SetModeCustomFrame(); }, {}},
        {"brightness, standard", STANDARD, [](RazerController& c) { c.SetBrightness(0x80); }, {"03 03 03: 00 05 80"}},
        {"brightness, Orbweaver", ORBWEAVER, [](RazerController& c) { c.SetBrightness(0x80); }, {"03 03 03: 00 05 80"}},
        {"brightness, extended", EXTENDED, [](RazerController& c) { c.SetBrightness(0x80); }, {"03 0f 04: 00 05 80"}},
        {"brightness, addressable", ADDRESSED, [](RazerController& c) { c.SetBrightness(0x80); },
         {"03 0f 04: 00 1a 80", "03 0f 04: 00 1b 80", "03 0f 04: 00 1c 80", "03 0f 04: 00 1d 80",
          "03 0f 04: 00 1e 80", "03 0f 04: 00 1f 80"}},
        {"brightness, legacy", NAGA_EPIC, [](RazerController& c) { c.SetBrightness(0x80); }, {}},
        {"off, legacy", NAGA_EPIC, [](RazerController& c) { c.SetModeOff(); },
         {"05 03 01: 00 01", "03 03 02: 00 01", "05 03 01: 00 05", "03 03 02: 00 05"}},
        {"static, legacy", MAMBA_2012, [](RazerController& c) { c.SetModeStatic(1, 2, 3); },
         {"05 03 01: 00 01 01 02 03", "03 03 02: 00 01"}},
        {"breathing, legacy", MAMBA_2012, [](RazerController& c) { c.SetModeBreathingOneColor(1, 2, 3); },
         {"05 03 01: 00 01 01 02 03", "03 03 02: 00 01 02"}},
        {"spectrum, legacy", NAGA_EPIC, [](RazerController& c) { c.SetModeSpectrumCycle(); },
         {"03 03 02: 00 01 04", "03 03 02: 00 05 04"}},
        {"wave, legacy", NAGA_EPIC, [](RazerController& c) { c.SetModeWave(1); }, {}},
        {"custom frame, legacy", MAMBA_2012, [](RazerController& c) { c.SetModeCustomFrame(); }, {"03 03 02: 00 01"}},
        {"frame row, standard", STANDARD,
         [&row](RazerController& c) { c.SetCustomFrameRow(1, 0, 1, row); }, {"0a 03 0b: ff 01 00 01 10 11 12 13 14 15"}},
        {"frame row, extended", EXTENDED,
         [&row](RazerController& c) { c.SetCustomFrameRow(4, 2, 3, row); },
         {"0b 0f 03: 00 00 04 02 03 10 11 12 13 14 15"}},
        {"frame row, linear leaves the row out", LINEAR,
         [&row](RazerController& c) { c.SetCustomFrameRow(2, 0, 3, row); },
         {"32 03 0c: 00 03 10 11 12 13 14 15 16 17 18 19 1a 1b"}},
        {"frame row, Orbweaver counts from 1", ORBWEAVER,
         [&row](RazerController& c) { c.SetCustomFrameRow(0, 0, 1, row); }, {"0a 03 0b: ff 01 01 02 10 11 12 13 14 15"}},
        {"frame row 3, Orbweaver has a spare position", ORBWEAVER,
         [&row](RazerController& c) { c.SetCustomFrameRow(3, 0, 4, row); },
         {"16 03 0b: ff 04 01 06 10 11 12 00 00 00 13 14 15 16 17 18 19 1a 1b 1c 1d 1e"}},
        {"frame row, legacy", NAGA_EPIC,
         [&row](RazerController& c) { c.SetCustomFrameRow(0, 0, 1, row); },
         {"05 03 01: 00 01 10 11 12", "05 03 01: 00 05 13 14 15"}},
        {"frame row with a short colour list", EXTENDED,
         [](RazerController& c) { c.SetCustomFrameRow(0, 0, 1, std::vector<uint8_t>{1, 2, 3, 4}); },
         {"0b 0f 03: 00 00 00 00 01 01 02 03 04"}},
        {"zone sizes", ADDRESSED, [](RazerController& c) { c.SetAddressableZoneSizes(1, 0, 1, 0, 0, 1); },
         {"0d 0f 08: 06 19 01 02 00 19 01 04 00 05 00 19 01"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctrl = Open(c.pid);
        c.op(*ctrl);
        EXPECT_EQ(SentCommands(), c.sent);
    }
}

TEST_F(RazerLightingTest, RowsLongerThanAReportAreCutAtItsEnd)
{
    auto                 ctrl = Open(EXTENDED);
    std::vector<uint8_t> rgb(3 * 40, 0xAA);
    ctrl->SetCustomFrameRow(0, 0, 39, rgb);
    auto sent = SentFeatures();
    ASSERT_EQ(sent.size(), 1u);
    // 25 colours fit: data size 5 + 75, last position 24.
    EXPECT_EQ(sent[0][RAZER_OFS_DATA_SIZE], 80);
    EXPECT_EQ(sent[0][RAZER_OFS_ARGUMENTS + 4], 24);
}

TEST_F(RazerLightingTest, LegacyNagaPausesBetweenReports)
{
    auto ctrl = Open(NAGA_EPIC);
    ctrl->SetModeOff();
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{1ms, 1ms, 1ms}));

    auto mamba = Open(MAMBA_2012);
    mamba->SetModeOff();
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(RazerLightingTest, DirectFillsPositionsWithoutAnLedWithBlack)
{
    auto ctrl = Open(V4_PRO);
    std::vector<rgb_color> colors;
    for(uint8_t i = 1; i <= 7; i++)
    {
        colors.push_back(ToRGBColor(i, 0x20 + i, 0x40 + i));
    }
    ctrl->SetDirect(colors);
    EXPECT_EQ(SentCommands(),
              (std::vector<std::string>{"2c 0f 03: 00 00 00 00 0c 01 21 41 02 22 42 03 23 43 04 24 44 05 25 45 06 26 46 "
                                        "07 27 47",
                                        "0c 0f 02: 00 00 08"}));
    // One pause before the row and one before the effect.
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{1ms, 1ms}));
}

TEST_F(RazerLightingTest, DirectSendsOneReportPerRowThenTheEffect)
{
    auto                   ctrl = Open(STANDARD);
    std::vector<rgb_color> colors(6 * 22, ToRGBColor(1, 2, 3));
    colors[22] = ToRGBColor(9, 8, 7);    // first LED of row 1
    ctrl->SetDirect(colors);
    auto sent = SentCommands();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[1].substr(0, 33), "46 03 0b: ff 01 00 15 09 08 07 01");
    EXPECT_EQ(sent[6], "02 03 0a: 05");
}

TEST_F(RazerLightingTest, AddressableFramesGoOnTheSecondInterface)
{
    auto                   ctrl = Open(ADDRESSED);
    std::vector<rgb_color> colors(6 * 80, 0);
    colors[0]       = ToRGBColor(0x11, 0x22, 0x33);
    colors[79]      = ToRGBColor(0x44, 0x55, 0x66);
    colors[5 * 80]  = ToRGBColor(0x77, 0x88, 0x99);
    ctrl->SetDirect(std::span<const rgb_color>(colors.data(), 5 * 80 + 1));    // the rest beyond the list

    auto sent = SentFeatures();
    ASSERT_EQ(sent.size(), 6u) << "six frames and no custom-frame effect";
    for(std::size_t ch = 0; ch < sent.size(); ch++)
    {
        SCOPED_TRACE(ch);
        ASSERT_EQ(sent[ch].size(), RAZER_ADDRESSABLE_FRAME_SIZE);
        const uint8_t row = static_cast<uint8_t>(ch);
        const std::vector<uint8_t> header = {0x00, uint8_t(ch < 5 ? 0x04 : 0x84), row, row, 0x00, 79};
        EXPECT_EQ(Hex(sent[ch].data(), 6), Hex(header));
    }
    EXPECT_EQ(Hex(&sent[0][6], 3), "11 22 33");
    EXPECT_EQ(Hex(&sent[0][6 + 3 * 79], 6), "44 55 66 00 00 00");
    EXPECT_EQ(Hex(&sent[5][6], 6), "77 88 99 00 00 00");
}
