/*
 * Feeds a fake sysfs tree with DMI fields and checks what comes back through two routes: the
 * DMIInfo getters with their exact static reads, and Wmi::Query with its status, objects and
 * properties. The fixture fills the tree before each test, and a test then changes or removes
 * single fields before it reads. Together the cases fix how blanks, missing fields, oversized
 * fields, query syntax and filters are treated. The last test does without the fixture, so that it
 * starts from a tree with no DMI fields.
 */
#include "dmiinfo.h"
#include "wmi.h"

#include "FakeSysfs.h"

#include <gtest/gtest.h>

class DmiInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sysfs.SetDmi("board_vendor", "ASUSTeK COMPUTER INC.");
        // The two trailing blanks are deliberate: GetMainboard() must return the name without
        // them.
        sysfs.SetDmi("board_name", "ROG STRIX B550-F GAMING  ");
        sysfs.SetDmi("sys_vendor", "System manufacturer");
        sysfs.SetDmi("product_name", "System Product Name");
        sysfs.SetDmi("product_sku", "SKU");
        sysfs.SetDmi("bios_vendor", "American Megatrends Inc.");
    }

    FakeSysfs sysfs;
};

TEST_F(DmiInfoTest, ReadsBoardAndSystemIdentity)
{
    DMIInfo info;
    EXPECT_EQ(info.GetMainboard(), "ROG STRIX B550-F GAMING");
    EXPECT_EQ(info.GetManufacturer(), "ASUSTeK COMPUTER INC.");
    EXPECT_EQ(info.GetProductName(), "System Product Name");
    EXPECT_EQ(info.GetSKU(), "SKU");
}

// The getters trim trailing blanks while the static exact reads hand them back, so the same field
// is read both ways. A missing field gives an empty string from the exact read too.
TEST_F(DmiInfoTest, ExactReadsKeepTrailingBlanks)
{
    sysfs.SetDmi("product_name", "Raider GE68HX 13VF ");
    EXPECT_EQ(DMIInfo::ReadExactProductName(), "Raider GE68HX 13VF ");
    EXPECT_EQ(DMIInfo().GetProductName(), "Raider GE68HX 13VF");
    EXPECT_EQ(DMIInfo::ReadExactManufacturer(), "ASUSTeK COMPUTER INC.");
    sysfs.Remove("class/dmi/id/board_vendor");
    EXPECT_EQ(DMIInfo::ReadExactManufacturer(), "");
}

TEST_F(DmiInfoTest, MissingOrOversizedFieldsAreEmpty)
{
    sysfs.Remove("class/dmi/id/product_sku");
    // An oversized value is dropped whole, not cut: 5000 characters give an empty mainboard name,
    // while the vendor beside it still reads normally.
    sysfs.WriteFile("class/dmi/id/board_name", std::string(5000, 'x'));
    DMIInfo info;
    EXPECT_EQ(info.GetSKU(), "");
    EXPECT_EQ(info.GetMainboard(), "");
    EXPECT_EQ(info.GetManufacturer(), "ASUSTeK COMPUTER INC.");

    std::vector<WmiObject> results;
    ASSERT_EQ(Wmi::Query("SELECT * FROM Win32_ComputerSystem", results), WMI_OK);
    ASSERT_EQ(results.size(), 1u);
    // In a query result a missing field has no key at all, whereas the getter above reports it as
    // an empty string.
    EXPECT_EQ(results[0].count("SystemSKUNumber"), 0u);
    EXPECT_EQ(results[0].at("Model"), "System Product Name");
}

