/*
 * Stores device lists in the settings, runs the families' detect functions on them and compares
 * the devices built and the warnings logged with exact texts. Built does the first half: it writes
 * the list, calls the detect function and turns the controllers into one string, freeing them on
 * the way. With and Without derive faulty entries from good ones. Because whole strings are
 * compared, a change to a location, a default zone name or the wording of a warning needs the same
 * change here.
 */
#include "DetectionFixture.h"
#include "FamilyDetection.h"
#include "FakeClock.h"
#include "LogRecorder.h"
#include "LoopbackAddress.h"

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/Common/SettingsEntry.h"
#include "Controllers/DDPController/DDPControllerDetect.h"
#include "Controllers/DMXController/DMXControllerDetect.h"
#include "Controllers/E131Controller/E131ControllerDetect.h"
#include "Controllers/ElgatoKeyLightController/RGBController_ElgatoKeyLight.h"
#include "Controllers/EspurnaController/RGBController_Espurna.h"
#include "Controllers/LEDStripController/LEDStripControllerDetect.h"
#include "Controllers/LIFXController/LIFXControllerDetect.h"
#include "Controllers/PhilipsWizController/PhilipsWizControllerDetect.h"
#include "Controllers/YeelightController/YeelightControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
class SettingsEntryTest : public DetectionFixture
{
protected:
    // "location [zone|zone]" of every device the detect function built.
    std::string Built(PlainDetectFunctionPointer detect, const char* section, const json& devices)
    {
        // The list has to be stored before detect is called. Several cases use the same section,
        // so each call puts its own list in place of the previous one.
        settings->SetSettings(section, {{"devices", devices}});
        std::string text;
        for(RGBController* found : detect())
        {
            // The detect function hands over raw pointers. This owner frees each device at the end
            // of its turn, once its text has been taken.
            std::unique_ptr<RGBController> device(found);
            text += (text.empty() ? "" : ", ") + device->GetLocation() + " [";
            for(std::size_t z = 0; z < device->zones.size(); z++)
            {
                // Only zones after the first get a bar in front, so zones A and B read as [A|B]. A
                // list that builds no device gives an empty string.
                text += (z ? "|" : "") + device->zones[z].name;
            }
            text += "]";
        }
        return text;
    }

    FakeClock clock;
};

json With(json entry, const char* key, json value)
{
    // The entry is taken by value, so the base entry stays as it was and calls can be nested to
    // change two members. A key that is absent is added, as with "use_cool_white" on a plain lamp
    // entry; one that is present is overwritten.
    entry[key] = std::move(value);
    return entry;
}

json Without(json entry, const char* key)
{
    entry.erase(key);
    return entry;
}
}

