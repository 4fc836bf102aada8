/*
 * Drives the RGBController_Razer adapter over a fake HID device and checks what it exposes and
 * what it sends. Replies are queued first, because the controller and the adapter read them in
 * order while they are being built. Tests then compare the exposed strings, modes, zones and LEDs,
 * or change a mode or colours and compare the commands sent. Sending happens on the adapter's
 * update thread, so commands are compared after that thread has gone idle.
 */
#include "RazerTestSupport.h"

#include "DeviceIdle.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/RazerController/RazerController/RGBController_Razer.h"

#include <functional>

using namespace razer_test;

namespace
{
constexpr uint16_t BLACKWIDOW_CHROMA = 0x0203;    // keyboard, kind 1, 6 x 22 with a key map
constexpr uint16_t DEATHADDER_V2     = 0x0098;    // mouse, brightness up to 100
constexpr uint16_t LEVIATHAN_V2      = 0x0532;    // speaker, 2 x 9 underglow
constexpr uint16_t BASILISK_V4_PRO   = 0x00E2;    // 7 LEDs in a 1 x 13 frame
constexpr uint16_t BLACKWIDOW_2019   = 0x0241;    // keyboard, kind 2, transaction id 0x1F, LED id 5

// LED 5 of a kind-2 keyboard reports these effect ids.
std::vector<uint8_t> EffectsReply(std::vector<uint8_t> effects)
{
    std::vector<uint8_t> r = QueryReply(0x81, {});
    r[RAZER_OFS_TRANSACTION_ID] = 0x1F;
    r[RAZER_OFS_COMMAND_CLASS]  = 0x0F;
    // The size counts the LED id in front of the effects, so five effects give 6.
    r[RAZER_OFS_DATA_SIZE]      = static_cast<uint8_t>(effects.size() + 1);
    r[RAZER_OFS_ARGUMENTS]      = 0x05;
    std::copy(effects.begin(), effects.end(), r.begin() + RAZER_OFS_ARGUMENTS + 1);
    return r;
}

// Adds building and traffic capture to the shared device fixture. Modes are looked up by name,
// since a mode's index depends on which effects the device has.
class RazerAdapterTest : public RazerDeviceTest
{
protected:
    // The adapter of a device answering its queries with a layout and variant code.
    // `discovery` answers the effect discovery of the controller's construction.
    std::unique_ptr<RGBController_Razer> Make(uint16_t pid, uint8_t layout = 0, uint8_t variant = 0,
                                              const std::vector<std::vector<uint8_t>>& discovery = {})
    {
        // These go into the queue before Open, whose controller construction consumes them. Queued
        // after the identity replies, they would be handed to the wrong query.
        for(const auto& reply : discovery)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, reply);
        }
        auto ctrl = Open(pid);
        FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, QueryReply(0x81, {1, 2}));
        FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, QueryReply(0x82, {'S', 'N'}));
        // The same layout answer is queued three times, so up to three layout queries get the same
        // codes instead of a failed read.
        for(int i = 0; i < 3; i++)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, QueryReply(0x86, {layout, variant}));
        }
        auto dev = std::make_unique<RGBController_Razer>(ctrl.release());
        FakeHid::ClearReports();
        return dev;
    }

    // The commands an action on the adapter sends once its update thread is idle.
    std::vector<std::string> Traffic(RGBController& dev, const std::function<void()>& action)
    {
        FakeHid::ClearReports();
        action();
        // The action can return before the update thread has sent anything, so reading the record
        // without this wait could miss commands.
        EXPECT_TRUE(WaitForDeviceIdle(dev));
        return SentCommands();
    }

    // Returns 0 after recording a failure, so a misspelt name fails the test without the caller
    // indexing past the modes.
    static int ModeIndex(RGBController& dev, const std::string& name)
    {
        for(std::size_t i = 0; i < dev.modes.size(); i++)
        {
            if(dev.modes[i].name == name)
                return static_cast<int>(i);
        }
        ADD_FAILURE() << "no mode " << name;
        return 0;
    }
};
}

