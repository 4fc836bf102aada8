#include "AdapterTables.h"
#include "CMKeyboardTestSupport.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/CoolerMasterController/CMKeyboardController/CMKeyboardV1Controller.h"
#include "Controllers/CoolerMasterController/CMKeyboardController/CMKeyboardV2Controller.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace CMKeyboardTest;

namespace
{
class CMKeyboardProtocolTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }
};

const mode& ModeNamed(const std::vector<mode>& modes, const std::string& name)
{
    auto it = std::find_if(modes.begin(), modes.end(), [&](const mode& m) { return m.name == name; });
    EXPECT_NE(it, modes.end()) << name;
    return *it;
}

std::vector<uint8_t> Text(const std::string& text, std::size_t offset)
{
    std::vector<uint8_t> reply(offset, 0xEE);
    reply.insert(reply.end(), text.begin(), text.end());
    return reply;
}

std::vector<uint8_t> Utf16Text(const std::string& text, std::size_t offset)
{
    std::vector<uint8_t> reply(offset, 0xEE);
    for(char c : text)
    {
        reply.push_back(static_cast<uint8_t>(c));
        reply.push_back(0);
    }
    return reply;
}

const rgb_color C1 = ToRGBColor(0x11, 0x22, 0x33);
const rgb_color C2 = ToRGBColor(0x44, 0x55, 0x66);
const rgb_color C3 = ToRGBColor(0xAA, 0xBB, 0xCC);

// What a generation sends for one of its modes, given colours C1 and C2 and
// then changed by `change`.
template <class Generation>
std::vector<std::string> ModeTraffic(uint16_t pid, const std::string& name, const std::function<void(mode&)>& change)
{
    auto              kb = Open<Generation>(Keyboard(pid));
    std::vector<mode> modes;
    kb->GetModes(modes);
    mode m = ModeNamed(modes, name);
    m.colors = {C1, C2};
    change(m);
    return TrafficOf([&] { kb->SetMode(m); });
}
}

/*---------------------------------------------------------*\
| Base                                                      |
\*---------------------------------------------------------*/
TEST_F(CMKeyboardProtocolTest, ACommandIsOneWholeReportAndABoundedRead)
{
    auto kb = Open<CMKeyboardV1Controller>(Keyboard(0x003C));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 41 /65", "output 00 01 02 /65"}));
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{500, 500}));

    std::vector<uint8_t> apply(65, 0);
    apply[1] = 0x50;
    apply[2] = 0x55;
    kb->SendApply();
    EXPECT_EQ(FakeHid::LastWritten(PATH), apply);
    kb->SendApplyAlt();
    EXPECT_EQ(FakeHid::LastWritten(PATH), apply);

    EXPECT_EQ(TrafficOf([&] {
                  kb->WriteRegister00(0x0C);
                  kb->SetActiveEffect(0x07);
              }),
              (std::vector<std::string>{"output 00 51 00 00 00 0c /65", "output 00 51 28 00 00 07 /65"}));
}

