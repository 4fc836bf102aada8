#include "PhilipsHueEntertainmentController.h"

#include "Controllers/Common/ColorBytes.h"
#include "HueEntertainmentStream.h"
#include "LogManager.h"

PhilipsHueEntertainmentController::PhilipsHueEntertainmentController(std::shared_ptr<const HueBridge> bridge_in,
                                                                     HueGroup                         group_in)
    : bridge(std::move(bridge_in)),
      group(std::move(group_in)),
      location("IP: " + bridge->Address()),
      num_leds(static_cast<uint32_t>(group.lights.size()))
{
}

PhilipsHueEntertainmentController::~PhilipsHueEntertainmentController()
{
    Disconnect();
}

void PhilipsHueEntertainmentController::Connect()
{
    if(connected)
    {
        return;
    }
    stream = std::make_unique<HueEntertainmentStream>(bridge, group);
    if(!stream->Connect())
    {
        LOG_ERROR("[PhilipsHueEntertainmentController] Could not start the stream of group %s: %s", group.name.c_str(),
                  stream->Error().c_str());
        stream.reset();
        return;
    }
    connected = true;
}

void PhilipsHueEntertainmentController::Disconnect()
{
    if(!connected)
    {
        return;
    }
    stream->Disconnect();
    if(!stream->Error().empty())
    {
        LOG_WARNING("[PhilipsHueEntertainmentController] The bridge did not end the stream of group %s: %s",
                    group.name.c_str(), stream->Error().c_str());
    }
    connected = false;
    stream.reset();
}

void PhilipsHueEntertainmentController::SetColor(const rgb_color* colors)
{
    if(!connected)
    {
        return;
    }
    // Groups hold at most 256 lights, so every index fits the stream's byte.
    for(uint32_t i = 0; i < num_leds; i++)
    {
        stream->SetColor(static_cast<uint8_t>(i), RedByte(colors[i]), GreenByte(colors[i]), BlueByte(colors[i]));
    }
    stream->Update();
}
