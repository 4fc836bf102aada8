// Trivial bodies until the device configuration document is implemented here.
#include "RGBController.h"

#include <nlohmann/json.hpp>

nlohmann::json RGBController::GetConfigurationSchema() { return nullptr; }
nlohmann::json RGBController::GetConfiguration() { return nullptr; }
void RGBController::SetConfiguration(const nlohmann::json&) {}
nlohmann::json RGBController::GetZoneConfigurationSchema(int) { return nullptr; }
nlohmann::json RGBController::GetZoneConfiguration(int) { return nullptr; }
void RGBController::SetZoneConfiguration(int, const nlohmann::json&) {}
