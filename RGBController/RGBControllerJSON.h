#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RGBControllerTypes.h"

class RGBController;

// The JSON form of a device and of its records, used by profiles, the
// controller configuration file and plug-ins. Writers produce every member
// they know; readers accept any subset and keep defaults for the rest.
// Readers raise the JSON library's exceptions for members of the wrong kind;
// DeviceFromJson then leaves the device as it was. Given `dropped`, a zone's
// or segment's map that cannot be read is left empty instead, with a line
// there, and the rest of the device is kept.

nlohmann::json DeviceToJson(RGBController* controller);
void           DeviceFromJson(const nlohmann::json& value, RGBController* controller,
                              std::vector<std::string>* dropped = nullptr);

nlohmann::json LedToJson(const led& l);
led            LedFromJson(const nlohmann::json& value);

nlohmann::json ModeToJson(const mode& m);
mode           ModeFromJson(const nlohmann::json& value);

nlohmann::json ZoneToJson(const zone& z);
zone           ZoneFromJson(const nlohmann::json& value);

nlohmann::json SegmentToJson(const segment& s);
segment        SegmentFromJson(const nlohmann::json& value);

nlohmann::json MatrixMapToJson(const matrix_map& map);
matrix_map     MatrixMapFromJson(const nlohmann::json& value);
