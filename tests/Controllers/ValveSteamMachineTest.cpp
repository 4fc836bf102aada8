/*
 * The tests drive the Steam Machine's LED support against a fake firmware tree and a fake PawnIO
 * back end, and compare the module calls it records as lines of text. The fakes are scripted
 * before detection, because the adapter reads its starting state from the module while it is being
 * built. Most tests go through the detected adapter, whose work runs on an update thread, so calls
 * are collected only once that thread is idle. The limits of single calls are tested on the
 * controller class directly, without an adapter.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakePawnIO.h"
#include "FakeSysfs.h"
#include "FamilyDetection.h"
#include "IdentityRow.h"
#include "LogManager.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/ValveSteamMachineController/ValveSteamMachineController.h"
#include "Controllers/ValveSteamMachineController/ValveSteamMachineControllerDetect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The expected texts further down spell this name out, as in "load LedsValve.bin", so they have to
// change together with it.
const char* const MODULE = "LedsValve.bin";

// A Steam Machine: its firmware identity and the module beside the program,
// answering lighting on, effect `effect`, delay 5 and scale 200 unless a test
// scripts otherwise.
struct Machine
{
    explicit Machine(const std::string& vendor = "Valve", const std::string& model = "Fremont")
    {
        // Vendor and model are written before detection runs, since detection looks at this pair
        // before it touches the driver.
        sysfs.SetDmi("board_vendor", vendor);
        sysfs.SetDmi("product_name", model);
        pawnio->SetModules({MODULE});
        pawnio->SetOutput("ioctl_get_enabled", 1);
        // Effect 3 is Normal. It shows up as mode index 4, because Disabled sits in front of the
        // module's own effects.
        pawnio->SetOutput("ioctl_get_effect", 3);
        pawnio->SetOutput("ioctl_get_delay", 5);
        pawnio->SetOutput("ioctl_get_brightness_scale", 200);
    }

    std::unique_ptr<RGBController> Detect()
    {
        // The caller owns the adapter, and gets null when detection finds nothing. The fakes stay
        // as they are, so a test may detect twice on one machine.
        return TakeSingleAdapter(DetectValveSteamMachineControllers());
    }

    // The module calls `act` makes once the update thread is idle.
    std::vector<std::string> Calls(RGBController& d, const std::function<void(RGBController&)>& act)
    {
        // Work still queued from building the adapter has to finish before the log is cleared, or
        // its calls would be counted as those of the action. EXPECT is used because an ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_TRUE(WaitForDeviceIdle(d));
        pawnio->ClearLog();
        act(d);
        // The action may only queue its update, so the log is complete once the thread is idle
        // again.
        EXPECT_TRUE(WaitForDeviceIdle(d));
        return pawnio->Log();
    }

    // Tests declare the Machine before the adapter, so the adapter is destroyed first and closes
    // its handle while the fakes are still in place.
    FakeSysfs       sysfs;
    InstalledPawnIO pawnio;
};

// A controller on a handle of its own, with the construction calls cleared.
std::unique_ptr<ValveSteamMachineController> OpenController(Machine& m)
{
    PawnIOHandle handle = nullptr;
    // Opening goes through the same call as detection but builds no adapter, so no update thread
    // adds module calls of its own to the log.
    EXPECT_EQ(i2c_smbus_pawnio::start_pawnio(MODULE, &handle), PAWNIO_OK);
    auto controller = std::make_unique<ValveSteamMachineController>(handle, "Valve Steam Machine");
    m.pawnio->ClearLog();
    return controller;
}

// Builds an action that finds the mode by name, lets `set` edit it in place and then activates it.
// The edit has to come first, because activation sends the mode's speed and brightness. The lambda
// copies the name's pointer, not its text, so pass a literal.
std::function<void(RGBController&)> Select(const char* name, std::function<void(mode&)> set = nullptr)
{
    return [=](RGBController& d) {
        const int idx = ModeIndexOrFail(d, name);
        if(set)
        {
            set(d.modes[idx]);
        }
        d.SetActiveMode(idx);
    };
}
}

TEST(ValveSteamMachineTest, MachineIdentity)
{
    struct Case
    {
        const char* vendor;
        const char* model;
        bool        found;
    };
    // Vendor and model must match as a pair, so "Valve" with "F7F" is refused although each occurs
    // in a valid pair. Case counts. Blanks and tabs at the end are ignored, but a space in front
    // or a longer model name is a mismatch.
    const Case cases[] = {
        {"Valve", "Fremont", true},   {"OEM", "F7F", true},       {"Valve  ", "Fremont\t", true},
        {"Valve", "F7F", false},      {"OEM", "Fremont", false},  {"valve", "fremont", false},
        {"Valve", "Fremont 2", false}, {" Valve", "Fremont", false}, {"", "", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.vendor) + "/" + c.model);
        Machine                        m(c.vendor, c.model);
        std::unique_ptr<RGBController> d = m.Detect();
        EXPECT_EQ(d != nullptr, c.found);
        // A machine of another make never reaches the driver.
        EXPECT_EQ(m.pawnio->Log().empty(), !c.found);
    }
    // No firmware identity at all.
    InstalledPawnIO pawnio;
    // Unlike the empty pair above, no entry is set here at all. The machines of the loop are
    // already gone, so these two fakes are the ones in use.
    FakeSysfs       sysfs;
    EXPECT_TRUE(DetectValveSteamMachineControllers().empty());
    EXPECT_TRUE(pawnio->Log().empty());
}

TEST(ValveSteamMachineTest, DriverOrModuleMissing)
{
    {
        LogRecorder log;
        Machine     m;
        // This takes away the module that the constructor put in place. Opening the driver still
        // works and loading fails, so the handle that was opened has to be closed again, which the
        // "close" entry and the zero open handles show.
        m.pawnio->SetModules({});
        EXPECT_EQ(m.Detect(), nullptr);
        EXPECT_EQ(m.pawnio->Log(), (std::vector<std::string>{"open", "load LedsValve.bin", "close"}));
        EXPECT_EQ(m.pawnio->OpenHandles(), 0);
        EXPECT_TRUE(log.Has(LL_INFO, "Start PawnIO: LedsValve.bin"));
        EXPECT_EQ(log.Count(LL_ERROR, "Unable to load LedsValve.bin"), 1u);
    }
    {
        // A system without the driver says so once, however often detection runs.
        LogRecorder log;
        Machine     m;
        m.pawnio->SetOpenStatus(PAWNIO_NOT_AVAILABLE);
        EXPECT_EQ(m.Detect(), nullptr);
        EXPECT_EQ(m.Detect(), nullptr);
        // Both detections try to open the driver, so a failure is not remembered between them, and
        // neither gets as far as loading the module.
        EXPECT_EQ(m.pawnio->Log(), (std::vector<std::string>{"open", "open"}));
        // The two detections may log one error between them at most; none also passes.
        EXPECT_LE(log.Count(LL_ERROR, "[PawnIO]"), 1u);
    }
    {
        // On this system the back end itself answers.
        FakeSysfs sysfs;
        // No fake PawnIO is installed in this block. The identity is still set, so that detection
        // gets past the firmware check and its empty result comes from the driver.
        sysfs.SetDmi("board_vendor", "Valve");
        sysfs.SetDmi("product_name", "Fremont");
        PawnIOHandle handle = nullptr;
        EXPECT_EQ(i2c_smbus_pawnio::start_pawnio(MODULE, &handle), PAWNIO_NOT_AVAILABLE);
        EXPECT_TRUE(DetectValveSteamMachineControllers().empty());
    }
}

TEST(ValveSteamMachineTest, AdapterFromTheModuleState)
{
    Machine m;
    // Effect 7 differs from the default 3, so the active mode checked below must come from the
    // module's answer and not from a fixed start value.
    m.pawnio->SetOutput("ioctl_get_effect", 7);
    std::unique_ptr<RGBController> d = m.Detect();
    ASSERT_NE(d, nullptr);
    ExpectIdentity(*d, {"Valve Steam Machine", "Valve", "Valve Steam Machine Device", "", "", "PawnIO leds-valve",
                        DEVICE_TYPE_LEDSTRIP});
    const uint32_t speedy = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
    const uint32_t random = speedy | MODE_FLAG_HAS_RANDOM_COLOR;
    const uint32_t per    = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
    // Speed is the module's delay, where a smaller number is faster, so the range runs from 20
    // down to 0 and the current value is the 5 that was scripted. Disabled and Patrol both carry
    // the value 0, so a mode cannot be told from its value alone.
    const ModeRow  modes[] = {
        {"Disabled", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Patrol", 0, speedy | MODE_FLAG_HAS_PER_LED_COLOR, 0, 0, 0, MODE_COLORS_PER_LED, 0, 20, 0, 5},
        {"Breath", 1, speedy | MODE_FLAG_HAS_PER_LED_COLOR, 0, 0, 0, MODE_COLORS_PER_LED, 0, 20, 0, 5},
        {"Factory", 2, per, 0, 0, 0, MODE_COLORS_PER_LED, 0, 20, 0, 5},
        {"Normal", 3, per, 0, 0, 0, MODE_COLORS_PER_LED, 0, 20, 0, 5},
        {"Off", 4, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 20, 0, 5},
        {"Rainbow", 5, random, 0, 0, 0, MODE_COLORS_RANDOM, 0, 20, 0, 5},
        {"Demo", 6, random, 0, 0, 0, MODE_COLORS_RANDOM, 0, 20, 0, 5},
        {"Direct", 7, per, 0, 0, 0, MODE_COLORS_PER_LED, 0, 20, 0, 5},
    };
    ExpectModeRows(d->modes, modes);
    // The loop starts at 1 because Disabled, at index 0, takes no part in the brightness check.
    // The 200 is the scale scripted in Machine.
    for(size_t i = 1; i < d->modes.size(); i++)
    {
        EXPECT_EQ(d->modes[i].brightness_min, 0u);
        EXPECT_EQ(d->modes[i].brightness_max, 255u);
        EXPECT_EQ(d->modes[i].brightness, 200u);
    }
    // Index 8 is effect 7 plus one for Disabled.
    EXPECT_EQ(d->active_mode, 8);
    const ZoneRow zones[] = {{"Steam Machine LEDs", ZONE_TYPE_LINEAR, 17, 17, 17, 0}};
    ExpectZoneRows(d->zones, zones);
    ASSERT_EQ(d->leds.size(), 17u);
    EXPECT_EQ(d->leds[0].name, "Steam Machine LED 0");
    EXPECT_EQ(d->leds[16].name, "Steam Machine LED 16");
    // LED values follow the program's order. The reversal to the module's numbering shows up only
    // in the calls that are sent.
    EXPECT_EQ(d->leds[16].value, 16u);
    EXPECT_EQ(d->colors, std::vector<rgb_color>(17, 0));

    // The adapter closes the module's handle when it goes.
    EXPECT_EQ(m.pawnio->OpenHandles(), 1);
    d.reset();
    EXPECT_EQ(m.pawnio->OpenHandles(), 0);
}

TEST(ValveSteamMachineTest, ActiveModeAtStart)
{
    struct Case
    {
        const char*                  what;
        std::function<void(Machine&)> script;
        int                          active;
    };
    // A valid effect n selects index n + 1, so 3 gives 4 and 7 gives 8. Effect 8 would give 9,
    // past the last of the nine modes, and falls back to Disabled. A failed read of either value
    // ends there too, and lighting that is off wins over a valid effect.
    const Case cases[] = {
        {"running effect normal", [](Machine&) {}, 4},
        {"manual is Direct", [](Machine& m) { m.pawnio->SetOutput("ioctl_get_effect", 7); }, 8},
        {"lighting off wins over the effect", [](Machine& m) {
             m.pawnio->SetOutput("ioctl_get_effect", 7);
             m.pawnio->SetOutput("ioctl_get_enabled", 0);
         }, 0},
        {"effect number out of the list", [](Machine& m) { m.pawnio->SetOutput("ioctl_get_effect", 8); }, 0},
        {"effect read fails", [](Machine& m) { m.pawnio->Fail("ioctl_get_effect"); }, 0},
        {"enabled read fails", [](Machine& m) { m.pawnio->Fail("ioctl_get_enabled"); }, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Machine m;
        // The script has to run before Detect, which is when the active mode is worked out.
        c.script(m);
        std::unique_ptr<RGBController> d = m.Detect();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->active_mode, c.active);
    }
}

TEST(ValveSteamMachineTest, FailedInitIsLoggedAndTheDeviceBuilt)
{
    LogRecorder log;
    Machine     m;
    m.pawnio->Fail("ioctl_init");
    std::unique_ptr<RGBController> d = m.Detect();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(log.Count(LL_ERROR, "[ValveSteamMachineController] ioctl_init failed"), 1u);
    // Mode calls still go out after the failed init. Breath keeps the scale 200 and delay 5 read
    // at detection, and no switch-on is sent because the module reports lighting as on.
    EXPECT_EQ(m.Calls(*d, Select("Breath")),
              (std::vector<std::string>{"ioctl_get_enabled", "ioctl_set_effect 1", "ioctl_set_brightness_scale 200",
                                        "ioctl_set_delay 5"}));
}

TEST(ValveSteamMachineTest, ModeAndLedCalls)
{
    struct Case
    {
        const char*                         what;
        // The module gives this answer both while the adapter is built and when a mode change asks
        // again.
        uint64_t                            enabled;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            calls;
    };
    // A lighting mode asks whether lighting is on, switches it on if needed, then sends effect,
    // scale and delay in that order. A value out of range drops its own call and leaves the
    // others: delay 21 still sends scale 200. LED numbers are mirrored as 16 - i, so LED 0 goes
    // out as 16, and 0x12 0x34 0x56 appears in decimal as 18 52 86.
    const Case cases[] = {
        {"Disabled switches off and nothing more", 1, Select("Disabled"), {"ioctl_set_enabled 0"}},
        {"Rainbow while off switches on first", 0,
         Select("Rainbow", [](mode& m) { m.speed = 20; m.brightness = 255; }),
         {"ioctl_get_enabled", "ioctl_set_enabled 1", "ioctl_set_effect 5", "ioctl_set_brightness_scale 255",
          "ioctl_set_delay 20"}},
        {"Patrol while on", 1, Select("Patrol", [](mode& m) { m.speed = 0; m.brightness = 0; }),
         {"ioctl_get_enabled", "ioctl_set_effect 0", "ioctl_set_brightness_scale 0", "ioctl_set_delay 0"}},
        {"a delay above 20 is not sent", 1, Select("Demo", [](mode& m) { m.speed = 21; }),
         {"ioctl_get_enabled", "ioctl_set_effect 6", "ioctl_set_brightness_scale 200"}},
        {"a scale above 255 is not sent", 1, Select("Direct", [](mode& m) { m.brightness = 256; }),
         {"ioctl_get_enabled", "ioctl_set_effect 7", "ioctl_set_delay 5"}},
        {"LED 0 is the module's 16", 1,
         [](RGBController& d) { d.SetColor(0, ToRGBColor(0x12, 0x34, 0x56)); d.UpdateSingleLED(0); },
         {"ioctl_set_led_color 16 18 52 86"}},
        {"LED 16 is the module's 0", 1,
         [](RGBController& d) { d.SetColor(16, ToRGBColor(0xFF, 0, 0)); d.UpdateSingleLED(16); },
         {"ioctl_set_led_color 0 255 0 0"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Machine m;
        m.pawnio->SetOutput("ioctl_get_enabled", c.enabled);
        std::unique_ptr<RGBController> d = m.Detect();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(m.Calls(*d, c.act), c.calls);
    }

    // A whole update sends every LED, program order 0 to 16; LED i red i, green 0x40 + i, blue 0x80 + i.
    Machine                        m;
    std::unique_ptr<RGBController> d = m.Detect();
    ASSERT_NE(d, nullptr);
    std::vector<std::string> expected;
    for(int i = 0; i < 17; i++)
    {
        // For i = 3 the line is "ioctl_set_led_color 13 3 67 131". The channels start at different
        // values, so swapped channels or a wrong LED number would change the text.
        expected.push_back("ioctl_set_led_color " + std::to_string(16 - i) + " " + std::to_string(i) + " "
                           + std::to_string(0x40 + i) + " " + std::to_string(0x80 + i));
    }
    EXPECT_EQ(m.Calls(*d, [](RGBController& dev) {
                  for(uint32_t i = 0; i < 17; i++)
                  {
                      // Setting a colour only stores it. The calls come from the one update after
                      // the loop.
                      dev.SetColor(i, ToRGBColor(i, 0x40 + i, 0x80 + i));
                  }
                  dev.UpdateLEDs();
              }),
              expected);
}

TEST(ValveSteamMachineTest, ModuleCallBoundsAndFailures)
{
    struct Case
    {
        const char*                                         what;
        std::function<void(FakePawnIO&)>                    script;
        // Results are turned into text so that numbers, a flag and effect names share one column.
        // Calls that return nothing give an empty string.
        std::function<std::string(ValveSteamMachineController&)> call;
        std::string                                         result;
        std::vector<std::string>                            calls;
        std::string                                         error;
    };
    auto text = [](auto value) { return std::to_string(value); };
    // The limits are inclusive: delay 20 passes and 21 does not. A value out of range on a read
    // costs one call, gives 0 and logs an error; on a write it is refused before any call is made.
    // A read must bring back exactly one word, so both none and two count as failures. Effect
    // names are matched as spelled, and "Rainbow" is not among them.
    const Case cases[] = {
        {"delay 20 is read", [](FakePawnIO& p) { p.SetOutput("ioctl_get_delay", 20); },
         [&](ValveSteamMachineController& c) { return text(c.GetDelay()); }, "20", {"ioctl_get_delay"}, ""},
        {"delay 21 reads as 0", [](FakePawnIO& p) { p.SetOutput("ioctl_get_delay", 21); },
         [&](ValveSteamMachineController& c) { return text(c.GetDelay()); }, "0", {"ioctl_get_delay"},
         "ioctl_get_delay delay out of range"},
        {"scale 256 reads as 0", [](FakePawnIO& p) { p.SetOutput("ioctl_get_brightness_scale", 256); },
         [&](ValveSteamMachineController& c) { return text(c.GetBrightnessScale()); }, "0",
         {"ioctl_get_brightness_scale"}, "ioctl_get_brightness_scale brightness out of range"},
        {"a driver claiming two words fails the read", [](FakePawnIO& p) { p.ClaimWords("ioctl_get_delay", 2); },
         [&](ValveSteamMachineController& c) { return text(c.GetDelay()); }, "0", {"ioctl_get_delay"},
         "ioctl_get_delay failed"},
        {"a read returning no word fails", [](FakePawnIO& p) { p.ClaimWords("ioctl_get_enabled", 0); },
         [&](ValveSteamMachineController& c) { return text(c.GetEnabled()); }, "0", {"ioctl_get_enabled"},
         "ioctl_get_enabled failed"},
        {"failed effect read", [](FakePawnIO& p) { p.Fail("ioctl_get_effect"); },
         [&](ValveSteamMachineController& c) { return c.GetEffect(); }, "", {"ioctl_get_effect"},
         "ioctl_get_effect failed"},
        {"effect 6 by name", [](FakePawnIO& p) { p.SetOutput("ioctl_get_effect", 6); },
         [&](ValveSteamMachineController& c) { return c.GetEffect(); }, "demo", {"ioctl_get_effect"}, ""},
        {"unknown effect name makes no call", [](FakePawnIO&) {},
         [&](ValveSteamMachineController& c) { c.SetEffect("Rainbow"); return std::string(); }, "", {},
         "ioctl_set_effect effect out of range"},
        {"delay 21 is not sent", [](FakePawnIO&) {},
         [&](ValveSteamMachineController& c) { c.SetDelay(21); return std::string(); }, "", {},
         "ioctl_set_delay delay out of range"},
        {"scale 256 is not sent", [](FakePawnIO&) {},
         [&](ValveSteamMachineController& c) { c.SetBrightnessScale(256); return std::string(); }, "", {},
         "ioctl_set_brightness_scale brightness out of range"},
        {"LED 17 is not sent", [](FakePawnIO&) {},
         [&](ValveSteamMachineController& c) { c.SetLEDColor(17, 0); return std::string(); }, "", {},
         "ioctl_set_led_color led index out of range"},
        {"failed write", [](FakePawnIO& p) { p.Fail("ioctl_set_enabled"); },
         [&](ValveSteamMachineController& c) { c.SetEnabled(true); return std::string(); }, "",
         {"ioctl_set_enabled 1"}, "ioctl_set_enabled failed"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Machine m;
        // The controller is built on the default answers and the script is applied afterwards, so
        // a scripted failure hits the call under test and not the construction.
        auto    controller = OpenController(m);
        c.script(*m.pawnio);
        // Recording starts this late so that the errors checked below come from the one call.
        LogRecorder log;
        EXPECT_EQ(c.call(*controller), c.result);
        EXPECT_EQ(m.pawnio->Log(), c.calls);
        if(c.error.empty())
        {
            EXPECT_EQ(log.Count(LL_ERROR), 0u);
        }
        else
        {
            // Comparing the whole list also fails on a second error, not just on a missing or
            // different one.
            EXPECT_EQ(log.Texts(LL_ERROR), std::vector<std::string>{"[ValveSteamMachineController] " + c.error});
        }
    }
}

TEST(ValveSteamMachineTest, Registration)
{
    // The detector is registered under the same name that the adapter shows as its own.
    ExpectSinglePlainRegistration(DetectValveSteamMachineControllers, "Valve Steam Machine");
}
