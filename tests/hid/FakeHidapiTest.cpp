// The fake hidapi is what every HID family test stands on: these cases pin
// down its documented behaviour.
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "ManualClock.h"

#include "hid/hidapi_hotplug.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using FakeHid::Report;

namespace
{
// Node that the fixture plugs in and opens; the tests script replies and faults for it by this
// path.
const std::string PATH = "/dev/hidraw7";

// Builds one collection of a keyboard. Ids, strings and release number are fixed because the tests
// compare against them; two calls with the same path describe two collections on one node.
FakeHid::VirtualDevice Keyboard(const std::string& path, uint16_t usage_page, uint16_t usage, int interface_number)
{
    FakeHid::VirtualDevice d;
    d.path                = path;
    d.vendor_id           = 0x1B1C;
    d.product_id          = 0x1B2D;
    d.serial_number       = L"SN0042";
    d.manufacturer_string = L"Maker";
    d.product_string      = L"Keyboard K1";
    d.release_number      = 0x0305;
    d.usage_page          = usage_page;
    d.usage               = usage;
    d.interface_number    = interface_number;
    d.bus_type            = HID_API_BUS_USB;
    return d;
}

// Gives each test a freshly reset fake with one plugged device and an open handle to it. The reset
// comes first so that nothing scripted elsewhere can answer here.
class FakeHidapiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice(Keyboard(PATH, 0xFF42, 0x0001, 1));
        dev = hid_open_path(PATH.c_str());
        ASSERT_NE(dev, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no handle
        // to close.
        if(dev)
        {
            hid_close(dev);
        }
        FakeHid::Reset();
    }

    // Makes one reading call of the given kind and returns just the bytes it delivered. An error
    // and a time-out both come back as an empty vector, so a test that must tell -1 from 0 passes
    // result. A kind that does not read leaves the result at -1.
    std::vector<uint8_t> Read(Report::Kind kind, size_t length, uint8_t report_id = 0, int* result = nullptr)
    {
        // The filler makes bytes the fake did not write stand out from zeros it did.
        std::vector<uint8_t> buf(length, 0xEE);
        if(length)
        {
            // Feature and input requests carry the wanted report id in the first byte of the
            // buffer, which the reply then overwrites.
            buf[0] = report_id;
        }
        int r = -1;
        switch(kind)
        {
        case Report::Read: r = hid_read_timeout(dev, buf.data(), buf.size(), 1000); break;
        case Report::GetFeature: r = hid_get_feature_report(dev, buf.data(), buf.size()); break;
        case Report::GetInput: r = hid_get_input_report(dev, buf.data(), buf.size()); break;
        default: break;
        }
        if(result)
        {
            *result = r;
        }
        // With a length of 64 and the one-byte reply "aa", r is 1 and one byte remains; a negative
        // r must not reach resize, where it would become a huge size.
        buf.resize(r > 0 ? r : 0);
        return buf;
    }

    hid_device* dev = nullptr;
};
}

