#include "cli.h"

#include "CliArguments.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeSerialPort.h"
#include "FakeSysfs.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "ResourceManager.h"

#include "Controllers/KERVANIInternalUSBController/KERVANIInternalUSBControllerDetect.h"
#include "Controllers/KERVANIInternalUSBV2Controller/KERVANIInternalUSBV2Controller.h"
#include "Controllers/KERVANIInternalUSBV2Controller/KERVANIInternalUSBV2ControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace
{
const char* V1_PATH = "/dev/hidraw3";
const char* V2_PATH = "/dev/hidraw7";
}

// Both versions of the brand's controller found by one detection pass, then
// driven through the command line. Device 0 is the first version (two empty
// headers), device 1 the second (strip header 1 with 2 LEDs, header 2 with 1)
// with its serial port on a pseudo-terminal.
class KervaniCommandLineTest : public HIDFamilyDetectionTest<DetectKERVANIInternalUSBControllers>
{
protected:
    void SetUp() override
    {
        HIDFamilyDetectionTest::SetUp();
        ASSERT_EQ(records.size(), 1u);
        // The second version's own registration would look for a real tty.
        dm->RegisterHIDDeviceDetector(
            "KERVANI Internal USB ControllerV2",
            [this](hid_device_info* info, const std::string& name) {
                return DetectKERVANIInternalUSBV2ControllersWithLookup(
                    info, name, [this](uint16_t, uint16_t) { return std::vector<std::string>{pty.Path()}; });
            },
            KERVANIInternalUSBV2Controller::USB_VID, KERVANIInternalUSBV2Controller::USB_PID, -1, -1, -1, true, -1);

        sysfs.SetDmi("board_vendor", "KERVANI");
        sysfs.SetDmi("board_name", "B850M KV");
        FakeHid::AddDevice({V1_PATH, 0x0416, 0xA125});
        FakeHid::QueueReplyAfter(V1_PATH, FakeHid::Report::Read, Bytes("01 a0"), Bytes("01 5a 01 03"));
        FakeHid::AddDevice({V2_PATH, 0x1A86, 0xE30B});
        FakeHid::QueueReplyAfter(V2_PATH, FakeHid::Report::Read, Bytes("01 0f"),
                                 Bytes("01 0f 00 00 03 78 3c", 64));
        FakeHid::QueueReplyAfter(V2_PATH, FakeHid::Report::Read, Bytes("01 11 01"), Bytes("01 11 01 11 02 01 80 ff", 64));
        FakeHid::QueueReplyAfter(V2_PATH, FakeHid::Report::Read, Bytes("01 11 02"), Bytes("01 11 02 11 01 01 80 ff", 64));

        ResourceManagerOptions options;
        options.configuration_directory = config_dir.Path() / "rm";
        options.loopback_listener_uid   = [](uint16_t) { return std::optional<uid_t>(); };
        rm = std::make_unique<ResourceManager>(options);
        CLIReset();

        RunPass();
        dm->LockRGBControllers();
        devices = dm->GetRGBControllers();
        dm->UnlockRGBControllers();
        std::sort(devices.begin(), devices.end(),
                  [](RGBController* a, RGBController* b) { return a->GetName() < b->GetName(); });
        ASSERT_EQ(devices.size(), 2u);
        FakeHid::ClearReports();
    }

    void TearDown() override
    {
        CLIReset();
        devices.clear();
        rm.reset();
        HIDFamilyDetectionTest::TearDown();
    }

    std::optional<int> Run(std::vector<std::string> args, std::string& output)
    {
        arguments.Save(std::move(args));

        CaptureStdout();
        std::optional<int> code = CLIRunActions(devices);
        output                  = GetCapturedStdout();
        // The command line waits on the program clock, which the fake runs out at once.
        for(RGBController* d : devices)
        {
            EXPECT_TRUE(WaitForDeviceIdle(*d));
        }
        return code;
    }

    // The command line's wait for the devices must outlast a busy update thread.
    FakeClock                        clock{std::chrono::milliseconds(500)};
    FakeSysfs                        sysfs;
    FakeSerialPty                    pty;
    RecordingSerialLines             lines;
    std::unique_ptr<ResourceManager> rm;
    std::vector<RGBController*>      devices;
    CliArguments                     arguments;
};

