#pragma once

#include "Controllers/RoyuanKeyboardController/RoyuanKeyboardController.h"

// Epomaker keyboards speak the Royuan protocol as the generic model.
class EpomakerController : public RoyuanKeyboardController
{
public:
    EpomakerController(hid_device* handle, const char* path)
        : RoyuanKeyboardController(handle, path, RoyuanKeyboardInfo())
    {
    }
};
