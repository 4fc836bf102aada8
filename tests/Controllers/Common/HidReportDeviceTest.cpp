/*
 * Drives HidReportDevice and DetectOpened against a fake hidapi that records reports and fails on
 * request. Each test starts with one fake device at PATH, added after a reset, and the reset in
 * TearDown keeps queued replies and failures from reaching the next test. The checks compare
 * return values, recorded traffic and log lines.
 */
#include "FakeHidapi.h"
#include "HidTraffic.h"
#include "LogRecorder.h"

#include "Controllers/Common/HidDetect.h"
#include "Controllers/Common/HidReportDevice.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
const char* PATH = "/dev/hidraw4";

class HidReportDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x1234, 0x5678});
    }
    void TearDown() override { FakeHid::Reset(); }
};
}

TEST_F(HidReportDeviceTest, SendsWholeZeroFilledReportsAndLogsAFailureOnce)
{
    LogRecorder     log;
    HidReportDevice dev(hid_open_path(PATH), PATH, "Test");
    const std::array<uint8_t, 3> data = {0x01, 0x02, 0x03};

    EXPECT_TRUE(dev.Send(HidReportKind::Feature, data, 8));
    EXPECT_TRUE(dev.Send(HidReportKind::Output, data, 3));
    EXPECT_FALSE(dev.Send(HidReportKind::Output, data, 2));    // longer than the report: nothing goes out
    FakeHid::FailNext(PATH, FakeHid::Report::Write, -1, 2);
    EXPECT_FALSE(dev.Send(HidReportKind::Output, data, 4));
    EXPECT_FALSE(dev.Send(HidReportKind::Output, data, 4));
    FakeHid::FailNext(PATH, FakeHid::Report::Write, 2);        // short write
    EXPECT_FALSE(dev.Send(HidReportKind::Output, data, 4));
    // Six sends leave five records: the one refused for its length is absent, while writes that
    // fail are still recorded. The number after the slash is the full report length, so three data
    // bytes in an eight-byte report read 01 02 03 /8.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"feature 01 02 03 /8", "output 01 02 03 /3", "output 01 02 03 /4",
                                                          "output 01 02 03 /4", "output 01 02 03 /4"}));
    // Three writes failed in a row, two with -1 and one that took 2 of 4 bytes, yet the text is
    // logged once.
    EXPECT_EQ(log.Count(LL_ERROR, "[Test] Failure to send report (fake hidapi error)!"), 1u);

    // After a report went out, the next failure is logged again.
    EXPECT_TRUE(dev.Send(HidReportKind::Output, data, 4));
    FakeHid::FailNext(PATH, FakeHid::Report::Write);
    EXPECT_FALSE(dev.Send(HidReportKind::Output, data, 4));
    EXPECT_EQ(log.Count(LL_ERROR, "Failure to send report"), 2u);
}

TEST_F(HidReportDeviceTest, WithoutAHandleNothingIsSentOrLogged)
{
    LogRecorder     log;
    HidReportDevice dev(nullptr, PATH, "Test");
    const std::array<uint8_t, 1> data = {0x01};
    EXPECT_FALSE(dev.Send(HidReportKind::Feature, data, 8));
    EXPECT_EQ(dev.SerialString(), "");
    EXPECT_EQ(dev.Location(), "HID: /dev/hidraw4");
    EXPECT_EQ(log.Count(LL_ERROR), 0u);
}

TEST_F(HidReportDeviceTest, ADeviceThatCannotBeOpenedGivesNothing)
{
    LogRecorder     log;
    hid_device_info info{};
    info.path  = const_cast<char*>(PATH);
    bool built = false;
    auto make  = [&](hid_device* handle) {
        built = true;
        // The callback gets an open handle and has to close it here, as it builds no controller to
        // take it over.
        hid_close(handle);
        return static_cast<RGBController*>(nullptr);
    };
    FakeHid::FailOpen(PATH);
    EXPECT_TRUE(DetectOpened(&info, make).empty());
    EXPECT_TRUE(DetectOpened(nullptr, make).empty());
    EXPECT_FALSE(built);
    EXPECT_EQ(log.Count(LL_ERROR) + log.Count(LL_WARNING), 0u);
    FakeHid::FailOpen(PATH, false);
    // The null controller still counts as an entry, so this size only shows that the callback ran
    // and its result was passed on.
    EXPECT_EQ(DetectOpened(&info, make).size(), 1u);
    EXPECT_TRUE(built);
}

TEST_F(HidReportDeviceTest, FeatureReportsAreReadThroughTheWrapper)
{
    hidapi_wrapper wrapper         = default_hidapi_wrapper;
    wrapper.hid_get_feature_report = [](hid_device*, unsigned char* data, size_t) {
        data[1] = 0x5A;
        return 2;
    };
    // If the call went past the wrapper, byte 1 of the reply would be this 0x11 and not 0x5A.
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, {0x00, 0x11});
    HidReportDevice         dev(hid_open_path(PATH), PATH, "Test", wrapper);
    std::array<uint8_t, 8> reply{};
    EXPECT_EQ(dev.GetFeature(reply.data(), reply.size()), 2);
    EXPECT_EQ(reply[1], 0x5A) << "the wrapper's library answers, not the linked one";

    // A wrapper may lack this function; GetFeature then has to report -1 and not call through the
    // null pointer.
    wrapper.hid_get_feature_report = nullptr;
    HidReportDevice without(hid_open_path(PATH), PATH, "Test", wrapper);
    EXPECT_EQ(without.GetFeature(reply.data(), reply.size()), -1);
}