TEST_F(DmiInfoTest, QueriesThatCannotBeAnswered)
{
    struct Case
    {
        const char*              query;
        WmiStatus                status;
        // Property names expected over all returned objects, in the object's own order and
        // spelling: a query for "Product , manufacturer" still yields Manufacturer, then Product.
        std::vector<std::string> keys;
    };
    // "SELECT FROM FROM" succeeds without keys because the first FROM stands where a property name
    // goes, and an unknown property is no error. With a single FROM there is no property list
    // left, so the query is refused.
    const Case cases[] = {
        {"select * from win32_baseboard", WMI_OK, {"Manufacturer", "Product"}},
        {"SELECT Product , manufacturer FROM Win32_BaseBoard", WMI_OK, {"Manufacturer", "Product"}},
        {"SELECT * FROM Win32_BIOS", WMI_OK, {"Manufacturer"}},
        {"SELECT * FROM Win32_BaseBoard WHERE Product = 'x'", WMI_E_NOT_AVAILABLE, {}},
        {"SELECT * FROM MSAcpi_ThermalZoneTemperature", WMI_E_NOT_AVAILABLE, {}},
        {"SELECT Product, FROM Win32_BaseBoard", WMI_E_NOT_AVAILABLE, {}},
        {"not a query", WMI_E_NOT_AVAILABLE, {}},
        // Blanks around and between the parts, keywords in any case.
        {" \tSeLeCt\tProduct ,\tmanufacturer  fRoM \t Win32_BaseBoard \n", WMI_OK, {"Manufacturer", "Product"}},
        {"SELECT FROM FROM Win32_BaseBoard", WMI_OK, {}},
        {"SELECT Product FROM FROM Win32_BaseBoard", WMI_E_NOT_AVAILABLE, {}},
        {"SELECTProduct FROM Win32_BaseBoard", WMI_E_NOT_AVAILABLE, {}},
        {"SELECT ProductFROM Win32_BaseBoard", WMI_E_NOT_AVAILABLE, {}},
        {"SELECT * FROMWin32_BaseBoard", WMI_E_NOT_AVAILABLE, {}},
        {"SELECT * FROM", WMI_E_NOT_AVAILABLE, {}},
        {"SELECT FROM Win32_BaseBoard", WMI_E_NOT_AVAILABLE, {}},
        {"SELECT Pro\nduct FROM Win32_BaseBoard", WMI_E_NOT_AVAILABLE, {}},
        {"SELECT Product Name FROM Win32_BaseBoard", WMI_E_NOT_AVAILABLE, {}},
    };
    for(const Case& c : cases)
    {
        std::vector<WmiObject> results;
        EXPECT_EQ(Wmi::Query(c.query, results), c.status) << c.query;
        // Keys of all objects are joined into one list, so an empty list stands for no object as
        // well as for an object without properties.
        std::vector<std::string> keys;
        for(const WmiObject& object : results)
        {
            for(const auto& entry : object)
            {
                keys.push_back(entry.first);
            }
        }
        EXPECT_EQ(keys, c.keys) << c.query;
    }
}

// Filter values are regular expressions held against the whole property: "ASUS.*" covers "ASUSTeK
// COMPUTER INC.", while "ASUS" leaves the rest unmatched and drops the object. Dropping it still
// counts as success; only the malformed pattern "(" turns the status into a failure.
TEST_F(DmiInfoTest, FilterExcludesOnlyOnAMismatch)
{
    struct Case
    {
        WmiFilter filter;
        WmiStatus status;
        size_t    objects;
    };
    const Case cases[] = {
        {{{"Manufacturer", "ASUS.*"}}, WMI_OK, 1},
        {{{"Manufacturer", "ASUS"}}, WMI_OK, 0},             // the whole value must match
        {{{"SerialNumber", "123"}}, WMI_OK, 1},              // missing property does not exclude
        {{{"Manufacturer", "("}}, WMI_E_FAIL, 0},
    };
    for(const Case& c : cases)
    {
        std::vector<WmiObject> results;
        EXPECT_EQ(Wmi::Query("SELECT * FROM Win32_BaseBoard", results, &c.filter), c.status);
        EXPECT_EQ(results.size(), c.objects);
    }
}

TEST(DmiInfoNoTable, EverythingEmptyWithoutDmi)
{
    FakeSysfs sysfs;
    EXPECT_EQ(Wmi::Init(), WMI_E_NOT_AVAILABLE);
    std::vector<WmiObject> results;
    EXPECT_EQ(Wmi::Query("SELECT * FROM Win32_BaseBoard", results), WMI_E_NOT_AVAILABLE);
    EXPECT_TRUE(results.empty());

    DMIInfo info;
    EXPECT_EQ(info.GetMainboard(), "");
    EXPECT_EQ(info.GetManufacturer(), "");
    EXPECT_EQ(info.GetProductName(), "");
    EXPECT_EQ(info.GetSKU(), "");

    // One field is enough for Init to succeed, and its earlier failure must not stick.
    sysfs.SetDmi("board_name", "B650");
    EXPECT_EQ(Wmi::Init(), WMI_OK);
}
