/*
 * Detects the keyboard of an ASUS TUF Gaming laptop. The product name from WMI is checked first,
 * so the backlight device is looked for only on a matching model; the adapter then takes over the
 * controller.
 */
#include "AsusTUFLaptopControllerDetect.h"

#include "AsusTUFLaptopController.h"
#include "RGBController_AsusTUFLaptopWMI.h"
#include "dmiinfo/wmi.h"

#include <string>
#include <vector>

namespace
{
// Shorter names cannot hold the model words.
constexpr std::size_t MIN_NAME_LENGTH = 10;
}

DetectedControllers DetectAsusTUFLaptopControllers()
{
    std::vector<WmiObject> products;
    // Anything but exactly one product record leaves the model undecided, so detection stops.
    if(Wmi::Query("SELECT * FROM Win32_ComputerSystemProduct", products) != WMI_OK || products.size() != 1)
    {
        return {};
    }
    auto name = products[0].find("Name");
    if(name == products[0].end() || name->second.size() < MIN_NAME_LENGTH ||
       name->second.find("TUF Gaming") == std::string::npos)
    {
        return {};
    }
    std::unique_ptr<AsusTUFLaptopController> controller = AsusTUFLaptopController::Create();
    if(!controller)
    {
        return {};
    }
    return {new RGBController_AsusTUFLaptopWMI(controller.release())};
}

namespace
{
const DeviceDetectorRegistrar asus_tuf_laptop("ASUS TUF Laptop", DetectAsusTUFLaptopControllers, true);
}
