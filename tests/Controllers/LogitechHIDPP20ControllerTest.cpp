/*
 * Exercises the HID++ 2.0 controller against a fake HID layer and checks the exact bytes it sends,
 * how it picks replies out of the input stream, and when it retries, gives up or goes offline. A
 * test builds a controller and simulated device with Make, then either queues raw reports for the
 * reader methods or scripts the simulator to answer, stall, lose requests or return errors.
 * Results are read back from return values, the controller's counters and the log of written
 * reports. Table-driven tests rebuild both objects for each case, so no controller state carries
 * over.
 */
#include "hidpp/HidppFixture.h"

#include "Controllers/LogitechController/LogitechHIDPP20Controller/LogitechHIDPP20ReceiverWatcher.h"

#include <gtest/gtest.h>

namespace
{
using namespace HidppTest;

// The two length bytes of a bridged Centurion frame nest. In the bridged case the inner 05 covers
// 00 05 37 01 02, and the outer 0A covers those five bytes plus 00 0C 17 00 05. An addressed frame
// puts its address byte before the length and does not count it. A standard frame has no length
// byte: four header bytes leave room for 16 parameters in 20, so a 17th is dropped.
TEST_F(HIDPP20Fixture, RequestFramesAreByteExactInEachFraming)
{
    struct Case
    {
        const char* name;
        Link        link;
        size_t      nparams;
        std::string expected;
        // Full report size on the wire, which is also what WriteReport returns, however few
        // parameters were given.
        size_t      size;
    };
    // Parameters are 01 02 03 ...; the function byte is passed as 0x3A (low nibble replaced by 7).
    const Case cases[] = {
        {"standard cuts 17 to 16", {}, 17, "11 FF 05 37 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10", 20},
        {"receiver slot", {1}, 2, "11 01 05 37 01 02", 20},
        {"centurion direct", {0xFF, true, 0x51}, 2, "51 05 00 05 37 01 02", 64},
        {"centurion addressed", {0xFF, true, 0x50, true, 0x23}, 2, "50 23 05 00 05 37 01 02", 64},
        {"bridged", {0xFF, true, 0x51, false, 0, 0x0C}, 2, "51 0A 00 0C 17 00 05 00 05 37 01 02", 64},
        {"bridged addressed", {0xFF, true, 0x50, true, 0x23, 0x0C}, 1, "50 23 09 00 0C 17 00 04 00 05 37 01", 64},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(c.link);
        std::vector<uint8_t> params;
        for(size_t i = 0; i < c.nparams; i++)
        {
            // Counting from 1 makes a shifted, missing or repeated parameter show up in the byte
            // comparison.
            params.push_back(static_cast<uint8_t>(i + 1));
        }
        EXPECT_EQ(ctrl->WriteReport(0x05, 0x3A, params.data(), params.size()), static_cast<int>(c.size));
        EXPECT_EQ(FakeHid::LastWritten(PATH), Bytes(c.expected, c.size));
        // The controller must go before the simulator, because its destructor may still send
        // requests to the device.
        ctrl.reset();
        sim.reset();
    }
}

// A bridged frame spends 10 bytes on headers, so only 54 of the 200 parameters fit in the 64-byte
// report. The last byte being 0xAA shows that the cut falls exactly at the end of the frame and
// not earlier.
TEST_F(HIDPP20Fixture, CenturionFrameNeverOverrunsWithLongParameters)
{
    Make({0xFF, true, 0x51, false, 0, 0x0C});
    std::vector<uint8_t> params(200, 0xAA);
    EXPECT_EQ(ctrl->WriteReport(0x05, 0x10, params.data(), params.size()), 64);
    std::vector<uint8_t> w = FakeHid::LastWritten(PATH);
    ASSERT_EQ(w.size(), 64u);
    EXPECT_EQ(w[63], 0xAA);
}

// The wanted reply is found as the 65th report but not as the 66th. The limit keeps a stream of
// reports for other devices from holding the reader indefinitely; running into it returns 0, not
// an error.
TEST_F(HIDPP20Fixture, StandardReaderDrainBudget)
{
    struct Case
    {
        // Number of reports queued ahead of the reply. They carry device index 2 while the
        // controller is on slot 1, so the reader has to skip them.
        int  foreign;
        bool answered;
    };
    for(const Case& c : {Case{64, true}, Case{65, false}})
    {
        SCOPED_TRACE(c.foreign);
        Make({1});
        for(int i = 0; i < c.foreign; i++)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("11 02 05 07 AA", 20));
        }
        FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("11 01 05 17 42 43", 20));
        uint8_t f = 0, b = 0, data[60] = {};
        int     r = ctrl->ReadStandardDirect(&f, &b, data, sizeof(data), 1000);
        if(c.answered)
        {
            // The return value is the whole report length, while data starts after the four header
            // bytes, so data[0] is the fifth byte, 0x42.
            EXPECT_EQ(r, 20);
            EXPECT_EQ(f, 0x05);
            EXPECT_EQ(b, 0x17);
            EXPECT_EQ(data[0], 0x42);
        }
        else
        {
            EXPECT_EQ(r, 0);
        }
        ctrl.reset();
        sim.reset();
        // In the unanswered case the reply is still queued and would leak into a later case. SetUp
        // is called by hand because gtest runs it once per test, not once per loop pass.
        FakeHid::Reset();
        SetUp();
    }
}

