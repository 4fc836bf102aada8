#include "RGBController_ElgatoStreamDeck.h"

#include "RGBControllerHelpers.h"
#include "StreamDeckKeyImage.h"

#include <string>
#include <vector>

namespace
{
constexpr uint32_t ROWS    = 3;
constexpr uint32_t COLUMNS = 5;
}

RGBController_ElgatoStreamDeck::RGBController_ElgatoStreamDeck(ElgatoStreamDeckController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Elgato Stream Deck MK.2";
    vendor      = "Elgato";
    description = "Stream Deck MK.2 Controller";
    type        = DEVICE_TYPE_ACCESSORY;
    location    = controller->GetLocation();

    modes.push_back(MakeDirectMode(0));
    SetupFixedZones(*this, {{"Button Matrix", ZONE_TYPE_MATRIX,
                             NumberedLEDs("Button ", ElgatoStreamDeckController::KEY_COUNT)}});
    std::vector<uint32_t> cells(ROWS * COLUMNS);
    for(uint32_t i = 0; i < cells.size(); i++)
    {
        cells[i] = i;
    }
    zones[0].matrix_map.Set(ROWS, COLUMNS, cells.data());
}

RGBController_ElgatoStreamDeck::~RGBController_ElgatoStreamDeck()
{
    Shutdown();
    controller.reset();
}

void RGBController_ElgatoStreamDeck::DeviceUpdateLEDs()
{
    std::vector<std::vector<uint8_t>> images;
    images.reserve(colors.size());
    for(rgb_color c : colors)
    {
        images.push_back(EncodeKeyImage(c));
    }
    controller->SendKeyImages(images);
}

void RGBController_ElgatoStreamDeck::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_ElgatoStreamDeck::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}
