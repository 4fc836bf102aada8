/*
 * Checks how ENE register accesses travel to storage devices, as SCSI commands to an enclosure and
 * as NVMe admin commands to a drive, first through the transports alone and then through
 * detection. InstalledDeviceIo stands in for the device nodes: it records opens, commands and
 * closes as text, and its respond hook supplies results and read data. FakeSysfs lists the devices
 * that detection can find. Both, and any responder, must be set up before a device is opened or a
 * pass is run, since detection already reads from the drive. Most tests then compare the whole
 * recorded log, so an extra, missing or reordered command fails them.
 */
#include "DeviceIdle.h"
#include "FakeSysfs.h"
#include "FamilyDetection.h"
#include "RecordingDeviceIo.h"

#include "Controllers/ENESMBusController/ENESMBusInterface_ROGArion.h"
#include "Controllers/ENESMBusController/ENESMBusInterface_XPGS40G.h"
#include "Controllers/ENESMBusController/ENESMBusStorageDetect.h"
#include "platform/nvmeapi.h"
#include "platform/scsiapi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>

namespace
{
constexpr uint8_t CHIP = 0x67;

const std::string NO_DWORDS_10_11 = "nsid=0 cdw10=00000000 cdw11=00000000 ";
const std::string NO_DWORDS_14_15 = " cdw14=00000000 cdw15=00000000 ";

// The leading 3 is the descriptor of the first device opened on a fresh InstalledDeviceIo, so the
// result fits only that device. The dwords that stay zero in all the expected commands are filled
// in here, leaving the cases to spell out what varies.
std::string Nvme(const std::string& op, const std::string& cdw12, const std::string& cdw13, const std::string& data)
{
    return "3 NVME_ADMIN op=" + op + " " + NO_DWORDS_10_11 + "cdw12=" + cdw12 + " cdw13=" + cdw13 + NO_DWORDS_14_15
         + data;
}

// Like Nvme, this expects descriptor 3, the first one handed out.
std::string Sg(const std::string& cdb, const std::string& data)
{
    return "3 SG_IO to_dev cdb=" + cdb + " data=" + data + " sense_max=32 timeout=20000";
}

// The log after the open, so each case shows only its own commands.
std::vector<std::string> AfterOpen(InstalledDeviceIo& io)
{
    std::vector<std::string> log = io->Log();
    // Only the first line can be dropped, so a second open would stay in the log and fail the
    // comparison. An empty log is returned as it is.
    if(!log.empty() && log.front().rfind("open ", 0) == 0)
    {
        log.erase(log.begin());
    }
    return log;
}

std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for(size_t i = 0; i < n; i++)
    {
        // Values start at 1, so a zero-filled byte can't pass for sent data, and the last value
        // equals the length. Past 255 bytes the values would wrap to 0.
        bytes[i] = static_cast<uint8_t>(i + 1);
    }
    return bytes;
}
}

