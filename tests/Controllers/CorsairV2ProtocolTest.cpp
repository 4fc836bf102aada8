/*
 * Checks the exact reports, read timeouts and pauses that the Corsair V2 controllers produce
 * against a fake HID device. The tests script replies, build a controller through Open or a detect
 * function, then compare the recorded traffic, log lines and clock sleeps with literal
 * expectations. The fake bus is shared global state, so Open resets it before adding a device and
 * the fixture resets it after each test. Constructors and destructors send reports as well, so a
 * test that measures a single call clears the record just before it.
 */
#include "CorsairV2TestSupport.h"
#include "FakeClock.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"

#include "Controllers/CorsairPeripheralV2Controller/CorsairPeripheralV2HardwareController.h"
#include "Controllers/CorsairPeripheralV2Controller/CorsairPeripheralV2SoftwareController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace CorsairV2Test;

namespace
{
const std::vector<std::string> NO_LINES;

// Opens a fresh fake device after `prepare` queued its replies.
template <class Controller>
std::unique_ptr<Controller> Open(uint16_t pid, const std::function<void()>& prepare = nullptr)
{
    // The order matters: replies are queued on the freshly reset bus and before construction,
    // because the constructor already sends requests that those replies must answer.
    FakeHid::Reset();
    FakeHid::AddDevice(Device(pid));
    if(prepare)
    {
        prepare();
    }
    hid_device* handle = hid_open_path(PATH.c_str());
    // A failed open yields null instead of a controller, which callers catch with ASSERT_NE before
    // using the result.
    return handle ? std::make_unique<Controller>(handle, PATH.c_str(), "Corsair Test", 0x1B1C, pid) : nullptr;
}

std::vector<std::string> Repeat(const std::string& line, size_t n)
{
    return std::vector<std::string>(n, line);
}

// Takes `a` by value, so the caller's list stays unchanged and can be reused in several cases.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CorsairV2ProtocolTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }

    // Records sleeps for the whole test, so a test that loops over cases clears them before the
    // call it measures.
    FakeClock clock;
};
}

TEST_F(CorsairV2ProtocolTest, DeviceMissingFromTheTableIsReleasedAfterModeTwoAndModeOne)
{
    const std::string probe = "output 00 09 02 12 /1025";
    // Byte 1 is 09 for the receivers here and 08 for the wired id. The sequence enters mode 2,
    // reads address 5f, then returns to mode 1, so a device that ends up unregistered is not left
    // in mode 2.
    const std::vector<std::string> wireless_tail = {"output 00 09 01 03 00 02 /1025", "output 00 09 02 5f /1025",
                                                    "output 00 09 01 03 00 01 /1025"};
    // A receiver is probed at address 12 up to eight times, and neither a missing reply nor an
    // error status ends the retries early. Eight probes have seven gaps between them, hence 7
    // pauses. The wired id is not probed, so it has no pauses.
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        // Selects the hardware or the software detect function; both must give up in the same way.
        bool                     hw;
        std::function<void()>    prepare;
        std::vector<std::string> traffic;
        size_t                   pauses;
    } cases[] = {
        {"receiver reading 0: eight probes", 0x1B65, false, nullptr, Join(Repeat(probe, 8), wireless_tail), 7},
        {"receiver answering with an error", 0x1BA6, true,
         [] { for(int i = 0; i < 8; i++) ReplyTo({0x00, 0x09, 0x02, 0x12}, 0x03); },
         Join(Repeat(probe, 8), wireless_tail), 7},
        {"wired id not in the table", 0x1B00, true, nullptr,
         {"output 00 08 01 03 00 02 /1025", "output 00 08 02 5f /1025", "output 00 08 01 03 00 01 /1025"}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        clock.ClearSleeps();
        LogRecorder log;
        auto detect = c.hw ? DetectCorsairV2HardwareControllers : DetectCorsairV2SoftwareControllers;
        EXPECT_EQ(DetectOnFake(detect, Device(c.pid), "Corsair Receiver", false, c.prepare), nullptr);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.pauses, 120ms));
        EXPECT_TRUE(log.Has(LL_ERROR, "[Corsair Receiver] device capabilities not found. Please creata a new device request."));
        EXPECT_TRUE(log.Has(LL_WARNING, "[Corsair Receiver] not registering device, capabilities unknown."));
        // Detection returned no controller to own the handle, so it must have been closed by now.
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    }
}

