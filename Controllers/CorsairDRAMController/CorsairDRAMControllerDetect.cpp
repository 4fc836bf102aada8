/*
 * Finds Corsair memory modules by probing two address ranges on each chipset SMBus. A probe reads
 * two identification registers, and only when both hold known values does it build the controller,
 * whose constructor reads more from the module, and wrap it in the device that owns it. A static
 * registrar hands the search to the detection code at start-up.
 */
#include "CorsairDRAMControllerDetect.h"

#include "Clock.h"
#include "CorsairDRAMController.h"
#include "LogManager.h"
#include "RGBController_CorsairDRAM.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr const char* LOG_TAG = "Corsair DRAM";

// The module's controller answers at one of these, in probe order.
constexpr uint8_t ADDRESS_RANGES[][2] = {{0x58, 0x5F}, {0x18, 0x1F}};

constexpr uint8_t IDENT_1_VALUES[] = {0x1A, 0x1B, 0x1C};
constexpr uint8_t IDENT_2_VALUES[] = {0x01, 0x03, 0x04};

// Paces the probes on the shared chipset bus.
constexpr long long PROBE_PAUSE_MS = 10;

template <size_t N>
bool OneOf(int value, const uint8_t (&values)[N])
{
    // The values are compared as int, so a negative error code from a failed read never matches.
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

RGBController* Probe(i2c_smbus_interface* bus, uint8_t address)
{
    LOG_DEBUG("[%s] Trying address %02X", LOG_TAG, address);
    int ident_1 = bus->read_byte_data(address, CorsairDRAMController::REG_IDENT_1);
    // Nothing answered. This is the usual case for an empty address, so it is left out of the log
    // beyond the line above.
    if(ident_1 < 0)
    {
        return nullptr;
    }
    if(!OneOf(ident_1, IDENT_1_VALUES))
    {
        LOG_DEBUG("[%s] Failed: expected 0x1A, 0x1B, or 0x1C, got %04X", LOG_TAG, static_cast<unsigned>(ident_1));
        return nullptr;
    }
    int ident_2 = bus->read_byte_data(address, CorsairDRAMController::REG_IDENT_2);
    if(!OneOf(ident_2, IDENT_2_VALUES))
    {
        LOG_DEBUG("[%s] Failed: expected 0x01, 0x03, or 0x04, got %04X", LOG_TAG, static_cast<unsigned>(ident_2));
        return nullptr;
    }
    return new RGBController_CorsairDRAM(new CorsairDRAMController(bus, address));
}
}

DetectedControllers DetectCorsairDRAMControllers(std::vector<i2c_smbus_interface*>& buses)
{
    DetectedControllers found;
    for(size_t bus_number = 0; bus_number < buses.size(); bus_number++)
    {
        i2c_smbus_interface* bus = buses[bus_number];
        if(bus == nullptr || !IsChipsetSMBus(bus))
        {
            continue;
        }
        LOG_DEBUG("[%s] Testing bus %d", LOG_TAG, static_cast<int>(bus_number));
        for(const auto& range : ADDRESS_RANGES)
        {
            for(unsigned address = range[0]; address <= range[1]; address++)
            {
                if(RGBController* device = Probe(bus, static_cast<uint8_t>(address)))
                {
                    found.push_back(device);
                }
                // The pause follows failed probes too, so the 16 addresses add at least 160 ms per
                // bus.
                Clock::SleepMs(PROBE_PAUSE_MS);
            }
        }
    }
    return found;
}

namespace
{
[[maybe_unused]] const I2CDeviceDetectorRegistrar corsair_dram_registrar("Corsair DRAM", DetectCorsairDRAMControllers,
                                                                          true);
}
