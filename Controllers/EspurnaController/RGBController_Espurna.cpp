#include "RGBController_Espurna.h"

#include "Controllers/Common/ListedDevices.h"
#include "RGBControllerHelpers.h"

#include <cmath>
#include <cstdint>

namespace
{
// A port written as text, or a number as decimal text: integers as they are,
// a floating-point number truncated toward zero, a boolean as 0 or 1. Any
// other type skips the entry.
std::string PortText(SettingsEntry& entry)
{
    if(!entry.Has("port"))
    {
        return "";
    }
    const nlohmann::json& port = entry.Value()["port"];
    if(port.is_boolean())
    {
        return port.get<bool>() ? "1" : "0";
    }
    if(port.is_number_float())
    {
        const double value = std::trunc(port.get<double>());
        if(!std::isfinite(value) || std::fabs(value) > 9.0e18)
        {
            return "";
        }
        return std::to_string(static_cast<long long>(value));
    }
    if(port.is_number_unsigned())
    {
        return std::to_string(port.get<std::uint64_t>());
    }
    if(port.is_number_integer())
    {
        return std::to_string(port.get<std::int64_t>());
    }
    return entry.Text("port", "", WrongType::SkipEntry);
}
} // namespace

RGBController_Espurna::RGBController_Espurna(std::unique_ptr<EspurnaController> controller_in)
    : controller(std::move(controller_in))
{
    name        = "Espurna";
    description = "Espurna Device";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LIGHT;
    modes.push_back(MakeDirectMode(0));
    SetupSingleRGBLightZone(*this);
}

RGBController_Espurna::~RGBController_Espurna()
{
    Shutdown();
    controller.reset();
}

void RGBController_Espurna::DeviceUpdateLEDs()
{
    controller->SetLEDs(std::vector<rgb_color>(colors));
}

DetectedControllers DetectEspurnaControllers()
{
    std::vector<std::unique_ptr<RGBController>> built;
    std::size_t                                 index = 0;
    ForEachListedEntry("Espurna", "EspurnaDevices", ListedDevices("Espurna", "EspurnaDevices"), [&](SettingsEntry& entry) {
        const std::size_t position = index++;
        std::string ip     = entry.Text("ip", "", WrongType::SkipEntry);
        std::string port   = PortText(entry);
        std::string apikey = entry.Text("apikey", "");
        if(entry.Skipped())
        {
            return;
        }
        if(entry.Has("ip") && !ListedAddressUsable("EspurnaDevices", position, ip))
        {
            return;
        }
        built.push_back(std::make_unique<RGBController_Espurna>(std::make_unique<EspurnaController>(ip, port, apikey)));
    });
    return ReleaseDevices(built);
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar espurna_registrar("Espurna", "EspurnaDevices", DetectEspurnaControllers);
}
