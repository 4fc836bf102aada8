/*
 * Declares the RGB device for the Keychron gaming keyboard, whose constructor sets up its zones.
 */
#pragma once

#include "Controllers/Common/SequenceKeyboard.h"
#include "KeychronKeyboardController.h"

class RGBController_KeychronKeyboard : public SequenceKeyboardRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_KeychronKeyboard(KeychronKeyboardController* controller_ptr);

private:
    void SetupZones();
};