// Covers which frames end a Centurion read and which are passed over. On a bridged link, function
// 1 of bridge feature 0C is handled in two ways: low nibble 7 (17) acknowledges our own send and
// is skipped, while low nibble 0 (10) is an event whose inner message is unwrapped, giving feature
// 02 and function byte 27. Function 0 (01) is returned as the bridge's own reply, with 0C as the
// feature.
TEST_F(HIDPP20Fixture, CenturionReaderOutcomes)
{
    struct Case
    {
        const char*          name;
        Link                 link;
        // Queued in this order; the reader consumes them until one yields a result, so a skipped
        // frame must come before the one that counts.
        std::vector<std::string> frames;
        uint8_t              f;
        uint8_t              b;
        std::string          data; // first 4 data bytes expected
    };
    const Case cases[] = {
        {"direct", {0xFF, true, 0x51}, {"51 05 00 03 17 09 08 07"}, 0x03, 0x17, "09 08 07 00"},
        {"length below 3 gives no data", {0xFF, true, 0x51}, {"51 02 00 03 17 09 08"}, 0x03, 0x17, "00 00 00 00"},
        {"length past the frame is cut", {0xFF, true, 0x51}, {"51 FF 00 03 17 09"}, 0x03, 0x17, "09 00 00 00"},
        {"addressed", {0xFF, true, 0x50, true, 0x23}, {"50 23 05 00 03 17 09 08 07"}, 0x03, 0x17, "09 08 07 00"},
        {"foreign report id dropped", {0xFF, true, 0x51}, {"11 FF 03 17 55", "51 04 00 03 17 0A"}, 0x03, 0x17,
         "0A 00 00 00"},
        {"bridge ack then message event", {0xFF, true, 0x51, false, 0, 0x0C},
         {"51 03 00 0C 17", "51 0B 00 0C 10 00 06 00 02 27 01 02 03"}, 0x02, 0x27, "01 02 03 00"},
        {"short bridged event gives no data", {0xFF, true, 0x51, false, 0, 0x0C}, {"51 03 00 0C 10 00"}, 0x00, 0x00,
         "00 00 00 00"},
        {"bridge function 0 is the bridge's own answer", {0xFF, true, 0x51, false, 0, 0x0C},
         {"51 04 00 0C 01 07"}, 0x0C, 0x01, "07 00 00 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(c.link);
        for(const std::string& fr : c.frames)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes(fr));
        }
        // Starting from zero lets the expected strings use 00 for bytes the frame did not supply.
        // The short bridged event likewise expects feature and function to read 0.
        uint8_t f = 0, b = 0, data[60] = {};
        // Positive even when no data was delivered: a truncated or undersized frame still counts
        // as received, so callers cannot take a positive result as proof of a payload.
        EXPECT_GT(ctrl->ReadCenturionDirect(&f, &b, data, sizeof(data), 1000), 0);
        EXPECT_EQ(f, c.f);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(std::vector<uint8_t>(data, data + 4), Bytes(c.data));
        ctrl.reset();
        sim.reset();
    }
}

