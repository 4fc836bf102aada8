#include "GigabyteRGBFusionGPUControllerDetect.h"

#include "Controllers/Common/I2CHelpers.h"
#include "GigabyteRGBFusionGPUController.h"
#include "LogManager.h"
#include "RGBController_RGBFusionGPU.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <array>

namespace
{
const char* const PROBE_TAG = "Gigabyte RGB Fusion GPU";

// The chip at this address is taken whatever it answers to the probe.
constexpr uint8_t UNCHECKED_ADDRESS = 0x48;

constexpr std::array<uint8_t, RGBFusionGPUController::COMMAND_BYTES> PROBE_COMMAND = {
    RGBFusionGPUController::COMMAND_PROBE, 0x00, 0x00, 0x00};

// The probe answer: an echo of the probe command, then one of these bytes
// (meaning unknown beyond that), then two bytes nobody looks at.
constexpr int PROBE_ECHO = 0xAB;

bool IsKnownSecondByte(int value)
{
    return value == 0x10 || value == 0x11 || value == 0x12 || value == 0x14;
}

// Reads the four answer bytes, logging what does not fit; true when both
// checked bytes do. All four reads happen whatever the first ones gave.
bool ReadProbeAnswer(i2c_smbus_interface* bus, uint8_t address)
{
    bool ok = true;
    int  echo = bus->read_byte(address);
    if(echo != PROBE_ECHO)
    {
        LOG_DEBUG("[%s] at 0x%02X address expected 0xAB but recieved: 0x%02X", PROBE_TAG, address, echo);
        ok = false;
    }
    int second = bus->read_byte(address);
    if(!IsKnownSecondByte(second))
    {
        LOG_DEBUG("[%s] at 0x%02X address expected 0x10|0x11|0x12|0x14 but recieved: 0x%02X", PROBE_TAG, address,
                  second);
        ok = false;
    }
    bus->read_byte(address);
    bus->read_byte(address);
    return ok;
}
}

DetectedControllers DetectGigabyteRGBFusionGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                          const std::string& name)
{
    // A monitor's EEPROM on a display line gets no probe bytes.
    if(LooksLikeEdid(bus, address))
    {
        LOG_DEBUG("[%s] at 0x%02X address holds an EDID header: not probed", PROBE_TAG, address);
        return {};
    }
    if(RGBFusionGPUController::SendCommand(bus, address, PROBE_COMMAND, true) < 0)
    {
        return {};
    }
    bool answered = ReadProbeAnswer(bus, address);
    if(!answered && address != UNCHECKED_ADDRESS)
    {
        return {};
    }
    return {new RGBController_RGBFusionGPU(new RGBFusionGPUController(bus, address, name))};
}

namespace
{
bool RegisterRGBFusionGPUDetectors()
{
    RegisterI2CCardRows({RGB_FUSION_GPU_ROWS, RGB_FUSION_GPU_ROW_COUNT}, PCI_SUBSYSTEM_VENDOR_GIGABYTE,
                        DetectGigabyteRGBFusionGPUControllers);
    return true;
}

[[maybe_unused]] const bool rgb_fusion_gpu_registered = RegisterRGBFusionGPUDetectors();
}
