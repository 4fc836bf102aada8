/*
 * Finds the DRAM lighting controller on an I2C bus and creates one RGB controller for all the
 * modules behind it. The probe at 0x27 comes first; then the slots' SPD data yields the slot mask
 * and the model flags that choose the name. Registration happens during static initialisation.
 */
#include "HyperXDRAMControllerDetect.h"

#include "Clock.h"
#include "HyperXDRAMController.h"
#include "LogManager.h"
#include "RGBController_HyperXDRAM.h"
#include "SPDWrapper.h"
#include "i2c_smbus.h"

namespace
{
constexpr const char* LOG_NAME = "HyperX DRAM";

constexpr uint16_t JEDEC_ID_HYPERX = 0x0117;

// Manufacturer-specific SPD byte 6 is 1 on a Fury module, anything else on a Predator.
constexpr uint16_t MODEL_BYTE = 6;
constexpr uint8_t  MODEL_FURY = 1;

// Pause after each slot's SPD check.
constexpr long long SLOT_PAUSE_MS = 1;
}

DetectedControllers DetectHyperXDRAMControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                const std::string&)
{
    if(bus == nullptr)
    {
        return {};
    }
    LOG_DEBUG("[%s] Testing bus %d at address 0x27", LOG_NAME, bus->port_id);
    // A negative result means nobody answered at the address, so the slots are not examined.
    if(bus->read_byte(HyperXDRAMController::ADDRESS) < 0)
    {
        return {};
    }

    bool          fury     = false;
    bool          predator = false;
    // The callback accepts every slot it is given and records the module's model through the
    // captured flags, so fury and predator are only meaningful after SlotMask returns.
    const uint8_t mask     = SlotMask(slots, [&](const SPDWrapper& slot) {
        LOG_DEBUG("[%s] SPD check success", LOG_NAME);
        if(slot.GetManufacturerData(MODEL_BYTE) == MODEL_FURY)
        {
            fury = true;
        }
        else
        {
            predator = true;
        }
        Clock::SleepMs(SLOT_PAUSE_MS);
        return true;
    });
    LOG_DEBUG("[%s] slots_valid=%d fury_detected=%d pred_detected=%d", LOG_NAME, mask, fury ? 1 : 0,
              predator ? 1 : 0);
    // An answer at 0x27 is not enough by itself: with no slot in the mask there would be no LEDs
    // to drive.
    if(mask == 0)
    {
        return {};
    }

    // The generic name stays when both models share the bus, since one device then stands for
    // both.
    std::string name = "HyperX DRAM";
    if(fury && !predator)
    {
        name = "HyperX Fury RGB";
    }
    else if(predator && !fury)
    {
        name = "HyperX Predator RGB";
    }
    return {new RGBController_HyperXDRAM(new HyperXDRAMController(bus, HyperXDRAMController::ADDRESS, mask, name))};
}

namespace
{
// Made by a direct call rather than a registrar object.
bool RegisterHyperXDRAMDetector()
{
    // The detector does not compare manufacturer or memory type itself; both are given here, with
    // the registration.
    DetectionManager::Get()->RegisterI2CDIMMDeviceDetector("HyperX DRAM", DetectHyperXDRAMControllers,
                                                           JEDEC_ID_HYPERX, SPD_DDR4_SDRAM, true);
    return true;
}

// Exists only so that its initialiser runs the registration; the value itself is not read.
[[maybe_unused]] const bool hyperx_registered = RegisterHyperXDRAMDetector();
}
