#include "QMKListedKeyboards.h"

#include "Controllers/Common/ListedDevices.h"
#include "LogManager.h"
#include "SettingsManager.h"

#include <cctype>

#include <nlohmann/json.hpp>

std::optional<uint16_t> ParseQMKHexId(const std::string& text)
{
    size_t i = 0;
    while(i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    {
        i++;
    }
    bool negative = false;
    if(i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        i++;
    }
    if(i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
       && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    {
        i += 2;
    }
    uint64_t value  = 0;
    bool     digits = false;
    for(; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); i++)
    {
        if(value > (UINT64_MAX >> 4))
        {
            return std::nullopt;
        }
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value  = (value << 4) | static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        digits = true;
    }
    if(!digits)
    {
        return std::nullopt;
    }
    if(negative)
    {
        value = ~value + 1;
    }
    return static_cast<uint16_t>(value & 0xFFFF);
}

void RegisterListedQMKKeyboards(const char* section_name, HIDDeviceDetectorFunction detect, int interface)
{
    DetectionManager*         dm       = DetectionManager::Get();
    SettingsManagerInterface* settings = dm->GetSettingsManager();
    if(!settings)
    {
        return;
    }
    nlohmann::json section = settings->GetSettings(section_name);
    if(!section.is_object() || !section.contains("devices"))
    {
        return;
    }
    const nlohmann::json& devices = section["devices"];
    if(!devices.is_array())
    {
        LOG_WARNING("[%s] \"devices\" is not a list; no keyboard is registered", section_name);
        return;
    }
    const size_t count = ListedSectionCount(section_name, section_name, devices.size());
    for(size_t i = 0; i < count; i++)
    {
        const nlohmann::json& entry = devices[i];
        if(!entry.is_object() || !entry.contains("usb_pid") || !entry.contains("usb_vid") || !entry.contains("name"))
        {
            continue;
        }
        std::string name = SettingsValue<std::string>(entry, "name", "");
        auto        vid  = ParseQMKHexId(SettingsValue<std::string>(entry, "usb_vid", ""));
        auto        pid  = ParseQMKHexId(SettingsValue<std::string>(entry, "usb_pid", ""));
        if(!entry["name"].is_string() || !vid || !pid)
        {
            LOG_WARNING("[%s] Entry %u has no valid name or hexadecimal ids; skipped", section_name, unsigned(i));
            continue;
        }
        dm->RegisterHIDDeviceDetector(name, detect, *vid, *pid, interface, QMK_RAW_USAGE_PAGE, QMK_RAW_USAGE, true,
                                      -1);
    }
}
