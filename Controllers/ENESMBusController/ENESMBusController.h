#pragma once

#include "ENESMBusInterface.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// One ENE lighting chip at one address behind a register transport. At
// construction it reads the chip's version text and configuration table and
// from the version decides where the colours are and how many LEDs it drives.
class ENESMBusController
{
public:
    // Takes ownership of the transport. `device_type` is the device model's
    // type (motherboard, DRAM, GPU or storage).
    ENESMBusController(ENESMBusInterface* transport, ene_dev_id address, std::string name, int device_type);

    std::string GetDeviceName();
    std::string GetDeviceLocation();
    std::string GetDeviceVersion();
    int         GetDeviceType();

    unsigned int GetTotalLEDCount();
    unsigned int GetLEDCount(unsigned int zone);
    std::string  GetChannelName(unsigned int zone);
    bool         SupportsMode14();

    uint8_t ENERegisterRead(ene_register reg);

    uint8_t GetLEDRed(unsigned int led);
    uint8_t GetLEDGreen(unsigned int led);
    uint8_t GetLEDBlue(unsigned int led);
    uint8_t GetLEDRedEffect(unsigned int led);
    uint8_t GetLEDGreenEffect(unsigned int led);
    uint8_t GetLEDBlueEffect(unsigned int led);

    void SetLEDColorDirect(unsigned int led, uint8_t red, uint8_t green, uint8_t blue);
    void SetLEDColorEffect(unsigned int led, uint8_t red, uint8_t green, uint8_t blue);
    // The chip's LED count of colours; LEDs beyond `colors` go out black.
    void SetAllColorsDirect(std::span<const rgb_color> colors);
    void SetAllColorsEffect(std::span<const rgb_color> colors);

    void SetDirect(uint8_t direct);
    void SetMode(uint8_t mode, uint8_t speed, uint8_t direction);
    void SaveMode();

private:
    void    ReadChip();
    void    ApplyVersionRow();
    void    WriteAllColors(ene_register base, std::span<const rgb_color> colors);
    // Byte `first` + zone of the configuration table; 0 for a zone past the chip's eight.
    uint8_t ZoneByte(uint8_t first, unsigned int zone) const;
    ene_register LEDRegister(ene_register base, unsigned int led, unsigned int byte) const;

    char                               device_version[ENE_DEVICE_NAME_BYTES] = {};
    uint8_t                            config_table[ENE_CONFIG_TABLE_BYTES]  = {};
    unsigned int                       led_count      = 0;
    ene_register                       direct_reg     = ENE_REG_COLORS_DIRECT;
    ene_register                       effect_reg     = ENE_REG_COLORS_EFFECT;
    uint8_t                            channel_cfg    = ENE_CONFIG_CHANNEL_V1;
    std::unique_ptr<ENESMBusInterface> transport;
    ene_dev_id                         address;
    bool                               supports_mode_14 = false;
    std::string                        name;
    int                                device_type;
};
