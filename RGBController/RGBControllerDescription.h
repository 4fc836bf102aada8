#pragma once

#include <cstdint>
#include <vector>

#include "RGBControllerTypes.h"

class RGBController;

// The versioned byte layout of a device (protocol versions 0 to 6) and of its
// single records. Writers take the reader's version and fold away what that
// version does not know; readers take the version the bytes were written in.
// Every reader checks each field against the bytes that remain and returns
// nullptr at the first one that does not fit; a record or device that fails
// is left as it was.

static constexpr uint32_t DESCRIPTION_PROTOCOL_VERSION = 6;

// Whole device. Size and write take no lock: the caller holds access_mutex
// shared across both. The reader takes the exclusive lock itself.
uint32_t             GetDeviceDescriptionSize(RGBController* controller, uint32_t protocol_version);
unsigned char*       WriteDeviceDescription(unsigned char* buffer, RGBController* controller, uint32_t protocol_version);
const unsigned char* ReadDeviceDescription(const unsigned char* buffer, uint32_t length, RGBController* controller, uint32_t protocol_version);

uint32_t             GetModeDescriptionSize(const mode& m, uint32_t protocol_version);
unsigned char*       WriteModeDescription(unsigned char* buffer, const mode& m, uint32_t protocol_version);
const unsigned char* ReadModeDescription(const unsigned char* buffer, uint32_t length, mode& m, uint32_t protocol_version);

uint32_t             GetZoneDescriptionSize(const zone& z, uint32_t protocol_version);
unsigned char*       WriteZoneDescription(unsigned char* buffer, const zone& z, uint32_t protocol_version);
const unsigned char* ReadZoneDescription(const unsigned char* buffer, uint32_t length, zone& z, uint32_t protocol_version);

uint32_t             GetSegmentDescriptionSize(const segment& s, uint32_t protocol_version);
unsigned char*       WriteSegmentDescription(unsigned char* buffer, const segment& s, uint32_t protocol_version);
const unsigned char* ReadSegmentDescription(const unsigned char* buffer, uint32_t length, segment& s, uint32_t protocol_version);

// The matrix block; nothing is written for a left-out (0 x 0) map.
unsigned char*       WriteMatrixMapDescription(unsigned char* buffer, const matrix_map& map);
const unsigned char* ReadMatrixMapDescription(const unsigned char* buffer, uint32_t length, matrix_map& map);

// Stores a colour block into the device's colour array. No lock: the caller
// holds access_mutex exclusively. With resize allowed the array takes the
// block's size and the zone views are re-bound.
const unsigned char* ReadColorsDescription(const unsigned char* buffer, uint32_t length, RGBController* controller, bool resize);

// True when the zones' LED layout can be laid over a device with this many
// LEDs and colours: zone sizes read from outside are checked with it before
// SetupColors allocates anything.
bool ZonesFitDevice(const std::vector<zone>& zones, uint64_t led_count, uint64_t color_count);
