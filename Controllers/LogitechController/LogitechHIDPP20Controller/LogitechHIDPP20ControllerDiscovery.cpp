/*
 * Discovers a Logitech HID++ 2.0 device over an open HID handle and fills the record behind
 * `building` with its features, name, identity and lighting data. Framing is settled first,
 * because later steps branch on it; then the feature set is found, and the name, type, identity
 * and lighting reads resolve their feature through GetFeatureIndex, which caches answers in the
 * record. Probe runs the whole chain, Identify stops once it has a stable key, and
 * ReprobeSubDevice repeats the later steps for a device behind a bridge. The functions at the end
 * use indices and flags stored by discovery, so they need a finished record.
 */
#include "LogitechHIDPP20Controller.h"

#include "LogManager.h"
#include "StringUtils.h"

#include <algorithm>
#include <cstring>

namespace
{
const char* STANDARD_DEFAULT_NAME  = "Logitech HID++ Device";
const char* CENTURION_DEFAULT_NAME = "Logitech Centurion Device";

// Upper bound for a device-reported name length. It also keeps chunk offsets small enough for the
// single offset byte that ReadNameChunks sends.
constexpr size_t NAME_MAX_CHARS        = 64;
constexpr int    CENTURION_PROBE_MS    = 500;
// Wait per candidate address. A scan of all 256 addresses without an answer therefore spends about
// 256 * 5 = 1280 ms waiting.
constexpr int    ADDRESS_PROBE_MS      = 5;
constexpr int    ADDRESS_WRITE_FAILS   = 4;
constexpr int    STALE_REPORTS_LIMIT   = 20;
constexpr int    IROOT_ATTEMPTS        = 3;
// Number of fruitless requests in a row for the same start index before the enumeration gives up.
constexpr int    FEATURE_SET_EMPTY_MAX = 4;
// Most entries taken from one answer: a count byte plus 13 entries of 4 bytes is 53 bytes, which
// fits the 60-byte answer buffer.
constexpr size_t FEATURE_SET_ENTRIES   = 13;
constexpr size_t PROFILE_SECTOR_SIZE   = 99;
constexpr int    REPROBE_SETTLE_MS     = 500;

struct FeatureName
{
    uint16_t    id;
    const char* name;
};

// Names serve only the log, but LogFeatureSummary looks up each id listed here, so a new row can
// also cost one more request to the device.
const FeatureName HIDPP20FeatureNameTable[] = {
    {0x0001, "FEATURE_SET"},          {0x0003, "FIRMWARE_INFO/BRIDGE"}, {0x4522, "DISABLE_KEYS_BY_USAGE"},
    {0x8070, "COLOR_LED_EFFECTS"},    {0x8071, "RGB_EFFECTS"},          {0x8080, "PER_KEY_LIGHTING_V1"},
    {0x8081, "PER_KEY_LIGHTING_V2"},  {0x4540, "KEYBOARD_LAYOUT"},      {0x8100, "ONBOARD_PROFILES"},
    {0x8101, "PROFILE_MANAGEMENT"},   {0x0600, "CENTURION_RGB_0x0600"}, {0x0620, "HEADSET_RGB_HOSTMODE"},
    {0x1D4B, "WIRELESS_STATUS"},
};

// Feature versions seen on real devices; another one is worth a log line.
struct VersionsSeen
{
    uint16_t             id;
    std::vector<uint8_t> versions;
};

const VersionsSeen FeatureVersionTripwire[] = {
    {0x0620, {1}},    {0x1D4B, {0}},    {0x4540, {0, 1}}, {0x8070, {0, 3, 5}},
    {0x8071, {0, 4}}, {0x8080, {0}},    {0x8081, {0, 2}},
};

// A bit is set when one of the device's model PIDs equals either entry of pids. A quirk with a
// single PID repeats it, so the second slot never holds a 0 that an unset model PID would match.
struct QuirkRow
{
    uint32_t bit;
    uint16_t pids[2];
};

const QuirkRow QuirkTable[] = {
    {0x01, {0x40B4, 0xC355}},
    {0x04, {0xC32B, 0xC32B}},
    {0x08, {0xC330, 0xC330}},
    {HIDPP20_QUIRK_KEEP_ONBOARD_MODE, {0x408E, 0xC343}},
};

// Logs only when the id has a row and the version is missing from it: 0x8071 V2 is reported,
// 0x8071 V4 is not, and an id without a row stays silent. Nothing else depends on the result.
void CheckVersion(const std::string& prefix, uint16_t id, uint8_t version)
{
    for(const VersionsSeen& row : FeatureVersionTripwire)
    {
        if(row.id == id && std::find(row.versions.begin(), row.versions.end(), version) == row.versions.end())
        {
            LOG_INFO("%s Feature 0x%04X V%u not previously observed, tripwire for version-gated behavior",
                     prefix.c_str(), id, version);
        }
    }
}

// Accepts 1 to 64 characters from space to tilde. Bytes of 0x80 and above fail whether char is
// signed (they are negative) or unsigned (they exceed 0x7E).
bool IsPrintableName(const std::string& name)
{
    return !name.empty() && name.size() <= NAME_MAX_CHARS
        && std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

void TrimTrailingNuls(std::string& text)
{
    while(!text.empty() && text.back() == '\0')
    {
        text.pop_back();
    }
}

// Reads two bytes, high byte first: C3 43 gives 0xC343. The caller must guarantee that both bytes
// exist.
uint16_t BigEndian(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
}

// True for an empty name as well as for the two built-in ones, so a reprobe can tell a name that
// says something about the device from a placeholder.
bool LogitechHIDPP20Controller::IsDefaultName(const std::string& name)
{
    return name.empty() || name == STANDARD_DEFAULT_NAME || name == CENTURION_DEFAULT_NAME;
}

// Bluetooth is tested first and so wins over via_receiver when both are set. The policy is meant
// for the first feature lookup, before it is known whether the device answers at all.
const SendAckedPolicy& LogitechHIDPP20Controller::FirstContactPolicy() const
{
    if(is_bluetooth)
    {
        return HIDPP20Policy::Bluetooth;
    }
    return via_receiver ? HIDPP20Policy::FirstContact : HIDPP20Policy::Probe;
}

// The timeout applies to each read, so the call can take up to limit * timeout_ms. With timeout 0
// it takes only what is already queued. The limit ends the loop even if the device keeps sending;
// a timeout or a read error ends it too. Returns the number of reports thrown away.
int LogitechHIDPP20Controller::DrainInput(int timeout_ms, int limit)
{
    int read = 0;
    while(handle && read < limit)
    {
        uint8_t buf[CENTURION_SIZE];
        if(hid_read_timeout(handle, buf, sizeof(buf), timeout_ms) <= 0)
        {
            break;
        }
        read++;
    }
    return read;
}

// Takes the name from the record, so it has to run after ReadDeviceName has set it; until then log
// lines carry the earlier prefix.
void LogitechHIDPP20Controller::SetNamePrefix()
{
    log_prefix = "[LogitechHID++ " + building->name + "]";
}

bool LogitechHIDPP20Controller::HasLighting() const
{
    return building->has_zones || building->has_perkey || building->has_perkey_8080;
}

// Waits up to timeout_ms for a frame of report id `id` and at least min_len bytes.
static bool AwaitFrame(hid_device* dev, uint8_t id, int min_len, int timeout_ms, uint8_t* out)
{
    // One deadline covers all reads, so a stream of unrelated frames cannot extend the wait.
    // Frames with another id or too few bytes are dropped, and the read count is bounded as well.
    const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(timeout_ms);
    for(int reads = 0; reads <= LogitechHIDPP20Controller::DRAIN_BUDGET; reads++)
    {
        const long long remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::Now()).count();
        // hidapi treats a negative timeout as "block until data arrives", so an expired deadline
        // must return here and never reach the read.
        if(remaining <= 0)
        {
            return false;
        }
        const int r = hid_read_timeout(dev, out, LogitechHIDPP20Controller::CENTURION_SIZE, static_cast<int>(remaining));
        if(r <= 0)
        {
            return false;
        }
        if(r >= min_len && out[0] == id)
        {
            return true;
        }
    }
    return false;
}

// Decides the framing for all later requests. Usage pages 0xFF00 and 0xFF43 take framing 0 without
// any traffic; everything else is Centurion, tried first with report 0x51 and then with the
// addressed report 0x50. It returns nothing: if no candidate answers, the 0x50 form with address 0
// stays in place and the failure shows up in the next feature lookup.
void LogitechHIDPP20Controller::ProbeCenturion()
{
    if(usage_page == 0xFF00 || usage_page == 0xFF43)
    {
        framing = 0;
        return;
    }
    framing        = 1;
    cent_report_id = 0x51;
    cent_addressed = false;
    uint8_t frame[CENTURION_SIZE] = {0x51, 0x03, 0x00, 0x00, 0x07};
    uint8_t reply[CENTURION_SIZE] = {};
    // Any 0x51 frame within the wait counts as proof of the direct form; its content is not
    // examined.
    if(handle && WriteLocked(frame, sizeof(frame)) > 0 && AwaitFrame(handle, 0x51, 1, CENTURION_PROBE_MS, reply))
    {
        LOG_DEBUG("%s Centurion 0x51 (direct) from probe", log_prefix.c_str());
        return;
    }
    cent_report_id   = 0x50;
    cent_addressed   = true;
    cent_device_addr = 0;
    int failures     = 0;
    for(unsigned a = 0; a < 256 && handle; a++)
    {
        uint8_t probe[CENTURION_SIZE] = {0x50, static_cast<uint8_t>(a), 0x06, 0x00, 0x00, 0x10};
        if(WriteLocked(probe, sizeof(probe)) <= 0)
        {
            // Failures add up over the whole scan, and a successful write in between does not
            // reset them. The fourth one ends the scan, since a node that refuses writes would
            // fail for the remaining addresses too.
            if(++failures >= ADDRESS_WRITE_FAILS)
            {
                LOG_DEBUG("%s Centurion 0x50 probe: too many write failures, aborting", log_prefix.c_str());
                break;
            }
            continue;
        }
        // At least two bytes are required because the address is read from reply[1].
        if(AwaitFrame(handle, 0x50, 2, ADDRESS_PROBE_MS, reply))
        {
            // The address comes from the reply, not from the loop variable: with only 5 ms per
            // candidate, the answer to an earlier address can arrive while a later one is being
            // tried.
            cent_device_addr = reply[1];
            LOG_INFO("%s Centurion 0x50 device_addr=0x%02X (after %u candidates)", log_prefix.c_str(),
                     cent_device_addr, a + 1);
            return;
        }
    }
    LOG_DEBUG("%s Centurion 0x50 probe: no response from any of 256 candidates", log_prefix.c_str());
}

// Maps a feature id to the device's index for it, with 0 meaning absent or unanswered. The cache
// is asked first; once features_complete is set, a miss means absent and no request is sent.
// Otherwise the root feature at index 0 is queried.
uint8_t LogitechHIDPP20Controller::GetFeatureIndex(uint16_t feature_id, const SendAckedPolicy& policy)
{
    auto it = building->features.find(feature_id);
    if(it != building->features.end())
    {
        return it->second.index;
    }
    if(building->features_complete)
    {
        return 0;
    }
    // The id goes out high byte first, so 0x8071 is sent as 80 71.
    const uint8_t params[2]   = {static_cast<uint8_t>(feature_id >> 8), static_cast<uint8_t>(feature_id & 0xFF)};
    uint8_t       answer[60] = {};
    // Silence is not cached, so a later lookup of the same feature asks the device again.
    if(SendAcked(0x00, 0x00, params, sizeof(params), answer, 16, policy) <= 0)
    {
        LOG_DEBUG("%s Feature 0x%04X did not answer", log_prefix.c_str(), feature_id);
        return 0;
    }
    if(answer[0] == 0)
    {
        // A definite "not present" is cached as index 0, which spares the request next time. Code
        // that walks the map must therefore not take an entry as proof that the feature exists.
        building->features[feature_id] = {0, 0};
        LOG_DEBUG("%s Feature 0x%04X not present", log_prefix.c_str(), feature_id);
        return 0;
    }
    building->features[feature_id] = {answer[0], answer[2]};
    LOG_DEBUG("%s Feature 0x%04X V%u -> index 0x%02X", log_prefix.c_str(), feature_id, answer[2], answer[0]);
    CheckVersion(log_prefix, feature_id, answer[2]);
    return answer[0];
}

// Loads the whole feature table in blocks and then sets features_complete, which turns later cache
// misses into "absent" without traffic. If nothing could be read the flag stays false, and Probe
// and the reprobe use that to recognise an unreachable sub-device.
void LogitechHIDPP20Controller::EnumerateCenturionFeatureSet(uint8_t feature_set_index)
{
    // Entries from earlier lookups go first, such as the bridge's own 0x0003, so that indices of
    // one table do not mix with those of another. The root feature is put back by hand, as its
    // index is fixed at 0.
    building->features.clear();
    building->features_complete = false;
    building->features[0x0000]  = {0, 0};
    // With standard framing the table is not read at all. The flag stays false and each feature is
    // resolved on demand by GetFeatureIndex.
    if(framing != 1)
    {
        return;
    }
    uint8_t answer[60] = {};
    if(SendAcked(feature_set_index, 0x00, nullptr, 0, answer, 16, HIDPP20Policy::Reliable) <= 0)
    {
        return;
    }
    const unsigned count = answer[0];
    LOG_DEBUG("%s CenturionFeatureSet: %u features", log_prefix.c_str(), count);
    if(count == 0)
    {
        return;
    }
    unsigned start = 0;
    unsigned total = 0;
    int      empty = 0;
    // Each request names the first index still missing. For 30 features in full answers the starts
    // are 0, 13 and 26, and the last block yields 4. A failed or empty answer leaves start
    // unchanged, so the same block is requested again.
    while(start < count)
    {
        const uint8_t p   = static_cast<uint8_t>(start);
        unsigned      got = 0;
        memset(answer, 0, sizeof(answer));
        if(SendAcked(feature_set_index, 0x10, &p, 1, answer, sizeof(answer), HIDPP20Policy::Probe) > 0)
        {
            const size_t n = std::min<size_t>(answer[0], FEATURE_SET_ENTRIES);
            // The second condition drops entries beyond the announced count, even if the answer
            // claims to hold more.
            for(size_t k = 0; k < n && start + k < count; k++)
            {
                const uint8_t* e     = answer + 1 + 4 * k;
                const uint16_t id    = BigEndian(e);
                const unsigned index = start + static_cast<unsigned>(k);
                // Id 0 is valid only at index 0, where the root feature sits. Anywhere else it
                // marks the end of the useful entries in this answer; the next request resumes at
                // that index.
                if(id == 0 && index != 0)
                {
                    break;
                }
                // An entry is four bytes: id high, id low, type, version. The index is not
                // transmitted but follows from the position, so entry 2 of a block starting at 13
                // has index 15.
                building->features[id] = {static_cast<uint8_t>(index), e[3]};
                LOG_DEBUG("%s   [%2d] Feature 0x%04X V%u type=0x%02X", log_prefix.c_str(), index, id, e[3], e[2]);
                CheckVersion(log_prefix, id, e[3]);
                got++;
            }
        }
        if(got > 0)
        {
            start += got;
            total += got;
            empty = 0;
            continue;
        }
        if(++empty >= FEATURE_SET_EMPTY_MAX)
        {
            LOG_DEBUG("%s CenturionFeatureSet: no entries from index %u, stopping enumeration", log_prefix.c_str(),
                      start);
            break;
        }
    }
    if(total == 0)
    {
        return;
    }
    if(total < count)
    {
        LOG_INFO("%s CenturionFeatureSet: read %u of %u features, the rest are treated as absent", log_prefix.c_str(),
                 total, count);
    }
    // Set even for a partial table, so features from the unread part count as absent and are not
    // asked for one by one.
    building->features_complete = true;
}

// Stores index 0 for a feature the device lacks; users of these fields must check for that before
// sending, as ReadProfileSector does.
void LogitechHIDPP20Controller::LookUpControlFeatures()
{
    building->profile_management_index = GetFeatureIndex(0x8101, HIDPP20Policy::Reliable);
    building->onboard_profiles_index   = GetFeatureIndex(0x8100, HIDPP20Policy::Reliable);
    building->disable_keys_index       = GetFeatureIndex(0x4522, HIDPP20Policy::Reliable);
}

// Appends the name to text in steps of 16: a length of 20 is read at offsets 0 and 16, taking 16
// and then 4 characters. On a failed request it returns false and text keeps the chunks already
// read, so the caller has to judge a partial name.
bool LogitechHIDPP20Controller::ReadNameChunks(uint8_t feature_index, size_t length, size_t answer_length,
                                               std::string& text)
{
    for(size_t offset = 0; offset < length; offset += 16)
    {
        const uint8_t p          = static_cast<uint8_t>(offset);
        uint8_t       answer[60] = {};
        if(SendAcked(feature_index, 0x10, &p, 1, answer, answer_length, HIDPP20Policy::Reliable) <= 0)
        {
            return false;
        }
        text.append(reinterpret_cast<const char*>(answer), std::min<size_t>(length - offset, 16));
    }
    return true;
}

// DiscoverRgbEffects must come first, because its rgb_index decides whether headset zones are
// looked for at all. A device with RGB effects never takes the headset path.
void LogitechHIDPP20Controller::DiscoverLighting()
{
    DiscoverRgbEffects();
    if(building->rgb_index == 0)
    {
        DiscoverHeadsetZones();
    }
    DiscoverPerKeyZones();
    EnumeratePerKey8080();
    ReadKeyboardLayout();
}

// Returns true if the device should be kept, which includes a bridge dongle without a lit
// sub-device. A false result means either no answer or no lighting on a device without a bridge.
bool LogitechHIDPP20Controller::Probe()
{
    LOG_DEBUG("%s Probing device at %s (index=0x%02X)", log_prefix.c_str(), node_path.c_str(), device_index);
    ProbeCenturion();
    // Clears replies still queued, for instance late ones from the address scan, so the first
    // feature lookup does not have to read past them. The limit keeps a device that reports
    // constantly from holding up the probe.
    const int flushed = DrainInput(0, STALE_REPORTS_LIMIT);
    if(flushed > 0)
    {
        LOG_DEBUG("%s Flushed %d queued reports", log_prefix.c_str(), flushed);
    }
    const SendAckedPolicy& first       = FirstContactPolicy();
    uint8_t                feature_set = 0;
    if(framing == 1)
    {
        const uint8_t b = GetFeatureIndex(0x0003, HIDPP20Policy::Probe);
        if(b != 0)
        {
            bridge_index = b;
            bridge_route = 0;
            LOG_DEBUG("%s CentPPBridge at index %d: routing to sub-device", log_prefix.c_str(), b);
            uint8_t   answer[60] = {};
            const int r = SendAcked(bridge_index, 0x00, nullptr, 0, answer, 16, HIDPP20Policy::Reliable);
            if(r > 0)
            {
                // Only the low 12 bits are kept: bytes 12 34 give 0x0234. Zero is read as "no
                // sub-device attached".
                bridge_mtu = static_cast<uint16_t>(((answer[0] << 8) & 0x0FFF) | answer[1]);
                LOG_DEBUG("%s CentPPBridge MTU=%u (%s)", log_prefix.c_str(), bridge_mtu,
                          bridge_mtu ? "sub-device present" : "no sub-device");
                if(bridge_mtu == 0)
                {
                    // With nothing attached, marking the empty table complete makes further
                    // lookups return 0 at once, so ReadDeviceName falls through to the USB product
                    // string. The dongle is still kept, as a device may connect later.
                    building->features_complete = true;
                    ReadDeviceName();
                    return true;
                }
            }
            else
            {
                LOG_DEBUG("%s CentPPBridge getConnectionInfo failed (result=%d)", log_prefix.c_str(), r);
            }
        }
        else
        {
            LOG_DEBUG("%s No CentPPBridge: Centurion direct connection", log_prefix.c_str());
            feature_set = GetFeatureIndex(0x0001, first);
        }
    }
    else
    {
        for(int attempt = 1; attempt <= IROOT_ATTEMPTS && feature_set == 0; attempt++)
        {
            if(attempt > 1)
            {
                // Late answers to the previous attempt are removed before asking again. Only an
                // unanswered lookup is really repeated on the wire, since a "not present" answer
                // is already in the cache.
                DrainInput(10, DRAIN_BUDGET);
                LOG_DEBUG("%s IRoot retry %d at %s", log_prefix.c_str(), attempt, node_path.c_str());
            }
            feature_set = GetFeatureIndex(0x0001, first);
        }
    }
    // When a bridge was found, feature_set is still 0 because the lookup was skipped, so both
    // values must be zero before the device counts as silent.
    if(feature_set == 0 && bridge_index == 0)
    {
        LOG_DEBUG("%s IRoot probe failed at %s, device does not respond", log_prefix.c_str(), node_path.c_str());
        return false;
    }
    DrainInput(10, DRAIN_BUDGET);
    // Behind a bridge the feature set is addressed at the fixed index 1, as in the reprobe;
    // without one the index just discovered is used.
    EnumerateCenturionFeatureSet(bridge_index ? 1 : feature_set);
    if(bridge_index && !building->features_complete)
    {
        LOG_DEBUG("%s Sub-device not reachable through bridge, dongle only", log_prefix.c_str());
        // The sub-device gave no table, so the calls below would each wait for an answer. Marking
        // the table complete lets them finish immediately as "absent".
        building->features_complete = true;
    }
    // Name before prefix, so that the following log lines already carry the real device name.
    ReadDeviceName();
    SetNamePrefix();
    ReadDeviceType();
    ReadDeviceIdentity();
    LookUpControlFeatures();
    DiscoverLighting();
    building->wireless_status_index = GetFeatureIndex(0x1D4B, HIDPP20Policy::Reliable);
    LogFeatureSummary();
    if(!HasLighting())
    {
        LOG_DEBUG("%s %s: no RGB features found", log_prefix.c_str(), building->name.c_str());
        return bridge_index != 0;
    }
    LOG_VERBOSE("%s %s: zones=%zu perkey=%zu", log_prefix.c_str(), building->name.c_str(), building->clusters.size(),
                building->perkey_zones.size());
    return true;
}

// Yields a key for the device without reading its lighting: the unit id if there is one, else the
// serial, else for Centurion the node path. An empty string means that no key could be formed.
std::string LogitechHIDPP20Controller::Identify()
{
    LOG_DEBUG("%s Identifying device at %s (index=0x%02X)", log_prefix.c_str(), node_path.c_str(), device_index);
    ProbeCenturion();
    FlushInput();
    if(GetFeatureIndex(0x0001, FirstContactPolicy()) == 0)
    {
        return "";
    }
    ReadDeviceIdentity();
    if(!building->unit_id.empty())
    {
        return building->unit_id;
    }
    if(!building->serial.empty())
    {
        return building->serial;
    }
    if(framing == 1)
    {
        LOG_DEBUG("%s No stored serial; booking by node path", log_prefix.c_str());
        // The suffix marks a key that depends on where the device is plugged in and not on the
        // device itself, so it can change between connections.
        return node_path + "#node";
    }
    // The unit id is known to be empty here, so the caller sees the same result as for a device
    // that did not respond.
    return building->unit_id;
}

bool LogitechHIDPP20Controller::ReadCenturionName(std::string& name)
{
    const uint8_t idx = GetFeatureIndex(0x0101, HIDPP20Policy::Reliable);
    if(idx == 0)
    {
        return false;
    }
    uint8_t       answer[60] = {};
    const int     r          = SendAcked(idx, 0x00, nullptr, 0, answer, sizeof(answer), HIDPP20Policy::Reliable);
    const size_t  length     = answer[0];
    LOG_DEBUG("%s 0x0101 getName: len=%u rd=%d raw=[%02X %02X %02X %02X %02X %02X %02X %02X]", log_prefix.c_str(),
              answer[0], r, answer[0], answer[1], answer[2], answer[3], answer[4], answer[5], answer[6], answer[7]);
    if(length == 0 || length > NAME_MAX_CHARS)
    {
        return false;
    }
    std::string text;
    // Whole name in the first answer, as far as the answer's data bytes reach.
    if(r >= static_cast<int>(length) + 1 && length < NAME_MAX_CHARS && length + 1 <= sizeof(answer)
       && answer[1] >= 0x20 && answer[1] <= 0x7E)
    {
        text.assign(reinterpret_cast<const char*>(answer + 1), length);
    }
    else
    {
        ReadNameChunks(idx, length, 20, text);
    }
    TrimTrailingNuls(text);
    name = text;
    return !name.empty();
}

std::string LogitechHIDPP20Controller::ProductStringForPath()
{
    std::string      product;
    // 0x046D is Logitech's USB vendor id, and product id 0 matches any product in hidapi. The
    // match leaves by break, not return, so the list is freed on both outcomes.
    hid_device_info* devs = hid_enumerate(0x046D, 0);
    for(hid_device_info* d = devs; d; d = d->next)
    {
        if(d->path && node_path == d->path)
        {
            product = WideCStringToUTF8(d->product_string);
            break;
        }
    }
    hid_free_enumeration(devs);
    return product;
}

// Leaves a non-empty name in the record on each path, but returns true only if the device itself
// supplied it. Centurion falls back to the USB product string and then to a fixed name; standard
// devices fall back to fallback_name if it is printable, else to a fixed name.
bool LogitechHIDPP20Controller::ReadDeviceName()
{
    if(framing == 1)
    {
        std::string name;
        bool        read = ReadCenturionName(name) && IsPrintableName(name);
        if(read)
        {
            building->name = name;
        }
        else
        {
            const std::string product = ProductStringForPath();
            building->name                 = product.empty() ? CENTURION_DEFAULT_NAME : product;
        }
        LOG_VERBOSE("%s Device name (Centurion): %s", log_prefix.c_str(), building->name.c_str());
        return read;
    }
    const std::string fallback = IsPrintableName(fallback_name) ? fallback_name : STANDARD_DEFAULT_NAME;
    const uint8_t     idx      = GetFeatureIndex(0x0005, HIDPP20Policy::Reliable);
    if(idx == 0)
    {
        building->name = fallback;
        LOG_WARNING("%s DeviceNameType (0x0005) not available, using '%s'", log_prefix.c_str(), building->name.c_str());
        return false;
    }
    // A silent request, an implausible length, an incomplete read and unprintable text each use up
    // one of three attempts, and each attempt starts over with the length.
    for(int attempt = 0; attempt < 3; attempt++)
    {
        uint8_t answer[60] = {};
        if(SendAcked(idx, 0x00, nullptr, 0, answer, 16, HIDPP20Policy::Reliable) <= 0)
        {
            continue;
        }
        const size_t length = answer[0];
        if(length == 0 || length > NAME_MAX_CHARS)
        {
            LOG_DEBUG("%s GetCount returned implausible name length %u (attempt %d)", log_prefix.c_str(), answer[0],
                      attempt);
            continue;
        }
        std::string text;
        const bool  complete = ReadNameChunks(idx, length, 16, text);
        TrimTrailingNuls(text);
        if(complete && IsPrintableName(text))
        {
            building->name = text;
            LOG_VERBOSE("%s Device name: %s", log_prefix.c_str(), building->name.c_str());
            return true;
        }
        LOG_DEBUG("%s Device name read attempt %d unusable (len=%zu), retrying", log_prefix.c_str(), attempt,
                  text.size());
    }
    building->name = fallback;
    LOG_WARNING("%s Device name discovery failed after retries, using '%s'", log_prefix.c_str(), building->name.c_str());
    return false;
}

// Centurion devices get type 0 without being asked. Standard devices that lack 0x0005 or fail
// three times are treated as type 3, a mouse.
void LogitechHIDPP20Controller::ReadDeviceType()
{
    if(framing == 1)
    {
        building->hidpp_type = 0;
        return;
    }
    const uint8_t idx = GetFeatureIndex(0x0005, HIDPP20Policy::Reliable);
    if(idx == 0)
    {
        building->hidpp_type = 3;
        return;
    }
    for(int attempt = 0; attempt < 3; attempt++)
    {
        uint8_t answer[60] = {};
        if(SendAcked(idx, 0x20, nullptr, 0, answer, 16, HIDPP20Policy::Reliable) > 0)
        {
            building->hidpp_type = answer[0];
            LOG_VERBOSE("%s Device type: %d", log_prefix.c_str(), building->hidpp_type);
            return;
        }
    }
    building->hidpp_type = 3;
    LOG_WARNING("%s Device type discovery failed after retries, assuming mouse", log_prefix.c_str());
}

void LogitechHIDPP20Controller::ComputeQuirks()
{
    // Starting from zero makes the result depend only on the current PIDs, so the function can be
    // run again on the same record. The PIDs must be set before the call.
    building->quirks = 0;
    for(const QuirkRow& row : QuirkTable)
    {
        for(uint16_t pid : building->model_pids)
        {
            if(pid == row.pids[0] || pid == row.pids[1])
            {
                building->quirks |= row.bit;
            }
        }
    }
    if(building->quirks & HIDPP20_QUIRK_KEEP_ONBOARD_MODE)
    {
        // The setting is copied under the lock and acted on afterwards, which keeps the shared
        // idle settings locked only for the load and the read.
        bool force_host_mode = false;
        {
            std::lock_guard<std::mutex> lock(IdleSettingsMutex());
            LoadIdleSettings(GetIdleSettings());
            force_host_mode = GetIdleSettings().force_host_mode;
        }
        if(force_host_mode)
        {
            building->quirks &= ~HIDPP20_QUIRK_KEEP_ONBOARD_MODE;
            LOG_INFO("%s force_host_mode set: KEEP_ONBOARD_MODE quirk disabled", log_prefix.c_str());
        }
    }
    if(building->quirks != 0)
    {
        LOG_DEBUG("%s Device quirks: 0x%08X", log_prefix.c_str(), building->quirks);
    }
}

// Fills firmware and serial, and for standard framing also the unit id, model PIDs and quirks.
// Fields whose request fails keep their former value, so a reprobe does not lose what was known.
void LogitechHIDPP20Controller::ReadDeviceIdentity()
{
    uint8_t answer[60] = {};
    if(framing == 1)
    {
        const uint8_t idx = GetFeatureIndex(0x0100, HIDPP20Policy::Reliable);
        if(idx == 0)
        {
            return;
        }
        const uint8_t p = 0x00;
        if(SendAcked(idx, 0x10, &p, 1, answer, 16, HIDPP20Policy::Reliable) > 0)
        {
            char text[16];
            snprintf(text, sizeof(text), "%d.%d", answer[2], answer[3]);
            building->firmware = text;
            LOG_DEBUG("%s Firmware (Centurion): %s", log_prefix.c_str(), building->firmware.c_str());
        }
        memset(answer, 0, sizeof(answer));
        if(SendAcked(idx, 0x20, nullptr, 0, answer, 16, HIDPP20Policy::Reliable) <= 0)
        {
            return;
        }
        // The first byte is the length, capped at 15 so that the characters stay within the 16
        // bytes asked for. The copy ends at the first byte outside 0x21 to 0x7E, so a space or a
        // NUL ends the serial early.
        const size_t length = std::min<size_t>(answer[0], 15);
        std::string  serial;
        for(size_t i = 1; i <= length && answer[i] >= 0x21 && answer[i] <= 0x7E; i++)
        {
            serial.push_back(static_cast<char>(answer[i]));
        }
        building->serial = serial;
        LOG_DEBUG("%s Serial (Centurion): %s", log_prefix.c_str(), building->serial.c_str());
        return;
    }
    const uint8_t idx = GetFeatureIndex(0x0003, HIDPP20Policy::Reliable);
    if(idx == 0)
    {
        return;
    }
    // If the device information request fails, one entity is still tried, so the firmware version
    // may be found even without a unit id.
    unsigned entities = 1;
    if(SendAcked(idx, 0x00, nullptr, 0, answer, 16, HIDPP20Policy::Reliable) > 0)
    {
        entities = answer[0];
        char unit[9];
        // Four bytes become eight hex digits, 1A 2B 3C 4D giving "1A2B3C4D"; the ninth char is the
        // terminator.
        snprintf(unit, sizeof(unit), "%02X%02X%02X%02X", answer[1], answer[2], answer[3], answer[4]);
        building->unit_id       = unit;
        building->model_pids[0] = BigEndian(answer + 7);
        building->model_pids[1] = BigEndian(answer + 9);
        building->model_pids[2] = BigEndian(answer + 11);
        // The unit id stands in as serial until the real one is read below. An all-zero id is
        // excluded because it would not tell devices apart.
        if(building->serial.empty() && building->unit_id != "00000000")
        {
            building->serial = building->unit_id;
        }
        LOG_DEBUG("%s unitId=%s PID1=0x%04X PID2=0x%04X PID3=0x%04X", log_prefix.c_str(), building->unit_id.c_str(),
                  building->model_pids[0], building->model_pids[1], building->model_pids[2]);
        ComputeQuirks();
    }
    for(unsigned i = 0; i < entities && i < 8; i++)
    {
        const uint8_t p = static_cast<uint8_t>(i);
        memset(answer, 0, sizeof(answer));
        if(SendAcked(idx, 0x10, &p, 1, answer, 16, HIDPP20Policy::Reliable) <= 0)
        {
            continue;
        }
        const int type = answer[0] & 0x0F;
        char      prefix[4];
        for(int c = 0; c < 3; c++)
        {
            // The entity name is three letters; anything else is shown as '?'.
            prefix[c] = (answer[1 + c] >= 0x20 && answer[1 + c] <= 0x7E) ? static_cast<char>(answer[1 + c]) : '?';
        }
        prefix[3] = '\0';
        char text[40];
        // Version bytes are printed in decimal and the build number is padded to five digits:
        // "ABC" with 12 03 00 1D becomes "ABC 18.3.00029".
        snprintf(text, sizeof(text), "%s %d.%d.%05u", prefix, answer[4], answer[5],
                 static_cast<unsigned>(BigEndian(answer + 6)));
        LOG_DEBUG("%s Firmware entity %d: type=%d %s", log_prefix.c_str(), i, type, text);
        // Type 0 is the main firmware. Other entities are only logged, and if several have type 0
        // the last one stays.
        if(type == 0)
        {
            building->firmware = text;
        }
    }
    if(building->firmware.empty())
    {
        LOG_DEBUG("%s No main firmware entity found", log_prefix.c_str());
    }
    memset(answer, 0, sizeof(answer));
    if(SendAcked(idx, 0x20, nullptr, 0, answer, 16, HIDPP20Policy::Reliable) <= 0)
    {
        return;
    }
    std::string serial(reinterpret_cast<const char*>(answer), 16);
    while(!serial.empty() && (serial.back() == '\0' || serial.back() == ' '))
    {
        serial.pop_back();
    }
    // A leading zero byte means the device has no serial to offer, so the unit id stored above
    // remains in use.
    if(answer[0] != 0)
    {
        building->serial = serial;
    }
    LOG_DEBUG("%s Serial: %s", log_prefix.c_str(), building->serial.c_str());
}

void LogitechHIDPP20Controller::LogFeatureSummary()
{
    LOG_DEBUG("%s ===== HID++ 2.0 feature summary (features Lumivex uses) =====", log_prefix.c_str());
    for(const FeatureName& row : HIDPP20FeatureNameTable)
    {
        const uint8_t idx = GetFeatureIndex(row.id, HIDPP20Policy::Reliable);
        if(idx != 0)
        {
            // The map access cannot create an entry here: a non-zero index proves that the lookup
            // found or stored one.
            LOG_DEBUG("%s   feature 0x%04X %-22s present  idx=0x%02X V%u", log_prefix.c_str(), row.id, row.name, idx,
                      building->features[row.id].version);
        }
        else
        {
            LOG_DEBUG("%s   feature 0x%04X %-22s absent", log_prefix.c_str(), row.id, row.name);
        }
    }
    LOG_DEBUG("%s ============================================================", log_prefix.c_str());
}

// Resets discovery results before a new sub-device is read, so that flags and indices of the
// previous one cannot be used against the new feature table. The name is left alone, because the
// reprobe falls back to it.
void LogitechHIDPP20Controller::ForgetDiscovered(HIDPP20DeviceInfo& record)
{
    record.features.clear();
    record.features_complete        = false;
    record.has_perkey               = false;
    record.has_zones                = false;
    record.has_effect_cards         = false;
    record.effect_card_template[0]  = 0;
    record.effect_card_template[1]  = 0;
    record.clusters.clear();
    record.perkey_zones.clear();
    record.profile_management_index = 0;
    record.rgb_index                = 0;
    record.perkey_v2_index          = 0;
    record.onboard_profiles_index   = 0;
    record.disable_keys_index       = 0;
    record.fn_set_effect            = 0;
    record.fn_sw_control            = 0;
    record.fn_power_config          = 0;
    record.fn_power_mode            = 0;
    record.has_power_functions      = false;
    record.is_color_led_effects     = false;
    record.sleep_ramp_known         = false;
    record.sleep_ramp_enabled       = false;
    record.sleep_ramp_s             = 0;
    // A headset found before must not steer the claim of what is found now.
    record.headset_index = 0;
    record.headset_zones.clear();
    record.is_headset = false;
}

void LogitechHIDPP20Controller::ReprobeSubDevice()
{
    // The sub-device is probed into a staged record; readers keep the old one
    // until the new one is published whole.
    RebuildInfo([this] { ReprobeSubDeviceStaged(); });
    if(HasLighting())
    {
        LOG_INFO("%s Sub-device probed: zones=%zu perkey=%zu", log_prefix.c_str(), info.clusters.size(),
                 info.perkey_zones.size());
        MarkAdopted();
    }
}

// Runs on the staged record with call_mutex held from start to end, including the settle wait, so
// other users of that mutex are held off until the new state is complete.
void LogitechHIDPP20Controller::ReprobeSubDeviceStaged()
{
    std::lock_guard<std::recursive_mutex> lock(call_mutex);
    LOG_DEBUG("%s Re-probing sub-device through bridge", log_prefix.c_str());
    // The connect event brings the link back: the bridge is never reconnected
    // otherwise, so an earlier disconnection would leave every request unsent.
    online       = true;
    failed_calls = 0;
    // Gives the newly connected sub-device time to become ready; reports that arrive meanwhile are
    // flushed before the first request.
    SleepInterruptible(REPROBE_SETTLE_MS);
    FlushInput();
    ForgetDiscovered(*building);
    EnumerateCenturionFeatureSet(1);
    if(!building->features_complete)
    {
        LOG_DEBUG("%s Sub-device not reachable after connect event", log_prefix.c_str());
        // As in Probe, an unreachable sub-device is recorded as having no features, so later
        // lookups end at once.
        building->features_complete = true;
        return;
    }
    const std::string old_name = building->name;
    ReadDeviceName();
    // A failed name read must not replace a real name with a placeholder. If the old name was real
    // and the new one is a default, the old one is put back and the log prefix stays as it is.
    if(IsDefaultName(building->name) && !IsDefaultName(old_name))
    {
        building->name = old_name;
    }
    if(building->name != old_name)
    {
        SetNamePrefix();
    }
    ReadDeviceType();
    ReadDeviceIdentity();
    LookUpControlFeatures();
    DiscoverLighting();
    if(!HasLighting())
    {
        LOG_DEBUG("%s Sub-device has no RGB features", log_prefix.c_str());
    }
}

// Builds a key from connection type, usage page and device index: a receiver device on page 0xFF00
// with index 1 gives "rx#FF00#1". The receiver flag is tested before Bluetooth.
std::string LogitechHIDPP20Controller::BuildNodeKey() const
{
    const char* prefix = via_receiver ? "rx#" : (is_bluetooth ? "bt#" : "usb#");
    char        key[32];
    snprintf(key, sizeof(key), "%s%04X#%d", prefix, usage_page, device_index);
    return key;
}

void LogitechHIDPP20Controller::SaveInfoSnapshot()
{
    // Only devices with RGB effects and no bridge are cached. What sits behind a bridge can change
    // while the node stays the same, so a stored record could describe the wrong device.
    if(building->rgb_index == 0 || bridge_index != 0)
    {
        return;
    }
    // Effect cards with both template values at zero mean that the card data was not obtained, and
    // a snapshot would carry that gap forward.
    if(building->has_effect_cards && building->effect_card_template[0] == 0 && building->effect_card_template[1] == 0)
    {
        return;
    }
    info_cache[BuildNodeKey()] = InfoSnapshot{info, battery_feature_index, true};
}

// Reads the sector only to write it to the log; no field of the record changes.
void LogitechHIDPP20Controller::ReadProfileSector()
{
    if(building->profile_management_index == 0)
    {
        return;
    }
    const uint8_t idx        = building->profile_management_index;
    // The last byte set, 0x63, is 99 and matches PROFILE_SECTOR_SIZE; the two have to be changed
    // together.
    uint8_t       params[16] = {0x01, 0x01, 0x00, 0x63};
    uint8_t       answer[60] = {};
    const int     r          = SendAcked(idx, 0x80, params, sizeof(params), answer, 16, HIDPP20Policy::Reliable);
    if(r <= 0)
    {
        LOG_DEBUG("%s ProfileSector load failed (result=%d)", log_prefix.c_str(), r);
    }
    uint8_t sector[PROFILE_SECTOR_SIZE] = {};
    for(size_t offset = 0; offset < PROFILE_SECTOR_SIZE; offset += 16)
    {
        const uint8_t p[3] = {static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset & 0xFF), 0x00};
        const int     rr   = SendAcked(idx, 0xC0, p, sizeof(p), answer, 20, HIDPP20Policy::Reliable);
        if(rr <= 0)
        {
            LOG_DEBUG("%s ProfileSector readBuffer offset=0x%04X failed (result=%d)", log_prefix.c_str(),
                      static_cast<unsigned>(offset), rr);
            break;
        }
        // Seven reads cover the 99 bytes, at offsets 0 to 96. The last one copies only 3 bytes, so
        // the buffer is not overrun. If a read fails, the rest of the dump shows zeros.
        memcpy(sector + offset, answer, std::min<size_t>(16, PROFILE_SECTOR_SIZE - offset));
    }
    LOG_DEBUG("%s ProfileSector partition=NVS sector=1 size=%u bytes:", log_prefix.c_str(),
              static_cast<unsigned>(PROFILE_SECTOR_SIZE));
    for(size_t line = 0; line < PROFILE_SECTOR_SIZE; line += 16)
    {
        std::string hex;
        for(size_t i = line; i < std::min(line + 16, PROFILE_SECTOR_SIZE); i++)
        {
            char byte[4];
            snprintf(byte, sizeof(byte), "%02X ", sector[i]);
            hex += byte;
        }
        LOG_DEBUG("%s   %04X: %s", log_prefix.c_str(), static_cast<unsigned>(line), hex.c_str());
    }
}

