#pragma once

#include "ASRockPolychromeV2SMBusController.h"
#include "Controllers/ASRockSMBusController/ASRockBoardAdapter.h"

// One zone per fitted header; starts in "Off" with black LEDs, reading
// nothing from the chip.
class RGBController_ASRockPolychromeV2SMBus : public ASRockBoardAdapter<ASRockPolychromeV2SMBusController>
{
public:
    // Takes ownership.
    explicit RGBController_ASRockPolychromeV2SMBus(ASRockPolychromeV2SMBusController* controller_ptr);
};
