#include "RGBController_HyperXMicrophone.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
constexpr auto KEEPALIVE_TICK  = std::chrono::milliseconds(15);
constexpr auto KEEPALIVE_STALE = std::chrono::milliseconds(50);
constexpr int  ANY_MODE        = -1;
}

RGBController_HyperXMicrophone::RGBController_HyperXMicrophone(HyperXMicrophoneController* controller_ptr)
    : controller(controller_ptr), keepalive(*this, KEEPALIVE_TICK, KEEPALIVE_STALE, ANY_MODE)
{
    name        = controller->GetName();
    vendor      = "HyperX";
    type        = DEVICE_TYPE_MICROPHONE;
    description = "HyperX Microphone Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    mode direct  = MakeDirectMode(0);
    direct.flags |= MODE_FLAG_MANUAL_SAVE;
    modes.push_back(direct);

    SetupFixedZones(*this, {{"Microphone", ZONE_TYPE_SINGLE, {{"Top", 0}, {"Bottom", 1}}}});
    keepalive.Start();
}

RGBController_HyperXMicrophone::~RGBController_HyperXMicrophone()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXMicrophone::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    controller->SendDirect(colors);
}

void RGBController_HyperXMicrophone::DeviceSaveMode()
{
    LOG_DEBUG("[%s] Saving current direct colors to device", name.c_str());
    controller->SaveColors(colors, 1);
}