TEST(FakeHidapiEnumeration, ListsEveryFieldAndEveryCollectionOfADevice)
{
    FakeHid::Reset();
    // One physical keyboard: two collections on one node, one on another node.
    FakeHid::AddDevice(Keyboard("/dev/hidraw1", 0x0001, 0x0006, 0));
    FakeHid::AddDevice(Keyboard("/dev/hidraw2", 0xFF42, 0x0001, 1));
    FakeHid::AddDevice(Keyboard("/dev/hidraw2", 0x000C, 0x0001, 1));
    FakeHid::VirtualDevice other = Keyboard("/dev/hidraw3", 0x0001, 0x0002, 0);
    other.vendor_id              = 0x046D;
    other.bus_type               = HID_API_BUS_BLUETOOTH;
    FakeHid::AddDevice(other);

    // A product id of 0 matches any product, so the vendor alone decides: three of the four
    // entries remain, in the order they were added.
    hid_device_info* list = hid_enumerate(0x1B1C, 0);
    std::vector<std::pair<std::string, uint16_t>> seen;
    for(hid_device_info* i = list; i; i = i->next)
    {
        // The path is copied into a std::string, so it outlives the enumeration that is freed
        // further down.
        seen.push_back({i->path, i->usage_page});
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], std::make_pair(std::string("/dev/hidraw2"), uint16_t(0xFF42)));
    EXPECT_EQ(seen[2], std::make_pair(std::string("/dev/hidraw2"), uint16_t(0x000C)));

    // The second entry is the 0xFF42 collection on /dev/hidraw2, the one with interface 1.
    hid_device_info* i = list->next;
    EXPECT_EQ(i->vendor_id, 0x1B1C);
    EXPECT_EQ(i->product_id, 0x1B2D);
    EXPECT_STREQ(i->serial_number, L"SN0042");
    EXPECT_STREQ(i->manufacturer_string, L"Maker");
    EXPECT_STREQ(i->product_string, L"Keyboard K1");
    EXPECT_EQ(i->release_number, 0x0305);
    EXPECT_EQ(i->usage, 0x0001);
    EXPECT_EQ(i->interface_number, 1);
    EXPECT_EQ(i->bus_type, HID_API_BUS_USB);
    hid_free_enumeration(list);

    // Zero for both ids lists everything, including the Bluetooth device of the other vendor: 3 +
    // 1 = 4.
    list = hid_enumerate(0, 0);
    int count = 0;
    for(hid_device_info* j = list; j; j = j->next)
    {
        count++;
        if(j->vendor_id == 0x046D)
        {
            EXPECT_EQ(j->bus_type, HID_API_BUS_BLUETOOTH);
        }
    }
    EXPECT_EQ(count, 4);
    hid_free_enumeration(list);
    FakeHid::Reset();
}

// With nothing queued, feature and input requests fail with -1 while reads report a time-out with
// 0. All six calls are recorded in call order, whatever they returned.
TEST_F(FakeHidapiTest, RecordsEveryCallWithItsBytesAndLength)
{
    EXPECT_EQ(hid_write(dev, Bytes("00 07 01").data(), 3), 3);
    EXPECT_EQ(hid_send_feature_report(dev, Bytes("03 aa bb cc").data(), 4), 4);
    // The first byte is the report id asked for. It survives the failed feature request, so the
    // input request below is recorded with 05 as well.
    unsigned char buf[65] = {0x05};
    EXPECT_EQ(hid_get_feature_report(dev, buf, sizeof(buf)), -1);
    EXPECT_EQ(hid_get_input_report(dev, buf, 33), -1);
    EXPECT_EQ(hid_read_timeout(dev, buf, 64, 250), 0);
    EXPECT_EQ(hid_read(dev, buf, 16), 0);

    std::vector<Report> r = FakeHid::Reports(PATH);
    ASSERT_EQ(r.size(), 6u);
    // For the two get requests, bytes holds just the report id while length is the buffer size,
    // such as 05 and 65. Reads record no bytes. A timeout_ms of -1 marks calls without a time-out,
    // plain hid_read among them.
    struct Expected
    {
        Report::Kind kind;
        const char*  bytes;
        size_t       length;
        int          timeout_ms;
        int          result;
    } expected[] = {
        {Report::Write, "00 07 01", 3, -1, 3},    {Report::Feature, "03 aa bb cc", 4, -1, 4},
        {Report::GetFeature, "05", 65, -1, -1},   {Report::GetInput, "05", 33, -1, -1},
        {Report::Read, "", 64, 250, 0},           {Report::Read, "", 16, -1, 0},
    };
    for(size_t i = 0; i < r.size(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].kind, expected[i].kind);
        EXPECT_EQ(Hex(r[i].bytes), expected[i].bytes);
        EXPECT_EQ(r[i].length, expected[i].length);
        EXPECT_EQ(r[i].timeout_ms, expected[i].timeout_ms);
        EXPECT_EQ(r[i].result, expected[i].result);
    }
    // Feature reports count as written, and the later reads do not replace them.
    EXPECT_EQ(Hex(FakeHid::LastWritten(PATH)), "03 aa bb cc");
}

