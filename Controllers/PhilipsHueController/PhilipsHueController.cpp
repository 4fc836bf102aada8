#include "PhilipsHueController.h"

#include "LogManager.h"

PhilipsHueController::PhilipsHueController(HueLight light_in, std::shared_ptr<const HueBridge> bridge_in)
    : light(std::move(light_in)), bridge(std::move(bridge_in)), location("IP: " + bridge->Address())
{
}

void PhilipsHueController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    bool black = red == 0 && green == 0 && blue == 0;
    if(black && dark)
    {
        return;
    }
    try
    {
        if(black)
        {
            // A failed black counts as sent all the same: the next one is not retried.
            dark = true;
            bridge->SetLightOff(light);
        }
        else
        {
            dark = false;
            bridge->SetLightColor(light, red, green, blue);
        }
    }
    catch(const HueError& e)
    {
        LOG_ERROR("[PhilipsHueController] An error occured while setting the colors: %s", bridge->Scrub(e.what()).c_str());
    }
}
