#include "dmiinfo.h"

#include "LogManager.h"
#include "platform/Sysfs.h"
#include "wmi.h"

#include <vector>

namespace
{
const char* const BASE_BOARD_QUERY      = "SELECT * FROM Win32_BaseBoard";
const char* const COMPUTER_SYSTEM_QUERY = "SELECT * FROM Win32_ComputerSystem";

std::string ReadExactField(const char* field)
{
    return Sysfs::ReadAttributeLine(Sysfs::Path(std::string("class/dmi/id/") + field)).value_or("");
}
}

DMIInfo::DMIInfo()
{
    mainboard    = ReadWMIString(BASE_BOARD_QUERY, "Product");
    manufacturer = ReadWMIString(BASE_BOARD_QUERY, "Manufacturer");
    product_name = ReadWMIString(COMPUTER_SYSTEM_QUERY, "Model");
    sku          = ReadWMIString(COMPUTER_SYSTEM_QUERY, "SystemSKUNumber");
}

std::string DMIInfo::GetMainboard()    { return mainboard; }
std::string DMIInfo::GetManufacturer() { return manufacturer; }
std::string DMIInfo::GetProductName()  { return product_name; }
std::string DMIInfo::GetSKU()          { return sku; }

std::string DMIInfo::ReadExactManufacturer() { return ReadExactField("board_vendor"); }
std::string DMIInfo::ReadExactProductName()  { return ReadExactField("product_name"); }

std::string DMIInfo::ReadWMIString(const std::string& query, const std::string& property)
{
    std::vector<WmiObject> results;
    if(Wmi::Query(query, results, nullptr) != WMI_OK)
    {
        LOG_DEBUG("[DMI Info] Unable to read from %s", Wmi::SourceName().c_str());
        return "";
    }
    if(results.empty())
    {
        return "";
    }
    auto value = results.front().find(property);
    return value == results.front().end() ? std::string() : value->second;
}
