#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeAtkAcpi.h"
#include "FakeSysfs.h"
#include "FamilyDetection.h"
#include "HexBytes.h"

#include "Controllers/AsusTUFLaptopController/AsusTUFLaptopController.h"
#include "Controllers/AsusTUFLaptopController/AsusTUFLaptopControllerDetect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Request blocks as the firmware receives them: control code, method,
// argument length, arguments.
const std::string STATUS_REQUEST = "0022240c 44 53 54 53 04 00 00 00 21 00 05 00";

std::string Brightness(const std::string& value)
{
    return "0022240c 44 45 56 53 08 00 00 00 21 00 05 00 " + value + " 00 00 00";
}

std::string Colour(const std::string& tail)
{
    return "0022240c 44 45 56 53 0c 00 00 00 56 00 10 00 " + tail;
}

class AsusTUFLaptopTest : public ::testing::Test
{
protected:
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
        sysfs.SetDmi("product_name", c.product);
        atk->devices = c.devices;
        std::unique_ptr<RGBController> dev = Detect();
        EXPECT_EQ(dev != nullptr, c.found);
        EXPECT_EQ(atk->OpenHandles(), c.found ? 1 : 0);
    }

    atk->devices.reset();
    EXPECT_EQ(Detect(), nullptr);
    atk->devices    = std::vector<AtkSystemDevice>{{"ACPI", "ACPI\\PNP0C14\\ATK"}};
    atk->open_fails = true;
    EXPECT_EQ(Detect(), nullptr);
}

TEST_F(AsusTUFLaptopTest, ColourCallBytes)
{
    std::unique_ptr<AsusTUFLaptopController> controller = AsusTUFLaptopController::Create();
    ASSERT_NE(controller, nullptr);
    controller->SetMode(0xFF, 0x00, 0x80, 1, 3, true);
    controller->SetMode(1, 2, 3, 0, 7, false);
    EXPECT_EQ(atk->Requests(), (std::vector<std::string>{Colour("b4 01 ff 00 80 f5 00 00"),
                                                         Colour("b3 00 01 02 03 eb 00 00")}));
}

TEST_F(AsusTUFLaptopTest, BrightnessStatus)
{
    struct Case
    {
        const char*                         what;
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
        atk->ClearRequests();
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
             d.modes[0].brightness = 2;
             d.UpdateMode();
         },
         {Brightness("82"), Colour("b3 00 11 22 33 eb 00 00")}},
        {"Breathing at speed 1",
         [](RGBController& d) {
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
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SaveMode();
         },
         {Brightness("83"), Colour("b3 0a 00 00 00 eb 00 00"), Colour("b4 0a 00 00 00 eb 00 00")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        atk->QueueReply(Bytes("83 00 00 00"));
        std::unique_ptr<RGBController> dev = Detect();
        ASSERT_NE(dev, nullptr);
        atk->ClearRequests();
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(atk->Requests(), c.requests);
    }
}

TEST_F(AsusTUFLaptopTest, Identity)
{
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "ASUS TUF Laptop Keyboard");
    EXPECT_EQ(dev->GetLocation(), "\\\\.\\ATKACPI");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LAPTOP);
    ASSERT_EQ(dev->modes.size(), 4u);
    const uint32_t flags[] = {0x130, 0x131, 0x111, 0x130};
    for(std::size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(dev->modes[i].flags, flags[i]);
        EXPECT_EQ(dev->modes[i].brightness_max, 3u);
    }
    EXPECT_EQ(dev->modes[1].speed_min, 1u);
    EXPECT_EQ(dev->modes[1].speed, 2u);
    EXPECT_EQ(dev->modes[0].speed_max, 0u);
    EXPECT_EQ(dev->GetLEDName(0), "Keyboard Backlight LED");
}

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
