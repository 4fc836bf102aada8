#pragma once

#include "Controllers/Common/SequenceKeyboard.h"
#include "KeyboardLayoutManager/KeyboardLayoutManager.h"

#include <string>

// The VSG Mintaka, a sixty-percent Spanish ISO keyboard.
class MintakaKeyboardController : public SequenceKeyboardController
{
public:
    // Reads the serial-number string once.
    MintakaKeyboardController(hid_device* handle, const hid_device_info& info, std::string name);

    std::string GetSerial() const;

private:
    std::string serial;
};

// Frame slots of the ISO sixty-percent keys, in key order, and the Spanish
// key names swapped in for layout ISO.
extern const layout_values mintaka_layout_values;
