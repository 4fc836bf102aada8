/*
 * Finds the sound card through an AE5DriverAccess, opens its driver and sends LED colours as
 * fixed-size requests. Initialize must succeed first: it identifies the card, records name and
 * location, builds the driver path and opens it, and only then sets the flag that SetLEDColors
 * checks. SetLEDColors splits one colour list into the card's five LEDs and the external strip.
 * The free functions hold the parts that need no driver: request layout, path, identity and
 * location text.
 */
#include "CreativeSoundBlasterAE5Controller.h"

#include "LogManager.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr const char* DEFAULT_NAME   = "Creative SoundBlaster AE-5";
constexpr const char* PLUS_NAME      = "Creative SoundBlaster AE-5 Plus";
constexpr const char* CARD_ID        = "PCI\\VEN_1102&DEV_0012";
constexpr const char* PLUS_SUBSYS    = "SUBSYS_01911102";
constexpr const char* AE5_SUBSYS     = "SUBSYS_00511102";
constexpr const char* DEVICE_PREFIX  = "##?#";
constexpr const char* WIN32_PREFIX   = "\\\\?\\";
constexpr const char* DRIVER_SUFFIX  = "\\gpdhda";
constexpr std::size_t COUNT_OFFSET   = 12;
constexpr std::size_t SIZE_OFFSET    = 16;
constexpr std::size_t ENTRIES_OFFSET = 20;

