// Binds a fixed port on 0.0.0.0: this binary's tests run one at a time.
#include "LoopbackPeer.h"
#include "PortHolder.h"
#include "net_port.h"

#include <gtest/gtest.h>

#include <string>

TEST(NetPortFixedPort, ListensOnAFixedPortForAnyAddress)
{
    // The port a lamp family answers discovery on.
    constexpr const char* FIXED_PORT = "4002";
    SKIP_WHEN_PORT_HELD_ELSEWHERE(PortKind::Udp, 4002);
    UdpPeer               lamp;
    net_port              listener;
    ASSERT_TRUE(listener.udp_client_local_port(lamp.Address().c_str(), lamp.PortText().c_str(), FIXED_PORT))
        << "port " << FIXED_PORT << " is taken by this test process";
    ASSERT_EQ(listener.set_receive_timeout(2, 0), 0);
    EXPECT_EQ(listener.local_endpoint().value_or(net_endpoint{}).port, std::stoi(FIXED_PORT));

    // Reached on a loopback address other than the one the lamp has.
    ASSERT_TRUE(lamp.SendTo("127.0.0.1", static_cast<uint16_t>(std::stoi(FIXED_PORT)), "status"));
    char         buffer[16];
    net_endpoint sender;
    ASSERT_EQ(listener.udp_listen_from(buffer, sizeof(buffer), sender), 6);
    EXPECT_EQ(sender.address, lamp.Address());
    EXPECT_EQ(listener.udp_write("ack", 3), 3);
    ASSERT_TRUE(lamp.WaitForDatagrams(1));
    EXPECT_EQ(lamp.Received()[0].bytes, "ack");
}
