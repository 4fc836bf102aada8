#include "RGBController_HyperXMicrophoneV2.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <chrono>
#include <string>

namespace
{
constexpr auto     KEEPALIVE_TICK  = std::chrono::milliseconds(250);
constexpr auto     KEEPALIVE_STALE = std::chrono::seconds(1);
constexpr int      ANY_MODE        = -1;
constexpr uint32_t ROWS            = 9;
constexpr uint32_t COLUMNS         = 12;

// The microphone's LED order, row by row: columns of nine, alternately up and down.
constexpr uint32_t LED_VALUES[ROWS * COLUMNS] = {
    26, 27, 44, 45, 62, 63, 80, 81, 98, 99,  8, 9,
    25, 28, 43, 46, 61, 64, 79, 82, 97, 100, 7, 10,
    24, 29, 42, 47, 60, 65, 78, 83, 96, 101, 6, 11,
    23, 30, 41, 48, 59, 66, 77, 84, 95, 102, 5, 12,
    22, 31, 40, 49, 58, 67, 76, 85, 94, 103, 4, 13,
    21, 32, 39, 50, 57, 68, 75, 86, 93, 104, 3, 14,
    20, 33, 38, 51, 56, 69, 74, 87, 92, 105, 2, 15,
    19, 34, 37, 52, 55, 70, 73, 88, 91, 106, 1, 16,
    18, 35, 36, 53, 54, 71, 72, 89, 90, 107, 0, 17,
};
}

RGBController_HyperXMicrophoneV2::RGBController_HyperXMicrophoneV2(HyperXMicrophoneV2Controller* controller_ptr)
    : controller(controller_ptr), keepalive(*this, KEEPALIVE_TICK, KEEPALIVE_STALE, ANY_MODE, [this] {
          if(!controller->IsPaused())
          {
              RequestLEDsUpdate();
          }
      })
{
    name        = controller->GetName();
    vendor      = "HyperX";
    type        = DEVICE_TYPE_MICROPHONE;
    description = "HyperX Microphone Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    mode direct       = MakeDirectMode(0);
    direct.flags     |= MODE_FLAG_MANUAL_SAVE;
    direct.colors_min = HyperXMicrophoneV2Controller::LED_COUNT;
    direct.colors_max = HyperXMicrophoneV2Controller::LED_COUNT;
    modes.push_back(direct);

    std::vector<led> mic_leds;
    for(uint32_t i = 0; i < HyperXMicrophoneV2Controller::LED_COUNT; i++)
    {
        mic_leds.push_back({"LED " + std::to_string(i), LED_VALUES[i]});
    }
    SetupFixedZones(*this, {{"Microphone", ZONE_TYPE_MATRIX, mic_leds}});
    zones[0].matrix_map.Set(ROWS, COLUMNS, LED_VALUES);
    keepalive.Start();
}

RGBController_HyperXMicrophoneV2::~RGBController_HyperXMicrophoneV2()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXMicrophoneV2::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    controller->SendDirect(colors);
}

void RGBController_HyperXMicrophoneV2::DeviceSaveMode()
{
    LOG_DEBUG("[%s] Saving current direct colors to device", name.c_str());
    controller->SaveColors(colors);
}
