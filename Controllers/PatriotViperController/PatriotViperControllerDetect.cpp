#include "PatriotViperControllerDetect.h"

#include "LogManager.h"
#include "PatriotViperController.h"
#include "RGBController_PatriotViper.h"
#include "SPDWrapper.h"
#include "i2c_smbus.h"

namespace
{
constexpr uint16_t JEDEC_ID_PATRIOT = 0x8501;

constexpr PatriotModuleSignature VIPER_SIGNATURE = {'M', 'I', 'C', 'S', 'Y', 'S', '_', 'D'};

bool CarriesSignature(const SPDWrapper& slot, const PatriotModuleSignature& signature)
{
    PatriotModuleSignature bytes{};
    slot.ReadManufacturerData(0, bytes);
    return bytes == signature;
}
}

uint8_t FindPatriotModules(i2c_smbus_interface* bus, const std::vector<SPDWrapper*>& slots, const char* tag,
                           const PatriotModuleSignature& signature)
{
    if(bus == nullptr)
    {
        return 0;
    }
    LOG_DEBUG("[%s] Testing bus %d at address 0x77", tag, bus->port_id);
    int result = bus->write_quick(PatriotViperController::ADDRESS, 0);
    LOG_DEBUG("[%s] Writing at address %02X, res=%02X", tag, PatriotViperController::ADDRESS, result);
    if(result < 0)
    {
        return 0;
    }
    return SlotMask(slots, [&](const SPDWrapper& slot) {
        if(!CarriesSignature(slot, signature))
        {
            return false;
        }
        LOG_DEBUG("[%s] The RAM module detected in slot %d", tag, slot.GetIndex());
        return true;
    });
}

DetectedControllers DetectPatriotViperControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                  const std::string&)
{
    uint8_t mask = FindPatriotModules(bus, slots, "Patriot Viper", VIPER_SIGNATURE);
    if(mask == 0)
    {
        return {};
    }
    return {new RGBController_PatriotViper(new PatriotViperController(bus, PatriotViperController::ADDRESS, mask))};
}

namespace
{
[[maybe_unused]] const I2CDIMMDeviceDetectorRegistrar viper_registrar("Patriot Viper", DetectPatriotViperControllers,
                                                                      JEDEC_ID_PATRIOT, SPD_DDR4_SDRAM, true);
}
