/*
 * Tests the lighting of Seagate FireCuda drives, using a fake sysfs tree for the drives and a
 * recorder in place of real device access. Detection picks drives by vendor and model text, opens
 * them and yields one controller for each drive that opens. The controller sends one SCSI command
 * per LED, and the tests compare the recorded text of each open, command and close. Updates have
 * to be waited for before the record is read.
 */
#include "DeviceIdle.h"
#include "FakeSysfs.h"
#include "FamilyDetection.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "RecordingDeviceIo.h"
#include "ZoneRows.h"

#include "Controllers/SeagateController/SeagateControllerDetect.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The lighting command of a block of `length` bytes (hex), as the SCSI layer sends it.
std::string Sg(const std::string& length, const std::string& data)
{
    // The leading 3 is the descriptor of the first drive opened on a fresh recorder. The length
    // appears both in the command block and as the first data byte, and must equal the number of
    // data bytes: "0e" stands for the 14 bytes of a static block.
    return "3 SG_IO to_dev cdb=d2 53 65 74 4c 65 64 00 00 30 " + length + " 00 data=" + data
         + " sense_max=32 timeout=20000";
}

// `save` is "00" for a plain update and "03" when the drive is to store the setting. The LED
// number is put after a literal 0, so it must be a single digit.
std::string Static(int led, const std::string& save, const std::string& rgb)
{
    return Sg("0e", "0e 00 01 09 01 06 0" + std::to_string(led) + " 01 " + save + " " + rgb + " ff ff");
}

std::string Spectrum(int led)
{
    return Sg("0a", "0a 00 01 09 01 06 0" + std::to_string(led) + " 05 02 b4");
}

std::vector<std::string> EveryLED(const std::function<std::string(int)>& line)
{
    std::vector<std::string> out;
    for(int led = 0; led < 6; led++)
    {
        out.push_back(line(led));
    }
    return out;
}


const char* NO_DRIVE = "[Seagate] No FireCuda HDD drive found";

class SeagateDetectionTest : public PlainFamilyDetectionTest<&DetectSeagateControllers>
{
protected:
    // The one drive at /dev/sg0, with the detection traffic on `on` cleared.
    std::unique_ptr<RGBController> OneDrive(InstalledDeviceIo& on)
    {
        // The tests may call this repeatedly, but the fake tree must list the drive only once.
        // Detection still runs on every call, so each one gives a new device.
        if(!drive_added)
        {
            sysfs.AddScsiGeneric(0, 0, "Seagate", "FireCuda HDD");
            drive_added = true;
        }
        DetectedControllers found = DetectSeagateControllers();
        EXPECT_EQ(found.size(), 1u);
        // The size check above does not end the function, so an empty result has to become a null
        // pointer that the caller tests.
        std::unique_ptr<RGBController> dev(found.empty() ? nullptr : found[0]);
        on->ClearLog();
        return dev;
    }

    FakeSysfs         sysfs;
    InstalledDeviceIo io;
    bool              drive_added = false;
};
}

TEST_F(SeagateDetectionTest, RegisteredAsOnePlainDetector)
{
    ASSERT_EQ(records.size(), 1u);
    // The detector's name is spelled "Firecuda", unlike the model text "FireCuda HDD" that drives
    // report.
    EXPECT_EQ(records[0].name, "Seagate Firecuda HDD");
    EXPECT_TRUE(records[0].default_enabled);
}

// Vendor case matters, so "SEAGATE" is skipped without being opened. The model only has to begin
// with the drive name, as "FireCuda HDD 2TB" is accepted, and the form with an underscore passes
// too. The drive at sg5 matches but cannot be opened: the attempt is recorded as -13 and gives no
// controller.
TEST_F(SeagateDetectionTest, OnlyFireCudaDrivesOfSeagateAreOpened)
{
    sysfs.AddScsiGeneric(0, 0, "Seagate", "FireCuda HDD");
    sysfs.AddScsiGeneric(1, 0, "SEAGATE", "FireCuda HDD");
    sysfs.AddScsiGeneric(2, 0, "Seagate", "BarraCuda");
    sysfs.AddScsiGeneric(3, 0, "Seagate", "FireCuda HDD 2TB");
    sysfs.AddScsiGeneric(4, 0, "Seagate", "FireCuda_HDD");
    sysfs.AddScsiGeneric(5, 0, "Seagate", "FireCuda HDD");
    io->open_errors["/dev/sg5"] = -EACCES;

    RunPass();

    EXPECT_EQ(ControllerLocations(), (std::vector<std::string>{"SCSI: /dev/sg0", "SCSI: /dev/sg3", "SCSI: /dev/sg4"}));
    EXPECT_EQ(io->Log(), (std::vector<std::string>{"open /dev/sg0 -> 3", "open /dev/sg3 -> 4", "open /dev/sg4 -> 5",
                                                   "open /dev/sg5 -> -13"}));
}

