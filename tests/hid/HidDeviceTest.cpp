/*
 * Checks that an owning HID handle closes its device exactly when the last owner goes, and that
 * sending a report pads it to full length and succeeds only if all of it is written. Both run
 * against a fake hidapi that counts open handles and records reports per path, and is reset around
 * each case.
 */
#include "FakeHidapi.h"
#include "HexBytes.h"

#include "hid/HidDevice.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw5";

class HidDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x1234, 0x0001});
    }
    void TearDown() override { FakeHid::Reset(); }
};
}

TEST_F(HidDeviceTest, HandleClosesWhenItGoes)
{
    {
        HidDevice dev = HidDevice::OpenPath(PATH);
        ASSERT_TRUE(dev);
        // The move leaves dev empty and the device opened once, so the end of the scope must bring
        // the count from 1 to 0.
        HidDevice moved = std::move(dev);
        EXPECT_FALSE(dev);
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 1);
    }
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    EXPECT_FALSE(HidDevice::OpenPath("/dev/hidraw9"));
}

TEST_F(HidDeviceTest, SendReportZeroFillsAndNeedsTheWholeReport)
{
    HidDevice dev = HidDevice::OpenPath(PATH);
    ASSERT_TRUE(dev);
    std::vector<uint8_t> cmd = Bytes("00 07 01");

    // The last argument is the full report length: three bytes given with length 8 go out followed
    // by five zeros.
    EXPECT_TRUE(HidSendReport(dev.Get(), HidReportKind::Output, cmd.data(), cmd.size(), 8));
    EXPECT_TRUE(HidSendReport(dev.Get(), HidReportKind::Feature, cmd.data(), cmd.size(), 4));
    FakeHid::FailNext(PATH, FakeHid::Report::Write, 5);
    EXPECT_FALSE(HidSendReport(dev.Get(), HidReportKind::Output, cmd.data(), cmd.size(), 8)); // short write
    FakeHid::FailNext(PATH, FakeHid::Report::Write, -1);
    EXPECT_FALSE(HidSendReport(dev.Get(), HidReportKind::Output, cmd.data(), cmd.size(), 8));
    EXPECT_FALSE(HidSendReport(dev.Get(), HidReportKind::Output, cmd.data(), cmd.size(), 2)); // longer than the report
    EXPECT_FALSE(HidSendReport(nullptr, HidReportKind::Output, cmd.data(), cmd.size(), 8));

    std::vector<FakeHid::Report> r = FakeHid::Reports(PATH);
    // The short and the failed write are recorded as well; the call with a null handle is not.
    ASSERT_EQ(r.size(), 4u); // the oversized one never went out
    EXPECT_EQ(Hex(r[0].bytes), "00 07 01 00 00 00 00 00");
    EXPECT_EQ(r[1].kind, FakeHid::Report::Feature);
    EXPECT_EQ(Hex(r[1].bytes), "00 07 01 00");
}
