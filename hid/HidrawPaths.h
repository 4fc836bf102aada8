#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Paths of the Linux hidraw back end, kept apart from udev so they can be tested.

// "/dev/hidraw3" -> "hidraw3"; nothing for a path that is not a hidraw node.
std::optional<std::string> HidrawNodeName(const std::string& devnode);

// "/dev/hidraw3" -> "<sysfs_root>/class/hidraw/hidraw3/device/report_descriptor".
std::optional<std::string> HidrawDescriptorPath(const std::string& devnode, const std::string& sysfs_root = "/sys");

// Reads a report descriptor file and copies at most buf_size bytes of it into
// buf. Returns the number of bytes copied, or -1 when the file cannot be read
// or is empty.
int HidReadDescriptorFile(const std::string& file, unsigned char* buf, size_t buf_size);