TEST_F(CMKeyboardProtocolTest, RegisterReadsGiveByteFourOrFF)
{
    struct Case
    {
        const char*          what;
        std::function<void()> script;
        uint8_t              expected;
        const char*          error;    // the logged failure, null for none
    } cases[] = {
        {"reply", [] { QueueReplyTo({0x00, 0x52}, {0x52, 0x00, 0x00, 0x00, 0x2A}); }, 0x2A, nullptr},
        {"short reply", [] { QueueReplyTo({0x00, 0x52}, {0x52, 0x00, 0x00, 0x00}); }, 0xFF, nullptr},
        {"time-out", [] {}, 0xFF, "SendCommand() failed code 0."},
        {"failed read", [] { FakeHid::FailNext(PATH, FakeHid::Report::Read); }, 0xFF, "SendCommand() failed code -1."},
        {"failed write", [] { FakeHid::FailNext(PATH, FakeHid::Report::Write); }, 0xFF,
         "SendCommand() failed code -1."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto kb = Open<CMKeyboardV1Controller>(Keyboard(0x003C));
        c.script();
        LogRecorder log;
        EXPECT_EQ(kb->ReadRegister00(), c.expected);
        EXPECT_EQ(log.Count(LL_ERROR), c.error ? 1u : 0u);
        if(c.error)
        {
            EXPECT_TRUE(log.Has(LL_ERROR, std::string("[Cooler Master Test Keyboard] ") + c.error));
        }
    }

    auto kb = Open<CMKeyboardV1Controller>(Keyboard(0x003C));
    QueueReplyTo({0x00, 0x52, 0x28}, {0x52, 0x28, 0x00, 0x00, 0x05, 0x99});
    EXPECT_EQ(kb->GetActiveEffect(), 0x05);
    EXPECT_EQ(kb->GetActiveEffect(), 0xFF);
    // A failed write is not followed by a read.
    FakeHid::ClearReports();
    FakeHid::FailNext(PATH, FakeHid::Report::Write);
    kb->GetActiveEffect();
    EXPECT_TRUE(ReadTimeouts(PATH).empty());
}

TEST_F(CMKeyboardProtocolTest, AnUnknownProductIdHasNoCapabilities)
{
    LogRecorder log;
    auto        kb = Open<CMKeyboardV2Controller>(Keyboard(0x0999));
    EXPECT_EQ(kb->GetDeviceCapabilities(), nullptr);
    EXPECT_EQ(log.Count(LL_ERROR, "[Cooler Master Test Keyboard] device capabilities not found. Please creata a new "
                                  "device request."),
              1u);

    auto known = Open<CMKeyboardV2Controller>(Keyboard(0x0145));
    ASSERT_NE(known->GetDeviceCapabilities(), nullptr);
    EXPECT_EQ(known->GetDeviceCapabilities()->product_id, 0x0145);
    EXPECT_EQ(known->GetVendor(), "Cooler Master");
    EXPECT_EQ(known->GetSerial(), "MasterKeys");
    EXPECT_EQ(known->GetLocation(), PATH);
}

/*---------------------------------------------------------*\
| First generation                                          |
\*---------------------------------------------------------*/
namespace
{
// The first generation's mode list with the effect kinds it registers.
class KindsOfV1 : public CMKeyboardV1Controller
{
public:
    using CMKeyboardV1Controller::CMKeyboardV1Controller;
    const std::map<int, int>& Kinds() const { return effect_kinds; }
};
}

TEST_F(CMKeyboardProtocolTest, FirstGenerationModeTable)
{
    const int     DIRECT = CMKeyboardV1Controller::DIRECT_MODE_VALUE;
    const ModeRow rows[] = {
        {"Direct", DIRECT, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 1, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 70, 39, 54},
        {"Spectrum Cycle", 2, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 150, 104, 127},
        {"Reactive", 3, 0x41, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 60, 47, 53},
        {"Rainbow Wave", 4, 0x47, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 72, 42, 41},
        {"Ripple Effect", 5, 0xC1, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 150, 98, 124},
        {"Cross", 6, 0x41, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 42, 72, 57},
        {"Raindrops", 7, 0x41, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 64, 8, 36},
        {"Starfield", 8, 0x41, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 70, 50, 60},
        {"Snake", 9, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 72, 42, 57},
    };
    auto kb = Open<KindsOfV1>(Keyboard(0x003C));
    std::vector<mode> modes;
    kb->GetModes(modes);
    ExpectModeRows(modes, rows);
    ExpectBrightnessRanges(modes, 0, 0, 0);
    EXPECT_EQ(kb->Kinds(), (std::map<int, int>{{DIRECT, 1}, {0, 4}, {1, 5}, {2, 22}, {3, 17}, {4, 7}, {5, 8}, {6, 9},
                                                {7, 10}, {8, 11}, {9, 12}}));
}

TEST_F(CMKeyboardProtocolTest, FirstGenerationLayoutFollowsTheFirmware)
{
    struct Case
    {
        std::string firmware;
        int         layout;
    } cases[] = {
        {"2.1.0", KEYBOARD_LAYOUT_ISO_QWERTY},
        {"3.0.1", KEYBOARD_LAYOUT_JIS},
        {"1.2.2", KEYBOARD_LAYOUT_ANSI_QWERTY},
        {"", KEYBOARD_LAYOUT_ANSI_QWERTY},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.firmware);
        LogRecorder log;
        auto kb = Open<CMKeyboardV1Controller>(Keyboard(0x003B), [&] { QueueReplyTo({0x00, 0x01, 0x02}, Text(c.firmware, 4)); });
        EXPECT_EQ(kb->GetFirmwareString(), c.firmware);
        EXPECT_EQ(kb->GetKeyboardLayout(), c.layout);
        EXPECT_EQ(log.Count(LL_WARNING, "GetKeyboardLayout() empty firmware string detected"), c.firmware.empty() ? 1u : 0u);
    }

    // A text that runs to the end of the reply stops at 60 characters.
    auto kb = Open<CMKeyboardV1Controller>(Keyboard(0x003B),
                                           [] { QueueReplyTo({0x00, 0x01, 0x02}, Text(std::string(61, '1'), 4)); });
    EXPECT_EQ(kb->GetFirmwareString(), std::string(60, '1'));
}

