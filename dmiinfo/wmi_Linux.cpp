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

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsWord(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Whether `text` holds `keyword` (upper case) at `at`, in any case.
bool KeywordAt(const std::string& text, std::size_t at, const char* keyword)
{
    for(std::size_t i = 0; keyword[i] != '\0'; i++)
    {
        if(at + i >= text.size() || std::toupper(static_cast<unsigned char>(text[at + i])) != keyword[i])
        {
            return false;
        }
    }
    return true;
}

// One name of the property list, blanks around it allowed.
bool TrimmedWord(const std::string& item, std::string& word)
{
    std::size_t begin = 0;
    std::size_t end   = item.size();
    while(begin < end && IsSpace(item[begin]))
    {
        begin++;
    }
    while(end > begin && IsSpace(item[end - 1]))
    {
        end--;
    }
    if(begin == end || !std::all_of(item.begin() + static_cast<std::ptrdiff_t>(begin),
                                    item.begin() + static_cast<std::ptrdiff_t>(end), IsWord))
    {
        return false;
    }
    word = item.substr(begin, end - begin);
    return true;
}

// "SELECT <* | a, b> FROM <class>" (keywords in any case, blanks between the
// parts); anything more (WHERE, ASSOCIATORS OF...) is not answered here.
bool ParseQuery(const std::string& query, ParsedQuery& parsed)
{
    std::size_t begin = 0;
    while(begin < query.size() && IsSpace(query[begin]))
    {
        begin++;
    }
    if(!KeywordAt(query, begin, "SELECT"))
    {
        return false;
    }
    begin += 6;
    const std::size_t after_select = begin;
    while(begin < query.size() && IsSpace(query[begin]))
    {
        begin++;
    }
    if(begin == after_select)
    {
        return false;
    }

    // From the end: the class, blanks, FROM, blanks.
    std::size_t end = query.size();
    while(end > begin && IsSpace(query[end - 1]))
    {
        end--;
    }
    const std::size_t class_end = end;
    while(end > begin && IsWord(query[end - 1]))
    {
        end--;
    }
    const std::size_t class_begin = end;
    while(end > begin && IsSpace(query[end - 1]))
    {
        end--;
    }
    if(class_begin == class_end || end == class_begin || end < begin + 4 || !KeywordAt(query, end - 4, "FROM"))
    {
        return false;
    }
    end -= 4;
    const std::size_t before_from = end;
    while(end > begin && IsSpace(query[end - 1]))
    {
        end--;
    }
    if(end == before_from || end == begin)
    {
        return false;
    }
    std::string fields = query.substr(begin, end - begin);
    if(fields.find_first_of("\r\n") != std::string::npos)
    {
        return false;
    }
    parsed.class_name = Lower(query.substr(class_begin, class_end - class_begin));
    if(fields == "*")
    {
        return true;
    }
    std::string::size_type start = 0;
    while(start <= fields.size())
    {
        std::string::size_type comma = std::min(fields.find(',', start), fields.size());
        std::string            word;
        if(!TrimmedWord(fields.substr(start, comma - start), word))
        {
            return false;
        }
        parsed.properties.push_back(Lower(word));
        start = comma + 1;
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
