/*
 * Runs tables of host texts and port numbers through ValidHostText and ValidPortNumber. Each row
 * also goes through ValidHostAndPort with a good value in the other place, port 80 or "lamp", so
 * the row's own value decides the result.
 */
#include "NetAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(NetAddress, HostTexts)
{
    struct Case
    {
        std::string host;
        bool        valid;
    };
    const std::string label63(63, 'a');
    // 253 characters: four labels of 63 and one of 1, with their dots.
    const std::string name253 = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
    const Case        cases[] = {
        {"lamp", true},
        {"Panel-3.local", true},
        {"localhost.", true},
        {name253, true},
        {name253 + "c", false},
        {std::string(65536, 'a'), false},
        {"", false},
        {"lamp one", false},
        {"lamp\r\nHost: x", false},
        {"lamp_1", false},
        {"lamp/x", false},
        {"l\xc3\xa4mp", false},
        {"192.168.1.20", true},
        {"127.0.0.1", true},
        {"::1", true},
        {"fe80::1%eth0", true},
        {"2001:db8::42", true},
        {"2001:db8::42%", false},
        {"::1%eth 0", false},
        {"2001:db8:::42", false},
        {"[::1]", false},
    };
    for(const Case& c : cases)
    {
        // The text is cut because one host is 65536 characters long. The size tells apart rows
        // that share their first 80 characters, such as those of 253 and 254.
        SCOPED_TRACE(c.host.substr(0, 80) + " (" + std::to_string(c.host.size()) + ")");
        EXPECT_EQ(ValidHostText(c.host), c.valid);
        EXPECT_EQ(ValidHostAndPort(c.host, 80), c.valid);
    }
    // 3 * 63 + 3 dots + 61 = 253. With "c" added the last label is 62 long, still under 63, so
    // that row fails on total length alone.
    EXPECT_EQ(name253.size(), 253u);
}

TEST(NetAddress, Ports)
{
    const struct
    {
        long long port;
        bool      valid;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {16021, true}, {65535, true}, {65536, false}, {1LL << 32, false}};
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(ValidPortNumber(c.port), c.valid);
        EXPECT_EQ(ValidHostAndPort("lamp", c.port), c.valid);
    }
}
}
