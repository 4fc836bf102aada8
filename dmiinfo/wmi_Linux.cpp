// Linux back end of the management queries: SMBIOS strings the kernel exports.
#include "wmi.h"

#include "platform/Sysfs.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace
{
struct PropertySource
{
    const char* property;
    const char* dmi_field;
};

struct ClassSource
{
    const char*                         class_name;
    std::vector<PropertySource>         properties;
};

// Fields that need root (serial numbers, UUID) are simply absent for others.
const std::vector<ClassSource>& Classes()
{
    static const std::vector<ClassSource> classes = {
        {"Win32_BaseBoard",
         {{"Manufacturer", "board_vendor"}, {"Product", "board_name"}, {"Version", "board_version"},
          {"SerialNumber", "board_serial"}}},
        {"Win32_ComputerSystem",
         {{"Manufacturer", "sys_vendor"}, {"Model", "product_name"}, {"SystemFamily", "product_family"},
          {"SystemSKUNumber", "product_sku"}}},
        {"Win32_BIOS",
         {{"Manufacturer", "bios_vendor"}, {"SMBIOSBIOSVersion", "bios_version"}}},
        {"Win32_ComputerSystemProduct",
         {{"Name", "product_name"}, {"Vendor", "sys_vendor"}, {"Version", "product_version"},
          {"UUID", "product_uuid"}}},
    };
    return classes;
}

std::string DmiDirectory()
{
    return Sysfs::Path("class/dmi/id");
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct ParsedQuery
{
    std::string              class_name;
    std::vector<std::string> properties;    // empty: all ("*")
};

// "SELECT <* | a, b> FROM <class>"; anything more (WHERE, ASSOCIATORS OF...) is
// not answered here.
bool ParseQuery(const std::string& query, ParsedQuery& parsed)
{
    static const std::regex select(R"(^\s*SELECT\s+(.+?)\s+FROM\s+(\w+)\s*$)", std::regex::icase);
    std::smatch match;
    if(!std::regex_match(query, match, select))
    {
        return false;
    }
    parsed.class_name = Lower(match[2].str());
    std::string fields = match[1].str();
    if(fields == "*")
    {
        return true;
    }
    static const std::regex name(R"(^\s*(\w+)\s*$)");
    std::string::size_type begin = 0;
    while(begin <= fields.size())
    {
        std::string::size_type comma = std::min(fields.find(',', begin), fields.size());
        std::string            item  = fields.substr(begin, comma - begin);
        std::smatch            word;
        if(!std::regex_match(item, word, name))
        {
            return false;
        }
        parsed.properties.push_back(Lower(word[1].str()));
        begin = comma + 1;
    }
    return true;
}

bool Wanted(const ParsedQuery& parsed, const char* property)
{
    return parsed.properties.empty()
        || std::find(parsed.properties.begin(), parsed.properties.end(), Lower(property)) != parsed.properties.end();
}

// A property that is missing does not exclude the object.
bool PassesFilter(const WmiObject& object, const WmiFilter& filter)
{
    for(const auto& [property, pattern] : filter)
    {
        auto value = object.find(property);
        if(value != object.end() && !std::regex_match(value->second, std::regex(pattern)))
        {
            return false;
        }
    }
    return true;
}
}

WmiStatus Wmi::Init()
{
    return Sysfs::Exists(DmiDirectory()) ? WMI_OK : WMI_E_NOT_AVAILABLE;
}

std::string Wmi::SourceName()
{
    return DmiDirectory();
}

WmiStatus Wmi::Query(const std::string& query, std::vector<WmiObject>& results, const WmiFilter* filter)
{
    ParsedQuery parsed;
    if(!ParseQuery(query, parsed))
    {
        return WMI_E_NOT_AVAILABLE;
    }
    auto source = std::find_if(Classes().begin(), Classes().end(),
                               [&](const ClassSource& c) { return Lower(c.class_name) == parsed.class_name; });
    if(source == Classes().end() || !Sysfs::Exists(DmiDirectory()))
    {
        return WMI_E_NOT_AVAILABLE;
    }

    WmiObject object;
    for(const PropertySource& property : source->properties)
    {
        if(!Wanted(parsed, property.property))
        {
            continue;
        }
        std::optional<std::string> value = Sysfs::ReadAttribute(DmiDirectory() + "/" + property.dmi_field);
        if(value)
        {
            object.emplace(property.property, *value);
        }
    }

    try
    {
        if(filter != nullptr && !PassesFilter(object, *filter))
        {
            return WMI_OK;
        }
    }
    catch(const std::regex_error&)
    {
        return WMI_E_FAIL;
    }
    results.push_back(std::move(object));
    return WMI_OK;
}
