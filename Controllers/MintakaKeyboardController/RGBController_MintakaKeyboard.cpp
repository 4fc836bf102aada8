#include "RGBController_MintakaKeyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"

RGBController_MintakaKeyboard::RGBController_MintakaKeyboard(MintakaKeyboardController* controller_ptr)
    : SequenceKeyboardRGBController(controller_ptr, "VSG", controller_ptr->GetSerial())
{
    SetupZones();
}

void RGBController_MintakaKeyboard::SetupZones()
{
    KeyboardLayoutManager layout(KEYBOARD_LAYOUT_ISO_QWERTY, KEYBOARD_SIZE_SIXTY, mintaka_layout_values);
    // LED i's slot is entry i of the list, whatever value the overlay left the key.
    controller->SetLedSequencePositions(mintaka_layout_values.key_values);
    SetupLayoutMatrixZone(*this, layout, "Keyboard");
}
