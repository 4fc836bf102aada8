#pragma once

#include <string>

// Identity of the mainboard and the computer model, read once per object;
// each field is empty when it could not be read.
class DMIInfo
{
public:
    DMIInfo();

    std::string GetMainboard();
    std::string GetManufacturer();
    std::string GetProductName();
    std::string GetSKU();

    // The mainboard manufacturer and the computer model as the firmware gives
    // them, only the final newline removed, for drivers that match the exact
    // text (a trailing blank is part of it); "" when unreadable.
    static std::string ReadExactManufacturer();
    static std::string ReadExactProductName();

    // The property of the first object the query returns, or "".
    static std::string ReadWMIString(const std::string& query, const std::string& property);

private:
    std::string mainboard;
    std::string manufacturer;
    std::string product_name;
    std::string sku;
};
