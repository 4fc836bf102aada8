/*
 * Checks when a mode description received from elsewhere may be applied to a device's own mode.
 * Each case starts from two equal modes, lets a small function change one or both, and calls
 * ApplyModeIfCompatible. An accepted mode hands over its brightness, speed, direction, colour mode
 * and colours; a refused one must leave the device's mode as it was. Flags and value stay the
 * device's own in either case.
 */
#include "ModeValidation.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Gives a mode that is valid in itself, so a refusal can be traced to the one change a case makes.
// Its settings lie inside their limits, and its single colour sits exactly at the minimum count.
mode BaseMode()
{
    mode m;
    m.name           = "Wave";
    m.value          = 7;
    m.flags          = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
    m.speed_min      = 1;
    m.speed_max      = 10;
    m.brightness_min = 0;
    m.brightness_max = 100;
    m.colors_min     = 1;
    m.colors_max     = 4;
    m.speed          = 5;
    m.brightness     = 50;
    m.direction      = MODE_DIRECTION_LEFT;
    m.color_mode     = MODE_COLORS_MODE_SPECIFIC;
    m.colors         = {0x0000FF};
    return m;
}

struct Case
{
    const char*                                name;
    // Runs on both modes before the call. Changing dev alters what the device supports; changing
    // recv alters what is asked of it.
    std::function<void(mode& dev, mode& recv)> setup;
    bool                                       accepted;
};
}

TEST(ModeValidation, Table)
{
    // Names and limits have to match exactly, while the range checks also take reversed limits:
    // with 100 to 0, a brightness of 50 passes and 101 does not. The limit of 1 to 4 colours holds
    // for a per-LED request too while the mode-specific flag is set, so 5 colours fail and 3 pass.
    // Without colour flags only the mode without colours passes, and with them that mode is
    // refused. Without direction flags only direction 0 passes.
    const Case cases[] = {
        {"identical", [](mode&, mode&) {}, true},
        {"only flags and value differ", [](mode&, mode& r) { r.flags = 0; r.value = 99; }, true},
        {"trailing blank in name", [](mode&, mode& r) { r.name += " "; }, false},
        {"brightness limits differ", [](mode&, mode& r) { r.brightness_max = 255; }, false},
        {"brightness above max", [](mode&, mode& r) { r.brightness = 101; }, false},
        {"reversed brightness accepts 50",
         [](mode& d, mode& r) { d.brightness_min = r.brightness_min = 100; d.brightness_max = r.brightness_max = 0; r.brightness = 50; }, true},
        {"reversed brightness refuses 101",
         [](mode& d, mode& r) { d.brightness_min = r.brightness_min = 100; d.brightness_max = r.brightness_max = 0; r.brightness = 101; }, false},
        {"version 2 peer: brightness read as 0", [](mode&, mode& r) { r.brightness_min = r.brightness_max = r.brightness = 0; }, false},
        {"per-LED with 5 colours refused by mode-specific count",
         [](mode& d, mode& r) { d.flags |= MODE_FLAG_HAS_PER_LED_COLOR; r.color_mode = MODE_COLORS_PER_LED; r.colors.assign(5, 0); }, false},
        {"per-LED with 3 colours",
         [](mode& d, mode& r) { d.flags |= MODE_FLAG_HAS_PER_LED_COLOR; r.color_mode = MODE_COLORS_PER_LED; r.colors.assign(3, 0); }, true},
        {"no colours sent for mode-specific", [](mode&, mode& r) { r.colors.clear(); }, false},
        {"colour limits differ", [](mode&, mode& r) { r.colors_max = 8; }, false},
        {"no colour flags: none accepted", [](mode& d, mode& r) { d.flags &= ~MODE_FLAG_HAS_MODE_SPECIFIC_COLOR; r.color_mode = MODE_COLORS_NONE; }, true},
        {"no colour flags: per-LED refused", [](mode& d, mode& r) { d.flags &= ~MODE_FLAG_HAS_MODE_SPECIFIC_COLOR; r.color_mode = MODE_COLORS_PER_LED; }, false},
        {"colour mode none while flags offer colours", [](mode&, mode& r) { r.color_mode = MODE_COLORS_NONE; }, false},
        {"random without flag", [](mode&, mode& r) { r.color_mode = MODE_COLORS_RANDOM; }, false},
        {"colour mode out of range", [](mode&, mode& r) { r.color_mode = 4; }, false},
        {"direction right", [](mode&, mode& r) { r.direction = MODE_DIRECTION_RIGHT; }, true},
        {"direction up without flag", [](mode&, mode& r) { r.direction = MODE_DIRECTION_UP; }, false},
        {"no direction flags: 0 accepted", [](mode& d, mode& r) { d.flags &= ~MODE_FLAG_HAS_DIRECTION_LR; r.direction = 0; }, true},
        {"no direction flags: 1 refused", [](mode& d, mode& r) { d.flags &= ~MODE_FLAG_HAS_DIRECTION_LR; r.direction = 1; }, false},
        {"diagonal only: 7 accepted",
         [](mode& d, mode& r) { d.flags = (d.flags & ~MODE_FLAG_HAS_DIRECTION_LR) | MODE_FLAG_HAS_DIRECTION_DIAGONAL; r.direction = 7; }, true},
        {"diagonal only: 0 accepted",
         [](mode& d, mode& r) { d.flags = (d.flags & ~MODE_FLAG_HAS_DIRECTION_LR) | MODE_FLAG_HAS_DIRECTION_DIAGONAL; r.direction = 0; }, true},
        {"direction 10 refused", [](mode& d, mode& r) { d.flags |= 0x80E; r.direction = 10; }, false},
        {"speed limits differ", [](mode&, mode& r) { r.speed_min = 0; }, false},
        {"speed outside range", [](mode&, mode& r) { r.speed = 11; }, false},
        {"reversed speed range",
         [](mode& d, mode& r) { d.speed_min = r.speed_min = 10; d.speed_max = r.speed_max = 1; r.speed = 10; }, true},
    };

    for(const Case& c : cases)
    {
        mode device = BaseMode();
        mode recv   = BaseMode();
        c.setup(device, recv);
        // Copied after the setup and before the call, so it includes the case's own changes to the
        // device and shows what a refusal must preserve.
        const mode before = device;

        EXPECT_EQ(ApplyModeIfCompatible(device, recv), c.accepted) << c.name;
        // On success the settings must equal the received ones, on refusal the saved ones.
        const mode& expected_values = c.accepted ? recv : before;
        EXPECT_EQ(device.brightness, expected_values.brightness) << c.name;
        EXPECT_EQ(device.speed, expected_values.speed) << c.name;
        EXPECT_EQ(device.direction, expected_values.direction) << c.name;
        EXPECT_EQ(device.color_mode, expected_values.color_mode) << c.name;
        EXPECT_EQ(device.colors, expected_values.colors) << c.name;
        // Compared with the saved copy even on success: one accepted case sends flags 0 and value
        // 99, and neither may reach the device.
        EXPECT_EQ(device.flags, before.flags) << c.name;
        EXPECT_EQ(device.value, before.value) << c.name;
    }
}
