/*
 * Checks hidraw device paths, builds the sysfs path of a node's report descriptor, and reads such
 * a file. HidrawDescriptorPath accepts only what HidrawNodeName accepts, so no other text from the
 * device path gets into the sysfs path.
 */
#include "HidrawPaths.h"

#include "hidapi_hotplug.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
const std::string HIDRAW_DEV_PREFIX = "/dev/";
const std::string HIDRAW_NAME       = "hidraw";
// The kernel numbers hidraw minors below 2^16; five digits are plenty.
const size_t      HIDRAW_MAX_DIGITS = 5;
}

std::optional<std::string> HidrawNodeName(const std::string& devnode)
{
    // A string shorter than the prefix compares unequal too, so the substr below stays in range.
    if(devnode.compare(0, HIDRAW_DEV_PREFIX.size(), HIDRAW_DEV_PREFIX) != 0)
    {
        return std::nullopt;
    }
    std::string name = devnode.substr(HIDRAW_DEV_PREFIX.size());
    if(name.compare(0, HIDRAW_NAME.size(), HIDRAW_NAME) != 0)
    {
        return std::nullopt;
    }
    std::string digits = name.substr(HIDRAW_NAME.size());
    // Turns away "/dev/hidraw", which has no number, and "/dev/hidraw3/x", where more text follows
    // it.
    if(digits.empty() || digits.size() > HIDRAW_MAX_DIGITS
       || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> HidrawDescriptorPath(const std::string& devnode, const std::string& sysfs_root)
{
    std::optional<std::string> name = HidrawNodeName(devnode);
    if(!name)
    {
        return std::nullopt;
    }
    return sysfs_root + "/class/hidraw/" + *name + "/device/report_descriptor";
}

int HidReadDescriptorFile(const std::string& file, unsigned char* buf, size_t buf_size)
{
    if(!buf || buf_size == 0)
    {
        return -1;
    }
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if(fd < 0)
    {
        return -1;
    }
    unsigned char data[HID_API_MAX_REPORT_DESCRIPTOR_SIZE];
    size_t        total = 0;
    // read may return less than asked, so the loop runs until end of file or a full buffer; a call
    // interrupted by a signal is repeated.
    while(total < sizeof(data))
    {
        ssize_t n = read(fd, data + total, sizeof(data) - total);
        if(n < 0 && errno == EINTR)
        {
            continue;
        }
        if(n < 0)
        {
            close(fd);
            return -1;
        }
        if(n == 0)
        {
            break;
        }
        total += static_cast<size_t>(n);
    }
    close(fd);
    if(total == 0)
    {
        return -1;
    }
    // With 100 bytes read and a buf_size of 64, the first 64 are copied and 64 is returned.
    size_t copied = std::min(total, buf_size);
    memcpy(buf, data, copied);
    return static_cast<int>(copied);
}