// Keeps two views of the timers: the device_ fields hold what the device reported, while
// idle_timeout_s and sleep_timeout_s are the values in effect. Needs the power functions found by
// discovery, since fn_power_config is used as the function to call.
void LogitechHIDPP20Controller::ReadFirmwareTimers()
{
    if(building->rgb_index == 0 || !building->has_power_functions)
    {
        return;
    }
    const uint8_t p          = 0x00;
    uint8_t       answer[60] = {};
    if(SendAcked(building->rgb_index, building->fn_power_config, &p, 1, answer, 16, HIDPP20Policy::Reliable) <= 0)
    {
        // Without an answer the values in effect are also taken as the device's, so both views
        // agree.
        device_idle_timeout_s  = idle_timeout_s;
        device_sleep_timeout_s = sleep_timeout_s;
        LOG_DEBUG("%s Failed to read firmware timers, using defaults (idle=%us sleep=%us)", log_prefix.c_str(),
                  idle_timeout_s, sleep_timeout_s);
        return;
    }
    const uint16_t idle  = BigEndian(answer + 3);
    const uint16_t sleep = BigEndian(answer + 5);
    // A reported zero does not replace the timeout in effect but is still recorded in
    // device_idle_timeout_s. Bytes 01 2C would give 300 seconds and set all three idle fields.
    if(idle != 0)
    {
        idle_timeout_s    = idle;
        fw_idle_timeout_s = idle;
    }
    if(sleep != 0)
    {
        sleep_timeout_s    = sleep;
        fw_sleep_timeout_s = sleep;
    }
    device_idle_timeout_s  = idle;
    device_sleep_timeout_s = sleep;
    LOG_TRACE("%s Firmware timers: idle=%us sleep=%us", log_prefix.c_str(), idle_timeout_s, sleep_timeout_s);
}

