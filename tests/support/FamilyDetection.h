#pragma once

// Plain and serial counterparts of HIDFamilyDetection.h: a family's static
// registrations, found in the process-wide manager by name or by detect
// function, copied into a DetectionFixture's own manager.

#include "DetectionFixture.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

typedef DetectedControllers (*PlainDetectFunctionPointer)();
typedef DetectedControllers (*SerialDetectFunctionPointer)(SerialDeviceInfo*, const std::string&);

// A registration the manager keeps as three parallel lists (name, function,
// enabled), of a detect function type.
template <class Function>
struct ParallelDetectorRecord
{
    std::string name;
    Function    function;
    bool        default_enabled;
};

typedef ParallelDetectorRecord<DeviceDetectorFunction> PlainDetectorRecord;

// The entries of three parallel lists that `match` accepts, in list order.
template <class Function, class Match>
std::vector<ParallelDetectorRecord<Function>> ParallelRecordsWhere(const std::vector<std::string>& names,
                                                                   const std::vector<Function>&    functions,
                                                                   const std::vector<bool>& enabled, Match match)
{
    std::vector<ParallelDetectorRecord<Function>> out;
    for(size_t i = 0; i < functions.size(); i++)
    {
        ParallelDetectorRecord<Function> r{names[i], functions[i], enabled[i]};
        if(match(r.name, r.function))
        {
            out.push_back(std::move(r));
        }
    }
    return out;
}

// The lookups below read the process-wide manager: call them while no test
// manager lives (a DetectionFixture's manager hides the process-wide one).
template <class Match>
std::vector<PlainDetectorRecord> RegisteredPlainRecordsWhere(Match match)
{
    DetectionManager* dm = DetectionManager::Get();
    return ParallelRecordsWhere(dm->device_detector_strings, dm->device_detectors, dm->device_detector_enabled, match);
}

template <class Match>
std::vector<SerialDetectorRecord> RegisteredSerialRecordsWhere(Match match)
{
    std::vector<SerialDetectorRecord> out;
    for(const SerialDetectorRecord& r : DetectionManager::Get()->serial_device_detectors)
    {
        if(match(r.name, r.function))
        {
            out.push_back(r);
        }
    }
    return out;
}

// The target of a registered function is a Pointer equal to one of `wanted`.
template <class Pointer, class Function, class Wanted>
bool TargetIn(const Function& function, const Wanted& wanted)
{
    const Pointer* target = function.template target<Pointer>();
    return target && std::find(std::begin(wanted), std::end(wanted), *target) != std::end(wanted);
}

// The records in `lists` whose function targets one of `detect`, in list order.
template <class Record, class Wanted>
std::vector<Record> RecordsOf(std::initializer_list<const std::vector<Record>*> lists, const Wanted& detect)
{
    std::vector<Record> out;
    for(const std::vector<Record>* list : lists)
    {
        for(const Record& r : *list)
        {
            if(TargetIn<std::ranges::range_value_t<Wanted>>(r.function, detect))
            {
                out.push_back(r);
            }
        }
    }
    return out;
}

// Appends `f` to the one list of `lists` that holds its pointer type; a fixture
// folds this over its detect functions to sort them by kind.
template <class Pointer, class... Lists>
void CollectByKind(Pointer f, Lists&... lists)
{
    static_assert((std::is_same_v<Pointer, typename Lists::value_type> || ...), "a detect function of no known kind");
    (
        [&] {
            if constexpr(std::is_same_v<Pointer, typename Lists::value_type>)
            {
                lists.push_back(f);
            }
        }(),
        ...);
}

inline std::vector<PlainDetectorRecord> RegisteredPlainRecords(const std::set<std::string>& names)
{
    return RegisteredPlainRecordsWhere([&](const std::string& n, const auto&) { return names.count(n) != 0; });
}

inline std::vector<PlainDetectorRecord> RegisteredPlainRecords(std::initializer_list<PlainDetectFunctionPointer> detect)
{
    return RegisteredPlainRecordsWhere(
        [&](const std::string&, const auto& f) { return TargetIn<PlainDetectFunctionPointer>(f, detect); });
}

inline std::vector<SerialDetectorRecord> RegisteredSerialRecords(const std::set<std::string>& names)
{
    return RegisteredSerialRecordsWhere([&](const std::string& n, const auto&) { return names.count(n) != 0; });
}

inline std::vector<SerialDetectorRecord> RegisteredSerialRecords(std::initializer_list<SerialDetectFunctionPointer> detect)
{
    return RegisteredSerialRecordsWhere(
        [&](const std::string&, const auto& f) { return TargetIn<SerialDetectFunctionPointer>(f, detect); });
}

// Every detector name of every kind the process-wide manager holds, for a
// "Detectors" section that switches them off.
inline std::set<std::string> RegisteredDetectorNames()
{
    std::set<std::string> names;
    DetectionManager::Get()->VisitDetectors([&](const std::string& name, bool) { names.insert(name); });
    return names;
}

// A DetectionFixture whose manager holds copies of the plain registrations
// of these detect functions.
template <PlainDetectFunctionPointer... Detect>
class PlainFamilyDetectionTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        records = RegisteredPlainRecords({Detect...});
        DetectionFixture::SetUp();
        for(const PlainDetectorRecord& r : records)
        {
            dm->RegisterDeviceDetector(r.name, r.function, r.default_enabled);
        }
    }

    std::vector<PlainDetectorRecord> records;
};

// The same for serial registrations.
template <SerialDetectFunctionPointer... Detect>
class SerialFamilyDetectionTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        records = RegisteredSerialRecords({Detect...});
        DetectionFixture::SetUp();
        for(const SerialDetectorRecord& r : records)
        {
            dm->RegisterSerialDeviceDetector(r.name, r.function, r.usb_vid, r.usb_pid, r.default_enabled);
        }
    }

    std::vector<SerialDetectorRecord> records;
};

// The one plain registration of `detect`: `name`, enabled by default.
inline void ExpectSinglePlainRegistration(PlainDetectFunctionPointer detect, const std::string& name)
{
    std::vector<PlainDetectorRecord> records = RegisteredPlainRecords({detect});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, name);
    EXPECT_TRUE(records[0].default_enabled);
}

// A fixture's serial registrations are exactly one: `name` for vid:pid,
// enabled by default.
inline void ExpectSingleSerialRegistration(const std::vector<SerialDetectorRecord>& records, const std::string& name,
                                           uint16_t vid, uint16_t pid)
{
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, name);
    EXPECT_EQ(records[0].usb_vid, vid);
    EXPECT_EQ(records[0].usb_pid, pid);
    EXPECT_TRUE(records[0].default_enabled);
}

// `detect` finds nothing and logs at most one line, none of them an error or
// warning: a family on a back end that reports "not available".
inline void ExpectFindsNothingQuietly(PlainDetectFunctionPointer detect)
{
    LogRecorder log;
    log.Clear();
    EXPECT_TRUE(detect().empty());
    EXPECT_LE(log.CountAll(), 1u);
    EXPECT_EQ(log.Count(LL_ERROR) + log.Count(LL_WARNING), 0u);
}
