/*
 * Converts profiles in the old binary format into current ones and moves the old files to backups.
 * MigrateLegacyProfiles is the driver: it first merges the sizes file into the stored
 * configuration, then handles the profile files of the configuration directory in sorted order.
 * ReadLegacyProfile checks the header and turns each length-prefixed record into a placeholder
 * device. A file is renamed only after the save that replaces it has reported success.
 */
#include "ProfileManager.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "AtomicFile.h"
#include "LogManager.h"
#include "ProfileManagerInternal.h"
#include "RGBController.h"
#include "RGBControllerDescription.h"
#include "StringUtils.h"

using namespace ProfileManagerDetail;

namespace
{
// "LUMIVEX_PROFILE" and its NUL.
constexpr char        LEGACY_MAGIC[16]        = "LUMIVEX_PROFILE";
constexpr std::size_t LEGACY_MAGIC_BYTES      = sizeof(LEGACY_MAGIC);
// 16 bytes of magic and a 4-byte version: the first record starts at offset 20.
constexpr std::size_t LEGACY_HEADER_BYTES     = LEGACY_MAGIC_BYTES + 4;
constexpr std::size_t LEGACY_RECORD_SIZE_BYTES = 4;
constexpr uint32_t    LEGACY_MAX_VERSION      = 6;
const std::string     PROFILE_EXTENSION       = ".lxp";
const std::string     SIZES_EXTENSION         = ".lxs";
const std::string     SIZES_NAME              = "sizes";

uint32_t ReadU32(const unsigned char* p)
{
    // Lowest byte first: 18 01 00 00 in hex gives 0x118, or 280. Each byte is widened before the
    // shift, since a promoted signed int could not hold 0x80 << 24.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Takes back ownership of the raw pointers that ReadLegacyProfile releases; each pointer may be
// wrapped only once.
OwnedControllers Own(std::vector<RGBController*> raw)
{
    OwnedControllers out;
    for(RGBController* c : raw)
    {
        out.emplace_back(c);
    }
    return out;
}

// The pointers stay owned by the argument, which must outlive their use.
std::vector<RGBController*> Borrow(const OwnedControllers& owned)
{
    std::vector<RGBController*> out;
    for(const auto& c : owned)
    {
        out.push_back(c.get());
    }
    return out;
}
}

std::optional<std::vector<unsigned char>> ProfileManager::ReadLegacyBytes(const std::filesystem::path& path)
{
    std::string text;
    std::string error;
    // Every outcome but a successful read ends in nullopt. A missing file is not logged, so
    // running without a sizes file stays quiet.
    switch(ReadRegularFile(path, LEGACY_FILE_MAX_BYTES, text, error))
    {
    case FileRead::Read:
        return std::vector<unsigned char>(text.begin(), text.end());
    case FileRead::Missing:
        return std::nullopt;
    case FileRead::TooLarge:
        LOG_ERROR("[%s] Legacy profile %s is larger than any profile; not read", PM_COMPONENT, PathText(path).c_str());
        return std::nullopt;
    default:
        LOG_WARNING("[%s] Skipped %s: %s", PM_COMPONENT, PathText(path).c_str(), error.c_str());
        return std::nullopt;
    }
}

std::vector<RGBController*> ProfileManager::ReadLegacyProfile(std::string profile_name, bool sizes_file)
{
    std::filesystem::path path = GetConfigurationDirectory() / RemoveControlCharacters(profile_name);
    if(sizes_file)
    {
        path += SIZES_EXTENSION;
    }
    else if(path.extension() != PROFILE_EXTENSION)
    {
        // Appends instead of replacing, so a name with a dot survives: "a.b" becomes "a.b.lxp".
        path += PROFILE_EXTENSION;
    }

    std::optional<std::vector<unsigned char>> read = ReadLegacyBytes(path);
    if(!read)
    {
        return {};
    }
    const std::vector<unsigned char>& bytes = *read;
    // The size test must come first: it covers both the magic compared here and the version read
    // below.
    if(bytes.size() < LEGACY_HEADER_BYTES || std::memcmp(bytes.data(), LEGACY_MAGIC, LEGACY_MAGIC_BYTES) != 0)
    {
        LOG_WARNING("[%s] Unable to read legacy profile: %s", PM_COMPONENT, PathText(path).c_str());
        return {};
    }
    uint32_t version = ReadU32(bytes.data() + LEGACY_MAGIC_BYTES);
    if(version > LEGACY_MAX_VERSION)
    {
        LOG_WARNING("[%s] Legacy profile has unsupported version %u: %s", PM_COMPONENT, version, PathText(path).c_str());
        return {};
    }
    // Version 1 files were written with the version 0 layout.
    if(version == 1)
    {
        version = 0;
    }

    OwnedControllers devices;
    std::size_t      offset = LEGACY_HEADER_BYTES;
    while(offset < bytes.size())
    {
        std::size_t left        = bytes.size() - offset;
        // Fewer than four bytes left cannot hold a size; the 0 used instead sends them into the
        // error branch.
        uint32_t    record_size = left >= LEGACY_RECORD_SIZE_BYTES ? ReadU32(bytes.data() + offset) : 0;
        // The size counts its own four bytes. With 40 bytes left, a record of 24 has 20 bytes of
        // description and leaves 16. Demanding at least 4 also makes offset advance on each pass,
        // so the loop ends. Devices read before a bad record are kept.
        if(record_size < LEGACY_RECORD_SIZE_BYTES || record_size > left)
        {
            LOG_ERROR("[%s] Legacy profile %s: record at offset %zu claims %u bytes with %zu left; conversion stops there",
                      PM_COMPONENT, PathText(path).c_str(), offset, record_size, left);
            break;
        }
        auto device = std::make_unique<RGBController_Dummy>();
        ReadDeviceDescription(bytes.data() + offset + LEGACY_RECORD_SIZE_BYTES, record_size - LEGACY_RECORD_SIZE_BYTES,
                              device.get(), version);
        devices.push_back(std::move(device));
        offset += record_size;
    }
    return Release(std::move(devices));
}

// The extension is added in any case, so profile_name must come without it.
void ProfileManager::RenameLegacyFile(std::string profile_name, bool sizes_file)
{
    std::filesystem::path source = GetConfigurationDirectory()
                                 / (RemoveControlCharacters(profile_name) + (sizes_file ? SIZES_EXTENSION : PROFILE_EXTENSION));
    std::filesystem::path target;
    std::error_code       ec = MoveToBackup(source, target);
    if(ec)
    {
        LOG_ERROR("[%s] Failed to rename legacy profile %s to %s: %s", PM_COMPONENT, PathText(source).c_str(),
                  PathText(target).c_str(), ec.message().c_str());
        return;
    }
    LOG_INFO("[%s] Renamed legacy profile %s to %s", PM_COMPONENT, PathText(source).c_str(), PathText(target).c_str());
}

void ProfileManager::MigrateSizesFile()
{
    OwnedControllers sizes = Own(ReadLegacyProfile(SIZES_NAME, true));
    if(sizes.empty())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        // Taken before the loop, so entries of the sizes file are compared with the earlier
        // configuration and not with each other. The raw pointers stay usable while
        // configuration_controllers grows, as they point to the devices and not into the vector.
        std::vector<RGBController*> known = RawList(configuration_controllers);
        for(auto& s : sizes)
        {
            bool matched = std::any_of(known.begin(), known.end(),
                                       [&](RGBController* c) { return s->MatchesDescription(c); });
            if(!matched)
            {
                configuration_controllers.push_back(std::move(s));
            }
        }
    }
    sizes.clear();

