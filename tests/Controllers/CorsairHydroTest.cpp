/*
 * Runs the detectors of two Corsair cooler families against a fake libusb and compares the USB
 * transfers they cause with literal lines. Detect plugs in a fake cooler and keeps its controller
 * in the fixture; Traffic then clears the log, runs an action and returns the lines logged once
 * the device is idle. The fake's state is global, so the fixture resets it around each test and
 * the table-driven tests reset it again for each case. The second family repeats its set-up when
 * an answer comes back short or missing.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeLibusb.h"
#include "FamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"
#include "UsbTraffic.h"
#include "ZoneRows.h"

#include "Controllers/CorsairHydro2Controller/CorsairHydro2ControllerDetect.h"
#include "Controllers/CorsairHydroController/CorsairHydroControllerDetect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
FakeUsb::VirtualUsbDevice Cooler(uint16_t pid)
{
    FakeUsb::VirtualUsbDevice v;
    v.vendor_id                = 0x1B1C;
    v.product_id               = pid;
    // A kernel driver sits on interface 0, which is why the expected calls have "detach 0" ahead
    // of "claim 0".
    v.kernel_driver_interfaces = {0};
    return v;
}

// In these lines a colon precedes the bytes sent, while a slash precedes the length of a read. The
// final 7-byte read fetches the firmware version.
const std::vector<std::string> HYDRO_SETUP = {"control 40 00 ffff 0000", "control 40 02 0002 0000", "bulk 01: aa",
                                              "bulk 81 /7"};
// Detection also resets the device, but that shows up in FakeUsb::Calls and not among the
// transfers.
const std::vector<std::string> HYDRO2_INIT = {"control 40 00 ffff 0000", "control 40 02 0002 0000",
                                              "control 40 01 0002 0000", "control 40 04 0002 0000"};

// A command and its 3-byte answer.
std::vector<std::string> Commands(std::initializer_list<std::string> out)
{
    std::vector<std::string> lines;
    for(const std::string& o : out)
    {
        // "53 37" becomes "bulk 01: 53 37" followed by "bulk 81 /3", so a command sent without
        // reading its answer fails the comparison.
        lines.push_back("bulk 01: " + o);
        lines.push_back("bulk 81 /3");
    }
    return lines;
}

class CorsairHydroTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeUsb::Reset(); }
    void TearDown() override
    {
        // The controller goes first, so that its destructor runs while the fake device it opened
        // still exists.
        device.reset();
        FakeUsb::Reset();
    }

    // Detects one cooler of the model; the id of the fake device.
    int Detect(uint16_t pid, const std::function<DetectedControllers()>& detect)
    {
        int id = FakeUsb::AddDevice(Cooler(pid));
        device = TakeSingleAdapter(detect());
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
        // A null device is recorded as a failure and the id is still returned.
        EXPECT_NE(device, nullptr);
        return id;
    }

    std::vector<std::string> Traffic(int id, const std::function<void(RGBController&)>& act)
    {
        // Drops what detection logged, so the result holds the action's transfers alone.
        FakeUsb::ClearTransfers();
        act(*device);
        // Updates are sent from another thread; reading the log before the device is idle could
        // miss lines.
        EXPECT_TRUE(WaitForDeviceIdle(*device));
        return UsbTransferLines(id);
    }

    std::unique_ptr<RGBController> device;
};
}

TEST_F(CorsairHydroTest, SetUpAndFirmware)
{
    int id = FakeUsb::AddDevice(Cooler(0x0C13));
    // Queued before detection, since the set-up itself reads this answer. The version comes from
    // the last four bytes in decimal: 01 02 0A FF gives 1.2.10.255.
    FakeUsb::QueueIn(id, 0x81, {0x00, 0x00, 0x00, 0x01, 0x02, 0x0A, 0xFF});
    device = TakeSingleAdapter(DetectCorsairHydroControllers());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(UsbTransferLines(id), HYDRO_SETUP);
    EXPECT_EQ(FakeUsb::Calls(id), (std::vector<std::string>{"open", "detach 0", "claim 0"}));
    for(const FakeUsb::Transfer& t : FakeUsb::Transfers(id))
    {
        EXPECT_EQ(t.timeout_ms, 1000u);
    }
    EXPECT_EQ(device->name, "Corsair H115i PRO RGB");
    EXPECT_EQ(device->vendor, "Corsair");
    EXPECT_EQ(device->description, "Corsair Hydro Series Device");
    EXPECT_EQ(device->version, "1.2.10.255");
    EXPECT_EQ(device->location, "USB: 1b1c:0c13");
    EXPECT_EQ(device->type, DEVICE_TYPE_COOLER);
    const ZoneRow zones[] = {{"Pump Zone", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(device->zones, zones);
    EXPECT_EQ(LEDNamesAndValues(device->leds), (std::vector<std::pair<std::string, uint32_t>>{{"Pump LED", 0}}));
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow rows[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Blinking", 1, 0x41, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 15, 5, 10},
        {"Color Shift", 2, 0x41, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 70, 15, 40},
        {"Pulsing", 3, 0x41, 2, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 80, 30, 55},
    };
    ExpectModeRows(device->modes, rows);

    // Unanswered, the firmware reads 0.0.0.0.
    device.reset();
    // Removes the first cooler, so the next detection finds a single device, this time with no
    // answer queued.
    FakeUsb::Reset();
    Detect(0x0C15, DetectCorsairHydroControllers);
    EXPECT_EQ(device->version, "0.0.0.0");
    EXPECT_EQ(device->name, "Corsair H100i PRO RGB");
}

TEST_F(CorsairHydroTest, ModeTraffic)
{
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            traffic;
    } cases[] = {
        {"Direct: the one colour twice, then fixed",
         [](RGBController& d) {
             // The pump has one LED but the colour command carries two colours, so 12 34 56 is
             // expected in both places.
             d.SetAllColors(ToRGBColor(0x12, 0x34, 0x56));
             d.UpdateLEDs();
         },
         Commands({"56 02 12 34 56 12 34 56", "55 01"})},
        {"Pulsing two colours at 55",
         [](RGBController& d) {
             // The first argument is the mode's index and the second the colour's. The speed stays
             // at its starting 55, sent as hex 37.
             d.SetModeColor(3, 0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetModeColor(3, 1, ToRGBColor(0x44, 0x55, 0x66));
             d.SetActiveMode(3);
         },
         Commands({"56 02 11 22 33 44 55 66", "53 37", "52 01"})},
        {"Blinking and Color Shift",
         [](RGBController& d) {
             d.SetActiveMode(1);
             // Lets the Blinking commands go out before the mode changes again; otherwise the
             // second change could overtake them.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Replaces the starting speed of 40 with the mode's fastest, 15, sent as 0f. No mode
             // colours were set, so both go out as black.
             d.SetModeSpeed(2, 15);
             d.SetActiveMode(2);
         },
         Commands({"56 02 00 00 00 00 00 00", "53 0a", "58 01", "56 02 00 00 00 00 00 00", "53 0f", "55 01"})},
        {"a mode value outside 0-3 sends nothing",
         [](RGBController& d) {
             // The index passed below stays valid; only the value that selects the commands is out
             // of range.
             d.modes[1].value = 4;
             d.SetActiveMode(1);
         },
         {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeUsb::Reset();
        int id = Detect(0x0C12, DetectCorsairHydroControllers);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(Traffic(id, c.act), c.traffic);
        device.reset();
    }
}

// Of the two 0x0C15 coolers one is reported, and 0x0C09 is left out because it belongs to the
// other detector.
TEST_F(CorsairHydroTest, DetectionFindsTheFirstOfEachModelOnOneContext)
{
    FakeUsb::AddDevice(Cooler(0x0C15));
    FakeUsb::AddDevice(Cooler(0x0C15));
    FakeUsb::AddDevice(Cooler(0x0C12));
    FakeUsb::AddDevice(Cooler(0x0C09));
    // The second pass must find the same coolers, which also shows that the first pass left
    // nothing behind that blocks detection.
    for(int pass = 0; pass < 2; pass++)
    {
        DetectedControllers found = DetectCorsairHydroControllers();
        std::vector<std::string> names;
        for(RGBController* d : found)
        {
            names.push_back(d->name);
            // The detector hands over raw pointers, so the test has to delete them.
            delete d;
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Corsair H100i PRO RGB", "Corsair H150i PRO RGB"}));
    }
    // Two passes over several coolers would leave more than one context open if every detection or
    // device kept its own.
    EXPECT_LE(FakeUsb::OpenContexts(), 1);
}

TEST_F(CorsairHydroTest, H100iV2Packet)
{
    // Counting from 0, bytes 1 to 3 hold red, green and blue, and byte 13 is 01 for a lit colour
    // and 00 for black.
    const std::string white = "bulk 02: 10 ff ff ff 00 ff ff ff ff ff 00 0a 05 01 00 00 00 00 01";
    // An answer counts as full by its length: 32 zero bytes are accepted, while 31 lead to a new
    // set-up.
    const std::vector<uint8_t> full(32, 0);
    struct Case
    {
        const char*              what;
        rgb_color                color;
        std::vector<uint8_t>     answer;    // none queued: the read times out
        std::vector<std::string> traffic;
    } cases[] = {
        {"white, answered in full", ToRGBColor(0xFF, 0xFF, 0xFF), full, {white, "bulk 82 /32"}},
        {"each channel in its byte", ToRGBColor(0x11, 0x22, 0x33), full,
         {"bulk 02: 10 11 22 33 00 ff ff ff ff ff 00 0a 05 01 00 00 00 00 01", "bulk 82 /32"}},
        {"black clears byte 13", 0, full,
         {"bulk 02: 10 00 00 00 00 ff ff ff ff ff 00 0a 05 00 00 00 00 00 01", "bulk 82 /32"}},
        {"a short answer sets the cooler up again", ToRGBColor(0xFF, 0xFF, 0xFF), std::vector<uint8_t>(31, 0),
         {white, "bulk 82 /32", HYDRO2_INIT[0], HYDRO2_INIT[1], HYDRO2_INIT[2], HYDRO2_INIT[3]}},
        {"no answer too", ToRGBColor(0xFF, 0xFF, 0xFF), {},
         {white, "bulk 82 /32", HYDRO2_INIT[0], HYDRO2_INIT[1], HYDRO2_INIT[2], HYDRO2_INIT[3]}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeUsb::Reset();
        int id = Detect(0x0C09, DetectCorsairHydro2Controllers);
        ASSERT_NE(device, nullptr);
        // With nothing queued the read is still logged as "bulk 82 /32", because the line shows
        // the length asked for and not the length received.
        if(!c.answer.empty())
        {
            FakeUsb::QueueIn(id, 0x82, c.answer);
        }
        EXPECT_EQ(Traffic(id,
                          [&](RGBController& d) {
                              d.SetAllColors(c.color);
                              d.UpdateLEDs();
                          }),
                  c.traffic);
        // A plain update is two lines, the packet and its read; the four set-up lines make it six.
        // The new set-up also resets the device, without opening or claiming it again.
        const bool set_up_again = c.traffic.size() > 2;
        EXPECT_EQ(FakeUsb::Calls(id), set_up_again ? std::vector<std::string>{"reset"} : std::vector<std::string>{});
        device.reset();
    }
}

TEST_F(CorsairHydroTest, H100iV2Detection)
{
    // No cooler has been added yet, so the detector must return an empty list.
    EXPECT_TRUE(DetectCorsairHydro2Controllers().empty());
    int id = Detect(0x0C09, DetectCorsairHydro2Controllers);
    ASSERT_NE(device, nullptr);
    // The same open, detach and claim as the other family, followed by a reset before the first
    // control transfer.
    EXPECT_EQ(FakeUsb::Calls(id), (std::vector<std::string>{"open", "detach 0", "claim 0", "reset"}));
    EXPECT_EQ(UsbTransferLines(id), HYDRO2_INIT);
    EXPECT_EQ(device->name, "Corsair H100i v2");
    EXPECT_EQ(device->description, "Corsair H100i v2");
    EXPECT_EQ(device->location, "USB: 1b1c:0c09");
    // This set-up has no firmware read, so the version stays empty instead of becoming 0.0.0.0.
    EXPECT_EQ(device->version, "");
    EXPECT_EQ(device->type, DEVICE_TYPE_COOLER);
    const ModeRow rows[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(device->modes, rows);
    const ZoneRow zones[] = {{"Pump Zone", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(device->zones, zones);
    EXPECT_EQ(LEDNamesAndValues(device->leds), (std::vector<std::pair<std::string, uint32_t>>{{"Pump LED", 0}}));
    EXPECT_EQ(device->vendor, "Corsair");
}

TEST(CorsairHydroDetectionTest, Registrations)
{
    // The first detector is registered under a series name, unlike the model names its controllers
    // carry; the second uses the same name for both.
    ExpectSinglePlainRegistration(DetectCorsairHydroControllers, "Corsair Hydro Series");
    ExpectSinglePlainRegistration(DetectCorsairHydro2Controllers, "Corsair H100i v2");
}
