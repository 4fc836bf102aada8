#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"

#include "Controllers/CoolerMasterController/CMRGBController/CMRGBController.h"
#include "Controllers/CoolerMasterController/CMRGBController/CMRGBControllerDetect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw8";

const std::string CONTROL_MODE    = "output 00 41 01 /65";
const std::string CONTROL_PORTS   = "output 00 41 80 /65";
const std::string CONTROL_RELEASE = "output 00 41 /65";
const std::string READ_ACTIVE     = "output 00 52 28 /65";
const std::string PREPARE_WRITE   = "output 00 51 30 /65";
const std::string APPLY           = "output 00 50 55 /65";

// The write of a mode's configuration: the bytes up to colour 2, then the
// 0xFF tail.
std::string ConfigWrite(const std::string& head)
{
    return "output 00 51 2c 00 00 " + head + RepeatBytes(48, "ff") + " /65";
}

std::string ActiveWrite(uint8_t code)
{
    return TrafficLine("output", {0x00, 0x51, 0x28, 0x00, 0x00, code}, 65);
}

std::string ConfigRead(uint8_t code)
{
    return TrafficLine("output", {0x00, 0x52, 0x2C, 0x00, 0x00, code}, 65);
}

FakeHid::VirtualDevice Hub()
{
    FakeHid::VirtualDevice v{PATH, 0x2516, 0x004F};
    v.serial_number       = L"CMRGB-0007";
    v.manufacturer_string = L"Cooler Master";
    v.product_string      = L"RGB LED Controller";
    v.interface_number    = 1;
    v.usage_page          = 0xFF00;
    v.usage               = 0x01;
    return v;
}

// The reply to the read of one mode's configuration: speed in byte 5,
// brightness in 9, the two colours from 10.
void QueueConfig(uint8_t code, uint8_t speed, uint8_t brightness, const std::string& colors)
{
    std::vector<uint8_t> reply = Bytes("00 00 00 00 00 00 00 00 00 00 " + colors);
    reply[5]                   = speed;
    reply[9]                   = brightness;
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x52, 0x2C, 0x00, 0x00, code}, reply);
}

void QueueActiveMode(uint8_t code)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x52, 0x28}, {0x00, 0x00, 0x00, 0x00, code});
}

std::unique_ptr<CMRGBController> Protocol(const std::function<void()>& prepare = nullptr)
{
    FakeHid::Reset();
    FakeHid::AddDevice(Hub());
    if(prepare)
    {
        prepare();
    }
    return std::make_unique<CMRGBController>(hid_open_path(PATH), PATH);
}

std::unique_ptr<RGBController> Detect(const std::function<void()>& prepare = nullptr)
{
    return DetectOnFake(DetectCoolerMasterRGBControllers, Hub(), "Cooler Master RGB", false, prepare);
}

std::vector<std::string> TrafficOf(const std::function<void()>& act)
{
    FakeHid::ClearReports();
    act();
    return HidTraffic(PATH);
}

class CMRGBTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }
};
}

/*---------------------------------------------------------*\
| Protocol                                                  |
\*---------------------------------------------------------*/
TEST_F(CMRGBTest, ConstructionTakesControlAndReadsTheActiveMode)
{
    auto cm = Protocol([] { QueueActiveMode(0x03); });
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{CONTROL_MODE, READ_ACTIVE}));
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{250, 250}));
    EXPECT_EQ(cm->GetMode(), 0x03);
    EXPECT_EQ(cm->GetDeviceName(), "Cooler Master RGB LED Controller");
    EXPECT_EQ(cm->GetDeviceLocation(), "HID: /dev/hidraw8");
    EXPECT_EQ(cm->GetSerialString(), "CMRGB-0007");
}

