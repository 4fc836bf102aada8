// SCSI generic and NVMe pass-through for the storage lighting families.
#include "platform/DeviceIo.h"
#include "platform/Sysfs.h"
#include "platform/nvmeapi.h"
#include "platform/scsiapi.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>
#include <scsi/sg.h>

namespace
{
constexpr unsigned    MAX_NUMBER_DIGITS = 6;
constexpr int         SCSI_TYPE_DISK    = 0;
// Data direction of an NVMe opcode, its two low bits.
constexpr uint8_t     NVME_DATA_MASK    = 0x03;

// The devices of a sysfs class named <prefix><number>, by number.
std::vector<std::pair<int, std::string>> NumberedDevices(const std::string& class_dir, const std::string& prefix)
{
    std::vector<std::pair<int, std::string>> devices;
    for(const std::string& name : Sysfs::ListDirectory(Sysfs::Path(class_dir)))
    {
        std::string digits = name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : "";
        if(digits.empty() || digits.size() > MAX_NUMBER_DIGITS
           || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        {
            continue;
        }
        devices.emplace_back(std::stoi(digits), name);
    }
    std::sort(devices.begin(), devices.end());
    return devices;
}

// An identity text, cut to `limit` characters, with '_' read as a blank.
std::string NameAttribute(const std::string& path, size_t limit)
{
    std::string text = Sysfs::ReadAttribute(path).value_or("");
    text.resize(std::min(text.size(), limit));
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

char* Copy(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if(copy != nullptr)
    {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

template <class Node, class Append>
Node* BuildList(Append&& append)
{
    Node*  head = nullptr;
    Node** tail = &head;
    append([&](Node* node) {
        *tail = node;
        tail  = &node->next;
    });
    return head;
}

// An open device node: the descriptor and the access it came from.
struct OpenDevice
{
    std::shared_ptr<DeviceIo> io;
    int                       fd = -1;
};

std::optional<OpenDevice> OpenNode(const char* path)
{
    if(path == nullptr)
    {
        return std::nullopt;
    }
    std::shared_ptr<DeviceIo> io = DeviceIo::Current();
    int                       fd = io->Open(path, O_RDWR);
    if(fd < 0)
    {
        return std::nullopt;
    }
    return OpenDevice{io, fd};
}
}

struct scsi_device
{
    OpenDevice node;
};

struct nvme_device
{
    OpenDevice node;
};

namespace
{
void FreeStrings(scsi_device_info& node)
{
    std::free(node.path);
    std::free(node.vendor);
    std::free(node.product);
}

void FreeStrings(nvme_device_info& node)
{
    std::free(node.path);
    std::free(node.model);
}

template <class Node>
void FreeList(Node* head)
{
    while(head != nullptr)
    {
        Node* next = head->next;
        FreeStrings(*head);
        delete head;
        head = next;
    }
}

template <class Device>
Device* OpenDeviceAs(const char* path)
{
    std::optional<OpenDevice> node = OpenNode(path);
    return node ? new Device{std::move(*node)} : nullptr;
}

template <class Device>
void CloseDevice(Device* device)
{
    if(device != nullptr)
    {
        device->node.io->Close(device->node.fd);
        delete device;
    }
}
}

scsi_device_info* scsi_enumerate(const char* vendor, const char* product)
{
    return BuildList<scsi_device_info>([&](auto&& push) {
        for(const auto& [number, name] : NumberedDevices("class/scsi_generic", "sg"))
        {
            std::string device = Sysfs::Path("class/scsi_generic/" + name + "/device/");
            std::optional<std::string> type = Sysfs::ReadAttribute(device + "type");
            bool disk = type && *type == std::to_string(SCSI_TYPE_DISK);
            std::string vendor_text  = disk ? NameAttribute(device + "vendor", SCSI_MAX_NAME_CHARS) : "";
            std::string product_text = disk ? NameAttribute(device + "model", SCSI_MAX_NAME_CHARS) : "";
            if(vendor != nullptr && product != nullptr
               && !(StartsWith(vendor_text.c_str(), vendor) && StartsWith(product_text.c_str(), product)))
            {
                continue;
            }
            push(new scsi_device_info{Copy("/dev/" + name), Copy(vendor_text), Copy(product_text), nullptr});
        }
    });
}

void scsi_free_enumeration(scsi_device_info* head)
{
    FreeList(head);
}

scsi_device* scsi_open_path(const char* path)
{
    return OpenDeviceAs<scsi_device>(path);
}

void scsi_close(scsi_device* device)
{
    CloseDevice(device);
}

int scsi_write(scsi_device* device, const unsigned char* data, size_t data_length, const unsigned char* cdb,
               size_t cdb_length, unsigned char* sense, size_t sense_length)
{
    if(device == nullptr || cdb == nullptr || cdb_length == 0 || cdb_length > SCSI_MAX_CDB_BYTES
       || (data == nullptr && data_length > 0) || (sense == nullptr && sense_length > 0)
       || static_cast<unsigned long long>(data_length) > 0xFFFFFFFFull)
    {
        return -1;
    }
    unsigned char command[SCSI_MAX_CDB_BYTES] = {};
    std::memcpy(command, cdb, cdb_length);
    // The header counts sense bytes in one byte; a larger buffer gets the first 255.
    size_t sense_bytes = std::min<size_t>(sense_length, 0xFF);

    sg_io_hdr_t header{};
    header.interface_id    = 'S';
    header.dxfer_direction = data_length > 0 ? SG_DXFER_TO_DEV : SG_DXFER_NONE;
    header.cmd_len         = static_cast<unsigned char>(cdb_length);
    header.mx_sb_len       = static_cast<unsigned char>(sense_bytes);
    header.dxfer_len       = static_cast<unsigned int>(data_length);
    header.dxferp          = const_cast<unsigned char*>(data);
    header.cmdp            = command;
    header.sbp             = sense;
    header.timeout         = SCSI_PASSTHROUGH_TIMEOUT_MS;

    int result = device->node.io->Ioctl(device->node.fd, SG_IO, &header);
    if(result < 0 || (header.info & SG_INFO_OK_MASK) != SG_INFO_OK)
    {
        return -1;
    }
    return 0;
}

nvme_device_info* nvme_enumerate()
{
    return BuildList<nvme_device_info>([&](auto&& push) {
        for(const auto& [number, name] : NumberedDevices("class/nvme", "nvme"))
        {
            std::string model = NameAttribute(Sysfs::Path("class/nvme/" + name + "/model"), NVME_MAX_NAME_CHARS);
            push(new nvme_device_info{Copy("/dev/" + name), Copy(model), nullptr});
        }
    });
}

void nvme_free_enumeration(nvme_device_info* head)
{
    FreeList(head);
}

nvme_device* nvme_open_path(const char* path)
{
    return OpenDeviceAs<nvme_device>(path);
}

void nvme_close(nvme_device* device)
{
    CloseDevice(device);
}

int nvme_admin(nvme_device* device, nvme_admin_command& command)
{
    bool moves_data = (command.opcode & NVME_DATA_MASK) != 0;
    if(device == nullptr || command.data_length > NVME_MAX_DATA_BYTES
       || (command.data_length > 0 && (command.data == nullptr || !moves_data)))
    {
        return -EINVAL;
    }
    nvme_admin_cmd admin{};
    admin.opcode     = command.opcode;
    admin.nsid       = command.nsid;
    admin.addr       = reinterpret_cast<uintptr_t>(command.data);
    admin.data_len   = command.data_length;
    admin.cdw10      = command.cdw10;
    admin.cdw11      = command.cdw11;
    admin.cdw12      = command.cdw12;
    admin.cdw13      = command.cdw13;
    admin.cdw14      = command.cdw14;
    admin.cdw15      = command.cdw15;
    admin.timeout_ms = command.timeout_ms;

    int result = device->node.io->Ioctl(device->node.fd, NVME_IOCTL_ADMIN_CMD, &admin);
    command.result = admin.result;
    return result;
}
