#pragma once

// A Razer device on the fake hidapi with its reports listed as
// "data size, class, id: arguments" (the zero arguments at the end left out).

#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "PrivateLockDirectory.h"

#include "Controllers/RazerController/RazerController/RazerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace razer_test
{
inline const char* PATH = "/dev/hidraw5";

// A query reply: status 2 and the arguments, as the device sends it.
inline std::vector<uint8_t> QueryReply(uint8_t command_id, std::vector<uint8_t> args)
{
    std::vector<uint8_t> r(RAZER_FEATURE_SIZE, 0);
    r[RAZER_OFS_STATUS]     = RAZER_STATUS_SUCCESS;
    r[RAZER_OFS_COMMAND_ID] = command_id;
    std::copy(args.begin(), args.end(), r.begin() + RAZER_OFS_ARGUMENTS);
    return r;
}

inline std::string CommandLine(const std::vector<uint8_t>& r)
{
    if(r.size() != RAZER_FEATURE_SIZE)
    {
        return "frame of " + std::to_string(r.size());
    }
    EXPECT_EQ(r[RAZER_OFS_CRC], RazerReportCrc(r.data()));
    std::vector<uint8_t> args(r.begin() + RAZER_OFS_ARGUMENTS, r.begin() + RAZER_OFS_ARGUMENTS + RAZER_ARGUMENTS_SIZE);
    while(!args.empty() && args.back() == 0)
    {
        args.pop_back();
    }
    return Hex(&r[RAZER_OFS_DATA_SIZE], 3) + ":" + (args.empty() ? "" : " " + Hex(args));
}

// Feature reports sent since the last ClearReports.
inline std::vector<std::vector<uint8_t>> SentFeatures()
{
    std::vector<std::vector<uint8_t>> out;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind == FakeHid::Report::Feature)
        {
            out.push_back(r.bytes);
        }
    }
    return out;
}

inline std::vector<std::string> SentCommands()
{
    std::vector<std::string> out;
    for(const std::vector<uint8_t>& r : SentFeatures())
    {
        out.push_back(CommandLine(r));
    }
    return out;
}

// Every controller takes the named lock: keep its file in a private directory.
class RazerDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x1532, 0x0203});
    }
    void TearDown() override
    {
        FakeHid::Reset();
    }

    // A controller on the fake device; the reports of its construction are cleared.
    std::unique_ptr<RazerController> Open(uint16_t pid, const std::string& name = "Razer Test")
    {
        hid_device* dev = hid_open_path(PATH);
        auto        c   = std::make_unique<RazerController>(dev, dev, PATH, pid, name);
        FakeHid::ClearReports();
        clock.ClearSleeps();
        return c;
    }

    PrivateLockDirectory locks;
    FakeClock            clock;
};
}
