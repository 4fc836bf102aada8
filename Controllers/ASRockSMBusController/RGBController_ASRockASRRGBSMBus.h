#pragma once

#include "ASRockASRRGBSMBusController.h"
#include "ASRockBoardAdapter.h"

// The whole board as one LED "Motherboard"; starts in "Off".
class RGBController_ASRockASRRGBSMBus : public ASRockBoardAdapter<ASRockASRRGBSMBusController>
{
public:
    // Takes ownership.
    explicit RGBController_ASRockASRRGBSMBus(ASRockASRRGBSMBusController* controller_ptr);
};