namespace
{
// Every mode the adapter can offer, in its order; B is 255 for these devices.
std::vector<BrightModeRow> RazerModes(std::initializer_list<size_t> present)
{
    const uint32_t      SPEC  = MODE_COLORS_MODE_SPECIFIC;
    // Tests pick rows by their position here, so inserting a row shifts the indices they use. The
    // 3, 1, 2 of Reactive and Starlight are the minimum, maximum and current speed.
    const BrightModeRow all[] = {
        {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 255, 255},
        {{"Off", 1, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 2, 0x50, 1, 1, 1, SPEC, 0, 0, 0, 0}, 0, 255, 255},
        {{"Breathing", 3, 0xD0, 1, 2, 1, SPEC, 0, 0, 0, 0}, 0, 255, 255},
        {{"Spectrum Cycle", 4, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 255, 255},
        {{"Wave", 5, 0x12, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT, 0, 0, 0}, 0, 255, 255},
        {{"Reactive", 6, 0x51, 1, 1, 1, SPEC, 0, 3, 1, 2}, 0, 255, 255},
        {{"Starlight", 7, 0xD1, 1, 2, 1, SPEC, 0, 3, 1, 2}, 0, 255, 255},
        {{"Ripple", 8, 0x50, 1, 1, 1, SPEC, 0, 0, 0, 0}, 0, 255, 255},
        {{"Fire", 9, 0x10, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 255, 255},
    };
    std::vector<BrightModeRow> rows;
    for(size_t i : present)
    {
        rows.push_back(all[i]);
    }
    return rows;
}
}

TEST_F(RazerAdapterTest, IdentityAndDescription)
{
    struct Case
    {
        uint16_t    pid;
        uint8_t     layout;
        uint8_t     variant;
        std::string description;
    };
    const Case cases[] = {
        {BLACKWIDOW_CHROMA, 6, 0x80, "Razer Device, UK (ISO), Quartz"},
        {DEATHADDER_V2, 6, 0x00, "Razer Device, Black"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        // The recorder has to exist before Make, as the variant message is logged while the
        // adapter is built.
        LogRecorder log;
        auto        dev = Make(c.pid, c.layout, c.variant);
        EXPECT_EQ(dev->GetDescription(), c.description);
        EXPECT_EQ(dev->GetName(), "Razer Test");
        EXPECT_EQ(dev->GetVendor(), "Razer");
        EXPECT_EQ(dev->GetLocation(), std::string("HID: ") + PATH);
        EXPECT_EQ(dev->GetVersion(), "v1.2");
        // Compares the two queued characters and leaves the rest open, since GetSerialString fills
        // the serial up with spaces.
        EXPECT_EQ(dev->GetSerial().substr(0, 2), "SN");
        EXPECT_EQ(dev->type, RazerDeviceTable[FindRazerDeviceIndex(c.pid)].type);
        EXPECT_TRUE(log.Has(LL_DEBUG, "[Razer Test] Checking variant"));
    }
}

TEST_F(RazerAdapterTest, ModesFollowTheEffectsAndTheBrightnessRange)
{
    // Neither device answers effect discovery: the product-id lists decide.
    auto mouse = Make(DEATHADDER_V2);
    std::vector<std::string> names;
    for(const mode& m : mouse->modes)
    {
        names.push_back(m.name);
        // Off has no brightness flag, so it is left out of the range check. For the others the
        // maximum of 100 is also the starting value.
        if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
        {
            EXPECT_EQ(m.brightness_max, 100u) << m.name;
            EXPECT_EQ(m.brightness, 100u) << m.name;
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Direct", "Off", "Static", "Breathing", "Spectrum Cycle"}));

    auto keyboard = Make(BLACKWIDOW_CHROMA);
    // Without discovery the product-id lists give Breathing and Wave only.
    ExpectModeRows(keyboard->modes, RazerModes({0, 1, 2, 3, 4, 5}));
    const mode& wave = keyboard->modes[ModeIndex(*keyboard, "Wave")];
    EXPECT_EQ(wave.direction, MODE_DIRECTION_RIGHT);
    EXPECT_EQ(keyboard->modes[ModeIndex(*keyboard, "Static")].brightness_max, 255u);
}

TEST_F(RazerAdapterTest, ZonesAndLedNames)
{
    // A 2 x 9 zone gives 18 LEDs, and the numbering starts again in each row: index 8 is LED 9,
    // index 9 is LED 1 of the second row.
    auto speaker = Make(LEVIATHAN_V2);
    ASSERT_EQ(speaker->zones.size(), 1u);
    ASSERT_EQ(speaker->leds.size(), 18u);
    EXPECT_EQ(speaker->leds[0].name, "Speaker Underglow LED 1");
    EXPECT_EQ(speaker->leds[8].name, "Speaker Underglow LED 9");
    EXPECT_EQ(speaker->leds[9].name, "Speaker Underglow LED 1");

    auto mouse = Make(DEATHADDER_V2);
    ASSERT_GE(mouse->leds.size(), 1u);
    EXPECT_EQ(mouse->zones[0].name, "Logo");
    EXPECT_EQ(mouse->leds[0].name, "Logo");

    auto keyboard = Make(BLACKWIDOW_CHROMA, 1);
    ASSERT_EQ(keyboard->zones.size(), 1u);
    const zone& kz = keyboard->zones[0];
    ASSERT_EQ(keyboard->leds.size(), 132u);
    EXPECT_EQ(kz.leds_count, 132u);
    ASSERT_EQ(kz.matrix_map.height, 6u);
    ASSERT_EQ(kz.matrix_map.width, 22u);
    std::size_t keys = 0;
    for(uint32_t cell = 0; cell < 132; cell++)
    {
        // Cells without a key still have an LED and a colour, with an empty name, and the map
        // marks them 0xFFFFFFFF instead of their index.
        const bool named = !keyboard->leds[cell].name.empty();
        keys += named;
        EXPECT_EQ(kz.matrix_map.map[cell], named ? cell : 0xFFFFFFFFu) << cell;
    }
    EXPECT_GT(keys, 100u);
    EXPECT_EQ(keyboard->colors.size(), 132u);
}

TEST_F(RazerAdapterTest, RegionalLayoutFromTheReportedLayout)
{
    auto names = [this](uint8_t layout) {
        auto                     dev = Make(BLACKWIDOW_CHROMA, layout);
        std::vector<std::string> out;
        for(const led& l : dev->leds)
            out.push_back(l.name);
        return out;
    };
    const auto ansi = names(1);    // US (ANSI)
    EXPECT_EQ(names(12), ansi) << "Japanese (type 4) is built as ANSI";
    EXPECT_NE(names(6), ansi) << "UK (ISO) differs";
}

TEST_F(RazerAdapterTest, ModeChangesSendEffectThenBrightness)
{
    auto keyboard = Make(BLACKWIDOW_CHROMA);
    // The edit changes the stored mode, so it lasts into later cases: the second Breathing case
    // still has its two colours, and the random colour mode alone changes the command.
    auto select   = [&](const std::string& name, const std::function<void(mode&)>& edit) {
        return Traffic(*keyboard, [&] {
            int idx = ModeIndex(*keyboard, name);
            edit(keyboard->modes[idx]);
            keyboard->SetActiveMode(idx);
        });
    };
    struct Case
    {
        const char*                name;
        std::function<void(mode&)> edit;
        std::vector<std::string>   sent;
    };
    // Strings read as data size, class and id, then the arguments without trailing zeros, so Off
    // is a single zero argument. Static takes exactly one colour: with two, no effect is sent,
    // though the brightness still is. Wave ends in 01 to the right and 02 to the left.
    const Case cases[] = {
        {"Off", [](mode&) {}, {"01 03 0a:", "03 03 03: 00 05 ff"}},
        {"Static", [](mode& m) { m.colors = {ToRGBColor(1, 2, 3)}; m.brightness = 0x40; },
         {"04 03 0a: 06 01 02 03", "03 03 03: 00 05 40"}},
        {"Static", [](mode& m) { m.colors = {1, 2}; m.brightness = 0x40; }, {"03 03 03: 00 05 40"}},
        {"Breathing", [](mode& m) { m.colors = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)}; },
         {"08 03 0a: 03 02 01 02 03 04 05 06", "03 03 03: 00 05 ff"}},
        {"Breathing", [](mode& m) { m.color_mode = MODE_COLORS_RANDOM; }, {"08 03 0a: 03 03", "03 03 03: 00 05 ff"}},
        {"Wave", [](mode&) {}, {"02 03 0a: 01 01", "03 03 03: 00 05 ff"}},
        {"Wave", [](mode& m) { m.direction = MODE_DIRECTION_LEFT; }, {"02 03 0a: 01 02", "03 03 03: 00 05 ff"}},
        {"Spectrum Cycle", [](mode&) {}, {"01 03 0a: 04", "03 03 03: 00 05 ff"}},
        {"Direct", [](mode&) {}, {"03 03 03: 00 05 ff"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        keyboard->SetActiveMode(ModeIndex(*keyboard, "Direct"));    // so that every case is a change
        // Lets the switch to Direct finish first; its brightness command could otherwise land in
        // the record of the case.
        EXPECT_TRUE(WaitForDeviceIdle(*keyboard));
        EXPECT_EQ(select(c.name, c.edit), c.sent);
    }
}

TEST_F(RazerAdapterTest, ColourUpdatesSendFramesOnlyInDirect)
{
    auto dev = Make(BASILISK_V4_PRO);
    ASSERT_EQ(dev->leds.size(), 7u);
    dev->SetActiveMode(ModeIndex(*dev, "Static"));
    EXPECT_TRUE(WaitForDeviceIdle(*dev));
    // In Static the new colours are stored but nothing is sent. The frame sent in Direct further
    // down carries these same colours.
    EXPECT_TRUE(Traffic(*dev, [&] { dev->SetAllColors(ToRGBColor(1, 2, 3)); dev->UpdateLEDs(); }).empty());

    dev->SetActiveMode(ModeIndex(*dev, "Direct"));
    EXPECT_TRUE(WaitForDeviceIdle(*dev));
    // The size 2c is 44: 5 bytes ahead of the colours and 13 x 3 colour bytes. The string stops
    // after the seventh colour because the 18 zero bytes of the black positions are trailing
    // zeros.
    auto sent = Traffic(*dev, [&] { dev->UpdateLEDs(); });
    // 13 positions: the 7 LEDs, then black for the six without one.
    EXPECT_EQ(sent, (std::vector<std::string>{"2c 0f 03: 00 00 00 00 0c 01 02 03 01 02 03 01 02 03 01 02 03 01 02 03 "
                                              "01 02 03 01 02 03",
                                              "0c 0f 02: 00 00 08"}));
}

TEST_F(RazerAdapterTest, DiscoveredKeyEffects)
{
    // The reply doesn't list wave, so Wave is absent, while Direct, Off, Static and Spectrum Cycle
    // appear without being listed. Modes keep the adapter's own order: Starlight comes before
    // Ripple although the reply has them the other way round.
    auto dev = Make(BLACKWIDOW_2019, 1, 0,
                    {EffectsReply({RAZER_EFFECT_BREATHING, RAZER_EFFECT_REACTIVE, RAZER_EFFECT_RIPPLE,
                                   RAZER_EFFECT_STARLIGHT, RAZER_EFFECT_FIRE})});
    std::vector<std::string> names;
    for(const mode& m : dev->modes)
        names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Direct", "Off", "Static", "Breathing", "Spectrum Cycle", "Reactive",
                                               "Starlight", "Ripple", "Fire"}));
    ExpectModeRows(dev->modes, RazerModes({0, 1, 2, 3, 4, 6, 7, 8, 9}));
    // Speed counts downwards, from a minimum of 3 to a maximum of 1, so code can't rely on min <=
    // max.
    const mode& reactive = dev->modes[ModeIndex(*dev, "Reactive")];
    EXPECT_EQ(reactive.speed_min, 3u);
    EXPECT_EQ(reactive.speed_max, 1u);
    EXPECT_EQ(reactive.speed, 2u);

    struct Case
    {
        const char*                name;
        std::function<void(mode&)> edit;
        std::string                effect;
    };
    // The effect commands begin with 00 and the LED id 05. In the Reactive row, 03 is the speed,
    // the next 01 the number of colours, and 01 02 03 the colour. With random colours Starlight's
    // colour count is 0, a trailing zero that isn't printed.
    const Case cases[] = {
        {"Reactive", [](mode& m) { m.colors = {ToRGBColor(1, 2, 3)}; m.speed = 3; },
         "09 0f 02: 00 05 05 00 03 01 01 02 03"},
        {"Starlight", [](mode& m) { m.colors = {ToRGBColor(1, 2, 3)}; }, "09 0f 02: 00 05 07 01 02 01 01 02 03"},
        {"Starlight", [](mode& m) { m.color_mode = MODE_COLORS_RANDOM; m.speed = 1; }, "06 0f 02: 00 05 07 00 01"},
        {"Ripple", [](mode& m) { m.colors = {ToRGBColor(4, 5, 6)}; }, "09 0f 02: 00 05 06 00 1e 01 04 05 06"},
        {"Fire", [](mode&) {}, "09 0f 02: 00 05 09 00 00 01 ff"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dev->SetActiveMode(ModeIndex(*dev, "Direct"));
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        auto sent = Traffic(*dev, [&] {
            int idx = ModeIndex(*dev, c.name);
            c.edit(dev->modes[idx]);
            dev->SetActiveMode(idx);
        });
        EXPECT_EQ(sent, (std::vector<std::string>{c.effect, "03 0f 04: 00 05 ff"}));
    }
}
