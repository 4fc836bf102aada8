// The shipped udev rules grant the logged-in user every USB serial port the
// program opens: one rule line per USB id its detectors register; and the
// sysfs attributes the TUF keyboard's kernel back end writes.
#include "DetectionManager.h"
#include "Controllers/AsusTUFLaptopController/AsusTUFKernelBacklight.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using UsbId = std::pair<uint16_t, uint16_t>;

std::string IdText(const UsbId& id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%04x:%04x", id.first, id.second);
    return text;
}

std::filesystem::path RulesFile()
{
    return std::filesystem::path(LUMIVEX_SOURCE_DIR) / "udev" / "60-lumivex.rules";
}

// The ids of the serial rule lines; any other line naming a tty fails the test.
std::set<std::string> SerialRuleIds(const std::filesystem::path& rules)
{
    static const std::regex line_form(
        R"re(SUBSYSTEM=="tty", ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")re");
    std::set<std::string> ids;
    std::ifstream         in(rules);
    for(std::string line; std::getline(in, line);)
    {
        if(line.empty() || line[0] == '#' || line.find("tty") == std::string::npos)
        {
            continue;
        }
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, line_form)) << line;
        if(!m.empty())
        {
            EXPECT_TRUE(ids.insert(m[1].str() + ":" + m[2].str()).second) << "twice: " << line;
        }
    }
    return ids;
}
}

TEST(UdevRulesTest, EveryRegisteredSerialIdHasItsRuleLine)
{
    std::set<std::string> registered;
    for(const UsbId& id : DetectionManager::Get()->GetUsbSerialIds())
    {
        registered.insert(IdText(id));
    }
    // The brand's second controller sends its per-LED frames over a USB serial port.
    EXPECT_TRUE(registered.count("1a86:e30b"));
    EXPECT_EQ(SerialRuleIds(RulesFile()), registered);
}

TEST(UdevRulesTest, TheTUFKeyboardsWrittenAttributesHaveOneRule)
{
    const std::string attributes = std::string("/sys%p/") + AsusTUFKernelBacklight::BRIGHTNESS + " /sys%p/" +
                                   AsusTUFKernelBacklight::RGB_MODE;
    const std::string expected = std::string(R"(ACTION=="add", SUBSYSTEM=="leds", KERNEL==")") +
                                 AsusTUFKernelBacklight::DEVICE + R"(", RUN+="/bin/chgrp video )" + attributes +
                                 R"(", RUN+="/bin/chmod g+w )" + attributes + "\"";
    std::vector<std::string> lines;
    std::ifstream            in(RulesFile());
    for(std::string line; std::getline(in, line);)
    {
        if(!line.empty() && line[0] != '#' && line.find("leds") != std::string::npos)
        {
            lines.push_back(line);
        }
    }
    EXPECT_EQ(lines, std::vector<std::string>{expected});
}
