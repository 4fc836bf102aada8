#include "DeviceIdle.h"
#include "LampDetection.h"
#include "LoopbackPeer.h"

#include "Controllers/YeelightController/YeelightController.h"
#include "Controllers/YeelightController/YeelightControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using nlohmann::json;

namespace
{
constexpr uint16_t YEELIGHT_PORT = 55443;

// A TCP socket bound to `source` and connected to 127.0.0.1:port, as a lamp
// calling back; closed by its destructor.
class CallBack
{
public:
    CallBack(const std::string& source, uint16_t port)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port   = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        if(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0
           || connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0)
        {
            close(fd);
            fd = -1;
        }
    }
    ~CallBack()
    {
        if(fd >= 0)
        {
            close(fd);
        }
    }
    bool Connected() const { return fd >= 0; }

    // Bytes until `count` arrived, the other side closed, or `timeout_ms` passed.
    std::string Read(size_t count, bool* closed = nullptr, int timeout_ms = BACKSTOP_MS)
    {
        std::string got;
        auto        give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while(fd >= 0 && got.size() < count && std::chrono::steady_clock::now() < give_up)
        {
            pollfd p{fd, POLLIN, 0};
            if(poll(&p, 1, 50) <= 0)
            {
                continue;
            }
            char    buffer[256];
            ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if(n <= 0)
            {
                if(closed)
                {
                    *closed = true;
                }
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int fd = -1;
};

// Listens on 0.0.0.0:port while it lives.
class PortHolder
{
public:
    explicit PortHolder(uint16_t port)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port   = htons(port);
        // Earlier tests leave the port in TIME_WAIT; a listener still holds it.
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        held = bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(any)) == 0 && listen(fd, 1) == 0;
    }
    ~PortHolder() { close(fd); }
    bool held = false;

private:
    int fd = -1;
};

// The first port from `first` up that can be listened on now: other programs
// on the machine may hold the lowest ones for a while.
uint16_t FirstFreePort(uint16_t first)
{
    for(uint16_t port = first; port < first + 50; port++)
    {
        if(PortHolder(port).held)
        {
            return port;
        }
    }
    return 0;
}

std::string MusicRequest(const std::string& host, uint32_t port)
{
    return json{{"id", 1}, {"method", "set_music"}, {"params", {1, host, port}}}.dump() + "\r\n" + '\0';
}

class YeelightFixedPortTest : public LampDetectionTest<&DetectYeelightControllers>
{
protected:
    // Starts detection of one music-mode lamp and waits for its request.
    std::future<LampDevices> StartMusic(TcpPeer& lamp, const std::string& host_ip = "")
    {
        json entry = {{"ip", lamp.Address()}, {"music_mode", true}};
        if(!host_ip.empty())
        {
            entry["host_ip"] = host_ip;
        }
        auto detection = std::async(std::launch::async, [this, entry] {
            return DetectSection("YeelightDevices", {{"devices", {entry}}});
        });
        EXPECT_TRUE(lamp.WaitForStreams(2));
        EXPECT_TRUE(lamp.WaitForClosed());
        return detection;
    }
};
}

TEST_F(YeelightFixedPortTest, MusicModeNamesTheLocalAddressAndTakesOnlyTheLampsConnection)
{
    TcpPeer lamp(YEELIGHT_PORT);
    ASSERT_BOUND(&lamp);
    const uint16_t           music     = FirstFreePort(55444);
    std::future<LampDevices> detection = StartMusic(lamp);
    std::vector<TcpPeer::Stream> streams = lamp.Streams();
    ASSERT_EQ(streams.size(), 2u);
    // The address this host has toward the lamp, not the host name's.
    EXPECT_EQ(streams[1].bytes, MusicRequest(streams[1].from.address, music));

    CallBack stranger(LoopbackAddress(), music);
    CallBack caller(lamp.Address(), music);
    ASSERT_TRUE(stranger.Connected() && caller.Connected());
    bool refused = false;
    stranger.Read(1, &refused);
    EXPECT_TRUE(refused);

    LampDevices devices = detection.get();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->modes[0].name, "Direct");
    devices[0]->SetAllColors(ToRGBColor(255, 0, 0));
    devices[0]->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*devices[0]));
    const std::string flow = std::string(R"({"id":1,"method":"start_cf","params":[1,1,"50,1,16711680,100"]})") + "\r\n";
    // No zero byte follows on the music connection.
    EXPECT_EQ(caller.Read(flow.size() + 1, nullptr, 300), flow);
    EXPECT_EQ(lamp.Streams().size(), 2u);
}

TEST_F(YeelightFixedPortTest, TakenPortMovesToTheNextAndSilenceFallsBackToOneShot)
{
    {
        const uint16_t taken = FirstFreePort(55444);
        PortHolder     holder(taken);
        ASSERT_TRUE(holder.held);
        const uint16_t next = FirstFreePort(taken + 1);
        TcpPeer        lamp(YEELIGHT_PORT);
        ASSERT_BOUND(&lamp);
        std::future<LampDevices> detection = StartMusic(lamp, "10.1.2.3");
        ASSERT_EQ(lamp.Streams().size(), 2u);
        EXPECT_EQ(lamp.Streams()[1].bytes, MusicRequest("10.1.2.3", next));
        CallBack caller(lamp.Address(), next);
        ASSERT_TRUE(caller.Connected());
        LampDevices devices = detection.get();
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0]->modes[0].name, "Direct");
    }

    TcpPeer lamp(YEELIGHT_PORT);
    ASSERT_BOUND(&lamp);
    auto                     began     = std::chrono::steady_clock::now();
    std::future<LampDevices> detection = StartMusic(lamp);
    LampDevices              devices   = detection.get();
    auto                     took      = std::chrono::steady_clock::now() - began;
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->modes[0].name, "Static");
    EXPECT_GE(took, std::chrono::milliseconds(YeelightController::MUSIC_WAIT_MS - 100));
    EXPECT_LT(took, std::chrono::milliseconds(YeelightController::MUSIC_WAIT_MS + 2000));
    // Colours then go one-shot, with the zero byte.
    devices[0]->SetAllColors(ToRGBColor(0, 0, 0));
    devices[0]->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*devices[0]));
    ASSERT_TRUE(lamp.WaitForStreams(3));
    const std::string off = std::string(R"({"id":1,"method":"start_cf","params":[1,1,"50,1,0,0"]})") + "\r\n" + '\0';
    // The connection may be taken before its bytes arrive.
    EXPECT_TRUE(lamp.WaitForBytes(off.size()));
    EXPECT_EQ(lamp.Streams()[2].bytes, off);
}