void LogitechHIDPP20Controller::ReadSleepRampConfig()
{
    if(building->rgb_index == 0 || !building->has_power_functions)
    {
        return;
    }
    const uint8_t p[3]       = {0x00, 0x00, 0x20};
    uint8_t       answer[60] = {};
    const int     r          = SendAcked(building->rgb_index, 0x30, p, sizeof(p), answer, 16, HIDPP20Policy::Reliable);
    if(r <= 0)
    {
        LOG_DEBUG("%s NvConfig 0x0020 read failed (result=%d)", log_prefix.c_str(), r);
        return;
    }
    // The answer must repeat the three request bytes. Otherwise it belongs to something else, and
    // its data bytes must not be taken as ramp settings.
    if(answer[0] != 0x00 || answer[1] != 0x00 || answer[2] != 0x20)
    {
        LOG_DEBUG("%s NvConfig 0x0020 read: unexpected echo %02X %02X %02X", log_prefix.c_str(), answer[0],
                  answer[1], answer[2]);
        return;
    }
    building->sleep_ramp_enabled = answer[3] != 0;
    building->sleep_ramp_s       = answer[4];
    // Set only after a valid answer, which lets users tell "ramp disabled" from "never read", as
    // sleep_ramp_enabled is false in both cases.
    building->sleep_ramp_known   = true;
    LOG_DEBUG("%s NvConfig 0x0020 (sleep ramp): enabled=%d ramp=%us raw=[%02X %02X %02X %02X %02X %02X %02X %02X]",
              log_prefix.c_str(), building->sleep_ramp_enabled ? 1 : 0, building->sleep_ramp_s, answer[3], answer[4],
              answer[5], answer[6], answer[7], answer[8], answer[9], answer[10]);
}
