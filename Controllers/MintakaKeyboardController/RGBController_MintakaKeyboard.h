#pragma once

#include "Controllers/Common/SequenceKeyboard.h"
#include "MintakaKeyboardController.h"

class RGBController_MintakaKeyboard : public SequenceKeyboardRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_MintakaKeyboard(MintakaKeyboardController* controller_ptr);

private:
    void SetupZones();
};
