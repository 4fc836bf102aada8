/*
 * Checks the Universal Screen controller on a fake libusb: how detection opens and claims the
 * device, and how LED colours are cut into 64-byte bulk packets. Most tests detect a fake screen
 * and work through its adapter, while the packet test opens a handle itself and calls the
 * controller directly, to reach LED counts the adapter's fixed zone of 60 does not allow.
 * BulkPackets turns the recorded transfers into short text lines for comparison. The fake bus is
 * shared, so it is reset around the fixture's tests and the transfers are cleared before each
 * measured send.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeLibusb.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "hid/UsbContext.h"

#include "Controllers/LianLiUniversalScreenController/LianLiUniversalScreenController.h"
#include "Controllers/LianLiUniversalScreenController/LianLiUniversalScreenControllerDetect.h"

#include <gtest/gtest.h>

#include <libusb.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
FakeUsb::VirtualUsbDevice Screen(const std::string& serial = "LS-0042")
{
    FakeUsb::VirtualUsbDevice d;
    d.vendor_id                = 0x0416;
    d.product_id               = 0x8050;
    d.serial                   = serial;
    // A kernel driver holds interface 0, so the controller has to detach it before it can claim
    // the interface.
    d.kernel_driver_interfaces = {0};
    return d;
}

// Every bulk transfer as "endpoint length timeout: first bytes".
std::vector<std::string> BulkPackets(int id, std::size_t shown = 7)
{
    std::vector<std::string> out;
    // Transfers are not filtered by kind, so a stray control transfer would add a line and fail
    // the comparison.
    for(const FakeUsb::Transfer& t : FakeUsb::Transfers(id))
    {
        // The min keeps the range inside a transfer shorter than the requested count.
        std::vector<uint8_t> head(t.bytes.begin(), t.bytes.begin() + std::min(shown, t.bytes.size()));
        out.push_back(Hex({t.endpoint}) + " " + std::to_string(t.length) + " " + std::to_string(t.timeout_ms) + ": " +
                      Hex(head));
    }
    return out;
}

class LianLiUniversalScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeUsb::Reset(); }
    void TearDown() override
    {
        // Lets the adapter close its handle before the fake bus it belongs to is reset.
        dev.reset();
        FakeUsb::Reset();
    }

    std::unique_ptr<RGBController> dev;
};
}

TEST_F(LianLiUniversalScreenTest, DetectClaimsTheScreenAndNamesIt)
{
    int id = FakeUsb::AddDevice(Screen());
    dev    = TakeSingleAdapter(DetectLianLiUniversalScreenControllers());
    ASSERT_NE(dev, nullptr);
    // The order matters: a claim fails while a kernel driver is still bound to the interface.
    EXPECT_EQ(FakeUsb::Calls(id), (std::vector<std::string>{"open", "detach 0", "claim 0"}));
    EXPECT_TRUE(FakeUsb::Transfers(id).empty() || FakeUsb::Transfers(id)[0].kind == FakeUsb::Transfer::Control);

    EXPECT_EQ(dev->GetName(), "Lian Li Universal Screen");
    EXPECT_EQ(dev->GetVendor(), "Lian Li");
    EXPECT_EQ(dev->GetDescription(), "Lian Li Universal Screen Device");
    EXPECT_EQ(dev->GetVersion(), "");
    EXPECT_EQ(dev->GetSerial(), "LS-0042");
    EXPECT_EQ(dev->GetLocation(), "USB: 0416:8050");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_MONITOR);
    ASSERT_EQ(dev->modes.size(), 1u);
    EXPECT_EQ(dev->modes[0].value, 0);
    EXPECT_EQ(dev->modes[0].flags, 0x20u);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(dev->zones[0].leds_min, 60u);
    EXPECT_EQ(dev->zones[0].leds_max, 60u);
    EXPECT_EQ(dev->zones[0].flags, 0u);
    EXPECT_EQ(dev->GetLEDName(0), "Screen Lighting LED 0");
    EXPECT_EQ(dev->GetLEDName(59), "Screen Lighting LED 59");

    // The device closes with its adapter.
    dev.reset();
    EXPECT_EQ(FakeUsb::OpenHandles(id), 0);
}

TEST_F(LianLiUniversalScreenTest, EveryUpdateSendsAllSixtyColoursInThreePackets)
{
    int id = FakeUsb::AddDevice(Screen());
    dev    = TakeSingleAdapter(DetectLianLiUniversalScreenControllers());
    ASSERT_NE(dev, nullptr);
    for(uint32_t i = 0; i < 60; i++)
    {
        // Red holds the LED's index, so each colour in a packet shows which LED it came from.
        dev->SetColor(i, ToRGBColor(i, 0x80, 0xC0));
    }
    // A packet has a four-byte header and 20 LEDs of three bytes, 4 + 20 * 3 = 64. Byte 1 is the
    // index of its first LED: 0x00, 0x14 (20) and 0x28 (40).
    const std::vector<std::string> three = {"01 64 25: 11 00 00 00 00 80 c0", "01 64 25: 11 14 00 00 14 80 c0",
                                            "01 64 25: 11 28 00 00 28 80 c0"};
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
    } cases[] = {
        {"LEDs", [](RGBController& d) { d.UpdateLEDs(); }},
        {"one LED", [](RGBController& d) { d.UpdateSingleLED(7); }},
        {"the zone", [](RGBController& d) { d.UpdateZoneLEDs(0); }},
        {"the mode", [](RGBController& d) { d.SetActiveMode(0); }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeUsb::ClearTransfers();
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(BulkPackets(id), three);
    }
    // The last LED ends the third packet.
    std::vector<uint8_t> last = FakeUsb::Transfers(id).back().bytes;
    ASSERT_EQ(last.size(), 64u);
    // LED 59 is the twentieth in its packet and starts at byte 4 + 19 * 3 = 61; 0x3b is 59.
    EXPECT_EQ(Hex({last[61], last[62], last[63]}), "3b 80 c0");
}

TEST_F(LianLiUniversalScreenTest, PacketsOfAnyLEDCount)
{
    int                   id     = FakeUsb::AddDevice(Screen());
    // Opening with a null context uses libusb's default one, which has to be initialised first.
    ASSERT_TRUE(AcquireDefaultUsbContext());
    libusb_device_handle* handle = libusb_open_device_with_vid_pid(nullptr, 0x0416, 0x8050);
    ASSERT_NE(handle, nullptr);
    LianLiUniversalScreenController screen(handle);

    std::vector<rgb_color> colours(300);
    for(std::size_t i = 0; i < colours.size(); i++)
    {
        // All three channels hold the index, so any colour byte names its LED.
        colours[i] = ToRGBColor(i, i, i);
    }
    struct Case
    {
        std::size_t              count;
        std::vector<std::string> packets;
    } cases[] = {
        // LEDs 20-24 in bytes 4-18; the rest of the packet is left from the first.
        {25, {"01 64 25: 11 00 00 00 00 00 00", "01 64 25: 11 14 00 00 14 14 14"}},
        {0, {"01 64 25: 11 00 00 00 00 00 00"}},
        // The first LED's index is one byte: LEDs past 255 are not sent.
        {300, {}},
    };
    // Builds 13 expected packets, starting at LEDs 0, 20 and so on up to 240.
    for(uint32_t start = 0; start < 255; start += 20)
    {
        std::string s = Hex({static_cast<uint8_t>(start)});
        cases[2].packets.push_back("01 64 25: 11 " + s + " 00 00 " + s + " " + s + " " + s);
    }
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        FakeUsb::ClearTransfers();
        screen.SetLEDColours(colours.data(), c.count);
        EXPECT_EQ(BulkPackets(id), c.packets);
    }
    std::vector<FakeUsb::Transfer> sent = FakeUsb::Transfers(id);
    std::vector<uint8_t>           last = sent.back().bytes;
    // In the packet that starts at 240, byte 46 is LED 254 (0xfe). Byte 49 would be LED 255 but
    // still holds 0xeb, which is LED 235 from the packet before, so 254 is the last LED sent.
    EXPECT_EQ(Hex({last[4 + 14 * 3], last[4 + 15 * 3]}), "fe eb");
    FakeUsb::ClearTransfers();
    screen.SetLEDColours(colours.data(), 25);
    std::vector<uint8_t> second = FakeUsb::Transfers(id)[1].bytes;
    // Bytes 16 to 18 are LED 24 (0x18). Byte 19 lies past the last LED and keeps the red of LED 5
    // from the first packet, as 4 + 5 * 3 = 19.
    EXPECT_EQ(Hex({second[16], second[18], second[19]}), "18 18 05");
}

TEST_F(LianLiUniversalScreenTest, DetectionEdges)
{
    struct Case
    {
        const char*                            what;
        std::vector<FakeUsb::VirtualUsbDevice> devices;
        std::size_t                            found;
        std::string                            serial;
    } cases[] = {
        {"no screen", {}, 0, ""},
        {"two screens: the first only", {Screen("A"), Screen("B")}, 1, "A"},
        {"no serial string", {Screen("")}, 1, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeUsb::Reset();
        for(const FakeUsb::VirtualUsbDevice& d : c.devices)
        {
            FakeUsb::AddDevice(d);
        }
        DetectedControllers found = DetectLianLiUniversalScreenControllers();
        ASSERT_EQ(found.size(), c.found);
        std::unique_ptr<RGBController> adapter = TakeSingleAdapter(found);
        // With no screen there is no adapter to ask, so an empty serial stands in for it. The
        // adapter ends with each round, before the next reset.
        EXPECT_EQ(adapter ? adapter->GetSerial() : "", c.serial);
    }
    // Passes share the process's one libusb context.
    FakeUsb::Reset();
    FakeUsb::AddDevice(Screen());
    for(int pass = 0; pass < 2; pass++)
    {
        // The returned adapter is destroyed at once, so the second pass opens the screen afresh.
        TakeSingleAdapter(DetectLianLiUniversalScreenControllers());
    }
    EXPECT_LE(FakeUsb::OpenContexts(), 1);
}

TEST(LianLiUniversalScreenDetectionTest, Registration)
{
    ExpectSinglePlainRegistration(DetectLianLiUniversalScreenControllers, "Lian Li Universal Screen");
}