// A good entry, one with a member of the wrong type (or missing where it is
// required) and another good one: the two good ones are built, the middle one
// costs only itself or its field, with one Warning naming section, index and key.
TEST_F(SettingsEntryTest, WrongTypedMemberCostsOnlyItsEntryOrField)
{
    const std::string a = LoopbackAddress();
    const std::string b = LoopbackAddress();
    const json ddp   = {{"name", "A"}, {"ip", a}, {"port", 4048}, {"num_leds", 1}};
    const json e131  = {{"name", "A"}, {"ip", a}, {"num_leds", 1}, {"start_universe", 1}};
    // The port does not exist, but the device is still expected in the result, so this case needs
    // no hardware. Both good DMX entries name the same port and therefore come back as one device
    // with the zones A and B.
    const json dmx   = {{"name", "A"}, {"port", "/nonexistent/ttyDMX"}, {"red_channel", 1}};
    const json strip = {{"name", "A"}, {"port", "/nonexistent/ttyStrip"}, {"baud", 115200}, {"num_leds", 1}};
    const json lifx  = {{"ip", a}, {"name", "A"}, {"multizone", false}, {"extended_multizone", false}};
    const json lamp  = {{"ip", a}};
    struct Case
    {
        const char*                label;
        PlainDetectFunctionPointer detect;
        const char*                section;
        // The three entries are listed in this order, which gives the middle one the index 1 that
        // the warnings name.
        json                       first, middle, last;
        std::string                built;
        const char*                warning;
    };
    // The fault decides what is lost. A "num_leds" of "3" is not converted to a number, so that
    // entry goes and two devices remain. A "name" of 5 costs only the name: the DDP entry at index
    // 1 is built as "DDP Device 2", counted from one, and three devices remain. Whether a member
    // has a default depends on the family: the same wrong name makes LIFX skip its entry.
    const Case cases[] = {
        {"DDP count", DetectDDPControllers, "DDPDevices", ddp, With(ddp, "num_leds", "3"), With(With(ddp, "name", "B"), "port", 4049),
         "DDP: " + a + ":4048 [A], DDP: " + a + ":4049 [B]",
         "[DDP] DDPDevices entry 1: \"num_leds\" is string, not number; the entry is skipped"},
        {"DDP name", DetectDDPControllers, "DDPDevices", ddp, With(With(ddp, "name", 5), "port", 4050), With(With(ddp, "name", "B"), "port", 4049),
         "DDP: " + a + ":4048 [A], DDP: " + a + ":4050 [DDP Device 2], DDP: " + a + ":4049 [B]",
         "[DDP] DDPDevices entry 1: \"name\" is number, not string; its default is used"},
        {"E1.31 address", DetectE131Controllers, "E131Devices", e131, With(e131, "ip", 5), With(With(e131, "name", "B"), "start_universe", 9),
         "E1.31: Unicast " + a + ", Universe 1 [A], E1.31: Unicast " + a + ", Universe 9 [B]",
         "[E1.31] E131Devices entry 1: \"ip\" is number, not string; the entry is skipped"},
        {"DMX channel", DetectDMXControllers, "DMXDevices", dmx, With(dmx, "red_channel", json::array()), With(dmx, "name", "B"),
         "DMX: /nonexistent/ttyDMX [A|B]",
         "[DMX] DMXDevices entry 1: \"red_channel\" is array, not number; the entry is skipped"},
        {"LED strip baud", DetectLEDStripControllers, "LEDStripDevices", strip, With(strip, "baud", "fast"), With(strip, "port", "/nonexistent/ttyStripB"),
         "COM: /nonexistent/ttyStrip [LED Strip], COM: /nonexistent/ttyStripB [LED Strip]",
         "[LEDStripController] LEDStripDevices entry 1: \"baud\" is string, not number; the entry is skipped"},
        {"LIFX name", DetectLIFXControllers, "LIFXDevices", lifx, With(lifx, "name", 5), With(lifx, "ip", b),
         "IP: " + a + " [RGB Light], IP: " + b + " [RGB Light]",
         "[LIFX] LIFXDevices entry 1: \"name\" is number, not string; the entry is skipped"},
        {"LIFX without name", DetectLIFXControllers, "LIFXDevices", lifx, Without(lifx, "name"), With(lifx, "ip", b),
         "IP: " + a + " [RGB Light], IP: " + b + " [RGB Light]",
         "[LIFX] LIFXDevices entry 1: \"name\" is missing; the entry is skipped"},
        {"Wiz address", DetectPhilipsWizControllers, "PhilipsWizDevices", lamp, With(lamp, "ip", 5), With(lamp, "ip", b),
         "IP: " + a + " [RGB Light], IP: " + b + " [RGB Light]",
         "[PhilipsWiz] PhilipsWizDevices entry 1: \"ip\" is number, not string; the entry is skipped"},
        {"Wiz white", DetectPhilipsWizControllers, "PhilipsWizDevices", lamp, With(lamp, "use_cool_white", "yes"), With(lamp, "ip", b),
         "IP: " + a + " [RGB Light], IP: " + a + " [RGB Light], IP: " + b + " [RGB Light]",
         "[PhilipsWiz] PhilipsWizDevices entry 1: \"use_cool_white\" is string, not boolean; its default is used"},
        {"Yeelight music", DetectYeelightControllers, "YeelightDevices", lamp, With(lamp, "music_mode", 1), With(lamp, "ip", b),
         "IP: " + a + " [RGB Light], IP: " + a + " [RGB Light], IP: " + b + " [RGB Light]",
         "[Yeelight] YeelightDevices entry 1: \"music_mode\" is number, not boolean; its default is used"},
        {"Yeelight address", DetectYeelightControllers, "YeelightDevices", lamp, With(lamp, "ip", json::object()), With(lamp, "ip", b),
         "IP: " + a + " [RGB Light], IP: " + b + " [RGB Light]",
         "[Yeelight] YeelightDevices entry 1: \"ip\" is object, not string; the entry is skipped"},
        {"Espurna port", DetectEspurnaControllers, "EspurnaDevices", lamp, With(lamp, "port", json::array()), With(lamp, "ip", b),
         "TCP: " + a + ": [RGB Light], TCP: " + b + ": [RGB Light]",
         "[Espurna] EspurnaDevices entry 1: \"port\" is array, not string; the entry is skipped"},
        {"Elgato address", DetectElgatoKeyLightControllers, "ElgatoKeyLightDevices", lamp, With(lamp, "ip", 5), With(lamp, "ip", b),
         "IP: " + a + " [Keylight], IP: " + b + " [Keylight]",
         "[ElgatoKeyLight] ElgatoKeyLightDevices entry 1: \"ip\" is number, not string; the entry is skipped"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The recorder has to exist before Built runs, or the warnings of this case would be
        // missed; a new one for each case keeps earlier warnings out.
        LogRecorder log;
        // The braces make a JSON array of three objects. The library reads a brace list as an
        // object only when every element is a pair that starts with a string.
        EXPECT_EQ(Built(c.detect, c.section, {c.first, c.middle, c.last}), c.built);
        // Comparing the whole list checks both the wording and that there is exactly one such
        // warning. The filter leaves aside warnings that do not mention this entry.
        EXPECT_EQ(log.Texts(LL_WARNING, "entry 1"), std::vector<std::string>{c.warning});
    }
}

// A settings text goes into a log line cut to its first 200 characters.
TEST_F(SettingsEntryTest, LongNameIsCutInTheLogLine)
{
    // This makes 1048576 characters, the count that the log line gives after the first 200.
    const std::string name(1 << 20, 'n');
    LogRecorder       log;
    // One LED over the limit gets the entry left out, which brings its name into a warning and
    // leaves no device. The limit is 1048576 as well, hence 1048577 LEDs in the text; the match
    // with the name's length has no meaning.
    EXPECT_EQ(Built(DetectDDPControllers, "DDPDevices",
                    {{{"name", name}, {"ip", LoopbackAddress()}, {"num_leds", LISTED_MAX_LEDS_PER_ENTRY + 1}}}),
              "");
    // No filter is given here, so a second warning of any kind would fail the test.
    EXPECT_EQ(log.Texts(LL_WARNING),
              std::vector<std::string>{"[DDP] " + std::string(200, 'n') + "... (1048576 characters) lists 1048577 LEDs, "
                                       "more than a device can have; it is left out"});
}
