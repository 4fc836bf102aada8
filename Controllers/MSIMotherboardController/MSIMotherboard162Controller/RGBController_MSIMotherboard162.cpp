/*
 * Hands the controller, its generation tag and its description to the shared zone-record device
 * class.
 */
#include "RGBController_MSIMotherboard162.h"

#include <utility>

RGBController_MSIMotherboard162::RGBController_MSIMotherboard162(std::unique_ptr<MSIMotherboard162Controller> controller)
    : RGBController_MSIMotherboardZoneRecord(std::move(controller), MSI_GEN_162, "MSI Mystic Light Device (162-byte)")
{
}
