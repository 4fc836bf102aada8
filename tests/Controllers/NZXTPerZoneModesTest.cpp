/*
 * Checks how an effect is chosen for each channel when both the device and its zones can have a
 * mode selected. A small adapter subclass with three zones writes what would be sent into a list
 * of strings. Some tests call the update hooks directly and compare the list at once, while the
 * last one goes through the public setters and has to wait until the device is idle.
 */
#include "DeviceIdle.h"

#include "Controllers/NZXTHue2Controller/NZXTPerZoneModes.h"
#include "RGBControllerHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t DIRECT = 0xFFFF;

// Three channels; records what reaches the hardware as "leds" and "effect z:value".
class PerZoneDevice : public NZXTPerZoneModesAdapter
{
public:
    PerZoneDevice() : NZXTPerZoneModesAdapter(DIRECT)
    {
        // Zones and modes must both be in place before AddPerZoneModes(), which gives each zone
        // the two effects. Direct is left out of the zone lists, so zone index 0 is device mode 1.
        zones.resize(3);
        modes.push_back(MakeDirectMode(DIRECT));
        modes.back().flags |= MODE_FLAG_REQUIRES_ZONE_MODE_RESET;
        modes.push_back(MakeMode({"Static", 0, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC}, {}));
        modes.push_back(MakeMode({"Wave", 2, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE}, {}));
        AddPerZoneModes();
    }
    // Shutdown has to run here, while the overrides below and `sent` still exist; in a base
    // destructor virtual calls no longer reach this class.
    ~PerZoneDevice() override { Shutdown(); }

    // These wrappers call the hooks on the test's own thread, so `sent` can be read right after.
    void RunUpdateMode() { DeviceUpdateMode(); }
    void RunZoneMode(uint32_t z) { DeviceUpdateZoneMode(z); }

    std::vector<std::string> sent;

protected:
    void DeviceUpdateLEDs() override { sent.push_back("leds"); }
    void SendZoneEffect(uint32_t zone_idx, const mode& effect) override
    {
        sent.push_back("effect " + std::to_string(zone_idx) + ":" + std::to_string(effect.value));
    }
};
}

TEST(NZXTPerZoneModes, EveryZoneHoldsItsOwnCopyOfTheEffects)
{
    PerZoneDevice dev;
    for(const zone& z : dev.zones)
    {
        ASSERT_EQ(z.modes.size(), 2u);
        EXPECT_EQ(z.modes[0].name, "Static");
        EXPECT_EQ(z.modes[1].name, "Wave");
        EXPECT_EQ(z.active_mode, -1);
    }
    // The copies must be deep: a colour changed in one zone may show neither in another zone nor
    // in the device's mode.
    dev.zones[0].modes[0].colors[0] = 0x123456;
    EXPECT_EQ(dev.zones[1].modes[0].colors[0], 0u);
    EXPECT_EQ(dev.modes[1].colors[0], 0u);
}

TEST(NZXTPerZoneModes, ModeUpdateRule)
{
    struct Case
    {
        const char*              what;
        int                      device_mode;
        std::vector<int>         zone_modes;
        std::vector<std::string> sent;
    } cases[] = {
        {"Direct streams colours and sends no effect", 0, {1, -1, 0}, {"leds"}},
        {"no zone selection: the device mode everywhere", 1, {-1, -1, -1}, {"effect 0:0", "effect 1:0", "effect 2:0"}},
        {"a zone's own mode beside the device mode", 1, {-1, 1, -1}, {"effect 0:0", "effect 1:2", "effect 2:0"}},
        {"a zone index past its list falls back to the device mode", 2, {5, -1, 0}, {"effect 0:2", "effect 1:2", "effect 2:0"}},
        {"no valid device mode: only zones with their own mode", 7, {-1, 0, -1}, {"effect 1:0"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PerZoneDevice dev;
        dev.active_mode = c.device_mode;
        for(size_t z = 0; z < c.zone_modes.size(); z++)
        {
            dev.zones[z].active_mode = c.zone_modes[z];
        }
        dev.RunUpdateMode();
        EXPECT_EQ(dev.sent, c.sent);
    }
}

TEST(NZXTPerZoneModes, ZoneModeUpdateReachesOneChannelOnly)
{
    PerZoneDevice dev;
    dev.active_mode = 1;
    dev.zones[2].active_mode = 1;
    dev.RunZoneMode(2);
    dev.RunZoneMode(3);    // no such zone
    EXPECT_EQ(dev.sent, (std::vector<std::string>{"effect 2:2"}));

    dev.sent.clear();
    // In Direct a zone update sends nothing at all, even though zone 2 still has Wave selected.
    dev.active_mode = 0;
    dev.RunZoneMode(2);
    EXPECT_TRUE(dev.sent.empty());
}

TEST(NZXTPerZoneModes, SelectingDirectClearsEveryZoneSelection)
{
    PerZoneDevice dev;
    dev.SetActiveMode(1);
    dev.SetZoneActiveMode(0, 1);
    // The setters may finish their work on another thread, so zone state and `sent` are read only
    // once the device is idle.
    ASSERT_TRUE(WaitForDeviceIdle(dev));
    EXPECT_EQ(dev.zones[0].active_mode, 1);
    dev.SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(dev));
    for(const zone& z : dev.zones)
    {
        EXPECT_EQ(z.active_mode, -1);
    }
    ASSERT_FALSE(dev.sent.empty());
    // Only the last entry is compared, because what matters is that colours follow the earlier
    // effects.
    EXPECT_EQ(dev.sent.back(), "leds");
}
