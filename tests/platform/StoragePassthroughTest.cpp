/*
 * Drives the SCSI and NVMe pass-through calls against a fake sysfs tree and a recording device
 * layer. The enumeration tests fill the tree first, then check the linked list built from it. The
 * command tests install the recorder before opening a path, let its respond hook play the driver,
 * and compare its log of opens, ioctls and closes with the exact text expected.
 */
#include "platform/nvmeapi.h"
#include "platform/scsiapi.h"

#include "FakeSysfs.h"
#include "RecordingDeviceIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>

namespace
{
// Holds copies of a node's strings, so the entries stay valid after the list is freed; the
// defaulted comparison lets whole vectors be compared.
struct Entry
{
    std::string path, vendor, product;
    bool        operator==(const Entry&) const = default;
};

// Copies the list into a vector and frees it from its head. With no match the head is null: the
// loop is skipped, the free gets null and the result is empty.
std::vector<Entry> Scsi(const char* vendor, const char* product)
{
    std::vector<Entry> entries;
    scsi_device_info*  head = scsi_enumerate(vendor, product);
    for(scsi_device_info* node = head; node != nullptr; node = node->next)
    {
        entries.push_back({node->path, node->vendor, node->product});
    }
    scsi_free_enumeration(head);
    return entries;
}
}

TEST(ScsiEnumerate, DisksByNumberWithNamesAndFilters)
{
    FakeSysfs sysfs;
    // Added out of order on purpose of the check below: sorted as text, sg10 would come before
    // sg2, so the expected 2, 3, 10 proves an order by number.
    sysfs.AddScsiGeneric(10, 0, "ROG", "ESD-S1C");
    sysfs.AddScsiGeneric(2, 0, "Seagate", "FireCuda_HDD");
    sysfs.AddScsiGeneric(3, 5, "HL-DT-ST", "DVDRAM");   // a CD-ROM: listed without names
    // No number follows "sg", so this directory must not appear in the list.
    sysfs.MakeDir("class/scsi_generic/sgx");

    // The underscore in FireCuda_HDD comes back as a space.
    EXPECT_EQ(Scsi(nullptr, nullptr), (std::vector<Entry>{{"/dev/sg2", "Seagate", "FireCuda HDD"},
                                                          {"/dev/sg3", "", ""},
                                                          {"/dev/sg10", "ROG", "ESD-S1C"}}));
    struct Case
    {
        const char* vendor;
        const char* product;
        size_t      count;
    };
    // Part of a name is enough, and case counts: "Sea" finds Seagate, "sea" finds nothing. A null
    // in either place lifts both filters, so "Sea" with null gives all 3. Empty strings match
    // everything, the nameless entry included.
    const Case cases[] = {{"Sea", "Fire", 1}, {"sea", "Fire", 0}, {"Sea", nullptr, 3}, {"", "", 3}};
    for(const Case& c : cases)
    {
        EXPECT_EQ(Scsi(c.vendor, c.product).size(), c.count) << (c.vendor ? c.vendor : "null");
    }
}

TEST(ScsiEnumerate, NoDeviceGivesNull)
{
    FakeSysfs sysfs;
    EXPECT_EQ(scsi_enumerate(nullptr, nullptr), nullptr);
    EXPECT_EQ(nvme_enumerate(), nullptr);
}

TEST(ScsiWrite, SendsOneDataOutCommandWithTheCallersSenseArea)
{
    InstalledDeviceIo io;
    // Plays the driver: a return of 0 is a successful ioctl, and the byte written through sbp
    // shows up in the test's sense array if that array is the one handed down.
    io->respond = [](int, unsigned long request, void* arg) {
        if(request == SG_IO)
        {
            auto* header   = static_cast<sg_io_hdr_t*>(arg);
            header->sbp[0] = 0x70;   // fixed-format sense from the device
        }
        return 0;
    };
    scsi_device* device = scsi_open_path("/dev/sg2");
    ASSERT_NE(device, nullptr);

    const unsigned char cdb[16]  = {0xD2, 0x00, 0x00, 0x67, 0x80, 0x21, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0};
    const unsigned char data[2]  = {0xFF, 0x00};
    unsigned char       sense[32] = {};
    EXPECT_EQ(scsi_write(device, data, sizeof(data), cdb, sizeof(cdb), sense, sizeof(sense)), 0);
    EXPECT_EQ(sense[0], 0x70);
    // The length is refused before anything is sent, so the log below still has a single SG_IO
    // line.
    EXPECT_EQ(scsi_write(device, data, sizeof(data), cdb, 17, sense, sizeof(sense)), -1) << "CDB over 16 bytes";
    scsi_close(device);

    EXPECT_EQ(io->Log(), (std::vector<std::string>{
                             "open /dev/sg2 -> 3",
                             "3 SG_IO to_dev cdb=d2 00 00 67 80 21 00 00 00 00 00 00 00 02 00 00 data=ff 00 "
                             "sense_max=32 timeout=20000",
                             "close 3"}));
}