TEST(ENESMBusStorageTransport, EnclosureWritesThroughTheVendorCommand)
{
    struct Case
    {
        const char*                                      what;
        std::function<void(ENESMBusInterface_ROGArion&)> act;
        std::vector<std::string>                         log;
    };
    // In the expected command bytes the register follows "ec 41 53", high byte first, and the data
    // length stands third from the end: 0x8021 with one byte gives "80 21" and "01", twelve bytes
    // at 0x8100 give "81 00" and "0c". The chip address does not appear in the command.
    const Case cases[] = {
        {"one register", [](ENESMBusInterface_ROGArion& t) { t.WriteRegister(CHIP, 0x8021, 0x05); },
         {Sg("ec 41 53 80 21 00 00 00 00 00 00 00 00 01 00 00", "05")}},
        {"four LEDs as one block", [](ENESMBusInterface_ROGArion& t) {
             std::vector<uint8_t> bytes = Counting(12);
             t.WriteRegisterBlock(CHIP, 0x8100, bytes.data(), 12);
         },
         {Sg("ec 41 53 81 00 00 00 00 00 00 00 00 00 0c 00 00", "01 02 03 04 05 06 07 08 09 0a 0b 0c")}},
        {"a read sends nothing and gives 0", [](ENESMBusInterface_ROGArion& t) {
             EXPECT_EQ(t.ReadRegister(CHIP, 0x1000), 0);
         },
         {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before the transport so that the open is recorded, and destroyed after it so
        // that the close still has a recorder to go to.
        InstalledDeviceIo          io;
        ENESMBusInterface_ROGArion transport(scsi_open_path("/dev/sg2"), "/dev/sg2");
        c.act(transport);
        EXPECT_EQ(AfterOpen(io), c.log);
    }
}

TEST(ENESMBusStorageTransport, DriveReadsAndWritesThroughAdminCommands)
{
    struct Case
    {
        const char*                                          what;
        int                                                  result;   // of every admin command
        std::function<void(ENESMBusInterface_SpectrixS40G&)> act;
        std::vector<std::string>                             log;
    };
    // The first of the two varying dwords holds the register's low byte, its high byte, 00, and
    // the chip address shifted left by one: 0x8021 at 0x67 gives 218000ce. The second ends in the
    // data length, 0x01 for one byte and 0x18 for 24, and its top byte differs between a read
    // (81), a single write (01) and a block write (03).
    const Case cases[] = {
        {"a read gives the byte the drive returned", 0, [](ENESMBusInterface_SpectrixS40G& t) {
             EXPECT_EQ(t.ReadRegister(CHIP, 0x1000), 0x41);
         },
         {Nvme("fa", "001000ce", "81100001", "len=1")}},
        {"a failed read gives 0", -EIO, [](ENESMBusInterface_SpectrixS40G& t) {
             // With an error result the responder leaves the data buffer alone, so the 0 is not
             // something the drive returned.
             EXPECT_EQ(t.ReadRegister(CHIP, 0x1000), 0);
         },
         {Nvme("fa", "001000ce", "81100001", "len=1")}},
        {"one register", 0, [](ENESMBusInterface_SpectrixS40G& t) { t.WriteRegister(CHIP, 0x8021, 0x05); },
         {Nvme("fb", "218000ce", "01100001", "len=1 05")}},
        {"eight LEDs as one block", 0, [](ENESMBusInterface_SpectrixS40G& t) {
             std::vector<uint8_t> bytes = Counting(24);
             t.WriteRegisterBlock(CHIP, 0x8160, bytes.data(), 24);
         },
         {Nvme("fb", "608100ce", "03100018",
               "len=24 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18")}},
        {"a block over 24 bytes is refused", 0, [](ENESMBusInterface_SpectrixS40G& t) {
             std::vector<uint8_t> bytes = Counting(25);
             // One byte over the limit of 24 is enough: the call returns -1 and no part of the
             // block is sent.
             EXPECT_EQ(t.WriteRegisterBlock(CHIP, 0x8160, bytes.data(), 25), -1);
         },
         {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstalledDeviceIo io;
        io->respond = [&c](int, unsigned long request, void* arg) {
            auto* cmd = static_cast<nvme_admin_cmd*>(arg);
            // The request is tested first because arg can be read as an nvme_admin_cmd only for
            // this ioctl. The command carries the buffer's address as a plain integer, hence the
            // casts back to a pointer before the answer is stored.
            if(request == NVME_IOCTL_ADMIN_CMD && cmd->opcode == 0xFA && c.result == 0)
            {
                *reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(cmd->addr)) = 0x41;
            }
            return c.result;
        };
        ENESMBusInterface_SpectrixS40G transport(nvme_open_path("/dev/nvme0"), "/dev/nvme0");
        c.act(transport);
        EXPECT_EQ(AfterOpen(io), c.log);
    }
}

TEST(ENESMBusStorageTransport, IdentityAndTheHandleClosedWithTheTransport)
{
    InstalledDeviceIo io;
    {
        // The inner scope destroys both transports before the log is read. Locals go in reverse
        // order of declaration, so the drive's descriptor 4 is closed before the enclosure's 3.
        ENESMBusInterface_ROGArion     enclosure(scsi_open_path("/dev/sg2"), "/dev/sg2");
        ENESMBusInterface_SpectrixS40G drive(nvme_open_path("/dev/nvme0"), "/dev/nvme0");
        EXPECT_EQ(enclosure.GetInterfaceType(), ENE_INTERFACE_TYPE_ROG_ARION);
        EXPECT_EQ(drive.GetInterfaceType(), ENE_INTERFACE_TYPE_SPECTRIX_S40G);
        EXPECT_EQ(enclosure.GetLocation(), "SCSI: /dev/sg2");
        EXPECT_EQ(drive.GetLocation(), "NVMe: /dev/nvme0");
        EXPECT_EQ(enclosure.GetMaxBlock(), 24);
        EXPECT_EQ(drive.GetMaxBlock(), 24);
    }
    EXPECT_EQ(io->Log(), (std::vector<std::string>{"open /dev/sg2 -> 3", "open /dev/nvme0 -> 4", "close 4", "close 3"}));
}

namespace
{
// An ENE chip behind the drive's admin commands: reads answer from `memory`.
void AnswerAsDriveChip(InstalledDeviceIo& io, std::map<uint16_t, uint8_t> memory)
{
    // The map is captured by value, so the chip's contents are fixed at this call: later changes
    // to the caller's map have no effect, and writes are answered with success without being
    // stored.
    io->respond = [memory](int, unsigned long request, void* arg) {
        auto* cmd = static_cast<nvme_admin_cmd*>(arg);
        if(request == NVME_IOCTL_ADMIN_CMD && cmd->opcode == 0xFA && cmd->data_len == 1)
        {
            // Undoes the register packing of the command: 0x218000ce gives 0x21 from the top byte
            // and 0x8000 from the byte below it, together 0x8021.
            uint16_t reg  = static_cast<uint16_t>(((cmd->cdw12 >> 24) & 0xFF) | ((cmd->cdw12 >> 8) & 0xFF00));
            // An absent register reads as 0. The captured map is const inside the lambda, so find
            // is used; operator[] would need to insert.
            auto     it   = memory.find(reg);
            *reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(cmd->addr)) = it == memory.end() ? 0 : it->second;
        }
        return 0;
    };
}

// Version text and an eight-LED "DRAM" channel at the second channel offset.
std::map<uint16_t, uint8_t> DriveChip()
{
    std::map<uint16_t, uint8_t> memory;
    const std::string           version = "AUMA0-E6K5-0106";
    for(size_t i = 0; i < version.size(); i++)
    {
        // The 15 characters fill 0x1000 to 0x100E. The register after them is absent and reads as
        // 0, which ends the text.
        memory[static_cast<uint16_t>(0x1000 + i)] = static_cast<uint8_t>(version[i]);
    }
    // The configuration table starts at 0x1C00. With this version the LED count of the chip comes
    // from byte 0x02 and the channel type from byte 0x1B, where type 5 gives the zone its name
    // "DRAM".
    memory[0x1C02] = 8;
    memory[0x1C03] = 8;
    memory[0x1C1B] = 5;
    return memory;
}

class ENESMBusStorageDetectionTest
    : public PlainFamilyDetectionTest<&DetectROGArionControllers, &DetectSpectrixS40GControllers>
{
protected:
    FakeSysfs         sysfs;
    InstalledDeviceIo io;
};

// What a storage device shows of itself; its one zone is Linear.
struct Identity
{
    const char* name;
    const char* vendor;
    const char* version;
    const char* zone;
    uint32_t    leds;
};

void ExpectIdentity(RGBController& dev, const Identity& expected)
{
    EXPECT_EQ(dev.GetName(), expected.name);
    EXPECT_EQ(dev.GetVendor(), expected.vendor);
    EXPECT_EQ(dev.GetVersion(), expected.version);
    EXPECT_EQ(dev.GetDeviceType(), DEVICE_TYPE_STORAGE);
    // Must be fatal, because the lines below index the first zone. It leaves only this helper; the
    // calling test carries on.
    ASSERT_EQ(dev.zones.size(), 1u);
    EXPECT_EQ(dev.zones[0].name, expected.zone);
    EXPECT_EQ(dev.zones[0].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(dev.zones[0].leds_count, expected.leds);
}
}

TEST_F(ENESMBusStorageDetectionTest, RegisteredAsPlainDetectors)
{
    // The records keep the order in which the detectors are listed in the fixture's template
    // arguments.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "ASUS ROG Arion");
    EXPECT_EQ(records[1].name, "XPG Spectrix S40G");
    EXPECT_TRUE(records[0].default_enabled);
    EXPECT_TRUE(records[1].default_enabled);
}

TEST_F(ENESMBusStorageDetectionTest, EnclosuresByVendorAndProduct)
{
    sysfs.AddScsiGeneric(0, 0, "ASUS", "ESD-S1C");
    sysfs.AddScsiGeneric(1, 0, "ROG", "ESD-S2C");
    sysfs.AddScsiGeneric(2, 0, "ROG", "ESD-S1C");
    // The vendor has to be "ROG", but the product may go on after "ESD-S1C": this one is accepted,
    // while "ESD-S2C" is not.
    sysfs.AddScsiGeneric(3, 0, "ROG", "ESD-S1CX");
    sysfs.AddScsiGeneric(4, 0, "ROG", "ESD-S1C");
    // This enclosure matches but can't be opened. It shows in the log as -13, the value of -EACCES
    // on Linux, yields no controller and leaves the other two in place.
    io->open_errors["/dev/sg4"] = -EACCES;

    RunPass();

    EXPECT_EQ(ControllerLocations(), (std::vector<std::string>{"SCSI: /dev/sg2, address 0x67", "SCSI: /dev/sg3, address 0x67"}));
    // Nothing is read from an enclosure; only the matching ones are opened.
    EXPECT_EQ(io->Log(), (std::vector<std::string>{"open /dev/sg2 -> 3", "open /dev/sg3 -> 4", "open /dev/sg4 -> -13"}));
}

TEST_F(ENESMBusStorageDetectionTest, EnclosureDeviceFromTheFixedTable)
{
    sysfs.AddScsiGeneric(2, 0, "ROG", "ESD-S1C");
    RunPass();
    ASSERT_EQ(dm->GetRGBControllers().size(), 1u);
    RGBController& dev = *dm->GetRGBControllers()[0];
    ExpectIdentity(dev, {"Asus ROG Strix Arion", "ASUS", "ROG STRIX ARION", "SSD", 4});
    EXPECT_EQ(dev.GetLEDName(0), "SSD LED 1");
    EXPECT_EQ(dev.GetLEDName(3), "SSD LED 4");
    // Every read gives 0: effect 0 with direct mode off, black colours.
    EXPECT_EQ(dev.modes[dev.GetActiveMode()].name, "Off");
    EXPECT_EQ(dev.colors, std::vector<rgb_color>(4, 0));
}

TEST_F(ENESMBusStorageDetectionTest, EnclosureTraffic)
{
    // Colours go out as red, blue, green, so 0x11, 0x22, 0x33 becomes "11 33 22", here for all
    // four LEDs.
    const std::string DATA_12 = "11 33 22 11 33 22 11 33 22 11 33 22";
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            log;
    };
    const Case cases[] = {
        {"an effect writes the effect colours in one command, then applies", [](RGBController& d) {
             // No mode is chosen first: the device comes up in "Off", which is not Direct, so the
             // colours go to the effect registers at 0x8160 and need the apply write to 0x80A0.
             d.SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateLEDs();
         },
         {Sg("ec 41 53 81 60 00 00 00 00 00 00 00 00 0c 00 00", DATA_12),
          Sg("ec 41 53 80 a0 00 00 00 00 00 00 00 00 01 00 00", "01")}},
        {"Direct switches direct mode on, its colours go without an apply", [](RGBController& d) {
             d.SetActiveMode(0);
             // The mode change has to finish before colours are set, so that its two writes stand
             // first in the log.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateLEDs();
         },
         {Sg("ec 41 53 80 20 00 00 00 00 00 00 00 00 01 00 00", "01"),
          Sg("ec 41 53 80 a0 00 00 00 00 00 00 00 00 01 00 00", "01"),
          Sg("ec 41 53 81 00 00 00 00 00 00 00 00 00 0c 00 00", DATA_12)}},
    };
    sysfs.AddScsiGeneric(2, 0, "ROG", "ESD-S1C");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A recorder of its own gives each case an empty log and descriptor numbers that start at
        // 3 again, as Sg expects.
        InstalledDeviceIo   case_io;
        DetectedControllers found = DetectROGArionControllers();
        ASSERT_EQ(found.size(), 1u);
        // The detector is called directly, with no manager to take over the result, so the test
        // owns the controller. It is destroyed before case_io, while its handle can still be
        // closed there.
        std::unique_ptr<RGBController> dev(found[0]);
        // Drops the open made during detection, leaving only the commands of the case.
        case_io->ClearLog();
        c.act(*dev);
        // Updates may still be running when act returns; reading the log earlier could miss
        // commands.
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(case_io->Log(), c.log);
    }
}

TEST_F(ENESMBusStorageDetectionTest, FirstMatchingDriveOnly)
{
    // The pass should step over this drive without opening it, take nvme1, and stop there although
    // nvme2 matches too.
    sysfs.AddNvme(0, "Samsung SSD 980 PRO 1TB");
    sysfs.AddNvme(1, "XPG SPECTRIX S40G");
    sysfs.AddNvme(2, "XPG SPECTRIX S40G");
    AnswerAsDriveChip(io, DriveChip());

    RunPass();

    EXPECT_EQ(ControllerLocations(), std::vector<std::string>{"NVMe: /dev/nvme1, address 0x67"});
    EXPECT_EQ(io->OpensAndCloses(), std::vector<std::string>{"open /dev/nvme1 -> 3"});
    std::vector<std::string> log = io->Log();
    // Entry 0 is the open, so the first command is entry 1; the size check guards that index.
    ASSERT_GE(log.size(), 2u);
    // The version text is read first, register 0x1000 at address 0x67.
    EXPECT_EQ(log[1], Nvme("fa", "001000ce", "81100001", "len=1"));

    ASSERT_EQ(dm->GetRGBControllers().size(), 1u);
    ExpectIdentity(*dm->GetRGBControllers()[0], {"XPG Spectrix S40G", "XPG", "AUMA0-E6K5-0106", "DRAM", 8});
}

TEST_F(ENESMBusStorageDetectionTest, DriveSendsEightLEDsPerCommand)
{
    sysfs.AddNvme(0, "XPG SPECTRIX S40G");
    std::map<uint16_t, uint8_t> chip = DriveChip();
    chip[0x8020]                     = 1;   // direct mode on
    AnswerAsDriveChip(io, chip);
    RunPass();
    ASSERT_EQ(dm->GetRGBControllers().size(), 1u);
    RGBController& dev = *dm->GetRGBControllers()[0];
    // A non-zero 0x8020 makes the device start in Direct, so no mode change is needed and the log
    // below holds colour data alone.
    ASSERT_EQ(dev.modes[dev.GetActiveMode()].name, "Direct");
    io->ClearLog();

    dev.SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
    dev.UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(dev));

    std::string data = "len=24";
    for(int i = 0; i < 8; i++)
    {
        data += " 11 33 22";
    }
    // Eight LEDs of three bytes fill one block of 24, the largest the drive transport takes, so a
    // single command to 0x8100 carries them all. Direct mode sends no apply after it.
    EXPECT_EQ(io->Log(), std::vector<std::string>{Nvme("fb", "008100ce", "03100018", data)});
}

