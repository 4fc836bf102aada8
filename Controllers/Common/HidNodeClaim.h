#pragma once

// hidapi lists each top-level collection of a hidraw node as a record of its
// own, all with the node's path, so a registration that takes any usage
// matches a node once per collection. A detect function asks this first so
// that one node gives one device.

#include <string>

// True when a device the detection manager holds already drives the node.
bool HidNodeHasDevice(const std::string& path);
