/*
 * Checks the status codes, driver calls and pauses of the NvAPI functions, first with no driver
 * and then with a fake one installed. A FakeClock stands in for real waiting, so the pause after
 * an illumination call can be read back and compared.
 */
#include "FakeClock.h"
#include "FakeNvApi.h"
#include "nvapi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

TEST(NvApi, TheLinuxDriverIsNotAvailable)
{
    FakeClock           clock;
    NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS] = {};
    // Starts at a value other than 0, so the check below can tell an untouched count from one that
    // was cleared.
    int32_t             count = 7;
    uint32_t            device = 0, subsystem = 0, revision = 0, ext = 0;
    NvIlluminationZoneControl control{};
    control.version = NV_ILLUMINATION_CONTROL_VERSION;

    EXPECT_EQ(NvAPI_Load(), NVAPI_NOT_AVAILABLE);
    EXPECT_EQ(NvAPI_EnumGPUs(handles, &count), NVAPI_NOT_AVAILABLE);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(NvAPI_GetGPUPCIIds(handles[0], &device, &subsystem, &revision, &ext), NVAPI_NOT_AVAILABLE);
    // Loading, enumerating and reading ids must not pause; the illumination call that follows
    // pauses 30 ms even though it fails.
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_EQ(NvAPIIlluminationCall(&handles[0], NVAPI_ILLUMINATION_GET, &control), NVAPI_NOT_AVAILABLE);
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>{30ms});
}

TEST(NvApi, IlluminationCallsReachTheInstalledDriverAndPause)
{
    struct Case
    {
        char                     operation;
        std::vector<std::string> calls;
        long long                pause_ms;
        NvAPI_Status             status;
    };
    // An operation that is neither get nor set reaches no driver and costs no pause.
    const Case cases[] = {
        {NVAPI_ILLUMINATION_GET, {"get 0 @0"}, 30, NVAPI_OK},
        {NVAPI_ILLUMINATION_SET, {"set 0 @0"}, 30, NVAPI_OK},
        {2, {}, 0, NVAPI_NOT_AVAILABLE},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.operation));
        // Clock and fake driver live for one case, so elapsed time and recorded calls start from
        // nothing each time.
        FakeClock      clock;
        InstalledNvApi nvapi;
        nvapi->AddGpu(0x10DE, 0x2206, 0x10DE, 0x1467);
        NvPhysicalGpuHandle       gpu = FakeNvApi::HandleOf(0);
        NvIlluminationZoneControl control{};
        control.version = NV_ILLUMINATION_CONTROL_VERSION;
        EXPECT_EQ(NvAPIIlluminationCall(&gpu, c.operation, &control), c.status);
        EXPECT_EQ(nvapi->Calls(), c.calls);
        EXPECT_EQ(clock.ElapsedMs(), c.pause_ms);
    }
    // Without a test driver the system's is back.
    int32_t             count = 0;
    NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS] = {};
    EXPECT_EQ(NvAPI_EnumGPUs(handles, &count), NVAPI_NOT_AVAILABLE);
}