TEST(ScsiWrite, FailuresAreReported)
{
    InstalledDeviceIo io;
    io->open_errors["/dev/sg9"] = -ENOENT;
    EXPECT_EQ(scsi_open_path("/dev/sg9"), nullptr);

    scsi_device*        device = scsi_open_path("/dev/sg1");
    const unsigned char cdb[6] = {};
    // The negative errno from the ioctl is not passed on: scsi_write answers -1 for it.
    io->respond                = [](int, unsigned long, void*) { return -EIO; };
    EXPECT_EQ(scsi_write(device, nullptr, 0, cdb, sizeof(cdb), nullptr, 0), -1);
    io->respond = [](int, unsigned long, void* arg) {
        // The ioctl itself succeeds here; the failure shows solely in the header's info bits, so
        // checking the return value alone would miss it.
        static_cast<sg_io_hdr_t*>(arg)->info = SG_INFO_CHECK;
        return 0;
    };
    EXPECT_EQ(scsi_write(device, nullptr, 0, cdb, sizeof(cdb), nullptr, 0), -1) << "check condition";
    scsi_close(device);
}

TEST(Nvme, ListsControllersAndSendsAdminCommands)
{
    FakeSysfs sysfs;
    sysfs.AddNvme(1, "XPG SPECTRIX S40G");
    // Added after controller 1, yet expected at the head of the list.
    sysfs.AddNvme(0, "Samsung SSD 980 PRO 1TB");
    nvme_device_info* head = nvme_enumerate();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->next, nullptr);
    EXPECT_STREQ(head->path, "/dev/nvme0");
    EXPECT_STREQ(head->next->model, "XPG SPECTRIX S40G");
    EXPECT_EQ(head->next->next, nullptr);
    nvme_free_enumeration(head);

    InstalledDeviceIo io;
    io->respond = [](int, unsigned long request, void* arg) {
        if(request == NVME_IOCTL_ADMIN_CMD)
        {
            auto* cmd = static_cast<nvme_admin_cmd*>(arg);
            // addr carries the data pointer as an integer. Writing through it changes value below,
            // which proves that the buffer reached the command.
            if(cmd->opcode == 0xFA)
            {
                *reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(cmd->addr)) = 0x42;
            }
        }
        return 0;
    };
    nvme_device* device = nvme_open_path("/dev/nvme1");
    ASSERT_NE(device, nullptr);

    uint8_t            value = 0;
    // Fields left unset go out as zero, as nsid, cdw10, cdw11, cdw14 and cdw15 show in the log.
    nvme_admin_command read;
    read.opcode      = 0xFA;
    read.cdw12       = 0x2180'00CE;   // address 0x67 << 1, register 0x8021 byte-swapped
    // The low half equals data_length in both commands: 1 here, 3 in the write.
    read.cdw13       = 0x8110'0001;
    read.data        = &value;
    read.data_length = 1;
    EXPECT_EQ(nvme_admin(device, read), 0);
    EXPECT_EQ(value, 0x42);

    uint8_t            colour[3] = {0xFF, 0x80, 0x00};
    nvme_admin_command write;
    write.opcode      = 0xFB;
    write.cdw12       = 0x2180'00CE;
    write.cdw13       = 0x0310'0003;
    write.data        = colour;
    write.data_length = 3;
    EXPECT_EQ(nvme_admin(device, write), 0);

    // Differs from the accepted write in its length alone, so the length must be what is refused.
    // Unlike scsi_write, the call returns the negative errno, and no third command is logged.
    nvme_admin_command oversized = write;
    oversized.data_length        = NVME_MAX_DATA_BYTES + 1;
    EXPECT_EQ(nvme_admin(device, oversized), -EINVAL);
    nvme_close(device);

    EXPECT_EQ(io->Log(), (std::vector<std::string>{
                             "open /dev/nvme1 -> 3",
                             "3 NVME_ADMIN op=fa nsid=0 cdw10=00000000 cdw11=00000000 cdw12=218000ce cdw13=81100001 "
                             "cdw14=00000000 cdw15=00000000 len=1",
                             "3 NVME_ADMIN op=fb nsid=0 cdw10=00000000 cdw11=00000000 cdw12=218000ce cdw13=03100003 "
                             "cdw14=00000000 cdw15=00000000 len=3 ff 80 00",
                             "close 3"}));
}
