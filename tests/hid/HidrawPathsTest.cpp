/*
 * Checks the helpers around hidraw nodes: turning a node name into the sysfs path of its report
 * descriptor, reading that descriptor into a fixed buffer, and picking a node's records out of a
 * hidapi device list. They work on plain strings, a temporary file and a hand-built list, so no
 * real device is needed.
 */
#include "hid/HidDeviceRecord.h"
#include "hid/HidrawPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <vector>

TEST(HidrawPaths, NodeNamesAndDescriptorPaths)
{
    // A node is "/dev/hidraw" followed by one to five digits and nothing else. Six digits, a sign
    // or a trailing path are refused, so a name cannot lead the result out of the sysfs directory.
    struct Case
    {
        const char* devnode;
        const char* descriptor; // null: not a hidraw node
    } cases[] = {
        {"/dev/hidraw0", "/sys/class/hidraw/hidraw0/device/report_descriptor"},
        {"/dev/hidraw12345", "/sys/class/hidraw/hidraw12345/device/report_descriptor"},
        {"/dev/hidraw123456", nullptr},
        {"/dev/hidraw", nullptr},
        {"/dev/hidraw1/../../etc", nullptr},
        {"/dev/hidraw-1", nullptr},
        {"/dev/usb/hiddev0", nullptr},
        {"hidraw0", nullptr},
        {"", nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.devnode);
        std::optional<std::string> path = HidrawDescriptorPath(c.devnode);
        ASSERT_EQ(path.has_value(), c.descriptor != nullptr);
        if(path)
        {
            EXPECT_EQ(*path, c.descriptor);
        }
    }
    // The second argument is put in front of the sysfs path, which lets a test use a directory
    // tree of its own.
    EXPECT_EQ(HidrawDescriptorPath("/dev/hidraw3", "/tmp/sys").value(), "/tmp/sys/class/hidraw/hidraw3/device/report_descriptor");
}

TEST(HidrawPaths, ReadsADescriptorFileWithinTheBuffer)
{
    // mkstemp writes the final name over the X characters, so this must be a writable array.
    char name[] = "/tmp/lumivex_descXXXXXX";
    int  fd     = mkstemp(name);
    ASSERT_GE(fd, 0);
    const unsigned char desc[] = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0xC0};
    ASSERT_EQ(write(fd, desc, sizeof(desc)), static_cast<ssize_t>(sizeof(desc)));
    close(fd);

    unsigned char buf[16] = {};
    EXPECT_EQ(HidReadDescriptorFile(name, buf, sizeof(buf)), 8);
    EXPECT_EQ(std::vector<unsigned char>(buf, buf + 8), std::vector<unsigned char>(desc, desc + 8));
    // A file longer than the buffer is cut: 8 bytes read into room for 3 return 3. No room at all
    // is an error.
    EXPECT_EQ(HidReadDescriptorFile(name, buf, 3), 3);
    EXPECT_EQ(HidReadDescriptorFile(name, buf, 0), -1);

    std::ofstream(name, std::ios::trunc).close();
    EXPECT_EQ(HidReadDescriptorFile(name, buf, sizeof(buf)), -1); // empty
    unlink(name);
    EXPECT_EQ(HidReadDescriptorFile(name, buf, sizeof(buf)), -1); // missing
}

TEST(HidrawPaths, RecordsOfANodeAreMatchedByPath)
{
    wchar_t         product[] = L"Pad";
    char            p0[] = "/dev/hidraw0", p1[] = "/dev/hidraw1", p10[] = "/dev/hidraw10";
    hid_device_info c{}, b{}, a{};
    // The list runs a, b, c. All three exist beforehand because each record points to the next.
    a = {p0, 0x1111, 0x0001, nullptr, 0x0100, nullptr, product, 0x0001, 0x0006, 0, &b, HID_API_BUS_USB};
    b = {p1, 0x1111, 0x0001, nullptr, 0x0100, nullptr, product, 0xFF00, 0x0001, 1, &c, HID_API_BUS_USB};
    c = {p1, 0x1111, 0x0001, nullptr, 0x0100, nullptr, nullptr, 0x000C, 0x0001, 1, nullptr, HID_API_BUS_USB};

    std::vector<HidDeviceRecord> r = HidRecordsForPath(&a, "/dev/hidraw1");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].usage_page, 0xFF00);
    EXPECT_EQ(r[0].product_string, L"Pad");
    EXPECT_EQ(r[1].usage_page, 0x000C);
    EXPECT_EQ(r[1].product_string, L""); // a null string becomes empty, never a null pointer
    // Paths must match in full: "/dev/hidraw1" is a prefix of "/dev/hidraw10", yet its records are
    // not returned.
    EXPECT_TRUE(HidRecordsForPath(&a, p10).empty());

    hid_device_info view = r[1].View();
    EXPECT_STREQ(view.path, "/dev/hidraw1");
    EXPECT_STREQ(view.product_string, L"");
    EXPECT_EQ(view.interface_number, 1);
    EXPECT_EQ(view.next, nullptr);
}
