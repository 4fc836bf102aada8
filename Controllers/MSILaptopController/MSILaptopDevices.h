#pragma once

// The laptop models whose keyboard and lightbars are driven, matched on the
// firmware's mainboard manufacturer and computer model.

#include <cstdint>
#include <span>

// What the HID product id says the device is.
enum msi_laptop_kind
{
    MSI_LAPTOP_KEYBOARD        = 0,    // per-key keyboard
    MSI_LAPTOP_LIGHTBAR        = 1,    // lightbar, logo after the bar
    MSI_LAPTOP_GE68HX_LIGHTBAR = 2,    // lightbar, logo before the bar, written in chunks
};

struct msi_laptop_led
{
    const char* name;
    uint8_t     code;    // the byte the frame carries for this LED
};

struct msi_laptop_device
{
    const char*           manufacturer;
    const char*           model;
    const msi_laptop_led* keys;
    uint32_t              key_count;
    uint32_t              matrix_height;
    uint32_t              matrix_width;
    const uint32_t*       matrix;    // row-major key indices, 0xFFFFFFFF for an empty cell
    const msi_laptop_led* lightbar_leds;
    uint32_t              lightbar_led_count;    // bar LEDs and the logo
    uint32_t              lightbar_size;         // bar LEDs alone
};

// The model table, in search order.
std::span<const msi_laptop_device> MSILaptopDeviceList();

// The first row whose manufacturer and model equal the firmware's texts
// exactly, or null.
const msi_laptop_device* FindMSILaptopDevice();
