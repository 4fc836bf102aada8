/*
 * Turns the "LEDStripDevices" settings list into RGB controllers for LED strips. An entry passes
 * through typed reads, a protocol lookup and range checks before an LEDStripController is built,
 * initialised and handed to an RGBController_LEDStrip. Failures come in two kinds: an unknown
 * protocol, an empty port, a zero baud or a zero LED count ends the whole loop, while the others
 * drop just their own entry. Strips built before the loop ends are still returned.
 */
#include "LEDStripControllerDetect.h"

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/Common/SettingsEntry.h"
#include "LEDStripController.h"
#include "LogManager.h"
#include "RGBController_LEDStrip.h"
#include "StringUtils.h"

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
constexpr const char* SECTION    = "LEDStripDevices";
constexpr const char  UDP_PREFIX[] = "udp:";

struct ProtocolName
{
    const char*  word;
    led_protocol protocol;
};

constexpr ProtocolName PROTOCOL_NAMES[] = {
    {"beam_painter", LED_PROTOCOL_BEAM_PAINTER},
    {"adalight", LED_PROTOCOL_ADALIGHT},
    {"tpm2", LED_PROTOCOL_TPM2},
    {"basic_i2c", LED_PROTOCOL_BASIC_I2C},
};

// Compares exactly, so case matters: "tpm2" matches but "TPM2" gives an empty result, which the
// caller must test before dereferencing.
std::optional<led_protocol> ProtocolOf(const std::string& word)
{
    for(const ProtocolName& p : PROTOCOL_NAMES)
    {
        if(word == p.word)
        {
            return p.protocol;
        }
    }
    return std::nullopt;
}
}

DetectedControllers DetectLEDStripControllers()
{
    DetectedControllers found;
    const json          entries = ListedDevices("LEDStripController", SECTION);
    for(std::size_t position = 0; position < entries.size(); position++)
    {
        // Only the name has a default to fall back on; a port, baud, LED
        // count or protocol of the wrong type skips the entry.
        SettingsEntry     entry("LEDStripController", SettingsEntry::Place(SECTION, position), entries[position]);
        const std::string name     = entry.Text("name", "LED Strip");
        const std::string port     = entry.Text("port", "", WrongType::SkipEntry);
        const uint32_t    baud     = entry.Number("baud", 0, WrongType::SkipEntry);
        const uint32_t    num_leds = entry.Number("num_leds", 0, WrongType::SkipEntry);
        const std::string word     = entry.Text("protocol", "beam_painter", WrongType::SkipEntry);
        // Tested after all five reads, so nothing below works with a value of the wrong type; the
        // list goes on with the next entry.
        if(entry.Skipped())
        {
            continue;
        }

        std::optional<led_protocol> protocol = ProtocolOf(word);
        if(!protocol)
        {
            LOG_WARNING("[LEDStripController] '%s' is not a valid value for protocol", LoggedValue(word).c_str());
            break;
        }
        if(port.empty())
        {
            LOG_WARNING("[LEDStripController] port value cannot be left empty.");
            break;
        }
        // A missing baud reads as 0 through its default, so an absent value and an explicit zero
        // end the list alike; num_leds works the same way.
        if(baud == 0)
        {
            LOG_WARNING("[LEDStripController] baud value cannot be left empty.");
            break;
        }
        if(num_leds == 0)
        {
            LOG_WARNING("[LEDStripController] num_leds value cannot be left empty.");
            break;
        }
        if(num_leds > LISTED_MAX_LEDS_PER_ENTRY)
        {
            LOG_WARNING("[LEDStripController] %s lists %u LEDs, more than a device can have; it is left out",
                        LoggedValue(name).c_str(), num_leds);
            continue;
        }
        // The limit depends on the protocol, so this needs the lookup above to have succeeded.
        if(num_leds > LEDStripController::MaxLEDs(*protocol))
        {
            LOG_WARNING("[LEDStripController] %s lists %u LEDs, more than one %s frame can count (%u); it is left out",
                        name.c_str(), num_leds, word.c_str(), LEDStripController::MaxLEDs(*protocol));
            continue;
        }

        // "udp:<host>" sends to that host, at the port the baud field holds.
        if(port.rfind(UDP_PREFIX, 0) == 0
           && !ListedAddressUsable(SECTION, position, port.substr(sizeof(UDP_PREFIX) - 1), baud))
        {
            // For "udp:strip" the substring starts at 4, since sizeof also counts the terminating
            // zero, and "strip" is what gets checked.
            continue;
        }

        auto controller = std::make_unique<LEDStripController>(name);
        controller->Initialize(port, baud, num_leds, *protocol);
        // release() passes the controller to the wrapper, which keeps it in a unique_ptr and
        // deletes it.
        found.push_back(new RGBController_LEDStrip(controller.release()));
    }
    return found;
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar led_strip_registrar("LED Strip", SECTION, DetectLEDStripControllers);
}