TEST_F(FakeHidapiTest, ScriptedRepliesFollowTheirConditions)
{
    // Queued out of order on purpose: each call takes the first reply whose condition holds.
    FakeHid::QueueReplyAfter(PATH, Report::Read, Bytes("00 09"), Bytes("09 01"));
    FakeHid::QueueReplyForId(PATH, Report::GetFeature, 0x07, Bytes("07 77"));
    FakeHid::QueueReply(PATH, Report::Read, Bytes("aa"));
    FakeHid::QueueReply(PATH, Report::GetInput, Bytes("01 02 03 04 05"));

    EXPECT_EQ(Hex(Read(Report::Read, 64)), "aa");             // the 00 09 reply waits for its command
    EXPECT_EQ(Hex(Read(Report::Read, 64)), "");               // nothing else yet: a time-out
    // The condition is a prefix: the command 00 09 00 begins with 00 09 and so releases the
    // waiting reply.
    hid_write(dev, Bytes("00 09 00").data(), 3);
    EXPECT_EQ(Hex(Read(Report::Read, 64)), "09 01");
    EXPECT_EQ(Hex(Read(Report::GetFeature, 8, 0x06)), "");   // another report id: no reply
    EXPECT_EQ(Hex(Read(Report::GetFeature, 8, 0x07)), "07 77");
    EXPECT_EQ(Hex(Read(Report::GetInput, 3, 0x01)), "01 02 03"); // cut to the length asked
    // The input reply was cut from five bytes to three, and its rest is not kept for a later call.
    // The refused request for id 0x06 used up nothing, as the 0x07 reply was still there
    // afterwards.
    EXPECT_EQ(FakeHid::PendingReplies(PATH), 0u);
}

TEST_F(FakeHidapiTest, InjectedFaultsAreReturnedAndStillRecorded)
{
    // The third argument is the result to return and the fourth how many calls it covers. Without
    // them, one call fails with -1, as the read below shows.
    FakeHid::FailNext(PATH, Report::Write, 2);  // a short write
    FakeHid::FailNext(PATH, Report::Feature, -1, 2);
    FakeHid::QueueReply(PATH, Report::Read, Bytes("01"));
    FakeHid::FailNext(PATH, Report::Read);

    EXPECT_EQ(hid_write(dev, Bytes("00 01 02 03").data(), 4), 2);
    EXPECT_EQ(hid_write(dev, Bytes("00 01 02 03").data(), 4), 4);
    EXPECT_EQ(hid_send_feature_report(dev, Bytes("00 01").data(), 2), -1);
    EXPECT_EQ(hid_send_feature_report(dev, Bytes("00 01").data(), 2), -1);
    EXPECT_EQ(hid_send_feature_report(dev, Bytes("00 01").data(), 2), 2);
    int result = 0;
    Read(Report::Read, 8, 0, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Hex(Read(Report::Read, 8)), "01"); // the fault did not eat the reply

    // Two writes, three feature reports and two reads make seven records. Index 0 is the short
    // write and index 2 the first failed feature report; each keeps the injected result.
    std::vector<Report> r = FakeHid::Reports(PATH);
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].result, 2);
    EXPECT_EQ(r[2].result, -1);
}

// The injected failure concerns new opens and stays until it is switched off; the handle from
// SetUp remains open and counted throughout.
TEST_F(FakeHidapiTest, OpenFailsWhenInjectedOrUnknown)
{
    FakeHid::FailOpen(PATH);
    EXPECT_EQ(hid_open_path(PATH.c_str()), nullptr);
    FakeHid::FailOpen(PATH, false);
    hid_device* second = hid_open_path(PATH.c_str());
    EXPECT_NE(second, nullptr);
    // The fixture's handle plus the second one.
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 2);
    hid_close(second);
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 1);
    EXPECT_EQ(hid_open_path("/dev/hidraw99"), nullptr);
    hid_device* by_id = hid_open(0x1B1C, 0x1B2D, L"SN0042");
    EXPECT_NE(by_id, nullptr);
    hid_close(by_id);
    // The ids match but the serial number does not, and a given serial number must match too.
    EXPECT_EQ(hid_open(0x1B1C, 0x1B2D, L"other"), nullptr);
}