// Separates the two ways to get nothing: 65 foreign reports use up the budget and give 0 although
// a valid reply is next in the queue, while a failing read gives -1. Both calls also show that the
// output pointers may be null.
TEST_F(HIDPP20Fixture, CenturionReaderBudgetAndReadError)
{
    Make({0xFF, true, 0x51});
    for(int i = 0; i < 65; i++)
    {
        FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("11 FF 03 17"));
    }
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("51 05 00 03 17 09 08 07"));
    EXPECT_EQ(ctrl->ReadCenturionDirect(nullptr, nullptr, nullptr, 0, 1000), 0);
    FakeHid::FailNext(PATH, FakeHid::Report::Read, -1);
    EXPECT_EQ(ctrl->ReadCenturionDirect(nullptr, nullptr, nullptr, 0, 1000), -1);
}

// The result separates who failed. A positive value is the report length, 0 means the attempts ran
// out without a usable answer, -1 means the device replied with an error, and -2 means the HID
// read or write itself failed. Only running out of attempts raises the failed-call count here; an
// error reply or a transport failure leaves it at 0.
TEST_F(HIDPP20Fixture, SendAckedOutcomes)
{
    enum Script { Answer, LateOnce, Busy7, ErrorCode, ReadError, WriteFails, ErrorOtherFeature };
    struct Case
    {
        const char* name;
        Script      script;
        int         result;
        uint8_t     error;
        // Writes attempted, including those that fail. BUSY replies and failed writes are retried
        // up to the 7 attempts of the Reliable policy, whereas an error reply or a failed read
        // ends the transaction after one.
        int         writes;
        int         failed_calls;
    };
    const Case cases[] = {
        {"answered", Answer, 20, 0, 1, 0},
        {"second attempt, late answer discarded", LateOnce, 20, 0, 2, 0},
        {"7 BUSY replies", Busy7, 0, 8, 7, 1},
        {"error reply", ErrorCode, -1, 5, 1, 0},
        {"read error", ReadError, -2, 0, 1, 0},
        {"every write fails", WriteFails, -2, 0, 7, 0},
        {"error for another feature ignored", ErrorOtherFeature, 20, 0, 1, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        sim->SetAnswer(0x05, 0x1, Bytes("AB CD"));
        switch(c.script)
        {
        case LateOnce: sim->Late(0x05, 0x1, 1); break;
        case Busy7: sim->Busy(0x05, 0x1, 7); break;
        case ErrorCode: sim->Error(0x05, 0x1, 0x05); break;
        // The flush takes the first failure, the answer read the second.
        case ReadError: FakeHid::FailNext(PATH, FakeHid::Report::Read, -1, 2); break;
        // Seven failures cover the whole Reliable policy; with six, the last attempt would get
        // through.
        case WriteFails: FakeHid::FailNext(PATH, FakeHid::Report::Write, -1, 7); break;
        case ErrorOtherFeature:
            // An FF in the feature position marks an error report, and the next two bytes name the
            // request it belongs to. This one names feature 06 while the request went to 05, so it
            // must not end the transaction.
            sim->SetNoise({Bytes("11 FF FF 06 17 05", 20)});
            break;
        default: break;
        }
        uint8_t answer[60] = {};
        // A value none of the cases expects, which proves that SendAcked writes the error output
        // on every outcome, with 0 when the device reported no code.
        uint8_t err        = 0xEE;
        const uint8_t p    = 0x01;
        EXPECT_EQ(ctrl->SendAcked(0x05, 0x10, &p, 1, answer, sizeof(answer), HIDPP20Policy::Reliable, &err),
                  c.result);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(static_cast<int>(Writes().size()), c.writes);
        EXPECT_EQ(ctrl->GetFailedCalls(), c.failed_calls);
        if(c.result > 0)
        {
            EXPECT_EQ(answer[0], 0xAB);
            EXPECT_EQ(answer[1], 0xCD);
        }
        if(c.script == LateOnce)
        {
            // The answer to the first attempt arrived too late and must have been drained; left in
            // the queue, it could be taken as the reply to a later request.
            EXPECT_EQ(FakeHid::PendingReplies(PATH), 0u);
        }
        ctrl.reset();
        sim.reset();
    }
}

// The limit counts transactions, not writes: Probe makes two attempts, so ten failures produce 20
// writes. The controller is still online before the tenth call and offline after it. From then on
// SendAcked returns 0 without touching the device, and SleepInterruptible reports false.
TEST_F(HIDPP20Fixture, TenFailedTransactionsTakeTheDeviceOffline)
{
    Make();
    sim->Lose(0x05, 0x1, 1000);
    uint8_t answer[60];
    for(int i = 0; i < 10; i++)
    {
        EXPECT_TRUE(ctrl->IsOnline());
        EXPECT_EQ(ctrl->SendAcked(0x05, 0x10, nullptr, 0, answer, 60, HIDPP20Policy::Probe), 0);
    }
    EXPECT_FALSE(ctrl->IsOnline());
    const size_t writes = Writes().size();
    EXPECT_EQ(writes, 20u);
    EXPECT_EQ(ctrl->SendAcked(0x05, 0x10, nullptr, 0, answer, 60, HIDPP20Policy::Probe), 0);
    EXPECT_EQ(Writes().size(), writes);
    EXPECT_FALSE(ctrl->SleepInterruptible(100));
}

TEST_F(HIDPP20Fixture, SuccessResetsTheFailureCount)
{
    Make();
    // Two losses use up both attempts of the first Probe call, so the second call is answered at
    // its first try.
    sim->Lose(0x05, 0x1, 2);
    sim->SetAnswer(0x05, 0x1, Bytes("01"));
    uint8_t answer[60];
    EXPECT_EQ(ctrl->SendAcked(0x05, 0x10, nullptr, 0, answer, 60, HIDPP20Policy::Probe), 0);
    EXPECT_EQ(ctrl->GetFailedCalls(), 1);
    EXPECT_GT(ctrl->SendAcked(0x05, 0x10, nullptr, 0, answer, 60, HIDPP20Policy::Probe), 0);
    EXPECT_EQ(ctrl->GetFailedCalls(), 0);
}

// Each expected time is attempts times reply wait, plus the time spent outside those waits. Probe,
// for example, takes 2 * 200 + 100 = 500 ms and Reliable 7 * 300 + 3938 = 6038 ms. Changing a
// policy's attempts, wait or pauses means updating its figure here.
TEST_F(HIDPP20Fixture, SilentReliableTransactionTimesOnTheClock)
{
    struct Case
    {
        const SendAckedPolicy* policy;
        long long              ms;
    };
    for(const Case& c : {Case{&HIDPP20Policy::Reliable, 7 * 300 + 3938}, Case{&HIDPP20Policy::Probe, 2 * 200 + 100},
                         Case{&HIDPP20Policy::FirstContact, 4 * 300 + 850},
                         Case{&HIDPP20Policy::Bluetooth, 3 * 700 + 700}})
    {
        SCOPED_TRACE(c.policy->name);
        Make();
        // More losses than any policy has attempts, so the device stays silent throughout.
        sim->Lose(0x05, 0x1, 100);
        FakeHid::SetTimedReads(true);
        uint8_t         answer[60];
        const long long start = clock.ElapsedMs();
        EXPECT_EQ(ctrl->SendAcked(0x05, 0x10, nullptr, 0, answer, 60, *c.policy), 0);
        EXPECT_EQ(clock.ElapsedMs() - start, c.ms);
        EXPECT_EQ(static_cast<int>(Writes().size()), c.policy->attempts);
        ctrl.reset();
        sim.reset();
    }
}

// Call hands back a standard-style image whatever the link: 11, device index, feature, function
// byte as passed by the caller (20, not the 27 used on the wire), then the payload from offset 4.
// SendAcked puts the payload at offset 0 instead, so the two buffers are not interchangeable.
TEST_F(HIDPP20Fixture, CallFillsTheAnswerImageAndBridgedCallsWork)
{
    Make({0xFF, true, 0x51, false, 0, 0x0C});
    sim->SetAnswer(0x02, 0x2, Bytes("11 22"));
    uint8_t answer[64];
    EXPECT_GT(ctrl->Call(0x02, 0x20, nullptr, 0, answer, HIDPP20Policy::Reliable), 0);
    EXPECT_EQ(std::vector<uint8_t>(answer, answer + 6), Bytes("11 FF 02 20 11 22"));

    sim->Error(0x02, 0x3, 0x02);
    uint8_t err = 0;
    EXPECT_EQ(ctrl->SendAcked(0x02, 0x30, nullptr, 0, answer, 60, HIDPP20Policy::Reliable, &err), -1);
    EXPECT_EQ(err, 0x02);
    // The code stays available after the call, for callers that pass no error pointer.
    EXPECT_EQ(ctrl->GetLastError(), 0x02);
}

// Only a controller marked as adopted restores the device when destroyed: it first releases
// control through the RGB feature at 07, then writes to profile management at 09. The
// keep-onboard-mode quirk drops just the second write. In each case the live entry is removed and
// the handle closed.
TEST_F(HIDPP20Fixture, DestructionHandsBackOnlyAnAdoptedDevice)
{
    struct Case
    {
        const char*              name;
        bool                     adopted;
        uint32_t                 quirks;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"never adopted", false, 0, {}},
        {"adopted", true, 0, {"11 FF 07 57 01 00 00", "11 FF 09 67 03"}},
        {"keep onboard mode", true, HIDPP20_QUIRK_KEEP_ONBOARD_MODE, {"11 FF 07 57 01 00 00"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        HIDPP20DeviceInfo& info       = ctrl->GetInfo();
        info.rgb_index                = 0x07;
        info.fn_sw_control            = 0x50;
        info.profile_management_index = 0x09;
        info.onboard_profiles_index   = 0x0A;
        info.quirks                   = c.quirks;
        // The destructor's requests need answers too; without them it would retry and the exact
        // write list would not match.
        sim->SetAnswer(0x07, 0x5, {});
        sim->SetAnswer(0x09, 0x6, {});
        // The registry is given a raw pointer, so the destructor has to remove the entry or it
        // would refer to a destroyed controller.
        RegisterLogitechHIDPP20LiveDevice(PATH, 0xFF, ctrl.get());
        if(c.adopted)
        {
            ctrl->MarkAdopted();
            EXPECT_EQ(ctrl->GetGeneration(), 1);
        }
        ctrl.reset();
        EXPECT_FALSE(IsLogitechHIDPP20DeviceLive(PATH, 0xFF));
        EXPECT_EQ(Writes(), StandardReports(c.writes));
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
        sim.reset();
    }
}

// With the effects feature, the arguments 3 and 5 appear in the request as 01 03 05. With
// is_color_led_effects set, the same call sends 01 01 and neither argument appears.
// SetRGBPowerMode stays silent when the device has no power functions.
TEST_F(HIDPP20Fixture, ControlCommandParametersFollowTheEffectsFeature)
{
    struct Case
    {
        const char* name;
        bool        color_led_effects;
        bool        power_functions;
        std::string sw_control;
        std::string power_mode; // empty: nothing sent
    };
    const Case cases[] = {
        {"effects feature", false, true, "11 FF 07 57 01 03 05", "11 FF 07 87 01 03"},
        {"0x8070", true, false, "11 FF 07 57 01 01", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        HIDPP20DeviceInfo& info   = ctrl->GetInfo();
        info.rgb_index            = 0x07;
        info.fn_sw_control        = 0x50;
        info.fn_power_mode        = 0x80;
        info.is_color_led_effects = c.color_led_effects;
        info.has_power_functions  = c.power_functions;
        sim->SetAnswer(0x07, 0x5, {});
        sim->SetAnswer(0x07, 0x8, {});
        EXPECT_GT(ctrl->SetSWControl(3, 5), 0);
        EXPECT_EQ(FakeHid::LastWritten(PATH), Bytes(c.sw_control, 20));
        // Clears the software-control write so that the count below covers SetRGBPowerMode alone.
        FakeHid::ClearReports();
        ctrl->SetRGBPowerMode(3);
        EXPECT_EQ(Writes().size(), c.power_mode.empty() ? 0u : 1u);
        if(!c.power_mode.empty())
        {
            EXPECT_EQ(FakeHid::LastWritten(PATH), Bytes(c.power_mode, 20));
        }
        ctrl.reset();
        sim.reset();
    }
}

// The claim sends its requests back to back and sorts out the acknowledgements afterwards. That is
// why a lost power-mode request is repeated after the profile-management write, not directly after
// its first sending, and why the others are not repeated. The 0x8070 case sends nothing and still
// reports success.
TEST_F(HIDPP20Fixture, ClaimPipeline)
{
    // The timers in effect (60 s idle, 300 s sleep) go out with the claim.
    const char* POWER_TIMERS = "11 FF 07 77 01 00 00 00 3C 01 2C";
    struct Case
    {
        const char*              name;
        uint16_t                 feature_id;
        uint8_t                  perkey_v1;
        uint32_t                 quirks;
        bool                     lose_power_mode;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"back to back", 0x8071, 0, 0, false,
         {"11 FF 07 57 01 03 06", "11 FF 07 87 01 01", POWER_TIMERS, "11 FF 09 67 05"}},
        {"unacknowledged request re-sent", 0x8071, 0, 0, true,
         {"11 FF 07 57 01 03 06", "11 FF 07 87 01 01", POWER_TIMERS, "11 FF 09 67 05", "11 FF 07 87 01 01"}},
        {"keep onboard mode", 0x8071, 0, HIDPP20_QUIRK_KEEP_ONBOARD_MODE, false,
         {"11 FF 07 57 01 03 06", "11 FF 07 87 01 01", POWER_TIMERS}},
        {"0x8070 with 0x8080 sends nothing", 0x8070, 0x0B, 0, false, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make();
        HIDPP20DeviceInfo& info       = ctrl->GetInfo();
        info.rgb_index                = 0x07;
        info.rgb_feature_id           = c.feature_id;
        info.perkey_v1_index          = c.perkey_v1;
        info.is_color_led_effects     = c.feature_id == 0x8070;
        info.has_power_functions      = c.feature_id != 0x8070;
        info.fn_sw_control            = 0x50;
        info.fn_power_mode            = 0x80;
        info.fn_power_config          = 0x70;
        info.profile_management_index = 0x09;
        info.quirks                   = c.quirks;
        sim->SetAnswer(0x07, 0x5, {});
        sim->SetAnswer(0x07, 0x7, {});
        sim->SetAnswer(0x07, 0x8, {});
        sim->SetAnswer(0x09, 0x6, {});
        if(c.lose_power_mode)
        {
            // Loses only the first power-mode request, so the single repeat is answered.
            sim->Lose(0x07, 0x8, 1);
        }
        EXPECT_TRUE(ctrl->ClaimSWControl());
        EXPECT_EQ(Writes(), StandardReports(c.writes));
        ctrl.reset();
        sim.reset();
    }
}

// One flush removes at most 64 reports, so 6 of the 70 remain. A device that keeps sending
// therefore cannot trap the flush in its loop, but callers cannot assume the queue is empty
// afterwards.
TEST_F(HIDPP20Fixture, FlushInputIsBounded)
{
    Make();
    for(int i = 0; i < 70; i++)
    {
        FakeHid::QueueReply(PATH, FakeHid::Report::Read, Bytes("11 FF 05 17", 20));
    }
    ctrl->FlushInput();
    EXPECT_EQ(FakeHid::PendingReplies(PATH), 6u);
}
}
