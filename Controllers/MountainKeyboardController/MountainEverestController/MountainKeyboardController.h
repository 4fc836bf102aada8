#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The 10-byte parameter block of an effect report: colour count or flag,
// brightness, speed code, direction code, first and second colour.
using MountainEffectBlock = std::array<uint8_t, 10>;

// The Mountain Everest: 65-byte output reports select and tune the
// keyboard's own effects and carry per-key colours in chunks.
class MountainKeyboardController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE    = 65;
    static constexpr std::size_t KEY_BUFFER_SIZE  = 378;    // 126 slots of red, green, blue
    static constexpr std::size_t EDGE_BUFFER_SIZE = 138;    // 46 slots

    using StateReply = std::array<uint8_t, REPORT_SIZE>;

    // Takes ownership of the handle; sends nothing.
    MountainKeyboardController(hid_device* handle, const char* path, std::string name);

    // Up to 1000 query and read attempts; the first state reply, or nothing.
    std::optional<StateReply> ReadState();

    void SelectMode(uint8_t mode_value);
    void SaveMode(uint8_t mode_value);
    // The state query, then the reply sent back with this wheel colour; with
    // no reply nothing more.
    void SaveWheelColor(uint8_t red, uint8_t green, uint8_t blue);

    void SendStatic(const MountainEffectBlock& block);
    void SendWave(const MountainEffectBlock& block);
    void SendTornado(const MountainEffectBlock& block);
    void SendBreathing(const MountainEffectBlock& block);
    void SendReactive(const MountainEffectBlock& block);
    void SendMatrix(const MountainEffectBlock& block);
    void SendOff();

    // Chunked uploads; a direct one sends only the chunks that changed since
    // the last send. Longer buffers than the device's send nothing.
    void SendKeyColors(bool direct, uint8_t brightness, const uint8_t* buffer, std::size_t length);
    void SendEdgeColors(bool direct, const uint8_t* buffer, std::size_t length);

    void BeginCustomUpload(uint8_t brightness);
    void CommitCustomUpload();

private:
    // What was last sent of one buffer, chunk by chunk.
    template <std::size_t N>
    struct ChunkCache
    {
        std::array<uint8_t, N> bytes{};
        bool                   first_send = true;
    };

    template <std::size_t N>
    void SendChunks(ChunkCache<N>& cache, bool direct, const uint8_t* buffer, std::size_t length,
                    std::span<const uint8_t> header);
    void Write(std::span<const uint8_t> report);
    void SendEffect(uint8_t effect, const MountainEffectBlock& block);
    void SendWaveLayout(uint8_t effect, const MountainEffectBlock& block);

    ChunkCache<KEY_BUFFER_SIZE>  key_cache;
    ChunkCache<EDGE_BUFFER_SIZE> edge_cache;
};