TEST_F(ENESMBusStorageDetectionTest, EveryHandleIsClosedWhenItsDeviceGoes)
{
    sysfs.AddScsiGeneric(2, 0, "ROG", "ESD-S1C");
    sysfs.AddNvme(0, "XPG SPECTRIX S40G");
    AnswerAsDriveChip(io, DriveChip());
    RunPass();
    // The second pass must close the handles of the first before it opens its own. The recorder
    // doesn't reuse numbers, so the new handles are 5 and 6 and each close can be matched to its
    // open.
    RunPass();
    // Destroys the controllers of the last pass now, so that their closes are in the log when it
    // is compared.
    dm.reset();
    EXPECT_EQ(io->OpensAndCloses(), (std::vector<std::string>{"open /dev/sg2 -> 3", "open /dev/nvme0 -> 4", "close 3", "close 4",
                                                   "open /dev/sg2 -> 5", "open /dev/nvme0 -> 6", "close 5",
                                                   "close 6"}));
}

TEST_F(ENESMBusStorageDetectionTest, NothingMatchingOpensNothing)
{
    sysfs.AddScsiGeneric(0, 0, "Seagate", "FireCuda HDD");
    sysfs.AddNvme(0, "Samsung SSD 980 PRO 1TB");
    RunPass();
    EXPECT_TRUE(dm->GetRGBControllers().empty());
    // Vendor, product and model are judged from sysfs alone, so a device that doesn't match sees
    // neither an open nor a command.
    EXPECT_TRUE(io->Log().empty());
}
