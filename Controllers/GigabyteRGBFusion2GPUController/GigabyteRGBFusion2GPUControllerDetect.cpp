#include "GigabyteRGBFusion2GPUControllerDetect.h"

#include "Controllers/Common/I2CHelpers.h"
#include "GigabyteRGBFusion2GPUController.h"
#include "LogManager.h"
#include "RGBController_RGBFusion2GPU.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
const char* const PROBE_TAG = "Gigabyte RGB Fusion2 GPU";

constexpr size_t  PROBE_REPLY_BYTES = 4;
constexpr uint8_t PROBE_ECHO        = RGBFusion2GPUController::COMMAND_PROBE;

// A chip answers with the echo and then bytes of its own; a line that only
// repeats the echo is not one.
bool IsProbeAnswer(const std::array<uint8_t, PROBE_REPLY_BYTES>& reply)
{
    return reply[0] == PROBE_ECHO
        && !std::all_of(reply.begin() + 1, reply.end(), [](uint8_t b) { return b == PROBE_ECHO; });
}
}

bool TestForGigabyteRGBFusion2GPUController(i2c_smbus_interface* bus, uint8_t address)
{
    if(IsAmdNonOemBus(bus))
    {
        return false;
    }
    // The probe is an 8-byte write: a monitor's EEPROM would store it.
    if(LooksLikeEdid(bus, address))
    {
        LOG_DEBUG("[%s] at address 0x%02X holds an EDID header: not probed", PROBE_TAG, address);
        return false;
    }
    // The probe write's result says nothing the answer does not.
    WriteRawI2C(bus, address, RGBFusion2GPUController::PROBE_PACKET);
    std::array<uint8_t, PROBE_REPLY_BYTES> reply{};
    if(ReadRawI2C(bus, address, reply) >= 0 && IsProbeAnswer(reply))
    {
        return true;
    }
    LOG_DEBUG("[%s] at address 0x%02X invalid. Expected 0xAB [0x*] but received:%s", PROBE_TAG, address,
              HexByteList(reply).c_str());
    return false;
}

DetectedControllers DetectGigabyteRGBFusion2GPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                           const std::string& name)
{
    if(!TestForGigabyteRGBFusion2GPUController(bus, address))
    {
        return {};
    }
    return {new RGBController_RGBFusion2GPU(new RGBFusion2GPUController(bus, address, name))};
}

namespace
{
bool RegisterRGBFusion2GPUDetectors()
{
    RegisterI2CCardRows({RGB_FUSION2_GPU_ROWS, RGB_FUSION2_GPU_ROW_COUNT}, PCI_SUBSYSTEM_VENDOR_GIGABYTE,
                        DetectGigabyteRGBFusion2GPUControllers);
    return true;
}

[[maybe_unused]] const bool rgb_fusion2_gpu_registered = RegisterRGBFusion2GPUDetectors();
}
