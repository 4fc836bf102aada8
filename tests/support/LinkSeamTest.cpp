// The tests link the hidapi and libusb doubles in place of the real libraries.
#include "FakeHidapi.h"

#include <hidapi/hidapi.h>
#include <libusb.h>

#include <gtest/gtest.h>

TEST(LinkSeam, HidapiCallsReachTheDouble)
{
    // Resetting at both ends keeps devices and reports from leaking between this test and others.
    FakeHid::Reset();
    FakeHid::AddDevice({"fake/0", 0x1234, 0x5678});
    ASSERT_EQ(hid_init(), 0);
    // In hidapi a product id of 0 matches any product, so this searches by vendor alone.
    hid_device_info* list = hid_enumerate(0x1234, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->path, "fake/0");
    EXPECT_EQ(list->product_id, 0x5678);
    EXPECT_EQ(list->next, nullptr);
    hid_free_enumeration(list);

    hid_device* dev = hid_open_path("fake/0");
    ASSERT_NE(dev, nullptr);
    const unsigned char report[] = {0x05, 0x01, 0x18};
    // The first byte is the report id; it counts towards the returned 3 and stays in the recorded
    // bytes.
    EXPECT_EQ(hid_write(dev, report, sizeof(report)), 3);
    hid_close(dev);
    auto reports = FakeHid::Reports("fake/0");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].bytes, std::vector<uint8_t>({0x05, 0x01, 0x18}));
    FakeHid::Reset();
}

TEST(LinkSeam, LibusbCallsReachTheDouble)
{
    // A non-null dummy that must not be dereferenced here.
    libusb_context* ctx = reinterpret_cast<libusb_context*>(0x1);
    EXPECT_EQ(libusb_init(&ctx), 0);
    libusb_exit(ctx);
}
