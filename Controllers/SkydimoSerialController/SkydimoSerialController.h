#pragma once

#include "RGBControllerTypes.h"
#include "serial/serial_port.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct SkydimoModelInfo;

// A Skydimo strip or screen backlight behind a USB serial adapter: it names
// its model when asked "Moni-A" and takes Adalight-style colour frames.
class SkydimoSerialController
{
public:
    static constexpr int         BAUD                    = 115200;
    static constexpr uint32_t    DEFAULT_MAX_LEDS        = 150;
    static constexpr uint32_t    NO_LED                  = 0xFFFFFFFF;
    static constexpr std::size_t MODEL_CHARS             = 6;
    static constexpr int         IDENTIFY_READS          = 10;
    static constexpr int         IDENTIFY_REPLY_BYTES    = 64;
    static constexpr std::size_t FRAME_HEADER_BYTES      = 6;

    explicit SkydimoSerialController(const std::string& port_name);
    ~SkydimoSerialController();

    SkydimoSerialController(const SkydimoSerialController&)            = delete;
    SkydimoSerialController& operator=(const SkydimoSerialController&) = delete;

    bool IsIdentified();
    bool Identify();
    void ApplyModelLayout();

    const std::string&           GetName() const { return name; }
    const std::string&           GetSerial() const { return serial; }
    const std::string&           GetPortName() const { return port_name; }
    const std::string&           GetModel() const { return model; }
    bool                         IsVariableLength() const { return variable_length; }
    uint32_t                     GetLEDCount() const { return current_leds; }
    uint32_t                     GetMinLEDs() const { return min_leds; }
    uint32_t                     GetMaxLEDs() const { return max_leds; }
    uint32_t                     GetMatrixWidth() const { return matrix_width; }
    uint32_t                     GetMatrixHeight() const { return matrix_height; }
    const std::vector<uint32_t>& GetMatrixMap() const { return matrix_map; }

    void SetLEDCount(uint32_t count);

    bool SendFrame(const std::vector<rgb_color>& colors, uint32_t count);
    bool SendColors(const std::vector<rgb_color>& colors);
    void SendBlackFrame();

private:
    void BuildMatrix(const SkydimoModelInfo& info);

    std::string           port_name;
    std::string           name   = "Skydimo UNKNOWN";
    std::string           model  = "UNKNOWN";
    std::string           serial = "000000";
    bool                  port_open       = false;
    bool                  identified      = false;
    bool                  variable_length = true;
    uint32_t              current_leds    = 0;
    uint32_t              min_leds        = 0;
    uint32_t              max_leds        = DEFAULT_MAX_LEDS;
    uint32_t              matrix_width    = 0;
    uint32_t              matrix_height   = 0;
    std::vector<uint32_t> matrix_map;
    serial_port           port;
    std::mutex            frame_lock;
};
