#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Status of a management query: 0 on success, a negative HRESULT-style code otherwise.
using WmiStatus = int32_t;

constexpr WmiStatus WMI_OK              = 0;
constexpr WmiStatus WMI_E_FAIL          = static_cast<WmiStatus>(0x80004005u);
// The query asks for something this back end cannot answer.
constexpr WmiStatus WMI_E_NOT_AVAILABLE = static_cast<WmiStatus>(0x80041010u);

// One result object: property name -> value (UTF-8), string properties only.
using WmiObject = std::map<std::string, std::string>;
// Property name -> regular expression that the whole value must match.
using WmiFilter = std::map<std::string, std::string>;

// Management queries of the form "SELECT * FROM <class>" against the system's
// inventory. The Linux back end answers the board, system, BIOS and product
// classes from /sys/class/dmi/id and reports WMI_E_NOT_AVAILABLE otherwise.
class Wmi
{
public:
    static WmiStatus   Init();
    static WmiStatus   Query(const std::string& query, std::vector<WmiObject>& results, const WmiFilter* filter = nullptr);
    // Where the answers come from, for log lines.
    static std::string SourceName();
};
