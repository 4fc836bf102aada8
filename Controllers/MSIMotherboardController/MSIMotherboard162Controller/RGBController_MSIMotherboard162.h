/*
 * Declares the device class for 162-byte boards, which adds only a constructor that takes
 * ownership of its controller.
 */
#pragma once

#include "Controllers/MSIMotherboardController/MSIMotherboard162Controller/MSIMotherboard162Controller.h"
#include "Controllers/MSIMotherboardController/RGBController_MSIMotherboardZoneRecord.h"

#include <memory>

class RGBController_MSIMotherboard162 : public RGBController_MSIMotherboardZoneRecord
{
public:
    explicit RGBController_MSIMotherboard162(std::unique_ptr<MSIMotherboard162Controller> controller);
};
