/*
 * Declares the device class for 112-byte boards, which adds only a constructor that takes
 * ownership of its controller.
 */
#pragma once

#include "Controllers/MSIMotherboardController/MSIMotherboard112Controller/MSIMotherboard112Controller.h"
#include "Controllers/MSIMotherboardController/RGBController_MSIMotherboardZoneRecord.h"

#include <memory>

class RGBController_MSIMotherboard112 : public RGBController_MSIMotherboardZoneRecord
{
public:
    explicit RGBController_MSIMotherboard112(std::unique_ptr<MSIMotherboard112Controller> controller);
};
