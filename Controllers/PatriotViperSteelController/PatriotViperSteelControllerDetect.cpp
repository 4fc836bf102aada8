#include "PatriotViperSteelControllerDetect.h"

#include "Controllers/PatriotViperController/PatriotViperController.h"
#include "Controllers/PatriotViperController/PatriotViperControllerDetect.h"
#include "PatriotViperSteelController.h"
#include "RGBController_PatriotViperSteel.h"
#include "SPDAccessor.h"

namespace
{
constexpr uint16_t JEDEC_ID_PATRIOT_STEEL = 0xFF7E;

constexpr PatriotModuleSignature STEEL_SIGNATURE = {'P', 'D', 'A', '1', 0, 0, 0, 0};
}

DetectedControllers DetectPatriotViperSteelControllers(i2c_smbus_interface* bus, std::vector<SPDWrapper*>& slots,
                                                       const std::string&)
{
    // The slot mask only tells whether a module counts; the controller does not keep it.
    if(FindPatriotModules(bus, slots, "Patriot Viper Steel", STEEL_SIGNATURE) == 0)
    {
        return {};
    }
    return {new RGBController_PatriotViperSteel(
        new PatriotViperSteelController(bus, PatriotViperController::ADDRESS))};
}

namespace
{
[[maybe_unused]] const I2CDIMMDeviceDetectorRegistrar steel_registrar("Patriot Viper Steel",
                                                                      DetectPatriotViperSteelControllers,
                                                                      JEDEC_ID_PATRIOT_STEEL, SPD_DDR4_SDRAM, true);
}
