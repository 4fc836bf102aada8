/*
 * Hands the controller, its generation tag and its description to the shared zone-record device
 * class.
 */
#include "RGBController_MSIMotherboard112.h"

#include <utility>

RGBController_MSIMotherboard112::RGBController_MSIMotherboard112(std::unique_ptr<MSIMotherboard112Controller> controller)
    : RGBController_MSIMotherboardZoneRecord(std::move(controller), MSI_GEN_112, "MSI Mystic Light Device (112-byte)")
{
}