TEST_F(CMKeyboardProtocolTest, FirstGenerationPerKeyPages)
{
    auto kb = Open<CMKeyboardV1Controller>(Keyboard(0x003C));
    // Slot 0 opens page 0, slot 127 closes page 7; slots from 128 up are never sent.
    std::vector<std::string> expected = {"output 00 41 02 /65", "output 00 c0 02 00 00 44 55 66 /65",
                                         "output 00 c0 02 02 00 00 00 00 11 22 33 /65"};
    for(int page = 2; page < 7; page++)
    {
        expected.push_back(TrafficLine("output", {0x00, 0xC0, 0x02, static_cast<uint8_t>(2 * page)}, 65));
    }
    expected.push_back("output 00 c0 02 0e 00" + RepeatBytes(45, "00") + " 77 88 99 /65");
    EXPECT_EQ(TrafficOf([&] {
                  kb->SetLeds({{"Key: A", 17}, {"Key: B", 128}, {"Key: C", 300}, {"Key: D", 0}, {"Key: E", 127}},
                              {C1, C3, C3, C2, ToRGBColor(0x77, 0x88, 0x99)});
              }),
              expected);

    EXPECT_EQ(TrafficOf([&] { kb->SetSingleLED(5, C1); }),
              (std::vector<std::string>{"output 00 c0 01 01 00 05 11 22 33 /65"}));
}

TEST_F(CMKeyboardProtocolTest, FirstGenerationEffects)
{
    struct Case
    {
        const char*              name;
        std::function<void(mode&)> change;
        std::vector<std::string> traffic;
    };
    auto effect = [](const std::string& head) {
        return std::vector<std::string>{"output 00 41 01 /65", "output 00 51 28 00 00 " + head.substr(0, 2) + " /65",
                                        "output 00 51 2c 00 00 " + head + " ff ff 11 22 33 44 55 66" +
                                            RepeatBytes(48, "ff") + " /65"};
    };
    const Case cases[] = {
        {"Rainbow Wave", [](mode& m) { m.direction = MODE_DIRECTION_RIGHT; }, effect("04 29 04 ff")},
        {"Rainbow Wave", [](mode& m) { m.direction = MODE_DIRECTION_UP; }, effect("04 29 06 ff")},
        {"Ripple Effect", [](mode& m) { m.color_mode = MODE_COLORS_RANDOM; }, effect("05 7c 80 ff")},
        {"Ripple Effect", [](mode&) {}, effect("05 7c 00 ff")},
        {"Raindrops", [](mode& m) { m.speed = 36; }, effect("07 6a 00 24")},
        {"Starfield", [](mode&) {}, effect("08 3c 00 10")},
        {"Spectrum Cycle", [](mode&) {}, effect("02 7f 00 ff")},
        // Direct control has no effect report.
        {"Direct", [](mode&) {}, {"output 00 41 02 /65"}},
        // A value the mode list never registered.
        {"Static", [](mode& m) { m.value = 42; }, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModeTraffic<CMKeyboardV1Controller>(0x003C, c.name, c.change), c.traffic);
    }

    // "Direct" keeps a value of its own.
    auto kb = Open<CMKeyboardV1Controller>(Keyboard(0x003C));
    std::vector<mode> modes;
    kb->GetModes(modes);
    ASSERT_EQ(modes.size(), 11u);
    for(const mode& m : modes)
    {
        EXPECT_TRUE(m.name == "Direct" || m.value != ModeNamed(modes, "Direct").value) << m.name;
    }
}