std::string Upper(std::string s)
{
    // The lambda takes unsigned char because toupper is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}

AE5Request BuildAE5LEDRequest(uint8_t command, uint32_t n, const uint8_t* red, const uint8_t* green,
                              const uint8_t* blue)
{
    // Starts zeroed, so the bytes between the header fields and after the last entry are 0.
    AE5Request request = {};
    const uint32_t entries = std::min<uint32_t>(n, AE5_MAX_ENTRIES);
    request[0]               = command;
    request[COUNT_OFFSET]    = static_cast<uint8_t>(n & 0xFF);
    // The size is in bytes, low byte first: 250 LEDs make 1000, or 0x03E8, stored as 0xE8, 0x03.
    request[SIZE_OFFSET]     = static_cast<uint8_t>((n * 4) & 0xFF);
    request[SIZE_OFFSET + 1] = static_cast<uint8_t>(((n * 4) >> 8) & 0xFF);
    for(uint32_t i = 0; i < entries; i++)
    {
        uint8_t* e = &request[ENTRIES_OFFSET + 4 * i];
        // The two targets differ in byte order and in the fourth byte: the strip takes blue, red,
        // green, 0x00, the card red, green, blue, 0xFF.
        if(command == AE5_CMD_STRIP)
        {
            e[0] = blue[i];
            e[1] = red[i];
            e[2] = green[i];
            e[3] = 0x00;
        }
        else
        {
            e[0] = red[i];
            e[1] = green[i];
            e[2] = blue[i];
            e[3] = 0xFF;
        }
    }
    return request;
}

std::string AE5InterfacePath(const std::string& interface_key)
{
    std::string path = Lower(interface_key);
    // Comparing rfind at position 0 with 0 tests for a prefix. "##?#HDAUDIO#X" becomes
    // "\\?\hdaudio#x\gpdhda"; a key without the prefix only gets lower case and the suffix.
    if(path.rfind(DEVICE_PREFIX, 0) == 0)
    {
        path.replace(0, 4, WIN32_PREFIX);
    }
    return path + DRIVER_SUFFIX;
}

std::optional<AE5Identity> AE5IdentityOf(const std::string& hardware_id)
{
    const std::string id = Upper(hardware_id);
    if(id.find(CARD_ID) == std::string::npos)
    {
        return std::nullopt;
    }
    if(id.find(PLUS_SUBSYS) != std::string::npos)
    {
        return AE5Identity{PLUS_NAME, true};
    }
    // An unknown subsystem is still accepted under the default name, with the flag false so that
    // Initialize can log a warning.
    return AE5Identity{DEFAULT_NAME, id.find(AE5_SUBSYS) != std::string::npos};
}

std::string AE5Location(const std::optional<std::string>& location_info, const std::string& hardware_id)
{
    // Only a missing text falls back to the hardware id; a present but empty one gives just "PCI:
    // ".
    return "PCI: " + (location_info ? *location_info : Upper(hardware_id));
}

CreativeSoundBlasterAE5Controller::CreativeSoundBlasterAE5Controller(std::unique_ptr<AE5DriverAccess> access_in)
    : access(std::move(access_in)), name(DEFAULT_NAME)
{
}

bool CreativeSoundBlasterAE5Controller::Initialize()
{
    if(!access)
    {
        return false;
    }
    LOG_DEBUG("[%s] Looking for vendor 0x%04X, device 0x%04X", name.c_str(), 0x1102, 0x0012);
    const std::optional<std::string> hardware_id = access->FindHardwareId();
    // An identity exists only if a hardware id does, so hardware_id can be dereferenced without a
    // check from here on.
    const std::optional<AE5Identity> identity    = hardware_id ? AE5IdentityOf(*hardware_id) : std::nullopt;
    if(!identity)
    {
        LOG_WARNING("[%s] No matching device found", name.c_str());
        return false;
    }
    // Set before the remaining messages so that they carry the detected name. Name and location
    // stay set even if a later step fails.
    name = identity->name;
    if(!identity->known_subsystem)
    {
        LOG_WARNING("[%s] Unknown subsystem variant found in hardware ID: %s", name.c_str(), hardware_id->c_str());
        LOG_WARNING("[%s] Please report this hardware ID so the variant can be named", name.c_str());
    }
    LOG_INFO("[%s] Found matching device: %s", name.c_str(), hardware_id->c_str());
    location = AE5Location(access->LocationInformation(), *hardware_id);
    LOG_INFO("[%s] Device successfully detected at %s", name.c_str(), location.c_str());

    LOG_INFO("[%s] Searching for HDAudio device path...", name.c_str());
    const std::string key = access->FindInterfaceKey();
    if(key.empty())
    {
        LOG_WARNING("[%s] Failed to find HDAudio device path", name.c_str());
        return false;
    }
    device_path = AE5InterfacePath(key);
    LOG_INFO("[%s] Opening device: %s", name.c_str(), device_path.c_str());
    if(!access->Open(device_path))
    {
        LOG_ERROR("[%s] Failed to open device", name.c_str());
        return false;
    }
    LOG_INFO("[%s] Device opened successfully", name.c_str());
    // Reached only after Open succeeds; until then SetLEDColors logs an error and sends nothing.
    opened = true;
    return true;
}

void CreativeSoundBlasterAE5Controller::SendLEDRequest(uint8_t command, uint32_t n, const uint8_t* red,
                                                       const uint8_t* green, const uint8_t* blue)
{
    // A failed send is logged but not reported back, so the caller carries on with its next
    // request. The caller must have checked access.
    if(!access->Send(BuildAE5LEDRequest(command, n, red, green, blue)))
    {
        LOG_ERROR("[%s] DeviceIoControl failed", name.c_str());
    }
}

void CreativeSoundBlasterAE5Controller::SetLEDColors(uint8_t count, const uint8_t* red, const uint8_t* green,
                                                     const uint8_t* blue)
{
    if(!opened || !access)
    {
        LOG_ERROR("[%s] Device not opened, cannot set LED colors", name.c_str());
        return;
    }
    // Fewer than five colours cannot fill the card's request. The check also keeps the unsigned
    // subtraction below from wrapping.
    if(count < AE5_CARD_LEDS)
    {
        return;
    }
    // The card takes its own colours twice in a row.
    SendLEDRequest(AE5_CMD_CARD_LEDS, AE5_CARD_LEDS, red, green, blue);
    SendLEDRequest(AE5_CMD_CARD_LEDS, AE5_CARD_LEDS, red, green, blue);
    // The strip's colours follow the card's; never more than the arrays hold.
    const uint32_t strip = std::min<uint32_t>(external_led_count, count - AE5_CARD_LEDS);
    // With 20 external LEDs and a count of 15, ten strip colours are sent, starting at index 5 of
    // each array. A count of 5 sends no strip request.
    if(strip > 0)
    {
        SendLEDRequest(AE5_CMD_STRIP, strip, red + AE5_CARD_LEDS, green + AE5_CARD_LEDS, blue + AE5_CARD_LEDS);
    }
}