TEST_F(CorsairV2ProtocolTest, AddressReadsTheValueOrFailsOnAnErrorStatus)
{
    struct Case
    {
        const char* what;
        int         status;    // -1: no reply
        uint32_t    value;
        uint32_t    expected;
        const char* debug;     // the error line, or null
    } cases[] = {
        {"no reply reads as zero", -1, 0, 0, nullptr},
        {"value little-endian", 0, 0x12345678, 0x12345678, nullptr},
        {"invalid value", 1, 7, 0xFFFFFFFF, "[Corsair Test] An error occurred! Get Address 41 failed - 1 Invalid Value"},
        {"unsupported", 5, 7, 0xFFFFFFFF, "failed - 5 Unsupported"},
        {"unknown status", 9, 7, 0xFFFFFFFF, "failed - 9 Protocol Error (Unknown)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctrl = Open<CorsairPeripheralV2SWController>(0x1BA4);
        ASSERT_NE(ctrl, nullptr);
        // Queued after Open because Open resets the bus. ReplyTo sends the value low byte first,
        // so 0x12345678 travels as 78 56 34 12 and must be reassembled to the same number.
        if(c.status >= 0)
        {
            ReplyTo({0x00, 0x08, 0x02, 0x41}, static_cast<uint8_t>(c.status), c.value);
        }
        LogRecorder log;
        FakeHid::ClearReports();
        // With an error status the 7 in the reply is ignored and the result is 0xFFFFFFFF, while
        // silence gives 0 and logs nothing. Callers can therefore tell a refusal from a missing
        // reply.
        EXPECT_EQ(ctrl->GetPhysicalLayout(), c.expected);
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 08 02 41 /65"});
        EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{50});
        EXPECT_EQ(log.Count(LL_DEBUG, "An error occurred!"), c.debug ? 1u : 0u);
        if(c.debug)
        {
            EXPECT_TRUE(log.Has(LL_DEBUG, c.debug));
        }
    }
}

TEST_F(CorsairV2ProtocolTest, LightingEndpointChoiceAndTheBufferItTakes)
{
    // Sent by each construction in this test, after any endpoint probe.
    const std::vector<std::string> take_control = {"output 00 08 01 03 00 02 /65", "output 00 08 02 5f /65"};
    // When 0x22 is not accepted, endpoint 0x01 is opened next, and the close follows. An accepted
    // 0x22 goes straight to the close.
    const std::vector<std::string> refused      = {"output 00 08 0d 00 22 /65", "output 00 08 0d 00 01 /65",
                                                   "output 00 08 05 01 /65"};
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::function<void()>    prepare;
        std::vector<std::string> construction;
        uint8_t                  endpoint;
        // For colours (1,2,3) and (4,5,6), the interleaved form is a 12 00 prefix followed by
        // whole RGB triples. The planar form has no prefix and groups by channel: reds 01 04,
        // greens 02 05, blues 03 06.
        std::string              buffer;
    } cases[] = {
        {"K100 never probes", 0x1B7C, nullptr, take_control, 0x22, "12 00 01 02 03 04 05 06"},
        {"accepted: interleaved", 0x1BC4, [] { ReplyTo({0x00, 0x08, 0x0D, 0x00, 0x22}, 0); },
         Join({"output 00 08 0d 00 22 /65", "output 00 08 05 01 /65"}, take_control), 0x22, "12 00 01 02 03 04 05 06"},
        {"refused: planar", 0x1BC4, [] { ReplyTo({0x00, 0x08, 0x0D, 0x00, 0x22}, 3); }, Join(refused, take_control),
         0x01, "01 04 02 05 03 06"},
        {"no answer: planar", 0x1BC4, nullptr, Join(refused, take_control), 0x01, "01 04 02 05 03 06"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctrl = Open<CorsairPeripheralV2HWController>(c.pid, c.prepare);
        ASSERT_NE(ctrl, nullptr);
        EXPECT_EQ(HidTraffic(PATH), c.construction);
        EXPECT_EQ(ctrl->GetLightingEndpoint(), c.endpoint);

        rgb_color first = ToRGBColor(1, 2, 3), second = ToRGBColor(4, 5, 6);
        FakeHid::ClearReports();
        ctrl->SetLEDs({&first, &second});
        ASSERT_EQ(SentBuffers().size(), 1u);
        EXPECT_EQ(Hex(SentBuffers()[0]), c.buffer);
        // The write must open the same endpoint that construction settled on, this time with 01 in
        // byte 3.
        EXPECT_EQ(HidTraffic(PATH).front(), TrafficLine("output", {0x00, 0x08, 0x0D, 0x01, c.endpoint}, 65));

        // Destroying the controller must hand the device back to mode 1 as its last report.
        ctrl.reset();
        EXPECT_EQ(HidTraffic(PATH).back(), "output 00 08 01 03 00 01 /65");
    }
}

TEST_F(CorsairV2ProtocolTest, SoftwareDeviceAlwaysSendsPlanar)
{
    auto ctrl = Open<CorsairPeripheralV2SWController>(0x1B70, [] { ReplyTo({0x00, 0x08, 0x0D, 0x00, 0x22}, 0); });
    ASSERT_NE(ctrl, nullptr);
    // Endpoint 0x22 was accepted, yet the buffer below is planar: for this class the endpoint does
    // not decide the colour layout, unlike the hardware class.
    EXPECT_EQ(ctrl->GetLightingEndpoint(), 0x22);
    rgb_color first = ToRGBColor(1, 2, 3), second = ToRGBColor(4, 5, 6);
    FakeHid::ClearReports();
    ctrl->SetLEDs({&first, &second});
    ASSERT_EQ(SentBuffers().size(), 1u);
    EXPECT_EQ(Hex(SentBuffers()[0]), "01 04 02 05 03 06");
}