/*---------------------------------------------------------*\
| Second generation                                         |
\*---------------------------------------------------------*/
TEST_F(CMKeyboardProtocolTest, SecondGenerationModeTable)
{
    const ModeRow rows[] = {
        {"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 5, 3},
        {"Static", 4, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Wave", 7, 0x17, 1, 1, 1, MODE_COLORS_NONE, 0, 1, 5, 3},
        {"Crosshair", 9, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Reactive Fade", 16, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Stars", 11, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Raindrops", 10, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Color Cycle", 6, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 5, 3},
        {"Breathing", 5, 0x51, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Ripple", 8, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Fireball", 20, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Water Ripple", 23, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Reactive Punch", 17, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Snowing", 21, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Heartbeat", 19, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 1, 5, 3},
        {"Circle Spectrum", 22, 0x13, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 5, 3},
        {"Reactive Tornado", 18, 0x13, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 5, 3},
        {"Off", 24, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    auto              kb = Open<CMKeyboardV2Controller>(Keyboard(0x0145));
    std::vector<mode> modes;
    kb->GetModes(modes);
    ExpectModeRows(modes, rows);
    ExpectBrightnessRanges(modes, 0, 255, 255);
}

TEST_F(CMKeyboardProtocolTest, SecondGenerationLayoutFromFirmwareAndProduct)
{
    struct Case
    {
        std::string  firmware;
        std::wstring product;
        int          layout;
    } cases[] = {
        {"V2.01", L"CK550", KEYBOARD_LAYOUT_ISO_QWERTY},
        {"V3.01", L"CK550", KEYBOARD_LAYOUT_JIS},
        {"V1.01", L"CK550", KEYBOARD_LAYOUT_ANSI_QWERTY},
        {"V2.01", L"SK630 JP", KEYBOARD_LAYOUT_JIS},
        {"V1.01", L"SK630 JP EU", KEYBOARD_LAYOUT_ISO_QWERTY},
        {"V2.01", L"J", KEYBOARD_LAYOUT_ISO_QWERTY},
        {"", L"X", KEYBOARD_LAYOUT_ANSI_QWERTY},
        {"", L"MK750 EU", KEYBOARD_LAYOUT_ISO_QWERTY},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.firmware + " " + std::to_string(c.layout));
        LogRecorder log;
        auto kb = Open<CMKeyboardV2Controller>(Keyboard(0x0145, c.product),
                                               [&] { QueueReplyTo({0x00, 0x12, 0x20}, Utf16Text(c.firmware, 8)); });
        EXPECT_EQ(kb->GetFirmwareString(), c.firmware);
        EXPECT_EQ(kb->GetKeyboardLayout(), c.layout);
        EXPECT_EQ(log.Count(LL_WARNING, "_GetKeyboardLayout() empty firmware string detected"),
                  c.firmware.empty() ? 1u : 0u);
    }

    // A lone surrogate is no text.
    auto kb = Open<CMKeyboardV2Controller>(Keyboard(0x0145), [] {
        std::vector<uint8_t> reply(8, 0);
        reply.insert(reply.end(), {0x31, 0x00, 0x00, 0xD8, 0x32, 0x00});
        QueueReplyTo({0x00, 0x12, 0x20}, reply);
    });
    EXPECT_EQ(kb->GetFirmwareString(), "");
}

TEST_F(CMKeyboardProtocolTest, SecondGenerationEffects)
{
    const std::string EFFECT_CONTROL = "output 00 41 80 /65";
    const std::string EFFECT_READ    = "output 00 52 /65";
    const std::string NONE_ACTIVE    = "output 00 51 28 00 00 ff /65";
    struct Case
    {
        const char*                name;
        std::function<void(mode&)> change;
        std::vector<std::string>   traffic;
    } cases[] = {
        {"Off", [](mode&) {}, {EFFECT_CONTROL, EFFECT_READ, "output /65", "output 00 51 28 00 00 10 /65", EFFECT_CONTROL}},
        {"Direct", [](mode&) {},
         {EFFECT_CONTROL, EFFECT_READ, "output 00 56 81 00 00 01 00 00 00 01 00 00 00 88 88 88 88 /65", EFFECT_CONTROL,
          NONE_ACTIVE}},
        {"Breathing", [](mode& m) { m.brightness = 0x80; },
         {EFFECT_CONTROL, EFFECT_READ, "output 00 56 81 00 00 01 00 00 00 01 00 00 00 88 88 88 88 /65",
          "output 00 56 83 00 00 01 00 00 00 00 30 00 c1 0c 00 00 00 11 22 33 80 01 00 04 /65", EFFECT_CONTROL,
          NONE_ACTIVE}},
        {"Crosshair", [](mode&) {},
         {EFFECT_CONTROL, EFFECT_READ, "output 00 56 81 00 00 02 00 00 00 02 00 00 00 88 88 88 88 /65",
          "output 00 56 83 00 00 0c 00 0c 00 03 00 00 00 07 00 01 00 00 01 00 c1 00 00 00 00 44 55 66 ff 00 00 00 00 "
          "00 80 00 80 0b 10 00 00 11 22 33 ff 00 00 02 01 03 00 00 00" + RepeatBytes(12, "ff") + " /65",
          "output 00 56 83 01 00" + RepeatBytes(36, "ff") + " /65", EFFECT_CONTROL, NONE_ACTIVE}},
        {"Circle Spectrum", [](mode& m) { m.direction = MODE_DIRECTION_RIGHT; },
         {EFFECT_CONTROL, EFFECT_READ, "output 00 56 81 00 00 01 00 00 00 01 00 00 00 88 88 88 88 /65",
          "output 00 56 83 00 00 01 00 00 00 00 34 00 c1 04 00 00 00 00 00 ff ff 00 00 02 00 00 08 00 04 a0 00 30 /65",
          EFFECT_CONTROL, NONE_ACTIVE}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModeTraffic<CMKeyboardV2Controller>(0x0145, c.name, c.change), c.traffic);
    }
}

// Every effect template at the default speed 3 (timings of speed 3),
// brightness 255, colours 11 22 33 and 44 55 66, direction Left, on a model
// with the short second report.
TEST_F(CMKeyboardProtocolTest, SecondGenerationEffectTemplates)
{
    const std::string two  = " 03 00 00 00 07 00 01 00 00 01 00 c1 00 00 00 00 44 55 66 ff 00 00 00 00 ";
    const std::string ones = " 10 00 00 11 22 33 ff ";
    struct Case
    {
        const char*              name;
        std::string              header;    // a b f of the effect header
        std::vector<std::string> reports;
    } cases[] = {
        {"Static", "01 01 88", {"56 83 00 00 01 00 00 00 00 01 00 c1 00 00 00 00 11 22 33 ff"}},
        {"Breathing", "01 01 88", {"56 83 00 00 01 00 00 00 00 30 00 c1 0c 00 00 00 11 22 33 ff 01 00 04"}},
        {"Color Cycle", "01 01 88", {"56 83 00 00 01 00 00 00 00 31 00 c1 08 00 00 00 40 00 ff ff 00 00 03"}},
        {"Wave", "01 01 99", {"56 83 00 00 01 00 00 00 00 32 00 c1 07 00 00 00 ff ff ff ff 00 04 06 00 00 04 08"}},
        {"Reactive Tornado", "01 01 88",
         {"56 83 00 00 01 00 00 00 00 83 00 c1 04 00 00 00 00 00 ff ff 00 00 fd 00 00 08 00 00 30 00 10"}},
        {"Circle Spectrum", "01 01 88",
         {"56 83 00 00 01 00 00 00 00 34 00 c1 04 00 00 00 00 00 ff ff 00 00 fd 00 00 08 00 04 a0 00 30"}},
        {"Crosshair", "02 02 88",
         {"56 83 00 00 0c 00 0c 00" + two + "00 80 00 80 0b" + ones + "00 00 02 01 03 00 00 00" + RepeatBytes(12, "ff"),
          "56 83 01 00" + RepeatBytes(36, "ff")}},
        {"Reactive Fade", "02 02 88",
         {"56 83 00 00 0c 00 0c 00" + two + "00 80 00 80 0b" + ones + "00 00 01 00 00 00 00 00" + RepeatBytes(12, "ff"),
          "56 83 01 00" + RepeatBytes(36, "ff")}},
        {"Stars", "02 02 88",
         {"56 83 00 00 0d 00 0d 00" + two + "00 40 00 80 08" + ones + "00 00 01 01 01 10 08 01 10 00 00 00" +
              RepeatBytes(8, "ff"),
          "56 83 01 00" + RepeatBytes(32, "ff")}},
        {"Raindrops", "02 02 88",
         {"56 83 00 00 0d 00 0d 00" + two + "81 40 00 80 05" + ones + "00 00 03 00 30 18 04 10 01 00 00 00" +
              RepeatBytes(8, "ff"),
          "56 83 01 00" + RepeatBytes(32, "ff")}},
        {"Ripple", "02 02 88",
         {"56 83 00 00 0c 00 0c 00" + two + "01 82 00 80 0c" + ones + "00 00 01 00 00 01 00 00" + RepeatBytes(12, "ff"),
          "56 83 01 00" + RepeatBytes(28, "ff")}},
        {"Fireball", "02 02 88",
         {"56 83 00 00 0c 00 0c 00" + two + "20 a0 00 80 10" + ones + "00 00 03 00 01 08 09 04" + RepeatBytes(12, "ff"),
          "56 83 01 00" + RepeatBytes(36, "ff")}},
        {"Water Ripple", "02 02 88",
         {"56 83 00 00 0c 00 0c 00" + two + "01 82 00 80 0c" + ones + "00 00 06 00 00 90 14 20" + RepeatBytes(12, "ff"),
          "56 83 01 00" + RepeatBytes(36, "ff")}},
        {"Reactive Punch", "02 02 88",
         {"56 83 00 00 0b 00 0b 00" + two + "28 80 00 80 04" + ones + "00 00 01 00" + RepeatBytes(16, "ff"),
          "56 83 01 00" + RepeatBytes(24, "ff")}},
        {"Snowing", "02 02 88",
         {"56 83 00 00 0d 00 0d 00" + two + "81 40 00 80 05" + ones + "00 00 03 00 30 ff 10 10 01 40 00 00" +
              RepeatBytes(8, "ff"),
          "56 83 01 00" + RepeatBytes(40, "ff")}},
        {"Heartbeat", "02 02 88",
         {"56 83 00 00 0c 00 0c 00" + two + "20 a0 00 80 20" + ones + "00 00 03 00 02 ff 00 03" + RepeatBytes(12, "ff"),
          "56 83 01 00" + RepeatBytes(28, "ff")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> h      = Bytes(c.header);
        const std::string          f      = Hex(std::vector<uint8_t>(4, h[2]));
        std::vector<std::string>   expected = {"output 00 41 80 /65", "output 00 52 /65",
                                               "output 00 56 81 00 00 " + Hex(std::vector<uint8_t>{h[0]}) + " 00 00 00 " +
                                                   Hex(std::vector<uint8_t>{h[1]}) + " 00 00 00 " + f + " /65"};
        for(const std::string& report : c.reports)
        {
            expected.push_back(TrafficLine("output", Bytes("00 " + report), 65));
        }
        expected.insert(expected.end(), {"output 00 41 80 /65", "output 00 51 28 00 00 ff /65"});
        EXPECT_EQ(ModeTraffic<CMKeyboardV2Controller>(0x0145, c.name, [](mode& m) { m.brightness = 0xFF; }), expected);
    }
}

TEST_F(CMKeyboardProtocolTest, SecondGenerationWaveDirectionAndTimings)
{
    auto kb = Open<CMKeyboardV2Controller>(Keyboard(0x0145));
    std::vector<mode> modes;
    kb->GetModes(modes);
    ASSERT_EQ(modes.size(), 18u);
    const mode wave = ModeNamed(modes, "Wave");
    struct Direction
    {
        uint32_t direction;
        uint8_t  code;
    } directions[] = {
        {MODE_DIRECTION_RIGHT, 0x00}, {MODE_DIRECTION_LEFT, 0x04}, {MODE_DIRECTION_HORIZONTAL, 0x04},
        {MODE_DIRECTION_UP, 0x06},    {MODE_DIRECTION_VERTICAL, 0x06}, {MODE_DIRECTION_DOWN, 0x02},
    };
    for(const Direction& d : directions)
    {
        SCOPED_TRACE(d.direction);
        mode m      = wave;
        m.direction = d.direction;
        FakeHid::ClearReports();
        kb->SetMode(m);
        std::vector<FakeHid::Report> sent = FakeHid::Reports(PATH);
        std::vector<uint8_t>         report;
        for(const FakeHid::Report& r : sent)
        {
            if(r.kind == FakeHid::Report::Write && r.bytes[1] == 0x56 && r.bytes[2] == 0x83)
            {
                report = r.bytes;
            }
        }
        ASSERT_EQ(report.size(), 65u);
        std::vector<uint8_t> expected = Bytes("56 83 00 00 01 00 00 00 00 32 00 c1 07 00 00 00 ff ff ff ff 00");
        expected.insert(expected.end(), {d.code, 0x06, 0x00, 0x00, 0x04, 0x08});
        EXPECT_EQ(Hex(std::vector<uint8_t>(report.begin() + 1, report.begin() + 28)), Hex(expected));
    }

    struct Timing
    {
        int      kind;
        uint32_t speed, direction;
        uint8_t  t1, t2;
    } timings[] = {
        {5, 3, 0, 0x0C, 0x04},  {5, 0, 0, 0, 0},        {5, 6, 0, 0, 0},       {21, 5, 0, 0x00, 0x40},
        {22, 1, 0, 0xFF, 0x04}, {22, 1, 1, 0x00, 0x0C}, {18, 4, 3, 0x03, 0x04}, {4, 3, 0, 0, 0},
    };
    for(const Timing& t : timings)
    {
        SCOPED_TRACE(std::to_string(t.kind) + " at " + std::to_string(t.speed));
        mode m;
        m.value     = t.kind;
        m.speed     = t.speed;
        m.direction = t.direction;
        EXPECT_EQ(CMKeyboardV2Controller::GetEffectTimings(m), std::make_pair(t.t1, t.t2));
    }

    // The whole timing table, t1 and t2 for speeds 1 to 5.
    struct Table
    {
        int         kind;
        uint32_t    direction;
        const char* t1;
        const char* t2;
    } tables[] = {
        {5, 0, "08 0a 0c 07 09", "01 02 04 04 09"},  {6, 0, "10 0c 08 04 00", "00 00 00 00 00"},
        {7, 0, "17 0d 07 09 08", "01 04 06 0c 11"},  {8, 0, "36 18 0c 06 02", "00 00 00 00 00"},
        {23, 0, "36 18 0c 06 02", "00 00 00 00 00"}, {9, 0, "17 0e 0b 0a 04", "01 01 02 05 04"},
        {16, 0, "17 0e 0b 0a 04", "01 01 02 05 04"}, {10, 0, "0b 08 05 02 00", "08 18 30 38 40"},
        {21, 0, "0b 08 05 02 00", "08 18 30 38 40"}, {11, 0, "17 0e 08 0a 0a", "01 01 01 02 04"},
        {17, 0, "0e 0a 04 07 01", "00 00 00 00 00"}, {18, 0, "ff fe fd fc fc", "04 08 08 0c 00"},
        {22, 0, "ff fe fd fc fc", "04 08 08 0c 00"}, {18, 5, "00 01 02 03 04", "0c 08 08 04 00"},
        {22, 1, "00 01 02 03 04", "0c 08 08 04 00"}, {19, 0, "01 02 03 05 09", "00 00 00 00 00"},
        {20, 0, "01 02 03 05 09", "00 00 00 00 00"}, {4, 0, "00 00 00 00 00", "00 00 00 00 00"},
    };
    for(const Table& t : tables)
    {
        SCOPED_TRACE(std::to_string(t.kind) + " direction " + std::to_string(t.direction));
        std::vector<uint8_t> t1, t2;
        for(uint32_t speed = 1; speed <= 5; speed++)
        {
            mode m;
            m.value     = t.kind;
            m.speed     = speed;
            m.direction = t.direction;
            const auto [first, second] = CMKeyboardV2Controller::GetEffectTimings(m);
            t1.push_back(first);
            t2.push_back(second);
        }
        EXPECT_EQ(Hex(t1), t.t1);
        EXPECT_EQ(Hex(t2), t.t2);
    }
}

TEST_F(CMKeyboardProtocolTest, SecondGenerationColourStream)
{
    auto kb = Open<CMKeyboardV2Controller>(Keyboard(0x0157));
    // Slot 13 straddles pages 0 and 1; slot 193 sends only its red byte;
    // 194 and 254 are never sent.
    std::vector<std::string> traffic = TrafficOf([&] {
        kb->SetLeds({{"a", 0}, {"b", 193}, {"c", 194}, {"d", 254}, {"e", 13}},
                    {C1, ToRGBColor(0x77, 0x88, 0x99), C3, C3, C2});
    });
    std::vector<std::string> expected = {
        "output 00 41 05 /65", "output 00 56 81 00 00 01 00 00 00 09 00 00 00 bb bb bb bb /65",
        "output 00 56 83 00 00 01 00 00 00 80 01 00 c1 00 00 00 00 ff ff ff ff 00 00 00 00 11 22 33" +
            RepeatBytes(36, "00") + " 44 /65",
        "output 00 56 83 01 00 55 66 /65"};
    for(int p = 2; p < 9; p++)
    {
        expected.push_back(TrafficLine("output", {0x00, 0x56, 0x83, static_cast<uint8_t>(p)}, 65));
    }
    expected.push_back("output 00 56 83 09" + RepeatBytes(60, "00") + " 77 /65");
    expected.push_back("output 00 51 28 00 00 ff /65");
    EXPECT_EQ(traffic, expected);

    EXPECT_TRUE(TrafficOf([&] { kb->SetSingleLED(0, C1); }).empty());
}

TEST_F(CMKeyboardProtocolTest, SecondGenerationPreparationByModel)
{
    const std::vector<std::string> EXTENDED = {"output 00 12 /65",
                                               "output 00 12 20 /65",
                                               "output 00 12 01 /65",
                                               "output 00 12 22 /65",
                                               "output 00 42 00 00 00 01 00 00 01 01 /65",
                                               "output 00 43 00 00 00 01 /65"};
    auto header = [](const std::string& code) {
        return "output 00 56 81 00 00 01 00 00 00 " + code + " 00 00 00 bb bb bb bb /65";
    };
    struct Case
    {
        uint16_t                 pid;
        std::vector<std::string> prepare;
    } cases[] = {
        {0x0067, {"output 00 56 81 00 00 01 00 00 00 0a 00 00 00 bb bb bb /65"}},
        {0x0089, {"output 00 51 00 00 00 0c /65"}},
        {0x007F, {"output 00 41 80 /65", header("01")}},
        {0x008F, {"output 00 51 00 00 00 05 /65", header("0a")}},
        {0x0145, {"output 00 51 00 00 00 05 /65", header("09")}},
        {0x0149, {}},
        {0x015D, {}},
    };
    cases[5].prepare = EXTENDED;
    cases[5].prepare.push_back(header("09"));
    cases[6].prepare = EXTENDED;
    cases[6].prepare.push_back(header("0c"));
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        auto                     kb      = Open<CMKeyboardV2Controller>(Keyboard(c.pid));
        std::vector<std::string> traffic = TrafficOf([&] { kb->SetLeds({}, {}); });
        ASSERT_EQ(traffic.size(), 1 + c.prepare.size() + 11);
        EXPECT_EQ(traffic[0], "output 00 41 05 /65");
        EXPECT_EQ(std::vector<std::string>(traffic.begin() + 1, traffic.begin() + 1 + static_cast<long>(c.prepare.size())),
                  c.prepare);
    }
}

TEST_F(CMKeyboardProtocolTest, SecondReportLengthFollowsTheModel)
{
    struct Case
    {
        uint16_t pid;
        bool     after_upload;
        unsigned crosshair_ff, stars_ff;
    } cases[] = {
        {0x0089, false, 36, 32},
        {0x0089, true, 44, 48},
        {0x015D, true, 44, 48},
        {0x0145, true, 36, 32},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pid) + (c.after_upload ? " after an upload" : ""));
        auto kb = Open<CMKeyboardV2Controller>(Keyboard(c.pid));
        if(c.after_upload)
        {
            kb->SetLeds({}, {});
        }
        std::vector<mode> modes;
        kb->GetModes(modes);
        for(auto [name, count] : {std::pair{"Crosshair", c.crosshair_ff}, std::pair{"Stars", c.stars_ff}})
        {
            std::vector<std::string> traffic = TrafficOf([&] { kb->SetMode(ModeNamed(modes, name)); });
            ASSERT_EQ(traffic.size(), 7u);
            EXPECT_EQ(traffic[4], "output 00 56 83 01 00" + RepeatBytes(count, "ff") + " /65") << name;
        }
    }
}