TEST_F(SeagateDetectionTest, APassWithoutADriveSaysSoOnce)
{
    struct Case
    {
        const char*              what;
        std::function<void()>    setup;
        std::vector<std::string> lines;
    };
    // The order of the cases matters, because drives and open errors stay in place from one to the
    // next. In the last case sg1 and sg2 still cannot be opened, but sg3 can, and one usable drive
    // is enough to suppress the message.
    const Case cases[] = {
        {"no SCSI disk at all", [] {}, {NO_DRIVE}},
        {"other disks only", [this] { sysfs.AddScsiGeneric(0, 0, "ATA", "Samsung SSD"); }, {NO_DRIVE}},
        {"drives that cannot be opened", [this] {
             sysfs.AddScsiGeneric(1, 0, "Seagate", "FireCuda HDD");
             sysfs.AddScsiGeneric(2, 0, "Seagate", "FireCuda HDD");
             io->open_errors["/dev/sg1"] = -EACCES;
             io->open_errors["/dev/sg2"] = -EACCES;
         },
         {"[Seagate] No FireCuda HDD drive found: 2 could not be opened"}},
        {"a drive", [this] { sysfs.AddScsiGeneric(3, 0, "Seagate", "FireCuda HDD"); }, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.setup();
        LogRecorder log;
        RunPass();
        EXPECT_EQ(log.Texts(LL_INFO, "[Seagate]"), c.lines);
    }
}

TEST_F(SeagateDetectionTest, OneCommandPerLED)
{
    const std::string RGB = "10 20 30";
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            log;
    };
    const Case cases[] = {
        {"Direct, one LED", [](RGBController& d) {
             d.SetColor(2, ToRGBColor(0x10, 0x20, 0x30));
             d.UpdateSingleLED(2);
         },
         {Static(2, "00", RGB)}},
        {"Direct, saved in the drive, each LED its own colour", [](RGBController& d) {
             // All 18 bytes differ, so a swapped channel or a colour sent to the wrong LED shows
             // up.
             const uint8_t c[6][3] = {{0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}, {0x77, 0x88, 0x99},
                                      {0xAA, 0xBB, 0xCC}, {0xDD, 0xEE, 0xF1}, {0x01, 0x02, 0x03}};
             for(int i = 0; i < 6; i++)
             {
                 d.SetColor(i, ToRGBColor(c[i][0], c[i][1], c[i][2]));
             }
             d.SaveMode();
         },
         {Static(0, "03", "11 22 33"), Static(1, "03", "44 55 66"), Static(2, "03", "77 88 99"),
          Static(3, "03", "aa bb cc"), Static(4, "03", "dd ee f1"), Static(5, "03", "01 02 03")}},
        {"Flashing, one LED", [](RGBController& d) {
             // Setting the field directly changes the mode without sending anything, so the record
             // holds only the update that follows.
             d.active_mode = 1;
             d.SetColor(1, ToRGBColor(0xAA, 0xBB, 0xCC));
             d.UpdateSingleLED(1);
         },
         {Sg("10", "10 00 01 09 01 06 01 02 00 10 10 aa bb cc ff ff")}},
        {"Breathing, saved", [](RGBController& d) {
             d.active_mode = 2;
             d.SetColor(0, ToRGBColor(0, 0, 0xFF));
             d.SaveMode();
         },
         EveryLED([](int led) {
             // Only LED 0 was made blue; the other five are still black, yet saving sends a block
             // for each of them.
             return Sg("14", "14 00 01 09 01 06 0" + std::to_string(led) + " 03 03 0f 0f 0f 0f 00 00 "
                                 + (led == 0 ? "ff" : "00") + " ff ff ff 00");
         })},
        {"Spectrum Cycle ignores the colours", [](RGBController& d) {
             d.SetAllColors(ToRGBColor(0x10, 0x20, 0x30));
             d.SetActiveMode(3);
         },
         EveryLED(Spectrum)},
        {"Spectrum Cycle saved is the same block", [](RGBController& d) {
             d.active_mode = 3;
             d.SaveMode();
         },
         EveryLED(Spectrum)},
        {"an LED past the strip sends nothing", [](RGBController& d) { d.UpdateSingleLED(6); }, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new recorder for each case makes the descriptors start at 3 again, which the expected
        // commands rely on.
        InstalledDeviceIo              case_io;
        std::unique_ptr<RGBController> dev = OneDrive(case_io);
        ASSERT_NE(dev, nullptr);
        c.act(*dev);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(case_io->Log(), c.log);
        dev.reset();
    }
}

TEST_F(SeagateDetectionTest, ARefusedCommandEndsTheUpdateAndIsLoggedOnce)
{
    std::unique_ptr<RGBController> dev = OneDrive(io);
    ASSERT_NE(dev, nullptr);
    bool refuse  = true;
    // The handler refers to the local flag, so changing the flag later changes the reply without a
    // new handler.
    io->respond  = [&refuse](int, unsigned long, void*) { return refuse ? -EIO : 0; };
    LogRecorder log;
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Each update stops at LED 0 when that command is refused, so two updates leave two commands
    // instead of twelve, and only the first failure is logged.
    EXPECT_EQ(io->Log(), (std::vector<std::string>{Static(0, "00", "00 00 00"), Static(0, "00", "00 00 00")}));
    EXPECT_EQ(log.Count(LL_ERROR, "[Seagate] Lighting command to /dev/sg0 failed"), 1u);

    // Once a command goes through, the next failure is logged again.
    refuse = false;
    io->ClearLog();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(io->Log().size(), 6u);
    refuse = true;
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(log.Count(LL_ERROR, "[Seagate] Lighting command to /dev/sg0 failed"), 2u);
    dev.reset();
    // The handler must go before the test ends, as it refers to a local variable that the fixture
    // outlives.
    io->respond = nullptr;
}

TEST_F(SeagateDetectionTest, EveryDriveOpenedIsClosedWithItsDevice)
{
    sysfs.AddScsiGeneric(0, 0, "Seagate", "FireCuda HDD");
    sysfs.AddScsiGeneric(1, 0, "Seagate", "FireCuda HDD");
    RunPass();
    RunPass();
    dm.reset();
    // The second pass has to close 3 and 4 before it opens the drives again as 5 and 6, so a drive
    // is not held open twice.
    EXPECT_EQ(io->OpensAndCloses(), (std::vector<std::string>{"open /dev/sg0 -> 3", "open /dev/sg1 -> 4", "close 3",
                                                            "close 4", "open /dev/sg0 -> 5", "open /dev/sg1 -> 6",
                                                            "close 5", "close 6"}));
}

TEST_F(SeagateDetectionTest, StorageDeviceWithSixLEDs)
{
    std::unique_ptr<RGBController> dev = OneDrive(io);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"Seagate Device", "Seagate", "Seagate Device", "", "", "SCSI: /dev/sg0", DEVICE_TYPE_STORAGE});
    // The number after each name is the mode code, sent as the eighth data byte: "Spectrum Cycle"
    // is 5, and 4 is not used.
    const ModeRow modes[] = {
        {"Direct", 1, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Flashing", 2, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 3, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Spectrum Cycle", 5, 0x180, 0, 0, 0, MODE_COLORS_RANDOM, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    const ZoneRow zones[] = {{"LED Strip", ZONE_TYPE_LINEAR, 6, 6, 6, 0}};
    ExpectZoneRows(dev->zones, zones);
    for(uint32_t i = 0; i < 6; i++)
    {
        // The LED names carry no number, so all six are the same.
        EXPECT_EQ(dev->GetLEDName(i), "LED Strip LED");
    }
    dev.reset();
}