TEST_F(CorsairV2ProtocolTest, LightingWriteChunksPausesAndReads)
{
    struct Case
    {
        const char*         what;
        uint16_t            pid;
        uint16_t            length;
        size_t              report_size;
        // Payload per report is the report size minus its header: 8 bytes on the first report, 4
        // on continuations. So 65-byte reports hold 57 then up to 61, and 59 bytes split into 57 +
        // 2. With 1025-byte reports, 2040 splits into 1017 + 1021 + 2.
        std::vector<size_t> chunks;
    } cases[] = {
        {"65-byte reports: 57 then 2", 0x1BA4, 59, 65, {57, 2}},
        {"65-byte reports: one report", 0x1BA4, 57, 65, {57}},
        {"1025-byte reports: 1017 then 1021", 0x1BB3, 2040, 1025, {1017, 1021, 2}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctrl = Open<CorsairPeripheralV2SWController>(c.pid);
        ASSERT_NE(ctrl, nullptr);
        std::vector<uint8_t> data(c.length);
        for(size_t i = 0; i < data.size(); i++)
        {
            data[i] = static_cast<uint8_t>(i % 251 + 1);    // never 0: the zero fill shows
        }
        FakeHid::ClearReports();
        clock.ClearSleeps();
        ctrl->WriteLighting(data.data(), c.length);

        std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
        std::vector<size_t>          chunks;
        std::vector<uint8_t>         sent;
        std::vector<uint8_t>         header;
        for(const FakeHid::Report& r : reports)
        {
            if(r.kind != FakeHid::Report::Write || (r.bytes[2] != 0x06 && r.bytes[2] != 0x07))
            {
                continue;
            }
            EXPECT_EQ(r.bytes.size(), c.report_size);
            // Command 06 starts a write and carries the length, so its data begins at byte 8;
            // continuation 07 has none and begins at byte 4.
            size_t offset = r.bytes[2] == 0x06 ? 8 : 4;
            if(header.empty())
            {
                header.assign(r.bytes.begin(), r.bytes.begin() + 8);
            }
            size_t end    = r.bytes.size();
            // Trims the zero padding to recover the payload size. This works only because the test
            // data contains no zero byte.
            while(end > offset && r.bytes[end - 1] == 0)
            {
                end--;
            }
            chunks.push_back(end - offset);
            sent.insert(sent.end(), r.bytes.begin() + static_cast<long>(offset), r.bytes.begin() + static_cast<long>(end));
        }
        EXPECT_EQ(chunks, c.chunks);
        EXPECT_EQ(sent, data);
        // The length is the total for all chunks, low byte first: 2040 is 0x07F8, sent as f8 07.
        EXPECT_EQ(header, (std::vector<uint8_t>{0x00, 0x08, 0x06, 0x01, static_cast<uint8_t>(c.length),
                                                static_cast<uint8_t>(c.length >> 8), 0x00, 0x00}));
        EXPECT_EQ(HidTraffic(PATH).front(), TrafficLine("output", Bytes("00 08 0d 01 01"), c.report_size));
        EXPECT_EQ(HidTraffic(PATH).back(), TrafficLine("output", Bytes("00 08 05 01"), c.report_size));
        // Open, the first report's short wait, close; nothing after a continuation.
        EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{50, 3, 50}));
        // 2 ms when the first report went unanswered, and after every continuation.
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.chunks.size(), 2ms));
    }
}

TEST_F(CorsairV2ProtocolTest, K57WiredReadsRepliesOnlyForAddresses)
{
    auto ctrl = Open<CorsairPeripheralV2SWController>(0x1B6E);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->GetLightingEndpoint(), 0x01);
    EXPECT_EQ(ctrl->GetPhysicalLayout(), 0u) << "a missing reply reads 0";
    std::vector<rgb_color>  colours(20, ToRGBColor(9, 8, 7));
    std::vector<rgb_color*> pointers;
    // Iterates by reference so that the pointers refer to the vector's own elements, which must
    // not be reallocated before SetLEDs runs.
    for(rgb_color& c : colours)
    {
        pointers.push_back(&c);
    }
    ctrl->SetLEDs(pointers);
    ctrl.reset();

    // The record is not cleared after Open, so this covers the whole lifetime from construction to
    // destruction, with 80 in byte 1. Twenty LEDs make 60 planar bytes (3c): the first report
    // takes 20 reds, 20 greens and 17 blues, and the continuation carries the last 3 blues.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{
                                    "output 00 80 01 03 00 02 /65",
                                    "output 00 80 02 5f /65",
                                    "output 00 80 02 41 /65",
                                    "output 00 80 0d 01 01 /65",
                                    "output 00 80 06 01 3c 00 00 00" + RepeatBytes(20, "09") + RepeatBytes(20, "08")
                                        + RepeatBytes(17, "07") + " /65",
                                    "output 00 80 07 01" + RepeatBytes(3, "07") + " /65",
                                    "output 00 80 05 01 /65",
                                    "output 00 80 01 03 00 01 /65",
                                }));
    // The single read belongs to GetPhysicalLayout. Mode changes, the constructor's 5f request and
    // the lighting reports are sent without waiting for an answer.
    EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{50});
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>{2ms}) << "only after the continuation";
}
