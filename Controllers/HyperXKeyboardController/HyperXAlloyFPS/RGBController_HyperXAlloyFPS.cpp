#include "RGBController_HyperXAlloyFPS.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyElite/HyperXAlloyEliteTables.h"
#include "RGBControllerHelpers.h"

#include <chrono>

RGBController_HyperXAlloyFPS::RGBController_HyperXAlloyFPS(HyperXAlloyFPSController* controller_ptr)
    : controller(controller_ptr), keepalive(*this, std::chrono::milliseconds(10), std::chrono::milliseconds(50))
{
    name        = controller->GetName();
    vendor      = "HyperX";
    description = "HyperX Alloy FPS Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    type        = DEVICE_TYPE_KEYBOARD;
    modes.push_back(MakeDirectMode(0));
    SetupKeyboardMatrixZone(*this, AlloyEliteKeyLEDs(), ALLOY_ELITE_MATRIX_ROWS, ALLOY_ELITE_MATRIX_COLS,
                            ALLOY_ELITE_MATRIX);
    keepalive.Start();
}

RGBController_HyperXAlloyFPS::~RGBController_HyperXAlloyFPS()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXAlloyFPS::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    if(active_mode == 0)
    {
        controller->SetLEDsDirect(colors);
    }
}