TEST_F(CMRGBTest, SetModeWritesTheConfigurationAndApplies)
{
    const rgb_color C1 = ToRGBColor(0x11, 0x22, 0x33);
    const rgb_color C2 = ToRGBColor(0x44, 0x55, 0x66);
    struct Case
    {
        uint8_t     code;
        std::string config;    // what the configuration report carries
    } cases[] = {
        {0x00, "00 3c 00 ff ff 80 11 22 33 44 55 66"},
        {0x01, "01 3c 20 ff ff 80 11 22 33 44 55 66"},
        // The spectrum runs on white, black and its own brightness.
        {0x02, "02 3c 00 ff ff df ff ff ff 00 00 00"},
        {0x03, "03 3c 00 19 ff 80 11 22 33 44 55 66"},
        {0xFE, "fe 3c 00 ff ff 03 11 22 33 44 55 66"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        auto cm = Protocol();
        EXPECT_EQ(TrafficOf([&] { cm->SetMode(c.code, 0x3C, 0x80, C1, C2); }),
                  (std::vector<std::string>{CONTROL_MODE, ConfigWrite(c.config), ActiveWrite(c.code), APPLY,
                                            CONTROL_RELEASE}));
        EXPECT_EQ(ReadTimeouts(PATH).size(), 5u);
        // The state keeps what was given, not what the report carried.
        EXPECT_EQ(cm->GetMode(), c.code);
        EXPECT_EQ(cm->GetSpeed(), 0x3C);
        EXPECT_EQ(cm->GetBrightness(), 0x80);
        EXPECT_EQ(cm->GetModeColor(0), C1);
        EXPECT_EQ(cm->GetModeColor(1), C2);
        EXPECT_EQ(cm->GetModeColor(2), 0u);
    }
}

TEST_F(CMRGBTest, ReadModeConfig)
{
    auto cm = Protocol([] {
        QueueConfig(0x00, 0x2A, 0x7F, "11 22 33 44 55 66");
        QueueConfig(0x04, 0x00, 0xC0, "aa bb cc 00 00 00");
        FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x52, 0xA8},
                                 Bytes("00 00 00 00 01 02 03 04 05 06 07 08 09 0a 0b 0c"));
    });

    EXPECT_EQ(TrafficOf([&] { cm->ReadModeConfig(0x00); }), (std::vector<std::string>{CONTROL_RELEASE, ConfigRead(0)}));
    EXPECT_EQ(cm->GetSpeed(), 0x2A);
    EXPECT_EQ(cm->GetBrightness(), 0x7F);
    EXPECT_EQ(cm->GetModeColor(0), ToRGBColor(0x11, 0x22, 0x33));
    EXPECT_EQ(cm->GetModeColor(1), ToRGBColor(0x44, 0x55, 0x66));
    EXPECT_EQ(cm->GetPortColor(0), 0u);

    // The custom mode also reads the port colours.
    EXPECT_EQ(TrafficOf([&] { cm->ReadModeConfig(0x04); }),
              (std::vector<std::string>{CONTROL_RELEASE, ConfigRead(4), "output 00 52 a8 /65"}));
    EXPECT_EQ(cm->GetMode(), 0x04);
    EXPECT_EQ(cm->GetBrightness(), 0xC0);
    EXPECT_EQ(cm->GetPortColor(0), ToRGBColor(0x01, 0x02, 0x03));
    EXPECT_EQ(cm->GetPortColor(3), ToRGBColor(0x0A, 0x0B, 0x0C));
    EXPECT_EQ(cm->GetPortColor(4), 0u);

    // No answer: the values come from the request itself.
    cm->ReadModeConfig(0x03);
    EXPECT_EQ(cm->GetSpeed(), 0x03);
    EXPECT_EQ(cm->GetBrightness(), 0x00);
    EXPECT_EQ(cm->GetModeColor(0), 0u);
}

TEST_F(CMRGBTest, SetCustomColorsIsEightExchanges)
{
    auto cm = Protocol();
    EXPECT_EQ(TrafficOf([&] {
                  cm->SetCustomColors({ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9),
                                       ToRGBColor(10, 11, 12)});
              }),
              (std::vector<std::string>{CONTROL_PORTS, PREPARE_WRITE,
                                        "output 00 51 a8 00 00 01 02 03 04 05 06 07 08 09 0a 0b 0c /65",
                                        ActiveWrite(0x04), PREPARE_WRITE, ConfigWrite("04 00 00 ff ff ff 01 02 03 00 00 00"),
                                        APPLY, CONTROL_RELEASE}));
    EXPECT_EQ(ReadTimeouts(PATH).size(), 8u);
    EXPECT_EQ(cm->GetMode(), 0x04);
    EXPECT_EQ(cm->GetBrightness(), 0xFF);
    EXPECT_EQ(cm->GetModeColor(0), ToRGBColor(1, 2, 3));
    EXPECT_EQ(cm->GetPortColor(2), ToRGBColor(7, 8, 9));
}

