#include "CorsairVengeanceControllerDetect.h"

#include "CorsairVengeanceController.h"
#include "RGBController_CorsairVengeance.h"
#include "SPDWrapper.h"
#include "i2c_smbus.h"

namespace
{
constexpr uint16_t JEDEC_ID_CORSAIR = 0x021D;

// Where the controller sits relative to its module's SPD.
constexpr int CANDIDATE_OFFSETS[] = {+0x08, -0x38};

bool IsVengeance(i2c_smbus_interface* bus, uint8_t address)
{
    if(bus->write_quick(address, I2C_SMBUS_WRITE) < 0)
    {
        return false;
    }
    // All sixteen are read, whatever the first answers.
    bool all_match = true;
    for(unsigned reg = CorsairVengeanceController::REG_IDENT_FIRST; reg <= CorsairVengeanceController::REG_IDENT_LAST;
        reg++)
    {
        all_match &= bus->read_byte_data(address, static_cast<uint8_t>(reg)) == CorsairVengeanceController::IDENT_VALUE;
    }
    return all_match;
}
}

DetectedControllers DetectCorsairVengeanceControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                      const std::string&)
{
    DetectedControllers found;
    if(bus == nullptr)
    {
        return found;
    }
    for(SPDWrapper* slot : slots)
    {
        if(slot == nullptr)
        {
            continue;
        }
        for(int offset : CANDIDATE_OFFSETS)
        {
            int address = slot->GetAddress() + offset;
            if(address < 0 || address > 0x7F || !IsVengeance(bus, static_cast<uint8_t>(address)))
            {
                continue;
            }
            found.push_back(new RGBController_CorsairVengeance(
                new CorsairVengeanceController(bus, static_cast<uint8_t>(address))));
        }
    }
    return found;
}

namespace
{
[[maybe_unused]] const I2CDIMMDeviceDetectorRegistrar vengeance_registrar("Corsair Vengeance RGB DRAM",
                                                                          DetectCorsairVengeanceControllers,
                                                                          JEDEC_ID_CORSAIR, SPD_DDR4_SDRAM, true);
}