TEST_F(KervaniCommandLineTest, ListingsNameBothDevicesWithTheirModesAndZones)
{
    std::string output;
    EXPECT_EQ(Run({"-l"}, output), 0);
    EXPECT_EQ(output, "0: KERVANI B850M KV\n"
                      "1: KERVANI B850M KV Internal USB Controller V2\n");

    EXPECT_EQ(Run({"-ld"}, output), 0);
    EXPECT_EQ(output, "0: KERVANI B850M KV\n"
                      "  Type:           Motherboard\n"
                      "  Description:    KERVANI USB ARGB Device\n"
                      "  Version:        1.3\n"
                      "  Location:       HID: /dev/hidraw3\n"
                      "  Modes: [Off] Static Breathing Strobe Cycling Random Wave Water Direct\n"
                      "  Zones: 'Addressable RGB Header 1' 'Addressable RGB Header 2'\n"
                      "\n"
                      "1: KERVANI B850M KV Internal USB Controller V2\n"
                      "  Type:           Motherboard\n"
                      "  Description:    KERVANI USB ARGB Device\n"
                      "  Location:       HID: /dev/hidraw7\n"
                      "  Modes: [Direct] Off Static Breathing Cycling Random Wave Water Rainbow 'Multicolor CYCLING' Sunrise "
                      "'Rotate Star' Meteor 'Cycling Breathing' Raining 'Multicolor Water 1' 'Multicolor Water 2'\n"
                      "  Zones: 'ARGB Strip Header 1' 'ARGB Strip Header 2'\n"
                      "  LEDs: 'ARGB Strip Header 1, LED 1' 'ARGB Strip Header 1, LED 2' 'ARGB Strip Header 2, LED 1'\n"
                      "\n");
    EXPECT_TRUE(FakeHid::Reports(V1_PATH).empty());
    EXPECT_TRUE(FakeHid::Reports(V2_PATH).empty());
}

// Run in order on the same device: each starts from the mode the last one left.
TEST_F(KervaniCommandLineTest, FirstVersionColoursAndModesReachItsHidReports)
{
    devices[0]->ResizeZone(0, 2);
    devices[0]->ResizeZone(1, 1);
    struct Case
    {
        std::vector<std::string> args;
        std::vector<std::string> traffic;
    } cases[] = {
        // From Off: each channel is put into Direct before its first frame,
        // then the command line's own LED update sends the frame again.
        {{"-d", "0", "-m", "direct", "-c", "FF0000"},
         {"output 05 01 02 01 00 01 /16", "feature 04 01 ff 00 00 ff /302", "output 05 02 01 01 00 01 /16", "feature 04 02 ff /302",
          "feature 04 01 ff 00 00 ff /302", "feature 04 02 ff /302"}},
        // Already in Direct: a colour alone sends frames only.
        {{"-d", "0", "-c", "FF0000"},
         {"feature 04 01 ff 00 00 ff /302", "feature 04 02 ff /302", "feature 04 01 ff 00 00 ff /302", "feature 04 02 ff /302"}},
        // Brightness and speed default to 100 %, so 255 each.
        {{"-d", "0", "-m", "breathing", "-c", "00FF00"},
         {"output 05 01 02 01 /16", "output 06 01 12 00 ff 00 ff ff /16", "output 05 02 01 01 /16", "output 06 02 12 00 ff 00 ff ff /16"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.args[2] + " " + c.args.back());
        FakeHid::ClearReports();
        std::string output;
        EXPECT_EQ(Run(c.args, output), std::nullopt) << output;
        EXPECT_EQ(output, "");
        EXPECT_EQ(HidTraffic(V1_PATH), c.traffic);
        EXPECT_TRUE(HidTraffic(V2_PATH).empty());
    }
}

TEST_F(KervaniCommandLineTest, SecondVersionColourGoesOutAsSerialFrames)
{
    std::string output;
    EXPECT_EQ(Run({"-d", "1", "-c", "0000FF"}, output), std::nullopt) << output;

    // Direct is announced on HID per zone; the colours go to the serial port,
    // once for the mode and once for the LED update.
    EXPECT_EQ(HidTraffic(V2_PATH), (std::vector<std::string>{"output 01 01 01 20 02 01 /64", "output 01 01 02 20 01 01 /64"}));
    EXPECT_TRUE(HidTraffic(V1_PATH).empty());
    const std::string frames = "10 01 01 20 02 00 00 00 00 00 ff 00 00 ff 00 00 "
                               "10 01 02 20 01 00 00 00 00 00 ff 00 00";
    ASSERT_TRUE(pty.WaitForWritten(2 * 29));
    EXPECT_EQ(HexOfString(pty.Written()), frames + " " + frames);
}