    // Kept under its name when the configuration could not be written: the next start tries again.
    if(SaveConfiguration())
    {
        RenameLegacyFile(SIZES_NAME, true);
    }
}

void ProfileManager::MigrateLegacyProfiles()
{
    MigrateSizesFile();

    // Collected first: the renames below would change the directory under a running walk.
    std::vector<std::string> files;
    for(const std::filesystem::path& path : DirectoryEntries(GetConfigurationDirectory()))
    {
        std::string file = path.filename().string();
        // Five characters are the extension and at least one more: "a.lxp" passes, ".lxp" alone
        // does not. The test also keeps the subtraction from wrapping around for shorter names.
        if(file.size() >= 5 && file.compare(file.size() - PROFILE_EXTENSION.size(), PROFILE_EXTENSION.size(), PROFILE_EXTENSION) == 0)
        {
            files.push_back(file);
        }
    }
    // Directory iteration has no specified order; sorting makes the order of conversion
    // repeatable.
    std::sort(files.begin(), files.end());

    for(const std::string& file : files)
    {
        std::string name = RemoveControlCharacters(file.substr(0, file.size() - PROFILE_EXTENSION.size()));
        if(!IsValidProfileName(name))
        {
            LOG_WARNING("[%s] Legacy profile %s has no usable profile name, left alone", PM_COMPONENT, file.c_str());
            continue;
        }
        std::vector<std::string> known = GetProfileList();
        // An existing profile of that name wins: it is not overwritten, and the legacy file stays
        // where it is. The list is fetched anew for each file, so profiles saved earlier in this
        // loop can be seen too.
        if(std::find(known.begin(), known.end(), name) != known.end())
        {
            continue;
        }
        OwnedControllers devices = Own(ReadLegacyProfile(name, false));
        // Borrow only lends the devices for the save; they are freed at the end of this pass. If
        // the save fails, the file keeps its name and can be picked up by a later run.
        if(SaveProfileFromControllers(name, Borrow(devices), 0, false, {}))
        {
            RenameLegacyFile(name, false);
        }
    }
}