/*---------------------------------------------------------*\
| Adapter                                                   |
\*---------------------------------------------------------*/
TEST_F(CMRGBTest, IdentityModesAndZone)
{
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Cooler Master RGB Controller");
    EXPECT_EQ(dev->GetVendor(), "Cooler Master");
    EXPECT_EQ(dev->GetDescription(), "Cooler Master RGB LED Controller");
    EXPECT_EQ(dev->GetVersion(), "");
    EXPECT_EQ(dev->GetSerial(), "CMRGB-0007");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw8");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);

    // No answers: every speed reads as its mode code.
    const ModeRow rows[] = {
        {"Static", 0x00, 0x50, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 0x01, 0x51, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 60, 38, 1},
        {"Spectrum Cycle", 0x02, 0x91, 0, 0, 0, MODE_COLORS_RANDOM, 0, 150, 104, 2},
        {"Star", 0x03, 0x51, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 70, 50, 3},
        {"Custom", 0x04, 0x30, 1, 1, 1, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0xFE, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, rows);
    // Brightness runs 0..255 where the mode has one; the value is read back
    // (0 here, from the request bytes).
    ExpectBrightness(dev->modes, [](const mode& m) {
        return std::vector<uint32_t>{0, (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? 255u : 0u, 0};
    });

    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.name, "Controller");
    EXPECT_EQ(z.type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(z.leds_min, 1u);
    EXPECT_EQ(z.leds_max, 4u);
    EXPECT_EQ(z.leds_count, 4u);
    EXPECT_EQ(z.flags, 0u);
    ExpectLEDNames(dev->leds, NumberedLEDNames({{"LED", 4}}, " "));
    EXPECT_EQ(LEDValues(*dev), std::vector<uint32_t>(4, 0));
}

TEST_F(CMRGBTest, ReadBackFillsEveryModeFromTheHub)
{
    std::unique_ptr<RGBController> dev = Detect([] {
        QueueActiveMode(0x04);
        QueueConfig(0x00, 0x00, 0x10, "01 02 03 00 00 00");
        QueueConfig(0x01, 0x30, 0x20, "04 05 06 00 00 00");
        QueueConfig(0x02, 0x70, 0x30, "00 00 00 00 00 00");
        QueueConfig(0x03, 0x40, 0x40, "07 08 09 0a 0b 0c");
        QueueConfig(0x04, 0x00, 0x50, "0d 0e 0f 00 00 00");
        FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x52, 0xA8},
                                 Bytes("00 00 00 00 01 02 03 04 05 06 07 08 09 0a 0b 0c"));
    });
    ASSERT_NE(dev, nullptr);

    // The modes with settings in list order, the current one ("Custom") last;
    // "Off" is never read.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{CONTROL_MODE, READ_ACTIVE, CONTROL_RELEASE, ConfigRead(0),
                                                          CONTROL_RELEASE, ConfigRead(1), CONTROL_RELEASE, ConfigRead(2),
                                                          CONTROL_RELEASE, ConfigRead(3), CONTROL_RELEASE, ConfigRead(4),
                                                          "output 00 52 a8 /65"}));
    EXPECT_EQ(dev->GetActiveMode(), ModeIndex(*dev, "Custom"));
    struct Expect
    {
        const char*            name;
        uint32_t               speed, brightness;
        std::vector<rgb_color> colors;
    } expected[] = {
        {"Static", 0, 0x10, {ToRGBColor(1, 2, 3)}},
        {"Breathing", 0x30, 0x20, {ToRGBColor(4, 5, 6)}},
        {"Spectrum Cycle", 0x70, 0x30, {}},
        {"Star", 0x40, 0x40, {ToRGBColor(7, 8, 9), ToRGBColor(10, 11, 12)}},
        {"Custom", 0, 0x50, {ToRGBColor(13, 14, 15)}},
    };
    for(const Expect& e : expected)
    {
        SCOPED_TRACE(e.name);
        const mode& m = dev->modes[static_cast<size_t>(ModeIndex(*dev, e.name))];
        EXPECT_EQ(m.speed, e.speed);
        EXPECT_EQ(m.brightness, e.brightness);
        EXPECT_EQ(m.colors, e.colors);
    }
    EXPECT_EQ(dev->colors, (std::vector<rgb_color>{ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6), ToRGBColor(7, 8, 9),
                                                   ToRGBColor(10, 11, 12)}));
}