TEST_F(FakeHidapiTest, StringsDeviceInfoAndReportDescriptor)
{
    wchar_t buf[8];
    EXPECT_EQ(hid_get_manufacturer_string(dev, buf, 8), 0);
    EXPECT_STREQ(buf, L"Maker");
    EXPECT_EQ(hid_get_product_string(dev, buf, 8), 0);
    // Eight wide characters leave room for seven and the terminator, so "Keyboard K1" ends after
    // "Keyboar".
    EXPECT_STREQ(buf, L"Keyboar"); // cut to the buffer, terminated
    EXPECT_EQ(hid_get_serial_number_string(dev, buf, 8), 0);
    EXPECT_STREQ(buf, L"SN0042");

    // The info belongs to the handle, so it is not freed here, unlike a list from hid_enumerate.
    hid_device_info* info = hid_get_device_info(dev);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::string(info->path), PATH);
    EXPECT_EQ(info->usage_page, 0xFF42);

    unsigned char desc[HID_API_MAX_REPORT_DESCRIPTOR_SIZE];
    int           n = hid_get_report_descriptor(dev, desc, sizeof(desc));
    ASSERT_GT(n, 6);
    // The descriptor opens with the device's own usage page and usage, low byte first: 06 42 ff
    // for page 0xFF42, then 0a 01 00 for usage 0x0001.
    EXPECT_EQ(Hex(std::vector<uint8_t>(desc, desc + 6)), "06 42 ff 0a 01 00");
    EXPECT_EQ(hid_get_report_descriptor(dev, desc, 4), 4);
}

TEST_F(FakeHidapiTest, HandlesOfAnUnpluggedNodeFail)
{
    FakeHid::Unplug(PATH);
    // Wait until the removal has been dealt with before using the handle again.
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    EXPECT_EQ(hid_write(dev, Bytes("00 01").data(), 2), -1);
    int result = 0;
    Read(Report::Read, 8, 0, &result);
    EXPECT_EQ(result, -1);
    // Calls that fail on the removed node are still recorded: one write and one read.
    EXPECT_EQ(FakeHid::Reports(PATH).size(), 2u);
}

