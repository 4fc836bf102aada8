#pragma once

#include "HueBridge.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The entertainment stream of one group: the bridge is asked to stream for
// the group, then a DTLS 1.2 client with the pre-shared client key sends the
// group's colours to UDP port 2100 as "HueStream" frames. Used by one thread
// at a time.
class HueEntertainmentStream
{
public:
    static constexpr uint16_t STREAM_PORT = 2100;

    HueEntertainmentStream(std::shared_ptr<const HueBridge> bridge, HueGroup group);
    // Disconnects when still connected.
    ~HueEntertainmentStream();

    HueEntertainmentStream(const HueEntertainmentStream&)            = delete;
    HueEntertainmentStream& operator=(const HueEntertainmentStream&) = delete;

    // True once the bridge took the stream and the handshake passed; on a
    // failure nothing is left open and Error() says why.
    bool Connect();
    // close_notify, then the bridge is told the stream is over.
    void Disconnect();
    bool Connected() const { return session != nullptr; }

    // Light `index` of the group's list takes the colour in the next frame.
    void SetColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
    // Sends one frame with every light's colour; false when it did not go out.
    bool Update();

    // The last failure, with no user name or key in it.
    const std::string& Error() const { return error; }

    // The frame for these lights and colours (three bytes per light).
    static std::vector<uint8_t> Frame(uint8_t sequence, const std::vector<uint16_t>& ids, const std::vector<uint8_t>& rgb);

    struct Session;

private:
    std::shared_ptr<const HueBridge> bridge;
    HueGroup                         group;
    std::vector<uint16_t>            ids;    // of the group's lights, 0 for one without a number
    std::vector<uint8_t>             rgb;
    uint8_t                          sequence = 0;
    std::unique_ptr<Session>         session;
    std::string                      error;
};