TEST_F(CMRGBTest, HooksSendModesAndPortColours)
{
    const rgb_color A = ToRGBColor(0x11, 0x22, 0x33);
    const rgb_color B = ToRGBColor(0x44, 0x55, 0x66);
    // Only mode-specific colours go out, and colour B only for a mode with two.
    struct Case
    {
        const char* mode;
        std::string config;
    } cases[] = {
        {"Static", "00 00 00 ff ff ff 11 22 33 00 00 00"},
        {"Star", "03 46 00 19 ff ff 11 22 33 44 55 66"},
        {"Spectrum Cycle", "02 96 00 ff ff df ff ff ff 00 00 00"},
        {"Custom", "04 00 00 ff ff ff 00 00 00 00 00 00"},
        {"Off", "fe 00 00 ff ff 03 00 00 00 00 00 00"},
    };
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const int idx = ModeIndex(*dev, c.mode);
        const mode& m = dev->modes[static_cast<size_t>(idx)];
        for(uint32_t k = 0; k < m.colors.size(); k++)
        {
            dev->SetModeColor(static_cast<uint32_t>(idx), k, k == 0 ? A : B);
        }
        dev->SetModeSpeed(static_cast<uint32_t>(idx), m.speed_min);
        dev->SetModeBrightness(static_cast<uint32_t>(idx), m.brightness_max);
        EXPECT_EQ(TrafficOf([&] {
                      dev->SetActiveMode(idx);
                      EXPECT_TRUE(WaitForDeviceIdle(*dev));
                  }),
                  (std::vector<std::string>{CONTROL_MODE, ConfigWrite(c.config), ActiveWrite(static_cast<uint8_t>(m.value)),
                                            APPLY, CONTROL_RELEASE}));
    }

    // The zone's four colours go out as the custom colours; one LED alone
    // sends nothing.
    SetDistinctColors(*dev);
    std::vector<std::string> frame = TrafficOf([&] {
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
    });
    ASSERT_EQ(frame.size(), 8u);
    EXPECT_EQ(frame[2], "output 00 51 a8 00 00 01 02 03 04 05 06 07 08 09 0a 0b 0c /65");
    EXPECT_TRUE(TrafficOf([&] {
                    dev->UpdateSingleLED(1);
                    EXPECT_TRUE(WaitForDeviceIdle(*dev));
                }).empty());
}

/*---------------------------------------------------------*\
| Registration                                              |
\*---------------------------------------------------------*/
namespace
{
class CMRGBDetectionTest : public HIDFamilyDetectionTest<&DetectCoolerMasterRGBControllers>
{
};

const HIDRegistration REGISTRATIONS[] = {
    {"Cooler Master RGB", 0x2516, 0x004F, 1, 0xFF00, 0x01},
};
}

TEST_F(CMRGBDetectionTest, TheRegistrationFindsTheHub)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    AddHIDDevicesFor(REGISTRATIONS, 20);
    FakeHid::VirtualDevice   other    = Hub();
    other.path                        = "/dev/hidraw30";
    other.interface_number            = 0;
    FakeHid::AddDevice(other);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Cooler Master RGB Controller"});
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw30").empty());

    // A hub that cannot be opened gives nothing.
    EXPECT_EQ(DetectOnFake(DetectCoolerMasterRGBControllers, Hub(), "Cooler Master RGB", true), nullptr);
}