// Time-outs cost no time by default, which keeps tests quick. Once timed reads are on, an empty
// read spends its time-out on the replaced clock. Each block has its own clock object, so elapsed
// time is counted from zero again.
TEST_F(FakeHidapiTest, TimedReadsWaitOnTheClockOnlyWhenTurnedOn)
{
    std::vector<uint8_t> buf(8, 0);
    {
        // Off: an empty read returns at once and no time passes.
        FakeClock clock;
        EXPECT_EQ(hid_read_timeout(dev, buf.data(), buf.size(), 250), 0);
        EXPECT_EQ(clock.ElapsedMs(), 0);
    }
    FakeHid::SetTimedReads();
    {
        // On: the read runs out its time-out on the clock.
        FakeClock clock;
        EXPECT_EQ(hid_read_timeout(dev, buf.data(), buf.size(), 250), 0);
        EXPECT_EQ(clock.ElapsedMs(), 250);
        EXPECT_EQ(hid_read_timeout(dev, buf.data(), buf.size(), 0), 0);
        EXPECT_EQ(clock.ElapsedMs(), 250);

        // A reply kept for a report id is none a read takes: it still waits.
        FakeHid::QueueReplyForId(PATH, Report::Read, 5, Bytes("05 01"));
        EXPECT_EQ(hid_read_timeout(dev, buf.data(), buf.size(), 250), 0);
        // 250 from the first timed read plus 250 from this one; the read with a time-out of 0 in
        // between added nothing.
        EXPECT_EQ(clock.ElapsedMs(), 500);
    }
    {
        // A report queued while the read waits ends it at once.
        ManualClock          clock;
        // Neither expected result is -2, so a read that never stored its result would show up.
        int                  result = -2;
        std::thread          reader([&] { result = hid_read_timeout(dev, buf.data(), buf.size(), 250); });
        // Real time, to let the reader thread get into its wait before the report is queued. The
        // manual clock stays at 0 meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        FakeHid::QueueReply(PATH, Report::Read, Bytes("01 02 03"));
        // Join before looking at result and buf, since the reader thread writes both.
        reader.join();
        EXPECT_EQ(result, 3);
        EXPECT_EQ(Hex(std::vector<uint8_t>(buf.begin(), buf.begin() + 3)), "01 02 03");
        EXPECT_EQ(clock.ElapsedMs(), 0);

        // So does the node's removal.
        std::thread gone([&] { result = hid_read_timeout(dev, buf.data(), buf.size(), 250); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The removal comes last because the handle cannot be read successfully after it.
        FakeHid::Unplug(PATH);
        gone.join();
        EXPECT_EQ(result, -1);
        EXPECT_EQ(clock.ElapsedMs(), 0);
    }
}

TEST_F(FakeHidapiTest, IndexedStringsAnswerOnlyWhereScripted)
{
    FakeHid::SetIndexedString(PATH, 4, L"Lamp firmware 1.2");
    wchar_t buf[32];
    EXPECT_EQ(hid_get_indexed_string(dev, 4, buf, 32), 0);
    EXPECT_STREQ(buf, L"Lamp firmware 1.2");
    // Five wide characters hold "Lamp" and the terminator; a cut string still counts as success.
    EXPECT_EQ(hid_get_indexed_string(dev, 4, buf, 5), 0);
    EXPECT_STREQ(buf, L"Lamp");
    EXPECT_EQ(hid_get_indexed_string(dev, 5, buf, 32), -1);
}

// The failure is a switch set per node, so the same open handle reads its descriptor again once it
// is turned off.
TEST_F(FakeHidapiTest, ReportDescriptorFailsWhenInjected)
{
    unsigned char desc[64];
    FakeHid::FailReportDescriptor(PATH);
    EXPECT_EQ(hid_get_report_descriptor(dev, desc, sizeof(desc)), -1);
    FakeHid::FailReportDescriptor(PATH, false);
    EXPECT_GT(hid_get_report_descriptor(dev, desc, sizeof(desc)), 0);
}

// QueueInput hands a copy of the report to each handle open at that moment, so one handle's read
// does not take it from another. A report may also carry a due time, before which it cannot be
// read.
TEST_F(FakeHidapiTest, InputReportsReachEveryOpenHandleWhenDue)
{
    // Must exist before the due time below is worked out from Clock::Now(), so that both use the
    // same time.
    FakeClock   clock;
    hid_device* second = hid_open_path(PATH.c_str());
    ASSERT_NE(second, nullptr);
    std::vector<uint8_t> buf(8, 0);
    FakeHid::QueueInput(PATH, Bytes("11 01"));
    FakeHid::QueueInput(PATH, Bytes("11 02"), Clock::Now() + std::chrono::milliseconds(100));
    // A handle opened afterwards gets no copy.
    hid_device* late = hid_open_path(PATH.c_str());
    // Both reports were queued before this handle was opened, including the one that is not due
    // yet.
    EXPECT_EQ(FakeHid::PendingInput(late), 0u);
    for(hid_device* h : {dev, second})
    {
        EXPECT_EQ(hid_read_timeout(h, buf.data(), buf.size(), 0), 2);
        EXPECT_EQ(buf[1], 0x01);
        // Not due yet: an instant read neither takes it nor moves the clock.
        EXPECT_EQ(hid_read_timeout(h, buf.data(), buf.size(), 50), 0);
    }
    EXPECT_EQ(clock.ElapsedMs(), 0);
    FakeHid::SetTimedReads();
    // A timed read that outlasts the due time ends at it.
    EXPECT_EQ(hid_read_timeout(dev, buf.data(), buf.size(), 500), 2);
    EXPECT_EQ(buf[1], 0x02);
    // The read ends at the due time of 100 and does not run on to its limit of 500.
    EXPECT_EQ(clock.ElapsedMs(), 100);
    // The other handle's copy is due too, and still there.
    EXPECT_EQ(FakeHid::PendingInput(second), 1u);
    EXPECT_EQ(hid_read_timeout(second, buf.data(), buf.size(), 500), 2);
    // The second copy is already due, so reading it leaves the clock where it was.
    EXPECT_EQ(clock.ElapsedMs(), 100);
    hid_close(second);
    hid_close(late);
}
