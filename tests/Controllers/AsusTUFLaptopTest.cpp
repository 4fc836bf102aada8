/*
 * Checks one keyboard detector over its two routes: firmware calls to a fake ATK device, and the
 * attributes of a kernel LED device on a fake sysfs tree. Both routes give the same kind of
 * controller, so the tests act on its modes and colours, wait until it is idle, and then compare
 * either the recorded request blocks or the text left in the attribute files. Firmware tests share
 * a fixture that holds the fakes, while kernel tests build a tree of their own for each case.
 * Replies and files have to be in place before detection, because the starting brightness is read
 * there.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeAtkAcpi.h"
#include "FakeSysfs.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/AsusTUFLaptopController/AsusTUFLaptopController.h"
#include "Controllers/AsusTUFLaptopController/AsusTUFLaptopControllerDetect.h"
#include "platform/Sysfs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Request blocks as the firmware receives them: control code, method,
// argument length, arguments.
const std::string STATUS_REQUEST = "0022240c 44 53 54 53 04 00 00 00 21 00 05 00";

// The argument length 08 covers four identifier bytes and a four-byte value. The value byte is the
// level with the top bit set: level 2 travels as 82, level 3 as 83.
std::string Brightness(const std::string& value)
{
    return "0022240c 44 45 56 53 08 00 00 00 21 00 05 00 " + value + " 00 00 00";
}

// Length 0c is four identifier bytes plus the eight of `tail`: b4 to save or b3 not to, the mode,
// red, green, blue, a speed code and two zeros.
std::string Colour(const std::string& tail)
{
    return "0022240c 44 45 56 53 0c 00 00 00 56 00 10 00 " + tail;
}

// Holds the fakes for the firmware route. Both are members, so each test gets a new tree and a new
// firmware device, and they outlive the controllers made inside the test body.
class AsusTUFLaptopTest : public ::testing::Test
{
protected:
    // A product name that passes the machine check, so tests that are not about the name get as
    // far as the firmware device.
    void SetUp() override { sysfs.SetDmi("product_name", "ASUS TUF Gaming F15 FX506HM"); }

    std::unique_ptr<RGBController> Detect() { return TakeSingleAdapter(DetectAsusTUFLaptopControllers()); }

    FakeSysfs        sysfs;
    InstalledAtkAcpi atk;
};
}

TEST_F(AsusTUFLaptopTest, MachineNameAndFirmwareDevice)
{
    struct Case
    {
        const char*                  what;
        std::string                  product;
        // The order counts: an ATK0100 entry ahead of the matching one ends the search with
        // nothing found, while an unrelated ACPI entry is passed over.
        std::vector<AtkSystemDevice> devices;
        bool                         found;
    } cases[] = {
        {"the model words after other words", "ASUS TUF Gaming F15 FX506HM", {{"ACPI", "ACPI\\PNP0C14\\ATK"}}, true},
        {"exactly the model words", "TUF Gaming", {{"ACPI", "ACPI\\PNP0C14\\ATK"}}, true},
        {"another letter case", "ASUS tuf gaming F15", {{"ACPI", "ACPI\\PNP0C14\\ATK"}}, false},
        {"too short", "TUF Gamin", {{"ACPI", "ACPI\\PNP0C14\\ATK"}}, false},
        {"the id matches after upper-casing", "ASUS TUF Gaming A15", {{"ACPI", "acpi\\pnp0c14\\atk"}}, true},
        {"equality, not prefix", "ASUS TUF Gaming A15", {{"ACPI", "ACPI\\PNP0C14\\ATK_1"}}, false},
        {"another enumerator", "ASUS TUF Gaming A15", {{"ROOT", "ACPI\\PNP0C14\\ATK"}}, false},
        {"later in the list", "ASUS TUF Gaming A15",
         {{"ACPI", "ACPI\\PNP0C0A\\1"}, {"ACPI", "ACPI\\PNP0C14\\ATK"}}, true},
        {"an ATK0100 device first stops the search", "ASUS TUF Gaming A15",
         {{"ACPI", "ACPI\\ATK0100\\2&DABA3FF&0"}, {"ACPI", "ACPI\\PNP0C14\\ATK"}}, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fakes live through the whole loop, so each case overwrites both the name and the
        // device list.
        sysfs.SetDmi("product_name", c.product);
        atk->devices = c.devices;
        std::unique_ptr<RGBController> dev = Detect();
        EXPECT_EQ(dev != nullptr, c.found);
        // A found controller keeps one handle open for as long as it lives; a refused machine must
        // leave none. `dev` dies at the end of each round, so the count starts from zero again.
        EXPECT_EQ(atk->OpenHandles(), c.found ? 1 : 0);
    }

    // Resetting the optional means there is no device list at all, which must end in no controller
    // just like a list without a match.
    atk->devices.reset();
    EXPECT_EQ(Detect(), nullptr);
    // The matching device is put back first, so that the failing open is the only reason left for
    // a null result.
    atk->devices    = std::vector<AtkSystemDevice>{{"ACPI", "ACPI\\PNP0C14\\ATK"}};
    atk->open_fails = true;
    EXPECT_EQ(Detect(), nullptr);
}

TEST_F(AsusTUFLaptopTest, ColourCallBytes)
{
    std::unique_ptr<AsusTUFLaptopController> controller = AsusTUFLaptopController::Create();
    ASSERT_NE(controller, nullptr);
    // The arguments are red, green, blue, mode, speed and save. Speed 3 becomes f5 and saving
    // becomes b4.
    controller->SetMode(0xFF, 0x00, 0x80, 1, 3, true);
    // Speed 7 lies outside 1 to 3 and falls back to eb, the code of the middle speed.
    controller->SetMode(1, 2, 3, 0, 7, false);
    // Exactly two requests: creating the controller directly, without the adapter, does not ask
    // for the brightness status.
    EXPECT_EQ(atk->Requests(), (std::vector<std::string>{Colour("b4 01 ff 00 80 f5 00 00"),
                                                         Colour("b3 00 01 02 03 eb 00 00")}));
}

TEST_F(AsusTUFLaptopTest, BrightnessStatus)
{
    struct Case
    {
        const char*                         what;
        // Null stands for a call that fails, as opposed to one that succeeds with too few bytes.
        std::optional<std::vector<uint8_t>> reply;
        unsigned int                        brightness;
    } cases[] = {
        {"low 7 bits of the status", Bytes("83 00 00 00"), 3},
        {"a failed call", std::nullopt, 0},
        {"a short reply", Bytes("83 00"), 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Requests pile up in the fake over the cases, so the earlier ones are dropped before the
        // exact comparison.
        atk->ClearRequests();
        // Queued ahead of detection, since the status is requested while the controller is being
        // built. The reply 83 without its top bit is 3; a failed or short reply still gives a
        // device, at level 0.
        atk->QueueReply(c.reply);
        std::unique_ptr<RGBController> dev = Detect();
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(atk->Requests(), std::vector<std::string>{STATUS_REQUEST});
        EXPECT_EQ(dev->modes[0].brightness, c.brightness);
    }
}

TEST_F(AsusTUFLaptopTest, HookTraffic)
{
    struct Case
    {
        const char*                               what;
        std::function<void(RGBController&)>       act;
        std::vector<std::string>                  requests;
    } cases[] = {
        {"Static: the brightness, then the colour at the middle speed code",
         [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
             // Level 2 goes out as 82 in a request of its own ahead of the colour. Static has no
             // speed, yet its colour request carries the middle code eb.
             d.modes[0].brightness = 2;
             d.UpdateMode();
         },
         {Brightness("82"), Colour("b3 00 11 22 33 eb 00 00")}},
        {"Breathing at speed 1",
         [](RGBController& d) {
             // No colour was set, so red, green and blue are zero; speed 1 becomes e1, and the
             // level is the 3 read at detection.
             d.modes[1].speed = 1;
             d.SetActiveMode(1);
         },
         {Brightness("83"), Colour("b3 01 00 00 00 e1 00 00")}},
        {"Color Cycle at speed 3", [](RGBController& d) {
             d.modes[2].speed = 3;
             d.SetActiveMode(2);
         },
         {Brightness("83"), Colour("b3 02 00 00 00 f5 00 00")}},
        {"an LED update sends the colour alone", [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0xFF, 0, 0));
             d.UpdateLEDs();
         },
         {Colour("b3 00 ff 00 00 eb 00 00")}},
        {"saving sends the colour with the save byte, no brightness", [](RGBController& d) {
             d.SetActiveMode(3);
             // The selection's own two requests must be out before the save, or their order in the
             // list would not be fixed.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SaveMode();
         },
         {Brightness("83"), Colour("b3 0a 00 00 00 eb 00 00"), Colour("b4 0a 00 00 00 eb 00 00")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Status 83 starts the modes at level 3, which is why the cases that leave the brightness
        // alone expect 83.
        atk->QueueReply(Bytes("83 00 00 00"));
        std::unique_ptr<RGBController> dev = Detect();
        ASSERT_NE(dev, nullptr);
        // Drops the status request made at detection, so the list holds only what the action
        // caused.
        atk->ClearRequests();
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(atk->Requests(), c.requests);
    }
}

TEST_F(AsusTUFLaptopTest, Identity)
{
    atk->QueueReply(Bytes("83 00 00 00"));
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "ASUS TUF Laptop Keyboard");
    EXPECT_EQ(dev->GetVendor(), "ASUS");
    EXPECT_EQ(dev->GetDescription(), "WMI Device");
    EXPECT_EQ(dev->GetLocation(), "\\\\.\\ATKACPI");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LAPTOP);
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    const ModeRow modes[] = {
        {"Static", 0, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 1, 0x131, 0, 0, 0, MODE_COLORS_PER_LED, 0, 1, 3, 2},
        {"Color Cycle", 2, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 3, 2},
        {"Strobing", 10, 0x130, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    // The last 3 of each row is the level taken from the status reply 83 queued above.
    const BrightnessRow brightness[] = {{0, 3, 3}, {0, 3, 3}, {0, 3, 3}, {0, 3, 3}};
    ExpectModeBrightness(dev->modes, brightness);
    const ZoneRow zones[] = {{"Keyboard Backlight zone", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    EXPECT_EQ(LEDNamesAndValues(dev->leds),
              (std::vector<std::pair<std::string, uint32_t>>{{"Keyboard Backlight LED", 0}}));
}

namespace
{
// The asus-wmi LED class device on a fake tree, reached through its class
// link as the kernel lays it out. No ATK firmware is installed.
const std::string LED_DEVICE = "devices/platform/asus-nb-wmi/leds/asus::kbd_backlight";
// The class path the detector reports as the location; tests write to the device directory behind
// it and read back through this link.
const std::string LED_CLASS  = "class/leds/asus::kbd_backlight";

// Lays down a complete, acceptable keyboard that each test then damages or adjusts. The level of 2
// differs from the maximum of 3, so a test can tell a level that was read from one that was capped
// or defaulted.
void AddKernelKeyboard(FakeSysfs& sysfs)
{
    sysfs.SetDmi("product_name", "ASUS TUF Gaming F15 FX506HM");
    sysfs.WriteFile(LED_DEVICE + "/brightness", "2\n");
    sysfs.WriteFile(LED_DEVICE + "/max_brightness", "3\n");
    sysfs.WriteFile(LED_DEVICE + "/kbd_rgb_mode", "");
    sysfs.WriteFile(LED_DEVICE + "/kbd_rgb_state", "");
    // A relative target is resolved from the directory of the link, so two steps up from
    // class/leds lead to the root of the fake tree.
    sysfs.Symlink(LED_CLASS, "../../" + LED_DEVICE);
}

// The fallback text turns a missing file into a readable mismatch, where using an empty optional
// would not give one.
std::string Written(const std::string& attribute)
{
    return Sysfs::ReadAttribute(Sysfs::Path(LED_CLASS + "/" + attribute)).value_or("(unreadable)");
}

std::unique_ptr<RGBController> DetectOne()
{
    return TakeSingleAdapter(DetectAsusTUFLaptopControllers());
}

using AsusTUFKernelDetectionTest = PlainFamilyDetectionTest<&DetectAsusTUFLaptopControllers>;
}

TEST(AsusTUFKernelTest, FoundWhereEveryAttributeIsInPlace)
{
    struct Case
    {
        const char*                     what;
        // Applied to a tree that is already complete, so each refusal has exactly one cause.
        std::function<void(FakeSysfs&)> change;
        bool                            found;
    } cases[] = {
        {"the whole device", [](FakeSysfs&) {}, true},
        {"no kbd_rgb_mode (a one-colour backlight)", [](FakeSysfs& s) { s.Remove(LED_DEVICE + "/kbd_rgb_mode"); },
         false},
        {"no brightness", [](FakeSysfs& s) { s.Remove(LED_DEVICE + "/brightness"); }, false},
        {"no max_brightness", [](FakeSysfs& s) { s.Remove(LED_DEVICE + "/max_brightness"); }, false},
        {"a max_brightness of 0", [](FakeSysfs& s) { s.WriteFile(LED_DEVICE + "/max_brightness", "0\n"); }, false},
        {"a max_brightness out of range",
         [](FakeSysfs& s) { s.WriteFile(LED_DEVICE + "/max_brightness", "4096\n"); }, false},
        {"a brightness that is no number", [](FakeSysfs& s) { s.WriteFile(LED_DEVICE + "/brightness", "on\n"); },
         false},
        {"another machine", [](FakeSysfs& s) { s.SetDmi("product_name", "ASUS Zenbook UX425EA"); }, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built inside the loop, because a removed or overwritten attribute would otherwise carry
        // over into the next case.
        FakeSysfs sysfs;
        AddKernelKeyboard(sysfs);
        c.change(sysfs);
        std::unique_ptr<RGBController> dev = DetectOne();
        ASSERT_EQ(dev != nullptr, c.found);
        if(dev)
        {
            EXPECT_EQ(dev->GetName(), "ASUS TUF Laptop Keyboard");
            EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LAPTOP);
            EXPECT_EQ(dev->GetLocation(), Sysfs::Path(LED_CLASS));
        }
    }
}

TEST(AsusTUFKernelTest, AttributesThatCannotBeWrittenAreNamedOnce)
{
    // Root passes the permission check whatever the mode bits say, so the read-only file below
    // would not be refused.
    if(geteuid() == 0)
    {
        GTEST_SKIP() << "root writes any file";
    }
    FakeSysfs sysfs;
    AddKernelKeyboard(sysfs);
    // Only one attribute loses its write permission; that alone must stop detection.
    ASSERT_EQ(chmod(Sysfs::Path(LED_DEVICE + "/kbd_rgb_mode").c_str(), 0444), 0);
    LogRecorder log;
    log.Clear();
    EXPECT_EQ(DetectOne(), nullptr);
    // One information line for the whole attempt; the count would rise if the same finding were
    // logged again.
    EXPECT_EQ(log.Count(LL_INFO), 1u);
}

TEST(AsusTUFKernelTest, StartsAtTheKernelsBrightness)
{
    struct Case
    {
        // The file's 9 is above the maximum of 3 and comes back as 3; the smaller values are taken
        // as they are.
        const char*  brightness;
        unsigned int level;
    } cases[] = {{"0\n", 0}, {"2\n", 2}, {"3\n", 3}, {"9\n", 3}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.brightness);
        FakeSysfs sysfs;
        AddKernelKeyboard(sysfs);
        sysfs.WriteFile(LED_DEVICE + "/brightness", c.brightness);
        std::unique_ptr<RGBController> dev = DetectOne();
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->modes[0].brightness, c.level);
    }
}

TEST(AsusTUFKernelTest, HooksWriteModeColourSpeedAndBrightness)
{
    auto AtSpeed = [](int mode, unsigned int speed) {
        // Captures by value, since the parameters are gone by the time the table's function is
        // called.
        return [=](RGBController& d) {
            d.modes[mode].speed = speed;
            d.SetActiveMode(mode);
        };
    };
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        // The attribute takes decimal numbers, so 0x11 0x22 0x33 reads 17 34 51. Its speeds count
        // from 0: 1 gives 0, 3 gives 2, and a value outside that range gives the middle 1.
        std::string                         rgb_mode;     // cmd mode red green blue speed
        std::string                         brightness;
    } cases[] = {
        {"Static: the level, then the colour at the middle speed",
         [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
             // Differs from the 2 already in the file, so the expected 1 can only come from this
             // update.
             d.modes[0].brightness = 1;
             d.UpdateMode();
         },
         "0 0 17 34 51 1", "1"},
        {"Breathing at speed 1", AtSpeed(1, 1), "0 1 0 0 0 0", "3"},
        {"Color Cycle at speed 3", AtSpeed(2, 3), "0 2 0 0 0 2", "3"},
        {"a speed out of range is the middle one", AtSpeed(1, 7), "0 1 0 0 0 1", "3"},
        {"a level over max_brightness is held to it", [](RGBController& d) {
             // Above the file's maximum of 3, so 3 is what must be written.
             d.modes[0].brightness = 9;
             d.UpdateMode();
         },
         "0 0 0 0 0 1", "3"},
        {"an LED update writes the colour alone", [](RGBController& d) {
             // The brightness file must keep the 2 it was created with, which shows that an LED
             // update leaves the level alone.
             d.SetAllColors(ToRGBColor(0xFF, 0, 0x80));
             d.UpdateLEDs();
         },
         "0 0 255 0 128 1", "2"},
        {"saving writes the colour with cmd 1, no level", [](RGBController& d) {
             d.SetActiveMode(3);
             // The level written by the selection has to land first; arriving later, it would
             // replace the 0 put there by hand.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Marks the file by hand: had saving written a level, the 3 of this mode would be
             // there in place of the 0.
             ASSERT_TRUE(Sysfs::WriteAttribute(Sysfs::Path(LED_CLASS + "/brightness"), "0"));
             d.SaveMode();
         },
         "1 10 0 0 0 1", "0"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeSysfs sysfs;
        AddKernelKeyboard(sysfs);
        std::unique_ptr<RGBController> dev = DetectOne();
        ASSERT_NE(dev, nullptr);
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(Written("kbd_rgb_mode"), c.rgb_mode);
        // Breathing and Color Cycle leave 3 although the file began at 2, so they do not start
        // from the kernel's level as Static does.
        EXPECT_EQ(Written("brightness"), c.brightness);
    }
}

TEST(AsusTUFKernelTest, AGoneDeviceCostsNothing)
{
    FakeSysfs sysfs;
    AddKernelKeyboard(sysfs);
    std::unique_ptr<AsusTUFLaptopController> controller = AsusTUFLaptopController::Create();
    ASSERT_NE(controller, nullptr);
    // Removed only after creation, so the controller keeps paths that no longer lead anywhere.
    sysfs.Remove(LED_DEVICE);
    controller->SetMode(1, 2, 3, 0, 2, false);
    controller->SetBrightness(2);
    EXPECT_EQ(controller->GetBrightness(), 0u);
    // The writes must not bring the attribute back as a new plain file.
    EXPECT_FALSE(Sysfs::Exists(Sysfs::Path(LED_DEVICE + "/kbd_rgb_mode")));
}

// Goes through the registered detector instead of calling it directly, and expects the pass to
// list the keyboard once, at its class path.
TEST_F(AsusTUFKernelDetectionTest, TheDetectionPassBuildsTheKeyboard)
{
    FakeSysfs sysfs;
    AddKernelKeyboard(sysfs);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"ASUS TUF Laptop Keyboard"});
    EXPECT_EQ(ControllerLocations(), std::vector<std::string>{Sysfs::Path(LED_CLASS)});
}

// The product name matches, so detection goes on past the machine check, but the tree has no LED
// device and no fake firmware is installed.
TEST(AsusTUFLaptopSystemTest, RealBackEndFindsNothingQuietly)
{
    FakeSysfs sysfs;
    sysfs.SetDmi("product_name", "ASUS TUF Gaming F15");
    ExpectFindsNothingQuietly(&DetectAsusTUFLaptopControllers);
}

TEST(AsusTUFLaptopSystemTest, Registration)
{
    ExpectSinglePlainRegistration(&DetectAsusTUFLaptopControllers, "ASUS TUF Laptop");
}
