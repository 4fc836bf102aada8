/*
 * Plays the port driver from scripted tables: each call takes the mutex, adds its log line, then
 * checks the handle and looks up the answer by file or function name. Open puts an id into
 * open_handles, and the other driver calls accept only ids still in that set. The setters take the
 * same mutex, so a script can change while a device thread is calling.
 */
#include "FakePawnIO.h"

#include <algorithm>

namespace
{
uintptr_t Id(PawnIOHandle handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}
}

PawnIOStatus FakePawnIO::Open(PawnIOHandle* handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Logged before the outcome is decided, so failed opens are in the log too.
    log.push_back("open");
    if(open_status != PAWNIO_OK)
    {
        return open_status;
    }
    // Ids count up from 1 and are not reused, so no handle is null and a closed one stays invalid.
    const uintptr_t id = next_handle++;
    open_handles.insert(id);
    *handle = reinterpret_cast<PawnIOHandle>(id);
    return PAWNIO_OK;
}

PawnIOStatus FakePawnIO::LoadModule(PawnIOHandle handle, const std::string& file_name)
{
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back("load " + file_name);
    // `modules` starts empty, so loads fail until SetModules names the file.
    if(open_handles.count(Id(handle)) == 0 || modules.count(file_name) == 0)
    {
        return PAWNIO_E_FAIL;
    }
    return PAWNIO_OK;
}

PawnIOStatus FakePawnIO::Execute(PawnIOHandle handle, const char* function, const uint64_t* in, std::size_t in_count,
                                 uint64_t* out, std::size_t out_count, std::size_t* returned)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::string line = function;
    for(std::size_t i = 0; i < in_count; i++)
    {
        line += " " + std::to_string(in[i]);
    }
    log.push_back(line);
    if(open_handles.count(Id(handle)) == 0)
    {
        return PAWNIO_E_FAIL;
    }
    // A scripted failure wins over any scripted output and leaves `out` and `returned` untouched.
    auto failure = failures.find(function);
    if(failure != failures.end())
    {
        return failure->second;
    }
    if(out_count > 0)
    {
        // Only the first word is written, however many were asked for.
        auto word = outputs.find(function);
        out[0]    = word == outputs.end() ? 0 : word->second;
    }
    // Asking for 4 words reports 1 by default; after ClaimWords(function, 9) it reports 9, still
    // with just out[0] written.
    auto claim = claims.find(function);
    *returned  = claim == claims.end() ? std::min<std::size_t>(out_count, 1) : claim->second;
    return PAWNIO_OK;
}

PawnIOStatus FakePawnIO::Close(PawnIOHandle handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back("close");
    // Closing the same handle twice fails the second time, as erase then removes nothing.
    return open_handles.erase(Id(handle)) == 1 ? PAWNIO_OK : PAWNIO_E_FAIL;
}

void FakePawnIO::SetModules(std::set<std::string> names)
{
    std::lock_guard<std::mutex> lock(mutex);
    modules = std::move(names);
}

void FakePawnIO::SetOpenStatus(PawnIOStatus status)
{
    std::lock_guard<std::mutex> lock(mutex);
    open_status = status;
}

void FakePawnIO::SetOutput(const std::string& function, uint64_t word)
{
    std::lock_guard<std::mutex> lock(mutex);
    outputs[function] = word;
}

void FakePawnIO::Fail(const std::string& function, PawnIOStatus status)
{
    std::lock_guard<std::mutex> lock(mutex);
    failures[function] = status;
}

void FakePawnIO::ClaimWords(const std::string& function, std::size_t count)
{
    std::lock_guard<std::mutex> lock(mutex);
    claims[function] = count;
}

std::vector<std::string> FakePawnIO::Log()
{
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

void FakePawnIO::ClearLog()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}

int FakePawnIO::OpenHandles()
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(open_handles.size());
}
