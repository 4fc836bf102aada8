#include "RGBController_HyperXAlloyFPS.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/HyperXKeyboardController/HyperXAlloyElite/HyperXAlloyEliteTables.h"
#include "Controllers/HyperXKeyboardController/HyperXKeyboardIdentity.h"
#include "RGBControllerHelpers.h"

#include <chrono>

RGBController_HyperXAlloyFPS::RGBController_HyperXAlloyFPS(HyperXAlloyFPSController* controller_ptr)
    : controller(controller_ptr), keepalive(*this, std::chrono::milliseconds(10), std::chrono::milliseconds(50))
{
    SetHyperXKeyboardIdentity(*this, *controller, "HyperX Alloy FPS Device");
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
