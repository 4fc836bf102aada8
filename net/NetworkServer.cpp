/*
 * Serves the remote-control protocol over TCP: a connection thread per listening socket admits
 * clients, and each admitted client gets a detached listener that reads packets and a sender that
 * writes what is queued. Dispatch answers a request on the listener or hands it to a controller's
 * worker or the profile worker, whose statuses return through the client's outbox. Clients,
 * controllers, ids and workers have separate locks; a blocking take of both controllers_lock and
 * workers_lock starts with controllers_lock, the reverse order only tries. StopServer closes
 * clients before it joins threads, and writes the last configuration after the listeners.
 */
#include "NetworkServer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Clock.h"
#include "DetachedThread.h"
#include "JsonText.h"
#include "ModeValidation.h"
#include "NetworkPayloads.h"
#include "NetworkSocket.h"
#include "RGBController.h"
#include "RGBControllerBounds.h"
#include "RGBControllerDescription.h"
#include "SettingsManager.h"
#include "StringUtils.h"
#include "platform/SocketOwner.h"

namespace
{
const char* const TAG = "NetworkServer";

// The system maximum: a burst of connects must not wait for SYN retries.
constexpr int LISTEN_BACKLOG = SOMAXCONN;

// Waits up to `wait` on the clock for a byte on `wake_fd` (the stop's) or
// for `running` to clear.
void WaitForWake(int wake_fd, const std::atomic<bool>& running, Clock::duration wait)
{
    const Clock::time_point deadline = Clock::Now() + wait;
    while(running && Clock::Now() < deadline)
    {
        // Any non-zero result ends the wait early. On 0 the slice ran out without news, and the
        // loop looks at `running` and the deadline again, so a stop is noticed after one slice at
        // the latest even when no byte arrives.
        if(NetPollReadableSlice(wake_fd, deadline, NET_RECV_WAIT_MS) != 0)
        {
            return;
        }
    }
}

using SharedLock    = std::shared_lock<std::shared_mutex>;
using ExclusiveLock = std::unique_lock<std::shared_mutex>;

// The result of setsockopt is dropped: these options tune a socket, and one the system refuses
// leaves the socket with its default behaviour instead of ending the set-up.
void SetFlag(int fd, int level, int option)
{
    int on = 1;
    setsockopt(fd, level, option, &on, sizeof(on));
}

bool IsLoopbackAddress(const sockaddr* address)
{
    if(address->sa_family == AF_INET)
    {
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    }
    if(address->sa_family == AF_INET6)
    {
        return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    }
    return false;
}

// The peer's numeric address, and whether it is exactly 127.0.0.1 or ::1 (an
// IPv4 address mapped into IPv6 is not).
std::pair<std::string, bool> PeerAddress(const sockaddr_storage& peer)
{
    // Zeroed and long enough for the text of either family. Should inet_ntop fail, the text stays
    // empty, and the comparison that follows then reports the peer as not local.
    char text[INET6_ADDRSTRLEN] = {};
    if(peer.ss_family == AF_INET)
    {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&peer)->sin_addr, text, sizeof(text));
        return {text, std::strcmp(text, "127.0.0.1") == 0};
    }
    if(peer.ss_family == AF_INET6)
    {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr, text, sizeof(text));
        return {text, std::strcmp(text, "::1") == 0};
    }
    return {"", false};
}

// Reads four bytes without looking at the payload's size. The caller has to know that offset + 4
// does not pass the end; the handlers below therefore compare the size before they read a field.
uint32_t U32At(const std::vector<unsigned char>& payload, std::size_t offset)
{
    return NetReadU32(payload.data() + offset);
}

// Connections of one peer whose open and close were not logged.
const NetPeerLog::Kind CONNECTIONS = {"connections", "connections", LL_INFO, NET_SERVER_CONNECTIONS_LOGGED,
                                      std::chrono::milliseconds(NET_SERVER_CONNECTION_SUMMARY_MS)};

// What a peer can bring about at will, one kind per `name` (a fixed text):
// the first few of a peer are logged in full, then how many more at most
// once a second, as "N more <left_out> from <peer>".
NetPeerLog::Kind PeerEvent(const char* name, unsigned int level, std::string left_out)
{
    return {name, std::move(left_out), level, NET_SERVER_REFUSALS_LOGGED, std::chrono::milliseconds(NET_SERVER_REFUSAL_SUMMARY_MS)};
}

// The reason serves twice: as the name the events are counted under and inside the summary line.
// With the reason "AddSegment" the later line reads "N more refused AddSegment requests from" and
// the peer, so two refusals share a count when they pass the same text.
NetPeerLog::Kind Refusal(const char* reason, unsigned int level)
{
    return PeerEvent(reason, level, std::string("refused ") + reason + " requests");
}

// A connection closed for what its peer sent, or did not send, or did not read.
NetPeerLog::Kind Closing(const char* why, unsigned int level)
{
    return PeerEvent(why, level, std::string("connections closed (") + why + ")");
}

const NetPeerLog::Kind FIRST_PACKET_LATE   = Closing("no complete packet in time", LL_WARNING);
const NetPeerLog::Kind MAGIC_READ_FAILED   = Closing("recv_select failed receiving magic", LL_ERROR);
const NetPeerLog::Kind BAD_MAGIC           = Closing("Invalid magic received", LL_ERROR);
const NetPeerLog::Kind HEADER_READ_FAILED  = Closing("recv_select failed receiving header", LL_ERROR);
const NetPeerLog::Kind TOO_LARGE           = Closing("received too large packet", LL_ERROR);
const NetPeerLog::Kind PAYLOAD_READ_FAILED = Closing("recv_select failed receiving data", LL_ERROR);
const NetPeerLog::Kind OVER_PAYLOAD_BUDGET = Closing("packet over the payload budget", LL_ERROR);
const NetPeerLog::Kind OUT_OF_MEMORY       = Closing("out of memory handling a packet", LL_ERROR);
const NetPeerLog::Kind OVER_OUTBOX_BUDGET  = Closing("dropped over the outgoing budget", LL_WARNING);
// Built with PeerEvent and not with Closing, because the client stays connected: it merely loses
// the oldest entry of its update queue.
const NetPeerLog::Kind UPDATE_QUEUE_FULL   = PeerEvent("SignalUpdate queue full", LL_WARNING, "dropped SignalUpdate packets");
// Every pass of a rescan logs its banners: a peer's first few rescans are
// carried out, then one at most once an interval, with the count of those asked.
const NetPeerLog::Kind RESCANS             = PeerEvent("rescan", LL_INFO, "rescan requests");

// The counts a peer owed, one line each.
void LogOwed(const char* file, int line, const std::vector<NetPeerLog::Owed>& owed)
{
    for(const NetPeerLog::Owed& o : owed)
    {
        // Events are counted under a peer key, which need not be the address: NetPeerKey is also
        // given the owner of a loopback socket. When the two differ the line shows both, the
        // address first and the key in brackets.
        const std::string from = o.address == o.peer ? o.address : o.address + " (" + o.peer + ")";
        LogManager::Get()->Append(file, line, o.level, "[%s] %llu more %s from %s", TAG, static_cast<unsigned long long>(o.count),
                                  o.left_out.c_str(), from.c_str());
    }
}

// Logs an event of `kind` that `client` brought about: the first few of its
// peer in full, then how many more at most once a second, so that one peer
// cannot crowd everything else out of the log.
#define LOG_PEER_EVENT(client, kind, ...) LogPeerEvent(__FILE__, __LINE__, (client), (kind), __VA_ARGS__)
// A request of `client` refused for `reason` (a fixed text per kind of refusal).
#define LOG_REFUSED(client, level, reason, ...) LOG_PEER_EVENT((client), Refusal((reason), (level)), __VA_ARGS__)
// The attribute lets the compiler check the arguments against the format, which is the fifth
// parameter, with the values starting at the sixth; a changed parameter list needs new numbers
// here. A null client has no peer to count under, so its event is logged in full each time. Counts
// that fell due are written after the event itself.
__attribute__((format(printf, 5, 6)))
void LogPeerEvent(const char* file, int line, const std::shared_ptr<NetworkServerClient>& client, const NetPeerLog::Kind& kind,
                  const char* format, ...)
{
    std::vector<NetPeerLog::Owed> owed;
    if(client == nullptr || client->CountEvent(kind, owed))
    {
        va_list args;
        va_start(args, format);
        LogManager::Get()->AppendV(file, line, kind.level, format, args);
        va_end(args);
    }
    LogOwed(file, line, owed);
}

// An indent of -1 puts the whole value on one line. The replace handler turns bytes that are not
// valid UTF-8 into the replacement character; with the strict default dump would throw, and one
// bad string in a setting would cost the client its reply.
std::string CompactJson(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// How the shared parser starts its reason for a text nested past its limit.
constexpr const char* JSON_NESTING_REFUSED = "nested deeper than ";

// A text that does not parse becomes JSON null, not a discarded value, so the caller can test it
// with is_object and pass it on like any other value.
nlohmann::json ParseOrNull(const std::string& text)
{
    nlohmann::json value = ParseJsonText(text);
    return value.is_discarded() ? nlohmann::json() : std::move(value);
}

// Every packet's payload is allocated by its listener and freed by a worker.
// With the allocator's thresholds left to adapt, a freed 8 MiB payload raises
// the size below which memory is kept in the arenas, and the arenas grow and
// shrink all the time under a flood of small packets (each time a page
// protection change and a TLB flush on every core). Fixed thresholds: big
// buffers are mapped on their own and unmapped when freed; an arena keeps a
// few MiB of free memory at its top.
void FixAllocatorThresholds()
{
    // mallopt acts on the whole process, so one call is enough however often a server is started,
    // and call_once keeps two servers starting together from doing it at the same moment.
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    });
}

// Takes a lock shared within NET_SERVER_SIGNAL_LOCK_WAIT_MS: a device that
// was shut down holds its data lock for good.
bool TryLockSharedFor(SharedLock& lock)
{
    // The lock must come in deferred and not owned, as try_lock throws on a lock that is held
    // already; on true the caller's lock object owns it. The deadline is looked at after a failed
    // try, so at least one attempt is made. The first tries just spin, for a holder that is done
    // in a moment; after those each try costs a sleep of 1 ms.
    const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(NET_SERVER_SIGNAL_LOCK_WAIT_MS);
    for(int tries = 0; !lock.try_lock(); tries++)
    {
        if(Clock::Now() >= deadline)
        {
            return false;
        }
        if(tries < NET_SERVER_DIRECT_LOCK_TRIES)
        {
            NetSpinPause();
        }
        else
        {
            Clock::SleepMs(1);
        }
    }
    return true;
}

// A device of another server sends each update to it at once and may wait
// out its time-out: its requests stay on its worker. One whose lock is not
// free is taken for such a device.
bool UpdatesWaitOnPeer(RGBController& controller)
{
    SharedLock lock(controller.access_mutex, std::defer_lock);
    for(int i = 0; i < NET_SERVER_DIRECT_LOCK_TRIES && !lock.try_lock(); i++)
    {
        NetSpinPause();
    }
    // The order of the two tests matters: flags is read once the lock is known to be held. A
    // device whose lock stayed busy is reported as waiting on a peer without a look at its fields.
    return !lock.owns_lock() || (controller.flags & CONTROLLER_FLAG_REMOTE) != 0;
}

// The item and the ones it replaced (all of its own client) are answered.
void Answered(const NetworkServerWorkItem& item, bool profile = false)
{
    // An item stands for itself and for the requests it replaced, each of which was counted when
    // it was queued. With two replaced requests superseded is 2 and the count goes down by 3.
    // Items that were not counted, or have no client, must not lower it.
    if(item.counted && item.client)
    {
        (profile ? item.client->profile_items_owed : item.client->device_items_owed)
            .fetch_sub(1 + item.superseded, std::memory_order_acq_rel);
        // Comes after the subtraction: a listener waiting in FinishReplies works out its condition
        // from the counts, and woken earlier it would still find the old one.
        item.client->NoteAnswered();
    }
}

// Leading size check of the device packets; the legacy workaround lets old
// clients through without it.
bool LeadingSizeOk(const std::vector<unsigned char>& payload, bool skip_check)
{
    // Without skip_check the payload must hold at least four bytes, since the first u32 is read as
    // it stands. The value has to equal the full payload length, its own four bytes included: a
    // payload of 20 bytes starts with 20.
    return skip_check || U32At(payload, 0) == payload.size();
}

void LogBindError(int error, unsigned short port)
{
    switch(error)
    {
    case EADDRINUSE:
        LOG_ERROR("[%s] Could not bind network socket. Is port %hu already being used?", TAG, port);
        break;
    case EACCES:
        LOG_ERROR("[%s] Could not bind network socket. Access to socket was denied.", TAG);
        break;
    case EBADF:
        LOG_ERROR("[%s] Could not bind network socket. sockfd is not a valid file descriptor.", TAG);
        break;
    case EINVAL:
        LOG_ERROR("[%s] Could not bind network socket. The socket is already bound to an address, or addrlen is wrong, or addr is not a valid address for this socket's domain.", TAG);
        break;
    case ENOTSOCK:
        LOG_ERROR("[%s] Could not bind network socket. The file descriptor sockfd does not refer to a socket.", TAG);
        break;
    default:
        LOG_ERROR("[%s] Could not bind network socket. Error code: %d.", TAG, error);
        break;
    }
}
}

namespace
{

// The packed list, cut to the size its first u32 gives.
std::vector<unsigned char> ProfileListPayload(NetworkProfileStore* pm)
{
    std::vector<unsigned char> list = pm->GetProfileListDescription();
    // The list is shortened at most, never grown: of 120 bytes whose first u32 says 100 the first
    // 100 are sent. A list under four bytes, or one that claims its own size or more, passes
    // unchanged.
    if(list.size() >= 4 && NetReadU32(list.data()) < list.size())
    {
        list.resize(NetReadU32(list.data()));
    }
    return list;
}
}

std::string GetLocalHostName()
{
    // One byte less than the buffer is offered, because gethostname need not end a cut name with a
    // NUL; the zeroed last byte then does. A failure and an empty name both give "unknown".
    char name[256] = {};
    if(gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
    {
        return "unknown";
    }
    return name;
}

// ---- NetworkServerClient

NetworkServerClient::~NetworkServerClient()
{
    // Leaving the budget comes first. Its member list holds plain pointers, and another client's
    // Take may be walking it; Leave waits for that walk to end, after which nobody can reach this
    // record through the list. Close may still give bytes back, since that needs no membership.
    // The descriptor goes last, when the sender is joined, so its number cannot be reused while a
    // thread still writes to it.
    if(outbox_budget != nullptr)
    {
        outbox_budget->Leave(this);
    }
    Close();
    if(socket >= 0)
    {
        ::close(socket);
    }
}

bool NetworkServerClient::StartSender()
{
    // Close may run at once from StopServer: it joins the thread under this lock.
    std::lock_guard<std::mutex> guard(close_mutex);
    if(closed)
    {
        return false;
    }
    // Set before the thread exists, because SenderThreadFunction returns as soon as it finds this
    // false. std::thread may throw here; AcceptClient catches that and closes the client.
    sender_running = true;
    sender_thread  = std::thread(&NetworkServerClient::SenderThreadFunction, this);
    return true;
}

// Ends the connection without waiting for anyone: it marks the client closed, wakes whoever waits
// on it and leaves joining and freeing to Close. It takes neither queue_mutex nor close_mutex,
// which lets the sender thread call it, and also a Take that runs under another client's queue
// mutex. Repeated calls do no harm, and the listener's later RemoveClient does the rest.
void NetworkServerClient::Drop()
{
    closed = true;
    if(socket >= 0)
    {
        // The listener's read ends at once and removes the client.
        shutdown(socket, SHUT_RDWR);
    }
    queue_cv.notify_all();
    answered_cv.notify_all();
    // A listener held back by a full worker queue stops waiting, and no
    // longer counts for a share of it.
    room->Withdraw();
}

// Needs queue_mutex for the outbox. `writing` stands for packets that have left the outbox but not
// yet reached the socket; without it a reply in flight would look delivered. Entries in the update
// queue are not counted, as they are notices and no answers.
bool NetworkServerClient::AllAnswered() const
{
    return device_items_owed.load() == 0 && profile_items_owed.load() == 0 && outbox.empty() && !writing;
}

// Called with queue_mutex held. The signal is given just while a listener is in FinishReplies, so
// the ordinary path pays for a flag and nothing more.
void NetworkServerClient::NoteIdle()
{
    if(finishing.load() && AllAnswered())
    {
        answered_cv.notify_all();
    }
}

// The flag is tested before the lock so that an ordinary answer takes no mutex. Once a listener is
// finishing, the lock is needed because NoteIdle looks into the outbox.
void NetworkServerClient::NoteAnswered()
{
    if(finishing.load())
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        NoteIdle();
    }
}

// Raises the number of answers by one but not past the number of syncs asked for, so a client
// cannot answer ahead. With 2 asked and 1 answered the packet makes it 2; a further packet finds 2
// of 2 and changes nothing. A failed exchange reloads `answered`, and the bound is tested again
// before the next try.
void NetworkServerClient::NoteSyncAnswer()
{
    uint64_t answered = sync_answered.load(std::memory_order_acquire);
    while(answered < sync_asked.load(std::memory_order_acquire)
          && !sync_answered.compare_exchange_weak(answered, answered + 1, std::memory_order_acq_rel))
    {
    }
}

void NetworkServerClient::FinishReplies(Clock::duration timeout, const std::atomic<bool>& online)
{
    // A drop from another client's send (over the budget of all) wakes this
    // without the queue mutex: the wait looks again at least this often.
    constexpr Clock::duration SLICE = std::chrono::milliseconds(100);
    const Clock::time_point   end   = Clock::Now() + timeout;
    std::unique_lock<std::mutex> lock(queue_mutex);
    // Raised under queue_mutex before the first test of `done`. An answer that comes later sees it
    // and signals; one that came earlier is already in the counts. Without this order the last
    // answer could slip by unsignalled, and the wait would run to the end of its slice.
    finishing = true;
    const auto done = [&] { return closed.load() || !online.load() || AllAnswered(); };
    for(Clock::time_point now = Clock::Now(); !done() && now < end; now = Clock::Now())
    {
        Clock::WaitFor(answered_cv, lock, std::min<Clock::duration>(end - now, SLICE), done);
    }
    finishing = false;
}

// Drops the connection, stops and joins the sender, then empties both queues and returns their
// bytes to the shared budget. Several threads may call it: close_mutex lets one through at a time,
// and a second call finds no joinable thread and zero bytes. The caller must not hold queue_mutex,
// which the sender needs in order to end.
void NetworkServerClient::Close()
{
    std::lock_guard<std::mutex> guard(close_mutex);
    Drop();
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        sender_running = false;
    }
    queue_cv.notify_all();
    // A thread cannot join itself, so the identity is compared first; joinable is false when
    // StartSender was refused or its thread is joined already.
    if(sender_thread.joinable() && sender_thread.get_id() != std::this_thread::get_id())
    {
        sender_thread.join();
    }
    // The queues are swapped out under the lock and freed after it, so freeing thousands of
    // buffers keeps nobody waiting on queue_mutex.
    std::deque<std::vector<unsigned char>> freed;
    std::list<UpdateEntry>                 freed_updates;
    std::size_t                            freed_bytes;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        freed.swap(outbox);
        freed_updates.swap(update_queue);
        colour_index.clear();
        // Counts what is still queued. Packets a writer has taken out were subtracted from
        // outbox_bytes or update_bytes at that moment, and that writer gives their share back
        // itself, so no byte is returned twice.
        freed_bytes  = outbox_bytes + update_bytes;
        outbox_bytes = 0;
        update_bytes = 0;
    }
    freed.clear();
    freed_updates.clear();
    GiveBudget(freed_bytes);
    if(freed_bytes >= NET_SERVER_TRIM_AFTER_BYTES)
    {
        // A client that stopped reading leaves its outbox scattered over the
        // arenas; without this the process keeps it long after.
        malloc_trim(0);
    }
    // The descriptor itself is closed by the destructor, once the listener
    // (which shares this record) can no longer read from it.
}

void NetworkServerClient::JoinOutboxBudget(std::shared_ptr<NetOutboxBudget> budget)
{
    // The budget keeps a plain pointer to this client until the destructor takes it out. It must
    // be joined before the first packet is queued: bytes queued without a budget would later be
    // given back to one that had not counted them.
    outbox_budget = std::move(budget);
    outbox_budget->Join(this);
}

// Runs under this client's queue_mutex. A client without a budget is not limited. The flag is set
// for RemoveClient, which uses it to tell a client lost to the budget from one that simply left.
bool NetworkServerClient::TakeBudget(std::size_t bytes)
{
    if(outbox_budget == nullptr || outbox_budget->Take(*this, bytes))
    {
        return true;
    }
    over_budget = true;
    return false;
}

void NetworkServerClient::HoldBudget(std::size_t bytes)
{
    if(outbox_budget != nullptr && bytes > 0)
    {
        outbox_budget->Hold(*this, bytes);
    }
}

void NetworkServerClient::GiveBudget(std::size_t bytes)
{
    if(outbox_budget != nullptr && bytes > 0)
    {
        outbox_budget->Give(*this, bytes);
    }
}

// Both fields are written before Drop, because the shutdown inside it wakes the listener, which
// may reach RemoveClient at once and read them for its log line.
void NetworkServerClient::DropOverBudget(uint64_t holding)
{
    dropped_holding = holding;
    over_budget     = true;
    Drop();
}

bool NetworkServerClient::CountEvent(const NetPeerLog::Kind& kind, std::vector<NetPeerLog::Owed>& owed)
{
    return peer_log == nullptr || peer_log->Count(peer_key, address, kind, owed);
}

// ---- The budget of all clients' outgoing bytes

void NetOutboxBudget::Join(NetworkServerClient* client)
{
    std::lock_guard<std::mutex> lock(members_mutex);
    members.push_back(client);
}

void NetOutboxBudget::Leave(NetworkServerClient* client)
{
    std::lock_guard<std::mutex> lock(members_mutex);
    // Waits for members_mutex, and so for any Take that is comparing shares: a client cannot be
    // destroyed while its pointer is in use there.
    std::erase(members, client);
}

// Reserves bytes for one client and, when the total is full, makes room by dropping whichever
// other client holds the most. With a limit of 100, A holding 60 and B 30, a request of 20 by B
// finds 90 in use where 80 is allowed; A is dropped, the next round counts 30 and B gets its
// bytes. Were it A that asked, no other client would hold more, the answer would be false and the
// caller would drop A.
bool NetOutboxBudget::Take(NetworkServerClient& client, uint64_t bytes)
{
    if(total.Take(bytes))
    {
        client.budget_share += bytes;
        return true;
    }
    // Under the members mutex no member goes away; each round drops one,
    // so this ends within the number of clients.
    std::lock_guard<std::mutex> lock(members_mutex);
    while(true)
    {
        // What dropped clients still hold is on its way back: it is not
        // counted, so one larger holder going lets the packet through.
        uint64_t             open           = 0;
        NetworkServerClient* largest        = nullptr;
        uint64_t             largest_share  = 0;
        for(NetworkServerClient* member : members)
        {
            if(member->IsClosed())
            {
                continue;
            }
            const uint64_t share = member->budget_share.load();
            open += share;
            if(member != &client && (largest == nullptr || share > largest_share))
            {
                largest       = member;
                largest_share = share;
            }
        }
        const uint64_t limit = total.Limit();
        // bytes is compared with the limit first, because limit - bytes is unsigned and would wrap
        // round for a packet larger than the whole budget. Such a packet is not let in by this
        // test however many clients have gone.
        if(bytes <= limit && open <= limit - bytes)
        {
            // Hold and not Take: the total still contains what the dropped clients have not given
            // back, so a tested Take could be refused although the open clients fit.
            total.Hold(bytes);
            client.budget_share += bytes;
            return true;
        }
        // Only a client holding more than this one goes in its place;
        // otherwise this one holds the most.
        if(largest == nullptr || largest_share <= client.budget_share.load())
        {
            return false;
        }
        largest->DropOverBudget(largest_share);
    }
}

void NetOutboxBudget::Hold(NetworkServerClient& client, uint64_t bytes)
{
    total.Hold(bytes);
    client.budget_share += bytes;
}

void NetOutboxBudget::Give(NetworkServerClient& client, uint64_t bytes)
{
    // Bytes given back must have been taken or held for this same client before. The two counts go
    // down together, as the share decides who is dropped and the total decides when.
    client.budget_share -= bytes;
    total.Give(bytes);
}

bool NetworkServerClient::QueuePacket(std::vector<unsigned char> packet)
{
    return Deliver(std::move(packet), Delivery::Queue);
}

bool NetworkServerClient::SendOrQueuePacket(std::vector<unsigned char> packet)
{
    return Deliver(std::move(packet), Delivery::Now);
}

bool NetworkServerClient::StagePacket(std::vector<unsigned char> packet)
{
    return Deliver(std::move(packet), Delivery::Stage);
}

// The one way into the outbox. Queue wakes the sender, Stage leaves the packet for a later Flush,
// and Now writes on the caller's thread when nothing is ahead of it, otherwise acting like Queue.
// False means the client was closed already or has just been dropped. True means the packet is
// written or waiting, not that the peer has read it.
bool NetworkServerClient::Deliver(std::vector<unsigned char> packet, Delivery how)
{
    bool write_now = false;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        if(closed)
        {
            return false;
        }
        // A direct write is allowed when no other writer is at work and the outbox is empty;
        // otherwise it would overtake packets queued earlier. Queued device updates are not looked
        // at, so a reply may pass them, as it does in the sender thread.
        if(how == Delivery::Now && !writing && outbox.empty())
        {
            // From here the flag owns the socket's byte stream: the mutex is let go for the send,
            // and whoever comes meanwhile queues behind this packet. It has to be cleared on each
            // way out, or the sender would wait for good.
            writing   = true;
            write_now = true;
        }
        else if(outbox.size() < NET_SERVER_OUTBOX_MAX_PACKETS && outbox_bytes + packet.size() <= NET_SERVER_OUTBOX_MAX_BYTES
                && TakeBudget(packet.size()))
        {
            outbox_bytes += packet.size();
            outbox.push_back(std::move(packet));
            if(how != Delivery::Stage)
            {
                queue_cv.notify_one();
            }
            return true;
        }
    }
    if(!write_now)
    {
        // Nobody reads what we send: stop serving this client.
        Drop();
        return false;
    }
    ssize_t n;
    {
        std::lock_guard<std::mutex> lock(send_mutex);
        do
        {
            // MSG_DONTWAIT keeps a worker or listener from being held by a peer that does not
            // read. MSG_NOSIGNAL turns a closed connection into an error result; otherwise SIGPIPE
            // could end the process.
            n = ::send(socket, packet.data(), packet.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        } while(n < 0 && errno == EINTR);
    }
    const bool failed = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        writing = false;
        if(!failed && !closed && static_cast<std::size_t>(std::max<ssize_t>(n, 0)) < packet.size())
        {
            // The rest goes first: it was due before anything queued since.
            packet.erase(packet.begin(), packet.begin() + std::max<ssize_t>(n, 0));
            // Of 1000 bytes of which the socket took 300, the remaining 700 are queued and
            // counted. A full socket returns -1, which max turns into 0, so the whole packet is
            // kept. The budget is charged with HoldBudget, which cannot refuse: part of the packet
            // may be on the wire, and leaving out the rest would break the stream for the peer.
            outbox_bytes += packet.size();
            HoldBudget(packet.size());
            outbox.push_front(std::move(packet));
        }
        // The sender sleeps on while `writing` is set, even when a packet queued meanwhile has
        // signalled it. Now that the flag is down it is woken for the rest and for whatever came
        // since.
        if(!failed && (!outbox.empty() || !update_queue.empty()))
        {
            queue_cv.notify_one();
        }
        NoteIdle();
    }
    if(failed)
    {
        Drop();
        return false;
    }
    return true;
}

// Moves packets from the front of the outbox into the batch, with queue_mutex held by the caller.
// The first packet is taken whatever its size; held to the byte limit, one larger than the limit
// would block the queue for ever. The bytes leave outbox_bytes here but stay charged to the
// budget, and the caller returns them once the write is over.
std::size_t NetworkServerClient::TakeOutbox(std::vector<std::vector<unsigned char>>& batch)
{
    std::size_t bytes = 0;
    while(!outbox.empty() && batch.size() < NET_SERVER_SEND_BATCH_PACKETS
          && (batch.empty() || bytes + outbox.front().size() <= NET_SERVER_SEND_BATCH_BYTES))
    {
        bytes += outbox.front().size();
        outbox_bytes -= outbox.front().size();
        batch.push_back(std::move(outbox.front()));
        outbox.pop_front();
    }
    return bytes;
}

// Writes what was staged with one sendmsg on the calling thread and puts back what the socket did
// not take. It does not touch the update queue, which is the sender's. One call takes at most one
// batch; when packets remain, the sender is woken for them.
void NetworkServerClient::Flush()
{
    std::vector<std::vector<unsigned char>> batch;
    std::vector<iovec>                      parts;
    std::size_t                             taken = 0;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        if(closed || writing || outbox.empty())
        {
            // A writer at work takes the outbox, or hands it to the sender, when done.
            return;
        }
        writing = true;
        taken   = TakeOutbox(batch);
    }
    for(std::vector<unsigned char>& packet : batch)
    {
        // The parts point into the buffers of `batch`, which therefore must not be changed or
        // freed before sendmsg has returned.
        parts.push_back(iovec{packet.data(), packet.size()});
    }
    ssize_t n;
    {
        std::lock_guard<std::mutex> lock(send_mutex);
        msghdr message{};
        message.msg_iov    = parts.data();
        message.msg_iovlen = parts.size();
        do
        {
            n = ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        } while(n < 0 && errno == EINTR);
    }
    const bool failed = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        writing = false;
        if(!failed && !closed)
        {
            // What the socket did not take goes first, in its order.
            std::size_t done = static_cast<std::size_t>(std::max<ssize_t>(n, 0));
            std::size_t i    = 0;
            // Walks past the packets that went out whole. With sizes 100, 50 and 70 and 120 bytes
            // sent, the first packet leaves done at 20 and the loop stops at i = 1, as 50 is more
            // than 20.
            for(; i < batch.size() && done >= batch[i].size(); i++)
            {
                done -= batch[i].size();
            }
            // Goes backwards because each packet is pushed to the front, which restores the order.
            // In the example the 70 bytes return first, then the second packet without its 20 sent
            // bytes, so the outbox starts with 30 and then 70. `taken` falls from 220 to 120,
            // exactly what was sent, and that much goes back to the budget.
            for(std::size_t j = batch.size(); j-- > i;)
            {
                if(j == i && done > 0)
                {
                    batch[j].erase(batch[j].begin(), batch[j].begin() + static_cast<std::ptrdiff_t>(done));
                }
                outbox_bytes += batch[j].size();
                taken -= batch[j].size();
                outbox.push_front(std::move(batch[j]));
            }
        }
        // What went out, or what is dropped with the client.
        GiveBudget(taken);
        if(!failed && (!outbox.empty() || !update_queue.empty()))
        {
            queue_cv.notify_one();
        }
        NoteIdle();
    }
    if(failed)
    {
        Drop();
    }
}

// Queues one device notice; true means that an older one had to go to make room. Colours of a
// controller that still wait are overwritten in place, so a client that reads slowly gets the
// latest colours and not each step. Other notices are appended. A client whose notice does not fit
// the shared budget is dropped, and that too returns false.
bool NetworkServerClient::QueueUpdate(UpdateEntry entry)
{
    bool dropped = false;
    bool over    = false;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        if(closed)
        {
            return false;
        }
        // colour_index leads from a controller to its waiting colour entry. It holds list
        // iterators, which stay valid while other entries come and go, so the entry must be taken
        // out of the index whenever it leaves the list.
        auto found = entry.colour ? colour_index.find(entry.controller_id) : colour_index.end();
        if(found != colour_index.end())
        {
            std::vector<unsigned char>& queued = found->second->packet;
            // Just the growth is asked of the budget. If it is refused, the queued packet stays as
            // it is and the client is dropped after the lock.
            if(entry.packet.size() > queued.size() && !TakeBudget(entry.packet.size() - queued.size()))
            {
                over = true;
            }
            else
            {
                // Returns the bytes saved by a smaller packet: 500 replaced by 400 gives back 100.
                // For an equal or larger one the difference is 0, which GiveBudget ignores.
                GiveBudget(queued.size() - std::min(queued.size(), entry.packet.size()));
                update_bytes = update_bytes - queued.size() + entry.packet.size();
                queued       = std::move(entry.packet);
            }
        }
        else
        {
            // Colour entries are exempt from the limit, since a controller has at most one
            // waiting. The queue can thus exceed the maximum by about one entry per controller but
            // cannot grow without end.
            if(!entry.colour && update_queue.size() >= NET_SERVER_UPDATE_QUEUE_MAX)
            {
                if(update_queue.front().colour)
                {
                    colour_index.erase(update_queue.front().controller_id);
                }
                update_bytes -= update_queue.front().packet.size();
                GiveBudget(update_queue.front().packet.size());
                update_queue.pop_front();
                dropped = true;
            }
            if(!TakeBudget(entry.packet.size()))
            {
                over = true;
            }
            else
            {
                update_bytes += entry.packet.size();
                update_queue.push_back(std::move(entry));
                if(update_queue.back().colour)
                {
                    colour_index[update_queue.back().controller_id] = std::prev(update_queue.end());
                }
            }
        }
    }
    if(over)
    {
        Drop();
        return false;
    }
    queue_cv.notify_one();
    return dropped;
}

std::size_t NetworkServerClient::UpdateQueueLength()
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    return update_queue.size();
}

void NetworkServerClient::SenderThreadFunction()
{
    // Packets taken at once and written with one send, the replies before
    // the device updates: a flood of updates must not delay them.
    std::vector<std::vector<unsigned char>> batch;
    std::vector<iovec>                      parts;
    while(true)
    {
        std::size_t bytes = 0;
        {
            std::unique_lock<std::mutex> lock(queue_mutex);
            // Besides having something to send, the sender needs `writing` to be clear, as a
            // worker or listener may be in the middle of its own packet. The wait is repeated at
            // least once a second. On a stop the thread returns with packets still queued, and
            // Close frees those.
            while(sender_running && (writing || (outbox.empty() && update_queue.empty())))
            {
                queue_cv.wait_for(lock, std::chrono::seconds(1));
            }
            if(!sender_running)
            {
                return;
            }
            writing = true;
            bytes   = TakeOutbox(batch);
            // Updates join the batch when the outbox has been emptied into it and there is still
            // room, so replies left over keep updates out until a later round. As in TakeOutbox,
            // the first packet of an otherwise empty batch goes whatever its size.
            while(outbox.empty() && !update_queue.empty() && batch.size() < NET_SERVER_SEND_BATCH_PACKETS
                  && (batch.empty() || bytes + update_queue.front().packet.size() <= NET_SERVER_SEND_BATCH_BYTES))
            {
                UpdateEntry& entry = update_queue.front();
                if(entry.colour)
                {
                    // The entry is about to leave the list. A colour notice that comes during the
                    // write must find no entry and queue a new one, as this one can no longer be
                    // changed.
                    colour_index.erase(entry.controller_id);
                }
                bytes += entry.packet.size();
                update_bytes -= entry.packet.size();
                batch.push_back(std::move(entry.packet));
                update_queue.pop_front();
            }
        }
        parts.clear();
        for(std::vector<unsigned char>& packet : batch)
        {
            parts.push_back(iovec{packet.data(), packet.size()});
        }
        bool written;
        {
            std::lock_guard<std::mutex> lock(send_mutex);
            // Unlike the direct writes this one may wait for the peer, up to the send time-out.
            // Meanwhile `writing` makes other threads queue, so they do not stand behind
            // send_mutex. A false result leaves the stream possibly cut inside a packet, after
            // which nothing more can be sent, and the client is dropped.
            written = NetSendAllV(socket, parts.data(), parts.size(), NET_SERVER_SEND_TIMEOUT_MS);
        }
        // The buffers are freed before their bytes go back, so the budget does not count less than
        // is in memory. The bytes are returned whether the write worked or not.
        batch.clear();
        GiveBudget(bytes);
        {
            std::lock_guard<std::mutex> lock(queue_mutex);
            writing = false;
            NoteIdle();
        }
        if(!written)
        {
            Drop();
            return;
        }
    }
}

// ---- NetworkServer: set-up

NetworkServer::NetworkServer() : host_name(GetLocalHostName())
{
    resource_services = ResourceManagerServices();
}

// Stops the server, takes the workers out under the locks and ends them afterwards. The order is
// needed: a worker finishing its item takes controllers_lock shared, and joining it with that lock
// held exclusively would wait for ever. The callbacks are removed last, since the devices hold a
// plain pointer to this object.
NetworkServer::~NetworkServer()
{
    StopServer();
    std::vector<std::unique_ptr<NetworkServerControllerWorker>> old;
    std::vector<RGBController*>                                 served;
    {
        ExclusiveLock controllers_hold(controllers_lock);
        ExclusiveLock workers_hold(workers_lock);
        old.swap(workers);
        served = controllers;
        controllers.clear();
        std::lock_guard<std::mutex> ids_hold(ids_mutex);
        controller_ids.clear();
    }
    for(auto& worker : old)
    {
        worker->Stop();
    }
    // Served devices outlive the server; they must not call back into it.
    for(RGBController* controller : served)
    {
        controller->UnregisterUpdateCallback(this);
    }
}

void NetworkServer::SetHost(std::string new_host)
{
    // Ignored without a word while the server is online: host and port are read by StartServer,
    // and a later change could not move sockets that are bound already.
    if(!online)
    {
        host = std::move(new_host);
    }
}

void NetworkServer::SetPort(unsigned short new_port)
{
    if(!online)
    {
        port = new_port;
    }
}

void NetworkServer::SetName(std::string new_name)
{
    {
        // The lock is let go before the clients are told, because SendServerName takes the same
        // mutex to read the name.
        std::lock_guard<std::mutex> lock(name_mutex);
        server_name = std::move(new_name);
    }
    for(const ClientView& view : Views())
    {
        SendServerName(view.client);
    }
}

void NetworkServer::SetLegacyWorkaround(bool enabled)           { legacy_workaround = enabled; }
void NetworkServer::SetPluginManager(NetworkPluginHost* manager) { plugin_manager = manager; }
void NetworkServer::SetPluginManager(PluginManager* manager)
{
    if(manager == nullptr)
    {
        plugin_manager = nullptr;
        return;
    }
    // Earlier adapters stay until the server goes: a client thread may still be in one.
    std::lock_guard<std::mutex> lock(plugin_adapters_mutex);
    plugin_adapters.push_back(MakePluginManagerHost(manager));
    plugin_manager = plugin_adapters.back().get();
}
void NetworkServer::SetProfileManager(NetworkProfileStore* manager) { profile_manager = manager; }

void NetworkServer::SetProfileManager(ProfileManager* manager)
{
    // Only while no worker can be using the previous adapter.
    std::lock_guard<std::mutex> lock(profile_worker_mutex);
    // Cleared first, as the next assignment frees the previous adapter. A thread that loads
    // profile_manager between the two steps gets null and answers that the request is not
    // supported.
    profile_manager = nullptr;
    profile_adapter = manager ? MakeProfileManagerStore(manager) : nullptr;
    profile_manager = profile_adapter.get();
}
void NetworkServer::SetSettingsManager(SettingsManagerInterface* manager) { settings_manager = manager; }
void NetworkServer::SetResourceServices(NetworkResourceServices* services) { resource_services = services; }

void     NetworkServer::SetPayloadBudget(uint64_t bytes) { payload_budget.SetLimit(bytes); }
uint64_t NetworkServer::GetPayloadBytesHeld() { return payload_budget.Held(); }
void     NetworkServer::SetOutboxBudget(uint64_t bytes) { outbox_budget->SetLimit(bytes); }
uint64_t NetworkServer::GetOutboxBytesHeld() { return outbox_budget->Held(); }

void NetworkServer::SetPeerUidLookup(NetPeerUidLookup lookup)
{
    std::lock_guard<std::mutex> hold(peer_uid_mutex);
    peer_uid_lookup = std::move(lookup);
}

void NetworkServer::SetAcceptFunction(NetAcceptFunction accept)
{
    // The connection threads call this without a lock, so it has to be set before StartServer.
    accept_function = std::move(accept);
}

bool           NetworkServer::GetOnline()     { return online; }
bool           NetworkServer::GetListening()  { return listening; }
unsigned short NetworkServer::GetPort()       { return port; }
std::string    NetworkServer::GetHost()       { return host; }
unsigned short NetworkServer::GetBoundPort()  { return bound_port; }

unsigned int NetworkServer::GetNumClients()
{
    std::lock_guard<std::mutex> lock(clients_mutex);
    return static_cast<unsigned int>(clients.size());
}

std::string NetworkServer::GetClientName(unsigned int client)
{
    std::lock_guard<std::mutex> lock(clients_mutex);
    // The index is a place in the current list and moves when an earlier client leaves, so two
    // calls with the same number may be about different clients. Past the end the answer is an
    // empty text, not an error.
    return client < clients.size() ? clients[client]->name : std::string();
}

std::string NetworkServer::GetClientHostName(unsigned int client)
{
    std::lock_guard<std::mutex> lock(clients_mutex);
    return client < clients.size() ? clients[client]->host_name : std::string();
}

std::string NetworkServer::GetClientIP(unsigned int client)
{
    std::lock_guard<std::mutex> lock(clients_mutex);
    return client < clients.size() ? clients[client]->address : std::string();
}

unsigned int NetworkServer::GetClientProtocolVersion(unsigned int client)
{
    std::lock_guard<std::mutex> lock(clients_mutex);
    return client < clients.size() ? clients[client]->protocol_version.load() : 0u;
}

std::size_t NetworkServer::GetWorkerQueueLength(unsigned int index)
{
    SharedLock hold(workers_lock);
    return index < workers.size() ? workers[index]->Length() : 0;
}

uint64_t NetworkServer::GetWorkerHandledCount(unsigned int index)
{
    SharedLock hold(workers_lock);
    return index < workers.size() ? workers[index]->handled.load() : 0;
}

std::size_t NetworkServer::GetProfileQueueLength()
{
    std::lock_guard<std::mutex> lock(profile_worker_mutex);
    return profile_worker ? profile_worker->Length() : 0;
}

std::size_t NetworkServer::GetWorkerQueueHighWater(unsigned int index)
{
    SharedLock hold(workers_lock);
    return index < workers.size() ? workers[index]->HighWater() : 0;
}

std::size_t NetworkServer::GetClientUpdateQueueLength(unsigned int client)
{
    ClientPtr c;
    {
        std::lock_guard<std::mutex> lock(clients_mutex);
        if(client >= clients.size())
        {
            return 0;
        }
        c = clients[client];
    }
    // Asked after clients_mutex is released: the shared pointer keeps the client alive, and the
    // two mutexes are not held together.
    return c->UpdateQueueLength();
}

void NetworkServer::RegisterClientInfoChangeCallback(NetServerCallback callback, void* arg)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    client_info_callbacks.push_back(callback);
    client_info_args.push_back(arg);
}

void NetworkServer::RegisterServerListeningChangeCallback(NetServerCallback callback, void* arg)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    listening_callbacks.push_back(callback);
    listening_args.push_back(arg);
}

namespace
{
void RemoveCallbackPair(std::vector<NetServerCallback>& callbacks, std::vector<void*>& args, NetServerCallback callback,
                        void* arg)
{
    // Callback and argument sit at the same place in two vectors and are erased together. Going
    // from the end means an erase moves just entries already looked at. A pair registered twice is
    // removed twice; the same callback with another argument stays.
    for(std::size_t i = callbacks.size(); i-- > 0;)
    {
        if(callbacks[i] == callback && args[i] == arg)
        {
            callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
}

void NetworkServer::UnregisterClientInfoChangeCallback(NetServerCallback callback, void* arg)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    RemoveCallbackPair(client_info_callbacks, client_info_args, callback, arg);
}

void NetworkServer::UnregisterServerListeningChangeCallback(NetServerCallback callback, void* arg)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    RemoveCallbackPair(listening_callbacks, listening_args, callback, arg);
}

std::size_t NetworkServer::CountCallbacksFor(void* arg)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    return static_cast<std::size_t>(std::count(client_info_args.begin(), client_info_args.end(), arg) +
                                    std::count(listening_args.begin(), listening_args.end(), arg));
}

void NetworkServer::SignalClientInfoChanged()
{
    // The callbacks run with the mutex held. Once an unregister call has returned, none of its
    // calls can still be running; in exchange a callback must not register or unregister, which
    // would wait for itself. The callers signal after they have let go of clients_mutex, so a
    // callback may ask for names and counts.
    std::lock_guard<std::mutex> lock(callback_mutex);
    for(std::size_t i = 0; i < client_info_callbacks.size(); i++)
    {
        client_info_callbacks[i](client_info_args[i]);
    }
}

void NetworkServer::SignalServerListeningChanged()
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    for(std::size_t i = 0; i < listening_callbacks.size(); i++)
    {
        listening_callbacks[i](listening_args[i]);
    }
}

// ---- Start and stop

void NetworkServer::StartServer()
{
    // The second test covers a server that went offline by itself, for instance when a connection
    // thread ended: its sockets are still listed, and StopServer has to clear them before a new
    // start.
    if(online || !listen_sockets.empty())
    {
        return;
    }
    FixAllocatorThresholds();
    std::string port_text = std::to_string(port);

    addrinfo hints{};
    hints.ai_family   = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags    = AI_PASSIVE;
    addrinfo* resolved = nullptr;
    if(getaddrinfo(host.empty() ? nullptr : host.c_str(), port_text.c_str(), &hints, &resolved) != 0 || resolved == nullptr)
    {
        LOG_ERROR("[%s] Unable to get address.", TAG);
        return;
    }

    bool exposed = false;
    // Each resolved address gets its own socket, up to the limit. Without a host, AI_PASSIVE
    // yields the wildcard addresses, normally one for IPv4 and one for IPv6.
    for(addrinfo* a = resolved; a != nullptr && listen_sockets.size() < NET_SERVER_MAX_LISTEN_SOCKETS; a = a->ai_next)
    {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if(fd < 0)
        {
            LOG_ERROR("[%s] Network socket could not be created.", TAG);
            freeaddrinfo(resolved);
            return;
        }
        SetFlag(fd, SOL_SOCKET, SO_REUSEADDR);
        if(a->ai_family == AF_INET6)
        {
            // Without this an IPv6 wildcard socket would usually take IPv4 connections too and
            // collide with the IPv4 socket bound to the same port.
            SetFlag(fd, IPPROTO_IPV6, IPV6_V6ONLY);
        }
        if(bind(fd, a->ai_addr, a->ai_addrlen) != 0)
        {
            // Saved at once, because close may overwrite errno before the error is logged.
            int error = errno;
            ::close(fd);
            LogBindError(error, port);
            freeaddrinfo(resolved);
            return;
        }
        SetFlag(fd, IPPROTO_TCP, TCP_NODELAY);
        exposed = exposed || !IsLoopbackAddress(a->ai_addr);
        // Read back from the system because a configured port of 0 lets it choose one. Only the
        // first socket is asked, and its port is what GetBoundPort reports.
        if(listen_sockets.empty())
        {
            sockaddr_storage local{};
            socklen_t        len = sizeof(local);
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
            bound_port = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                                            : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
        }
        listen_sockets.push_back(fd);
    }
    freeaddrinfo(resolved);

    if(exposed)
    {
        LOG_WARNING("[%s] Listening on %s, which is not a loopback address: devices, profiles and settings become reachable from the network",
                    TAG, host.empty() ? "every address" : host.c_str());
    }

    // Without the pipe the server still runs: the connection threads then poll the listening
    // socket alone and notice a stop when their slice of NET_RECV_WAIT_MS ends.
    if(pipe2(wake_pipe, O_CLOEXEC) != 0)
    {
        wake_pipe[0] = wake_pipe[1] = -1;
    }
    // Goes up before any thread that loops on it is started, or that thread would end at once. The
    // connection threads come last, so the saver, the rescan thread and the profile worker have
    // been set up by the time the first client is admitted.
    online = true;
    StartSaver();
    StartRescanner();

    {
        std::lock_guard<std::mutex> lock(profile_worker_mutex);
        profile_worker          = std::make_unique<NetworkServerControllerWorker>();
        profile_worker->running = true;
        try
        {
            profile_worker->thread = std::thread(&NetworkServer::ProfileThreadFunction, this, profile_worker.get());
        }
        catch(const std::system_error& e)
        {
            // A worker without a thread would collect items nobody takes. With none at all,
            // QueueToProfileWorker answers profile requests as not supported.
            profile_worker.reset();
        }
    }
    if(!profile_worker)
    {
        LOG_ERROR("[%s] Could not start the profile worker thread", TAG);
    }

    for(int fd : listen_sockets)
    {
        try
        {
            connection_threads.emplace_back(&NetworkServer::ConnectionThreadFunction, this, fd);
        }
        catch(const std::system_error& e)
        {
            LOG_ERROR("[%s] Could not start a connection thread: %s", TAG, e.what());
        }
    }
}

void NetworkServer::StopServer()
{
    // Lowered before anything is taken apart: accept, listen and wait loops test it, and
    // AcceptClient reads it under clients_mutex, so once the list has been swapped out below no
    // new client can join it.
    online = false;
    if(wake_pipe[1] >= 0)
    {
        // The byte is not read by anyone, which is intended by the way the pipe is used: it stays
        // readable and wakes each connection thread, also one that starts to poll later.
        char byte = 1;
        (void)!write(wake_pipe[1], &byte, 1);
    }

    std::vector<ClientPtr> old;
    {
        std::lock_guard<std::mutex> lock(clients_mutex);
        // From here RemoveClient no longer finds these clients and leaves logging and closing to
        // this loop, so each connection is closed and logged by one side.
        old.swap(clients);
        CountUpdateSubscribers();
    }
    for(const ClientPtr& client : old)
    {
        if(client->connection_logged)
        {
            LOG_INFO("[%s] Closing server connection: %s", TAG, client->address.c_str());
        }
        client->Close();
    }
    LogOwed(__FILE__, __LINE__, peer_log->TakeAll());

    // Joined before the listening sockets and the pipe are closed. A descriptor closed earlier
    // could be given out again, and a thread still polling would then watch something else.
    for(std::thread& t : connection_threads)
    {
        if(t.joinable())
        {
            t.join();
        }
    }
    connection_threads.clear();
    for(int fd : listen_sockets)
    {
        shutdown(fd, SHUT_RD);
        ::close(fd);
    }
    listen_sockets.clear();
    for(int& fd : wake_pipe)
    {
        if(fd >= 0)
        {
            ::close(fd);
            fd = -1;
        }
    }

    std::unique_ptr<NetworkServerControllerWorker> worker;
    {
        std::lock_guard<std::mutex> lock(profile_worker_mutex);
        worker.swap(profile_worker);
    }
    if(worker)
    {
        // Their clients are gone: what they queued is dropped, the item
        // under way finishes.
        worker->Stop(true);
    }

    // Listeners run detached and still use this object until they return.
    {
        std::unique_lock<std::mutex> lock(listeners_mutex);
        // The wait is bounded, so one listener stuck in a slow call cannot hold the stop for ever.
        // The predicate is the count that each listener lowers as its last act on this object.
        listeners_cv.wait_for(lock, std::chrono::milliseconds(listener_wait_ms.load()), [this] { return active_listeners == 0; });
    }
    // The last save, after the listeners: one that outlived the wait only
    // leaves its change owed.
    StopSaver();
    StopRescanner();
    bool had_clients = !old.empty();
    old.clear();
    if(had_clients || worker)
    {
        SignalClientInfoChanged();
    }
}

// Waits on one listening socket and the wake pipe and passes ready connections to AcceptClient.
// listen is repeated each round, which on a listening socket does no more than set the backlog
// again. The inner loop turns time-outs and interrupted polls into another wait.
void NetworkServer::ConnectionThreadFunction(int listen_socket)
{
    LOG_INFO("[%s] Network connection thread started on port %hu", TAG, (unsigned short)bound_port);
    bool failed = false;
    while(online && !failed)
    {
        if(listen(listen_socket, LISTEN_BACKLOG) != 0)
        {
            break;
        }
        listening = true;
        SignalServerListeningChanged();

        bool pending = false;
        while(online)
        {
            pollfd waiters[2] = {{listen_socket, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
            // Without a wake pipe one entry is polled; the second keeps its zeroed revents, so the
            // test below does not mistake it for a stop.
            int    ready      = poll(waiters, wake_pipe[0] >= 0 ? 2 : 1, NET_RECV_WAIT_MS);
            if(ready == 0 || (ready < 0 && errno == EINTR))
            {
                continue;
            }
            if(ready < 0 || waiters[1].revents || (waiters[0].revents & (POLLERR | POLLNVAL)))
            {
                failed = ready < 0;
                break;
            }
            pending = (waiters[0].revents & POLLIN) != 0;
            break;
        }
        if(pending && online)
        {
            AcceptClient(listen_socket);
        }
    }
    LOG_INFO("[%s] Connection thread closed", TAG);
    // A thread that ends for whatever reason, a failed listen or poll included, takes the whole
    // server offline, since the client listeners and the other connection threads test the same
    // flag.
    online    = false;
    listening = false;
    SignalServerListeningChanged();
}

void NetworkServer::AcceptClient(int listen_socket)
{
    sockaddr_storage peer{};
    socklen_t        peer_len = sizeof(peer);
    sockaddr*        peer_at  = reinterpret_cast<sockaddr*>(&peer);
    int fd = accept_function ? accept_function(listen_socket, peer_at, &peer_len)
                             : accept4(listen_socket, peer_at, &peer_len, SOCK_CLOEXEC);
    if(fd < 0)
    {
        // Errors other than a shortage of descriptors concern that one connection, such as a peer
        // that gave up before the accept, and the caller simply polls again.
        const int error = errno;
        if(error == EMFILE || error == ENFILE)
        {
            // The connection stays in the backlog: rest until a descriptor
            // may be free, or the stop, instead of polling round and round.
            if(!accept_starved.exchange(true))
            {
                LOG_WARNING("[%s] Cannot accept a connection: %s; trying again every %d ms", TAG,
                            std::strerror(error), NET_SERVER_ACCEPT_BACKOFF_MS);
            }
            WaitForWake(wake_pipe[0], online, std::chrono::milliseconds(NET_SERVER_ACCEPT_BACKOFF_MS));
        }
        return;
    }
    // The exchange pairs with the one above: one warning when the shortage begins and one line
    // when the first accept works again, whatever the number of attempts between them.
    if(accept_starved.exchange(false))
    {
        LOG_INFO("[%s] Accepting connections again", TAG);
    }
    SetFlag(fd, IPPROTO_TCP, TCP_NODELAY);
    // A blocking receive wakes at least this often to see a stop.
    timeval slice{NET_RECV_WAIT_MS / 1000, (NET_RECV_WAIT_MS % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof(slice));

    auto client          = std::make_shared<NetworkServerClient>();
    client->socket       = fd;
    client->connected_at = Clock::Now();
    client->JoinOutboxBudget(outbox_budget);
    std::tie(client->address, client->is_local) = PeerAddress(peer);
    client->peer_log = peer_log;
    // Privilege needs more than a loopback address: any local user could
    // connect from there. The kernel tells who owns the peer's socket.
    bool                 trusted_user = false;
    std::optional<uid_t> owner;
    sockaddr_storage     local{};
    socklen_t            local_len = sizeof(local);
    const bool           loopback  = IsLoopbackAddress(reinterpret_cast<const sockaddr*>(&peer));
    if(loopback && getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len) == 0)
    {
        owner = LoopbackPeerOwner(fd, local, peer);
        if(owner)
        {
            trusted_user         = SocketOwner::IsTrustedUid(*owner);
            client->trusted_peer = client->is_local && trusted_user;
        }
    }
    client->peer_key = NetPeerKey(peer, loopback, owner);

    std::string                   refusal;
    std::vector<NetPeerLog::Owed> owed;
    {
        std::lock_guard<std::mutex> lock(clients_mutex);
        // The online test, the limits and the insertion share one hold of clients_mutex. Otherwise
        // two connection threads could both take the last slot, or a client could join after
        // StopServer had emptied the list.
        refusal = online ? AdmissionRefusal(*client, trusted_user) : "the server is stopping";
        if(refusal.empty())
        {
            // Only a peer's first connections log their open and close.
            client->connection_logged = peer_log->Count(client->peer_key, client->address, CONNECTIONS, owed);
            clients.push_back(client);
        }
    }
    // Written once clients_mutex is free: a log line reaches SendLogMessage on this same thread,
    // and that takes the mutex to look at the clients.
    LogOwed(__FILE__, __LINE__, owed);
    if(!refusal.empty())
    {
        LOG_REFUSED(client, LL_WARNING, "connection", "[%s] Refusing connection from %s: %s", TAG, client->address.c_str(),
                    refusal.c_str());
        return;
    }

    try
    {
        if(!client->StartSender())
        {
            // The server stopped while this client was being admitted.
            return;
        }
        {
            std::lock_guard<std::mutex> lock(listeners_mutex);
            // Counted before the thread starts. Raised by the thread itself, a stop in between
            // would see 0 and go on while a listener was about to use this object.
            active_listeners++;
        }
        try
        {
            // Detached from its birth: a reset peer's listener may end
            // before a later detach would have read its descriptor.
            StartDetachedThread([this, client]() mutable { ListenThreadFunction(std::move(client)); });
        }
        catch(...)
        {
            {
                std::lock_guard<std::mutex> lock(listeners_mutex);
                active_listeners--;
            }
            listeners_cv.notify_all();
            // The count is put right here and the error is passed on, so the handler below covers
            // both threads, the sender's and the listener's, with the same clean-up.
            throw;
        }
    }
    catch(const std::system_error& e)
    {
        LOG_ERROR("[%s] Refusing connection from %s: no thread for it (%s)", TAG, client->address.c_str(), e.what());
        {
            std::lock_guard<std::mutex> lock(clients_mutex);
            // Taken from the list first, so that no notice picks the client any more, then closed,
            // which joins a sender that may have started already.
            std::erase(clients, client);
        }
        client->Close();
        return;
    }
    SignalClientInfoChanged();
}

std::optional<uid_t> NetworkServer::LoopbackPeerOwner(int socket, const sockaddr_storage& local, const sockaddr_storage& peer)
{
    NetPeerUidLookup lookup;
    {
        // Copied under the mutex and called outside it, so a slow lookup does not hold up
        // SetPeerUidLookup. An empty result means the owner is not known, and the caller grants no
        // trust for it.
        std::lock_guard<std::mutex> hold(peer_uid_mutex);
        lookup = peer_uid_lookup;
    }
    if(lookup)
    {
        return lookup(local, peer);
    }
    // The requests are read later from the socket's buffer: what matters is
    // who owned the peer's socket as they were sent. While our end still
    // holds the connection (established, or half-closed by the peer) the
    // socket found is that one; a peer that reset before the accept has freed
    // its four addresses for another's connection.
    const std::optional<uid_t> found = SocketOwner::LoopbackPeerUid(local, peer);
    return SocketOwner::OwnerWhileConnected(socket, found);
}

// Called under the clients mutex.
std::string NetworkServer::AdmissionRefusal(const NetworkServerClient& candidate, bool trusted_user)
{
    // An empty text admits the client. The order is the rule: the total limit holds for everyone,
    // then a trusted user is let in, then the reserved slots and the limit per peer apply to the
    // others. If 64 slots had 4 reserved, an untrusted peer would be refused once 60 clients are
    // connected. The candidate is not in the list yet, so `same` counts its other connections.
    const std::size_t count = clients.size();
    if(count >= NET_SERVER_MAX_CLIENTS)
    {
        return std::to_string(count) + " clients are connected already";
    }
    if(trusted_user)
    {
        return {};
    }
    if(count >= NET_SERVER_MAX_CLIENTS - NET_SERVER_RESERVED_CLIENTS)
    {
        return "the last " + std::to_string(NET_SERVER_RESERVED_CLIENTS) + " slots are kept for this user and root";
    }
    std::size_t same = std::count_if(clients.begin(), clients.end(), [&](const ClientPtr& c) { return c->peer_key == candidate.peer_key; });
    if(same >= NET_SERVER_MAX_CLIENTS_PER_PEER)
    {
        return candidate.peer_key + " holds " + std::to_string(same) + " connections already";
    }
    return {};
}

// Takes a client out once: when StopServer has emptied the list, or an earlier call was here,
// nothing is found and nothing more happens. Otherwise the client leaves the list, its end is
// logged, its sender is joined and its waiting profile requests are discarded. Called by the
// listener at its end, as Close must not be called with queue_mutex held.
void NetworkServer::RemoveClient(const ClientPtr& client)
{
    bool                          listed = false;
    std::vector<NetPeerLog::Owed> owed;
    {
        std::lock_guard<std::mutex> lock(clients_mutex);
        auto found = std::find(clients.begin(), clients.end(), client);
        if(found != clients.end())
        {
            clients.erase(found);
            CountUpdateSubscribers();
            listed = true;
            // Taken as the client leaves the list, as its open was counted
            // as it joined: a count is owed from one moment on, not two.
            owed = peer_log->TakeDue(client->peer_key);
        }
    }
    if(listed)
    {
        LogOwed(__FILE__, __LINE__, owed);
        // A holding above 0 means another client's packet pushed this one out for having the most
        // bytes waiting. With 0 it was this client's own packet that found no room, hence the two
        // texts.
        if(client->DroppedOverBudget() && client->DroppedHolding() > 0)
        {
            LOG_PEER_EVENT(client, OVER_OUTBOX_BUDGET,
                           "[%s] Dropping client %s: it holds %llu KiB, the most of the %llu MiB all clients may have waiting", TAG,
                           client->address.c_str(), static_cast<unsigned long long>(client->DroppedHolding() >> 10),
                           static_cast<unsigned long long>(outbox_budget->Limit() >> 20));
        }
        else if(client->DroppedOverBudget())
        {
            LOG_PEER_EVENT(client, OVER_OUTBOX_BUDGET,
                           "[%s] Dropping client %s: its next packet would pass the %llu MiB all clients may have waiting", TAG,
                           client->address.c_str(), static_cast<unsigned long long>(outbox_budget->Limit() >> 20));
        }
        if(client->connection_logged)
        {
            LOG_INFO("[%s] Closing server connection: %s", TAG, client->address.c_str());
        }
        client->Close();
        DropProfileItems(client);
        SignalClientInfoChanged();
    }
}

void NetworkServer::DropProfileItems(const ClientPtr& client)
{
    std::vector<NetworkServerWorkItem> dropped;
    {
        std::lock_guard<std::mutex> lock(profile_worker_mutex);
        if(profile_worker)
        {
            // Discard hands the items back instead of freeing them, because each still counts as
            // owed; Answered lowers the counts after the mutex is free.
            dropped = profile_worker->Discard(client.get());
        }
    }
    for(const NetworkServerWorkItem& item : dropped)
    {
        Answered(item, true);
    }
}

int NetworkServer::recv_select(int sock, char* buffer, int length, int flags)
{
    return NetRecvSelect(sock, buffer, length, flags, online, NET_RECV_WAIT_MS);
}

// ---- Listener

int NetworkServer::ReceiveBurst(const ClientPtr& client, char* buffer, int length, const Clock::time_point* deadline, bool& expired,
                                bool& reset)
{
    // Returns the bytes one receive gave, 0 when the stream ended, and -1 on an error. The two
    // flags refine this: `reset` marks a 0 that came from a reset connection, `expired` a -1 that
    // came from the deadline. A stop or a dropped client also gives 0, and the caller tells these
    // apart by looking at both flags of its own.
    Clock::Source* clock = Clock::GetSource();
    while(true)
    {
        // Without a deadline one blocking receive is the wait: the socket's
        // receive time-out bounds it to one slice. With one, try first and
        // wait in slices the clock helper decides.
        ssize_t n = recv(client->socket, buffer, static_cast<std::size_t>(length), deadline != nullptr ? MSG_DONTWAIT : 0);
        if(n >= 0)
        {
            return static_cast<int>(n);
        }
        if(errno == EINTR)
        {
            continue;
        }
        if(errno == ECONNRESET)
        {
            // A peer that closes with our replies unread resets the connection:
            // between packets that is an ordinary end, and it reads nothing more.
            reset = true;
            return 0;
        }
        if(errno != EAGAIN && errno != EWOULDBLOCK)
        {
            return -1;
        }
        // Reached when no data came within the wait. The socket's receive time-out brings a
        // blocked listener here once per slice, which bounds how late it sees a stop that did not
        // shut its socket.
        if(!online || client->IsClosed())
        {
            return 0;
        }
        if(deadline == nullptr)
        {
            continue;
        }
        // Looked at after a receive that found nothing, so bytes that had arrived by then are
        // still taken even when the deadline has just passed.
        if(clock->Now() >= *deadline)
        {
            expired = true;
            return -1;
        }
        if(NetPollReadableSlice(client->socket, *deadline, NET_RECV_WAIT_MS) < 0 && errno != EINTR)
        {
            return -1;
        }
    }
}

void NetworkServer::ListenThreadFunction(ClientPtr client)
{
    // The listener's life: read a packet, dispatch it, give its memory back, and repeat until the
    // stream ends, fails or the server stops. The pointer is passed by value, so the client record
    // outlives its place in the list for as long as this thread reads from its socket.
    if(client->connection_logged)
    {
        LOG_INFO("[%s] Network server started", TAG);
    }
    NetPacketReader            reader(&payload_budget);
    Clock::time_point          first_packet_deadline = client->connected_at + std::chrono::milliseconds(NET_SERVER_FIRST_PACKET_TIMEOUT_MS);
    bool                       first_packet          = true;
    bool                       expired               = false;
    bool                       reset                 = false;
    NetPacketHeader            header{};
    std::vector<unsigned char> payload;
    bool                       input_ended = false;
    while(online && !client->IsClosed())
    {
        // The deadline covers the whole first packet from the moment of connecting, not each
        // receive, so sending a byte now and then does not extend it. After one complete packet a
        // client may stay silent for as long as it likes.
        const Clock::time_point* deadline = first_packet ? &first_packet_deadline : nullptr;
        NetReadResult result = reader.Read([&](char* buffer, int length) { return ReceiveBurst(client, buffer, length, deadline, expired, reset); },
                                           header, payload);
        if(result != NetReadResult::Ok)
        {
            // Tested before the result, because a deadline that passes inside the header or
            // payload also comes back as one of the read failures.
            if(expired)
            {
                LOG_PEER_EVENT(client, FIRST_PACKET_LATE, "[%s] No complete packet from %s within %d s of connecting, closing listener",
                               TAG, client->address.c_str(), NET_SERVER_FIRST_PACKET_TIMEOUT_MS / 1000);
                break;
            }
            // A stop or a drop cuts the read off as well. That is not the peer's doing and is not
            // logged as a failed read.
            if(!online || client->IsClosed())
            {
                break;
            }
            switch(result)
            {
            case NetReadResult::MagicReadFailed:
                LOG_PEER_EVENT(client, MAGIC_READ_FAILED, "[%s] recv_select failed receiving magic, closing listener", TAG);
                break;
            case NetReadResult::BadMagic:
                LOG_PEER_EVENT(client, BAD_MAGIC, "[%s] Invalid magic received, closing listener", TAG);
                break;
            case NetReadResult::HeaderReadFailed:
                LOG_PEER_EVENT(client, HEADER_READ_FAILED, "[%s] recv_select failed receiving header, closing listener", TAG);
                break;
            case NetReadResult::TooLarge:
                LOG_PEER_EVENT(client, TOO_LARGE, "[%s] received too large packet, closing listener", TAG);
                break;
            case NetReadResult::PayloadReadFailed:
                LOG_PEER_EVENT(client, PAYLOAD_READ_FAILED, "[%s] recv_select failed receiving data, closing listener", TAG);
                break;
            case NetReadResult::OverBudget:
                LOG_PEER_EVENT(client, OVER_PAYLOAD_BUDGET,
                               "[%s] Packet of %u bytes from %s would pass the %llu MiB all clients may hold at once, closing listener",
                               TAG, header.payload_size, client->address.c_str(),
                               static_cast<unsigned long long>(payload_budget.Limit() >> 20));
                break;
            case NetReadResult::Closed:
                // Orderly: what was read is still answered; RemoveClient logs the close.
                input_ended = true;
                break;
            case NetReadResult::Ok:                break;
            }
            break;
        }
        first_packet = false;
        try
        {
            Dispatch(client, header, payload);
        }
        catch(const std::bad_alloc&)
        {
            // This request cost more memory than there is: its client goes, the others stay.
            std::vector<unsigned char>().swap(payload);
            LOG_PEER_EVENT(client, OUT_OF_MEMORY, "[%s] Out of memory handling packet %u from %s, closing listener", TAG,
                           header.packet_id, client->address.c_str());
            break;
        }
        // A big payload buffer goes back before its share of the budget, so
        // the budget never counts less than the listeners hold; with the
        // thresholds above its memory goes back to the system at once.
        if(payload.capacity() > NetPacketReader::SMALL_PAYLOAD_BYTES)
        {
            std::vector<unsigned char>().swap(payload);
        }
        reader.Release();
    }
    // After a reset the peer reads nothing more, so waiting for answers would be pointless. After
    // an orderly end the workers may still owe replies, and RemoveClient would throw them away.
    if(input_ended && !reset)
    {
        // The peer is done sending (it may have shut down only that side).
        client->FinishReplies(std::chrono::milliseconds(NET_SERVER_FINISH_REPLIES_MS), online);
    }
    RemoveClient(client);
    // Released before the count goes down, so if this was the last reference the client's
    // destructor has run by the time StopServer sees the listener gone. The notice is given with
    // the lock held: StopServer cannot wake and let the object go while listeners_cv is still in
    // use here.
    client.reset();

    // Last use of this object by the listener.
    std::lock_guard<std::mutex> lock(listeners_mutex);
    active_listeners--;
    listeners_cv.notify_all();
}

// Routes a packet by its id. Work handed to a worker returns from here without a status, because
// the worker sends it after carrying the item out; the other branches fall through to the single
// SendStatus at the end. The device and id of the request are repeated in it, which is how a
// client matches answers that come from different threads.
void NetworkServer::Dispatch(const ClientPtr& client, NetPacketHeader& header, std::vector<unsigned char>& payload)
{
    uint32_t  id     = header.packet_id;
    NetStatus status = NetStatus::UnsupportedPacket;
    switch(static_cast<NetPacketId>(id))
    {
    case NetPacketId::RequestControllerCount:
        status = ProcessRequest_ControllerCount(client);
        break;

    case NetPacketId::RequestControllerData:
    case NetPacketId::UpdateLEDs:
    case NetPacketId::UpdateZoneLEDs:
    case NetPacketId::UpdateMode:
    case NetPacketId::SaveMode:
    case NetPacketId::UpdateZoneMode:
    case NetPacketId::UpdateSingleLED:
        if(QueueToControllerWorker(client, header, payload))
        {
            return;
        }
        if(id == Id(NetPacketId::UpdateSingleLED))
        {
            // Without a worker the request is refused as a direct one would be.
            SharedLock hold(controllers_lock);
            status = ProcessDeviceRequest(client, header, payload);
            break;
        }
        // With no worker for the device, the remaining requests of this group are answered as done
        // although nothing was carried out. Among them are updates for a controller that has just
        // left the list.
        status = NetStatus::Success;
        break;

    case NetPacketId::RequestProtocolVersion: status = ProcessRequest_ProtocolVersion(client, payload); break;
    case NetPacketId::SetClientName:          status = ProcessRequest_ClientName(client, payload); break;
    case NetPacketId::SetClientFlags:         status = ProcessRequest_ClientFlags(client, payload); break;
    case NetPacketId::SetClientHostName:      status = ProcessRequest_ClientHostName(client, payload); break;

    case NetPacketId::RequestI2CBuses:
    case NetPacketId::RequestHIDDevices:
    case NetPacketId::RequestUSBDevices:
    case NetPacketId::RequestSerialPorts:
    case NetPacketId::RequestUSBSerialDevices:
        status = ProcessRequest_HardwareList(client, id);
        break;

    case NetPacketId::RequestRescanDevices:
        // The services are tested first, so without them no rescan is counted for the peer. The
        // client gets Success in each case, also when its rescan is held back for the rescan
        // thread.
        if(NetworkResourceServices* services = resource_services.load(); services != nullptr && TakeRescan(client))
        {
            services->RescanDevices();
        }
        status = NetStatus::Success;
        break;

    case NetPacketId::RequestProfileList:
    case NetPacketId::SaveProfile:
    case NetPacketId::LoadProfile:
    case NetPacketId::DeleteProfile:
    case NetPacketId::UploadProfile:
    case NetPacketId::DownloadProfile:
    case NetPacketId::RequestActiveProfile:
    case NetPacketId::ClearProfile:
        QueueToProfileWorker(client, header, payload);
        return;

    case NetPacketId::ProfileSync:
        client->NoteSyncAnswer();
        status = NetStatus::Success;
        break;

    case NetPacketId::RequestPluginList: status = ProcessRequest_PluginList(client); break;
    case NetPacketId::PluginSpecific:    status = ProcessRequest_PluginSpecific(client, header, payload); break;

    case NetPacketId::GetSettings:
    case NetPacketId::GetSettingsSchema:
    case NetPacketId::UpdateSettings:
    case NetPacketId::SetSettings:
    case NetPacketId::SaveSettings:
        status = ProcessRequest_Settings(client, id, payload);
        break;

    case NetPacketId::ClearLog:
    case NetPacketId::RequestLogMessages:
    case NetPacketId::RequestLogLevel:
    case NetPacketId::SetLogLevel:
        status = ProcessRequest_Log(client, id, payload);
        break;

    case NetPacketId::ResizeZone:
    case NetPacketId::ClearSegments:
    case NetPacketId::AddSegment:
    case NetPacketId::ConfigureZone:
    case NetPacketId::ConfigureDevice:
    case NetPacketId::SetDeviceHidden:
    case NetPacketId::SetCustomMode:
    case NetPacketId::SetDeviceConfiguration:
    case NetPacketId::SetZoneConfiguration:
    {
        // Held shared for the whole request, so SetControllers, which takes it exclusively, cannot
        // replace the list while a device from it is in use. Other listeners and workers may work
        // on devices at the same time.
        SharedLock hold(controllers_lock);
        status = ProcessDeviceRequest(client, header, payload);
        break;
    }

    default:
        status = NetStatus::UnsupportedPacket;
        break;
    }
    SendStatus(client, header.device, id, status);
}

// ---- Sending

NetworkServer::ClientView NetworkServer::View(const ClientPtr& client)
{
    // Version, flags and privilege are changed under this mutex, so a copy made here shows one
    // consistent moment, and the caller can go on without the lock.
    std::lock_guard<std::mutex> lock(clients_mutex);
    return ClientView{client, client->protocol_version, client->client_flags, client->privileged};
}

std::vector<NetworkServer::ClientView> NetworkServer::Views()
{
    std::lock_guard<std::mutex> lock(clients_mutex);
    std::vector<ClientView>     views;
    views.reserve(clients.size());
    for(const ClientPtr& c : clients)
    {
        views.push_back(ClientView{c, c->protocol_version, c->client_flags, c->privileged});
    }
    return views;
}

// Called under the clients mutex after a client's version or flags, or the list, changed.
void NetworkServer::CountUpdateSubscribers()
{
    update_subscribers = static_cast<std::size_t>(std::count_if(clients.begin(), clients.end(), [](const ClientPtr& c) {
        return c->protocol_version == 6 && (c->client_flags & NetClientFlags::DeviceUpdates);
    }));
}

void NetworkServer::Send(const ClientPtr& client, uint32_t device, uint32_t packet_id, const std::vector<unsigned char>& payload)
{
    // The result is not needed: a client that cannot take the packet is dropped inside Deliver,
    // and its listener removes it.
    client->QueuePacket(NetPacketBytes(device, static_cast<NetPacketId>(packet_id), payload));
}

void NetworkServer::SendStatus(const ClientPtr& client, uint32_t device, uint32_t packet_id, NetStatus status, bool write_now)
{
    // Status packets belong to version 6, and an older client would not expect them. The null test
    // covers work items without a client. With write_now a worker writes the packet itself when
    // nothing is ahead, sparing the sender a wake.
    if(client && client->protocol_version == 6)
    {
        std::vector<unsigned char> packet = NetPacketBytes(device, NetPacketId::CommandStatus, BuildStatusPayload(packet_id, status));
        if(write_now)
        {
            client->SendOrQueuePacket(std::move(packet));
        }
        else
        {
            client->QueuePacket(std::move(packet));
        }
    }
}

void NetworkServer::SendServerName(const ClientPtr& client)
{
    if(View(client).version != 6)
    {
        return;
    }
    std::string name;
    {
        std::lock_guard<std::mutex> lock(name_mutex);
        name = server_name;
    }
    Send(client, 0, Id(NetPacketId::ServerName), NetTextPayload(name));
}

void NetworkServer::SendToEligible(NetPacketId id, const std::vector<unsigned char>& payload, uint32_t need_flags,
                                   bool need_privilege, uint32_t min_version)
{
    std::vector<unsigned char> packet = NetPacketBytes(0, id, payload);
    for(const ClientView& view : Views())
    {
        // All the needed bits must be set: for 0x4, flags of 0x17 pass and 0x13 do not. With
        // need_flags at 0 each client passes this part, and min_version 0 lets in clients that
        // have not named a version.
        if(view.version >= min_version && (view.flags & need_flags) == need_flags && (!need_privilege || view.privileged))
        {
            view.client->QueuePacket(packet);
        }
    }
}

// ---- Negotiation

NetStatus NetworkServer::ProcessRequest_ControllerCount(const ClientPtr& client)
{
    uint32_t              version = View(client).version;
    std::vector<uint32_t> ids;
    {
        // The ids are copied under both locks and the packet is built after them. The order, the
        // controller list before the ids, is the one SetControllers uses.
        SharedLock                  hold(controllers_lock);
        std::lock_guard<std::mutex> lock(ids_mutex);
        for(const auto& entry : controller_ids)
        {
            ids.push_back(entry.second);
        }
    }
    Send(client, 0, Id(NetPacketId::RequestControllerCount), BuildControllerCountPayload(ids, version));
    return NetStatus::Success;
}

NetStatus NetworkServer::ProcessRequest_ProtocolVersion(const ClientPtr& client, const std::vector<unsigned char>& payload)
{
    NetStatus status = NetStatus::Success;
    if(payload.empty())
    {
        status = NetStatus::InvalidPayload;
    }
    else
    {
        // The lower of the two versions is kept: a client that asks for 9 gets 6, one that asks
        // for 4 stays at 4. A payload of any other length than four bytes counts as version 0.
        uint32_t version = payload.size() == 4 ? std::min(U32At(payload, 0), NET_PROTOCOL_VERSION) : 0;
        {
            std::lock_guard<std::mutex> lock(clients_mutex);
            client->protocol_version = version;
            CountUpdateSubscribers();
        }
        SignalClientInfoChanged();
    }
    // The reply names the server's own version, not the agreed one, and is sent even when the
    // request was refused as empty. The server name follows it, since it goes to version 6 clients
    // and the version may just have been set.
    Send(client, 0, Id(NetPacketId::RequestProtocolVersion), NetPayloadWriter().U32(NET_PROTOCOL_VERSION).bytes);
    SendServerName(client);
    return status;
}

NetStatus NetworkServer::ProcessRequest_ClientName(const ClientPtr& client, const std::vector<unsigned char>& payload)
{
    if(payload.empty())
    {
        return NetStatus::InvalidPayload;
    }
    {
        std::lock_guard<std::mutex> lock(clients_mutex);
        client->name = NetPayloadText(payload.data(), static_cast<uint32_t>(payload.size()));
    }
    SignalClientInfoChanged();
    return NetStatus::Success;
}

NetStatus NetworkServer::ProcessRequest_ClientFlags(const ClientPtr& client, const std::vector<unsigned char>& payload)
{
    NetStatus status = NetStatus::InvalidPayload;
    if(payload.size() == 4)
    {
        {
            std::lock_guard<std::mutex> lock(clients_mutex);
            client->client_flags = U32At(payload, 0);
            CountUpdateSubscribers();
        }
        SignalClientInfoChanged();
        status = NetStatus::Success;
    }

    uint32_t word  = 0;
    bool     reply = false;
    {
        std::lock_guard<std::mutex> lock(clients_mutex);
        // A version 6 client gets the server's flags back even when its own word was malformed;
        // the flags stored earlier then decide. Privilege needs the request bit, an exact loopback
        // address and a trusted owner together. A later request without the bit gets a word
        // without PrivilegeGranted, but client->privileged is not cleared.
        if(client->protocol_version == 6)
        {
            reply = true;
            word  = server_flags;
            // The bit answers this request; privilege once granted stays.
            if((client->client_flags & NetClientFlags::RequestPrivileged) && client->is_local && client->trusted_peer)
            {
                client->privileged = true;
                word |= NetServerFlags::PrivilegeGranted;
            }
        }
    }
    if(reply)
    {
        Send(client, 0, Id(NetPacketId::ServerFlags), NetPayloadWriter().U32(word).bytes);
    }
    return status;
}

NetStatus NetworkServer::ProcessRequest_ClientHostName(const ClientPtr& client, const std::vector<unsigned char>& payload)
{
    NetStatus status = NetStatus::InvalidPayload;
    if(!payload.empty())
    {
        {
            std::lock_guard<std::mutex> lock(clients_mutex);
            client->host_name = NetPayloadText(payload.data(), static_cast<uint32_t>(payload.size()));
        }
        SignalClientInfoChanged();
        status = NetStatus::Success;
    }
    if(View(client).version == 6)
    {
        Send(client, 0, Id(NetPacketId::ServerHostName), NetTextPayload(host_name));
    }
    return status;
}

// ---- Controller list and workers

unsigned int NetworkServer::FindControllerIndex(unsigned int device, unsigned int version, bool& valid)
{
    std::lock_guard<std::mutex> lock(ids_mutex);
    // Older clients name a controller by its place in the list, version 6 clients by an id that
    // stays with the device. With ids 7, 9 and 12, device 9 is index 1 for version 6 and out of
    // range for version 5, which would say 1. The index holds just as long as the caller keeps
    // controllers_lock, as a new list reorders it.
    if(version < 6)
    {
        valid = device < controller_ids.size();
        return device;
    }
    for(std::size_t i = 0; i < controller_ids.size(); i++)
    {
        if(controller_ids[i].second == device)
        {
            valid = true;
            return static_cast<unsigned int>(i);
        }
    }
    valid = false;
    return 0;
}

std::vector<uint32_t> NetworkServer::GetControllerIds()
{
    std::lock_guard<std::mutex> lock(ids_mutex);
    std::vector<uint32_t>       ids;
    for(const auto& entry : controller_ids)
    {
        ids.push_back(entry.second);
    }
    return ids;
}

// Installs a new device list while clients keep working. Devices that remain keep their id and
// their worker, with the work queued there; new ones get both, and the workers of those that left
// are stopped. Ids are not reused, so a late request for a device that is gone cannot reach
// another one.
void NetworkServer::SetControllers(std::vector<RGBController*> list)
{
    std::vector<std::unique_ptr<NetworkServerControllerWorker>> leftover;
    std::vector<uint32_t>                                       failed_ids;
    {
        ExclusiveLock controllers_hold(controllers_lock);
        controllers = list;

        std::vector<std::pair<RGBController*, uint32_t>> ids;
        {
            std::lock_guard<std::mutex> lock(ids_mutex);
            for(RGBController* controller : controllers)
            {
                auto kept = std::find_if(controller_ids.begin(), controller_ids.end(),
                                         [&](const auto& entry) { return entry.first == controller; });
                bool duplicate = std::any_of(ids.begin(), ids.end(), [&](const auto& entry) { return entry.first == controller; });
                // With ids 4 and 5 for A and B and 6 as the next, the list B, C, B becomes 5, 6
                // and 7: B keeps its id, C is new, and B's second entry is a duplicate and needs
                // an id of its own, as workers are found by id.
                ids.emplace_back(controller, (kept != controller_ids.end() && !duplicate) ? kept->second : next_controller_id++);
            }
            controller_ids = ids;
            std::erase_if(notice_dropped_ids, [&](uint32_t id) {
                return std::none_of(ids.begin(), ids.end(), [id](const auto& entry) { return entry.second == id; });
            });
        }

        ExclusiveLock workers_hold(workers_lock);
        leftover.swap(workers);
        for(std::size_t i = 0; i < ids.size(); i++)
        {
            auto reused = std::find_if(leftover.begin(), leftover.end(),
                                       [&](const auto& w) { return w && w->controller_id == ids[i].second; });
            // A reused worker gets the new position, because clients below version 6 are matched
            // by index. Whether its updates wait on a peer is worked out again as well.
            if(reused != leftover.end())
            {
                (*reused)->index       = static_cast<uint32_t>(i);
                (*reused)->worker_only = UpdatesWaitOnPeer(*ids[i].first);
                workers.push_back(std::move(*reused));
                leftover.erase(reused);
                continue;
            }
            auto worker           = std::make_unique<NetworkServerControllerWorker>();
            worker->controller_id = ids[i].second;
            worker->index         = static_cast<uint32_t>(i);
            worker->worker_only   = UpdatesWaitOnPeer(*ids[i].first);
            worker->running       = true;
            try
            {
                worker->thread = std::thread(&NetworkServer::ControllerThreadFunction, this, worker.get());
                workers.push_back(std::move(worker));
            }
            catch(const std::system_error&)
            {
                // Noted and logged after the block, when neither lock is held.
                failed_ids.push_back(ids[i].second);
            }
        }
        // Released before the joins. A worker that is stopped may be in the middle of an item and
        // need this lock shared for it; keeping it here would leave both waiting for each other.
        controllers_hold.unlock();
        // Joined with the workers lock held, so nothing is queued to them meanwhile.
        for(auto& worker : leftover)
        {
            worker->Stop();
        }
        leftover.clear();
    }

    for(uint32_t id : failed_ids)
    {
        LOG_ERROR("[%s] No worker thread for controller %u: its device requests are answered without effect", TAG, id);
    }
    for(RGBController* controller : list)
    {
        controller->RegisterUpdateCallback(&NetworkServer::DeviceUpdateCallback, this);
    }
}

// Puts one item into a worker's queue and holds the listener back while it is full. `find` returns
// the worker together with the lock that keeps it alive, and is asked again each round because the
// worker may have changed. False means no worker took the item, which is then still the caller's;
// true also covers a client that went away while waiting. With `claim` the calling thread may be
// told to run the queue itself.
template <class FindWorker, class OnClaim>
bool NetworkServer::QueueWithBackPressure(const ClientPtr& client, NetworkServerWorkItem& item, FindWorker&& find, bool claim,
                                          OnClaim&& on_claim)
{
    while(true)
    {
        // Armed before the push: room that is made between a refused push and the wait is then
        // still noticed, and the listener does not sleep through it.
        client->room->Arm();
        NetworkServerControllerWorker::PushResult result;
        {
            auto [worker, hold] = find();
            if(worker == nullptr)
            {
                return false;
            }
            result = worker->Push(item, client->room, claim);
            if(result == NetworkServerControllerWorker::PushResult::Claimed)
            {
                // Runs inside the block, so the lock from `find` still holds and the worker cannot
                // be destroyed while its queue is being carried out here.
                on_claim(worker);
                return true;
            }
        }
        if(result == NetworkServerControllerWorker::PushResult::Queued)
        {
            return true;
        }
        if(result == NetworkServerControllerWorker::PushResult::Stopped)
        {
            return false;
        }
        // Full: this client is not read until there is room; the others go on.
        if(client->IsClosed() || !online)
        {
            return true;
        }
        // Raised during the wait for ProfileSync: a client that is not being read cannot answer,
        // and its request may be waiting behind the very load that asks.
        client->held_back = true;
        client->room->Wait(std::chrono::milliseconds(NET_RECV_WAIT_MS));
        client->held_back = false;
    }
}

bool NetworkServer::QueueToControllerWorker(const ClientPtr& client, const NetPacketHeader& header, std::vector<unsigned char>& payload)
{
    uint32_t              version = client->protocol_version;
    // False just for a client below version 5 with the workaround switched on: a version 4 client
    // may send sizes that do not match, a version 5 client may not.
    bool                  check   = !(legacy_workaround && version < 5);
    NetworkServerWorkItem item{header.device, header.packet_id, std::move(payload), client};
    item.shape = NetColourShapeOf(header.packet_id, item.payload, check);
    // A whole-device update only writes colours and marks the device's update
    // thread pending; the other device requests run hooks on the caller's thread.
    item.inline_ok = header.packet_id == Id(NetPacketId::UpdateLEDs) && item.shape.kind == NetColourShape::Kind::All;
    if(item.inline_ok && TryDirectColourUpdate(client, item, version))
    {
        return true;
    }
    item.counted = true;
    // Counted before the push, since the worker may have answered by the time the push returns,
    // and its subtraction must find the item counted.
    client->device_items_owed.fetch_add(1, std::memory_order_acq_rel);
    bool queued = QueueWithBackPressure(client, item, [&] {
        SharedLock hold(workers_lock);
        for(auto& worker : workers)
        {
            // The worker and its lock leave together in one pair. Returning just the pointer would
            // release the lock, and SetControllers could destroy the worker before the push.
            if(version < 6 ? worker->index == header.device : worker->controller_id == header.device)
            {
                return std::make_pair(worker.get(), std::move(hold));
            }
        }
        return std::make_pair(static_cast<NetworkServerControllerWorker*>(nullptr), std::move(hold));
    }, item.inline_ok, [&](NetworkServerControllerWorker* worker) { RunClaim(worker); });
    if(!queued)
    {
        // The caller answers it without a worker.
        client->device_items_owed.fetch_sub(1, std::memory_order_acq_rel);
        // The payload had been moved into the item. Dispatch still needs it for an
        // UpdateSingleLED, which it then carries out itself.
        payload = std::move(item.payload);
    }
    return queued;
}

bool NetworkServer::TryDirectColourUpdate(const ClientPtr& client, NetworkServerWorkItem& item, uint32_t version)
{
    // Anything of this client still queued or under way comes first.
    if(client->device_items_owed.load(std::memory_order_acquire) != 0)
    {
        return false;
    }
    const bool legacy = legacy_workaround && version < 5;
    if(!LeadingSizeOk(item.payload, legacy))
    {
        // The worker path refuses it and writes the log line, so the check on this path has no
        // answer of its own. The same holds for the other early returns: false leaves the item as
        // it was, to be queued.
        return false;
    }
    // Only tried: a listener never waits for a device or a list change.
    SharedLock workers_hold(workers_lock, std::try_to_lock);
    if(!workers_hold.owns_lock())
    {
        return false;
    }
    NetworkServerControllerWorker* worker = nullptr;
    for(auto& each : workers)
    {
        if(version < 6 ? each->index == item.device : each->controller_id == item.device)
        {
            worker = each.get();
            break;
        }
    }
    // A device whose update waits on a peer would hold this client's next request.
    if(worker == nullptr || !worker->running.load() || worker->worker_only.load() || !online)
    {
        return false;
    }
    SharedLock controllers_hold(controllers_lock, std::try_to_lock);
    if(!controllers_hold.owns_lock() || worker->index >= controllers.size())
    {
        // The worker's index can be ahead of or behind the list only around a change of it, and is
        // compared with the size before it is used.
        return false;
    }
    RGBController* c = controllers[worker->index];
    ExclusiveLock  lock(c->access_mutex, std::defer_lock);
    // The device is held for well under a microsecond by another writer:
    // a few tries cost less than handing the request to another thread.
    for(int i = 0; i < NET_SERVER_DIRECT_LOCK_TRIES && !lock.try_lock(); i++)
    {
        NetSpinPause();
    }
    if(!lock.owns_lock())
    {
        return false;
    }
    // `direct` counts the updates under way on listeners, direct_begun those started and
    // direct_ended those finished. They are raised with the device held and before any colour is
    // written, so the worker's counters show the update for as long as it lasts.
    worker->direct.fetch_add(1, std::memory_order_acq_rel);
    worker->direct_begun.fetch_add(1, std::memory_order_acq_rel);
    const bool read = ReadColorsDescription(item.payload.data() + 4, static_cast<uint32_t>(item.payload.size()) - 4, c, false) != nullptr;
    // The device must be free before UpdateLEDs: that can lead to SignalUpdate on this thread,
    // which takes the same lock shared to read the colours.
    lock.unlock();
    {
        // The update thread is woken once the status is out.
        UpdateWakeDeferral defer_wakes;
        if(read)
        {
            c->UpdateLEDs();
        }
        worker->handled.fetch_add(1, std::memory_order_relaxed);
        SendStatus(client, item.device, item.packet_id, read ? NetStatus::Success : NetStatus::InvalidPayload, true);
    }
    worker->direct_ended.fetch_add(1, std::memory_order_acq_rel);
    worker->direct.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

void NetworkServer::QueueToProfileWorker(const ClientPtr& client, const NetPacketHeader& header, std::vector<unsigned char>& payload)
{
    NetworkServerWorkItem item{header.device, header.packet_id, std::move(payload), client};
    item.counted = true;
    client->profile_items_owed.fetch_add(1, std::memory_order_acq_rel);
    bool queued = QueueWithBackPressure(client, item, [&] {
        std::unique_lock<std::mutex> hold(profile_worker_mutex);
        return std::make_pair(profile_worker.get(), std::move(hold));
    }, false, [](NetworkServerControllerWorker*) {});
    if(!queued)
    {
        // No worker took the item, so nothing else will lower the count or answer the client; both
        // are done here.
        client->profile_items_owed.fetch_sub(1, std::memory_order_acq_rel);
        SendStatus(client, header.device, header.packet_id, NetStatus::UnsupportedPacket);
    }
}

// Answers one item and the requests it replaced, all with the same status. `owed` is one flat list
// for the whole batch and owed_at a running place in it: if the first item replaced two requests
// and the second one, entries 0 and 1 belong to the first and entry 2 to the second. Items
// therefore have to be answered in batch order.
void NetworkServer::AnswerWorkItem(NetworkServerControllerWorker* worker, const NetworkServerWorkItem& item,
                                   const std::vector<NetworkServerOwedStatus>& owed, std::size_t& owed_at, NetStatus status,
                                   bool profile)
{
    worker->handled.fetch_add(1 + item.superseded, std::memory_order_relaxed);
    for(uint32_t i = 0; i < item.superseded; i++, owed_at++)
    {
        SendStatus(owed[owed_at].client, owed[owed_at].device, owed[owed_at].packet_id, status, true);
    }
    SendStatus(item.client, item.device, item.packet_id, status, true);
    // Last, when the statuses are written or in the outbox. Lowered earlier, a finishing listener
    // could see nothing owed and an empty outbox, and close before the status was there.
    Answered(item, profile);
}

// Does the work of AnswerWorkItem but leaves the packets in the outbox without waking a sender.
// Each client that received one is noted once in `staged`, and the caller must pass that list to
// FlushClients, or the packets wait for some later write. A client whose packet was not taken is
// left out.
void NetworkServer::StageAnswer(NetworkServerControllerWorker* worker, const NetworkServerWorkItem& item,
                                const std::vector<NetworkServerOwedStatus>& owed, std::size_t& owed_at, NetStatus status,
                                std::vector<ClientPtr>& staged)
{
    worker->handled.fetch_add(1 + item.superseded, std::memory_order_relaxed);
    const auto stage = [&](const ClientPtr& client, uint32_t device, uint32_t packet_id) {
        if(client && client->protocol_version == 6
           && client->StagePacket(NetPacketBytes(device, NetPacketId::CommandStatus, BuildStatusPayload(packet_id, status)))
           && std::find(staged.begin(), staged.end(), client) == staged.end())
        {
            staged.push_back(client);
        }
    };
    for(uint32_t i = 0; i < item.superseded; i++, owed_at++)
    {
        stage(owed[owed_at].client, owed[owed_at].device, owed[owed_at].packet_id);
    }
    stage(item.client, item.device, item.packet_id);
    Answered(item);
}

void NetworkServer::FlushClients(std::vector<ClientPtr>& staged)
{
    for(const ClientPtr& client : staged)
    {
        client->Flush();
    }
    staged.clear();
}

void NetworkServer::RunWorker(NetworkServerControllerWorker* worker, bool controller_items)
{
    std::vector<NetworkServerWorkItem>   batch;
    std::vector<NetworkServerOwedStatus> owed;
    std::vector<ClientPtr>               staged;
    // A request that needs more memory than there is costs its client only.
    const auto guarded = [&](NetworkServerWorkItem& item, auto&& execute) {
        // Without this a bad_alloc would leave the thread function and end the process. The status
        // returned is still used to settle the item, although the client is dropped and will
        // hardly receive it.
        try
        {
            return execute(item);
        }
        catch(const std::bad_alloc&)
        {
            LOG_PEER_EVENT(item.client, OUT_OF_MEMORY, "[%s] Out of memory handling packet %u from %s, closing its connection", TAG,
                           item.packet_id, item.client ? item.client->address.c_str() : "");
            if(item.client)
            {
                item.client->Drop();
            }
            return NetStatus::InvalidPayload;
        }
    };
    // The profile worker takes one item per turn: a request waits for at
    // most the item under way and one of each other client's.
    while(worker->Take(batch, owed, controller_items ? NET_SERVER_WORKER_BATCH_MAX : 1))
    {
        // Each status goes right after its item, so that it follows any reply
        // the item sent; replaced requests were queued first: theirs go first.
        // The worker writes it itself when it can without waiting: a hand-over
        // to the sender costs a wake per status.
        std::size_t owed_at = 0;
        if(controller_items)
        {
            for(NetworkServerWorkItem& item : batch)
            {
                NetStatus status;
                {
                    // The list's lock covers one item's work, never a
                    // batch, and no status is written under it.
                    SharedLock hold(controllers_lock);
                    status = guarded(item, [this](NetworkServerWorkItem& i) { return ExecuteWorkItem(i); });
                    if(item.shape.kind != NetColourShape::Kind::None && worker->index < controllers.size())
                    {
                        worker->RefreshLayout(controllers[worker->index]);
                    }
                }
                if(item.inline_ok)
                {
                    // Quick work: its statuses are written once the device is free again.
                    StageAnswer(worker, item, owed, owed_at, status, staged);
                    continue;
                }
                // The staged statuses belong to earlier items of the batch, and no sender has been
                // woken for them; they are written before this item's own answer.
                FlushClients(staged);
                AnswerWorkItem(worker, item, owed, owed_at, status);
            }
        }
        else
        {
            // No hold on the served list: the profile store pins the devices
            // it reads, so a rescan that drops them frees none meanwhile, and
            // a load waiting on its clients holds back no rescan.
            for(NetworkServerWorkItem& item : batch)
            {
                // A client that went meanwhile gets nothing carried out.
                if(item.client && item.client->IsClosed())
                {
                    // Settled without a status, since nobody is left to read it. The count still
                    // has to go down for a listener that may be finishing.
                    Answered(item, true);
                    continue;
                }
                AnswerWorkItem(worker, item, owed, owed_at,
                               guarded(item, [this](NetworkServerWorkItem& i) { return ExecuteProfileItem(i); }), true);
            }
        }
        if(!staged.empty())
        {
            // Listeners may take the device while the statuses go out.
            worker->Release();
            FlushClients(staged);
        }
    }
}

void NetworkServer::RunClaim(NetworkServerControllerWorker* worker)
{
    // Nothing here waits for a lock: whoever holds one, the worker goes on.
    SharedLock     controllers_hold(controllers_lock, std::try_to_lock);
    // Null when the list is being changed or the worker's index lies past it. The loop then takes
    // nothing, ends the claim at once and leaves the queue to the worker thread. The caller still
    // holds the workers lock here, so waiting for the list would reverse the order SetControllers
    // uses; it is only tried.
    RGBController* c = controllers_hold.owns_lock() && worker->index < controllers.size() ? controllers[worker->index] : nullptr;

    std::vector<NetworkServerWorkItem>   batch;
    std::vector<NetworkServerOwedStatus> owed;
    std::vector<ClientPtr>               staged;
    std::size_t                          done    = 0;
    bool                                 claimed = true;
    // The device's update thread is woken once the statuses are out: woken at
    // once, it would often take this thread's core before they are.
    UpdateWakeDeferral                   defer_wakes;
    // A few requests under each claim, their statuses written after it: the
    // writes of one claimer overlap the next claimer's work.
    while(claimed)
    {
        bool more = c != nullptr;
        for(std::size_t n = 0; more && n < NET_SERVER_CLAIM_ROUND && done < NET_SERVER_WORKER_BATCH_MAX; n++)
        {
            // The device is locked before an item is taken, so an item leaves the queue just when
            // it can be carried out now. If the device is busy, the items stay for the worker.
            ExclusiveLock lock(c->access_mutex, std::try_to_lock);
            if(!lock.owns_lock() || !worker->TakeClaimed(batch, owed, 1))
            {
                more = false;
                break;
            }
            done++;
            const NetworkServerWorkItem&      item    = batch.front();
            const std::vector<unsigned char>& payload = item.payload;
            const bool legacy = legacy_workaround && item.client->protocol_version < 5;
            NetStatus  status = NetStatus::InvalidPayload;
            if(!LeadingSizeOk(payload, legacy))
            {
                lock.unlock();
                LOG_REFUSED(item.client, LL_ERROR, "UpdateLEDs", "[%s] UpdateLEDs packet has invalid size. Packet size: %d", TAG,
                            (int)payload.size());
            }
            else
            {
                if(ReadColorsDescription(payload.data() + 4, static_cast<uint32_t>(payload.size()) - 4, c, false) != nullptr)
                {
                    status = NetStatus::Success;
                }
                // Called while the device is still held, so the layout noted is the one the
                // colours were read against.
                worker->NoteClaimedLayout(c);
                lock.unlock();
                if(status == NetStatus::Success)
                {
                    c->UpdateLEDs();
                }
            }
            // Starts at 0 for each item because TakeClaimed is asked for one item at a time and
            // `owed` then holds that item's replaced requests.
            std::size_t owed_at = 0;
            StageAnswer(worker, item, owed, owed_at, status, staged);
        }
        const bool last = !more || done >= NET_SERVER_WORKER_BATCH_MAX;
        // The claim ends before the statuses are written, which lets the next listener start on
        // the queue meanwhile. `last` is true when nothing more could be taken or this thread has
        // done a full batch, so a listener is not kept from its own client for ever.
        worker->EndClaim(last);
        FlushClients(staged);
        UpdateWakeDeferral::FlushAllOnThisThread();
        claimed = !last && worker->Reclaim();
    }
}

void NetworkServer::ControllerThreadFunction(NetworkServerControllerWorker* worker)
{
    RunWorker(worker, true);
}

void NetworkServer::ProfileThreadFunction(NetworkServerControllerWorker* worker)
{
    RunWorker(worker, false);
}

// ---- Device requests

NetStatus NetworkServer::ExecuteWorkItem(NetworkServerWorkItem& item)
{
    // Carries out one item on the controller's worker, with controllers_lock held shared by
    // RunWorker so that the device stays. It returns the status and leaves sending it to the
    // caller; just a description is sent from here, ahead of its status. Device hooks are called
    // after the device's own lock is released, since a notice for the update takes that lock
    // again.
    const std::vector<unsigned char>& payload = item.payload;
    const uint32_t                    size    = static_cast<uint32_t>(payload.size());
    const uint32_t                    version = item.client->protocol_version;

    bool           valid = false;
    // The device field is read with the connection's version: a client
    // below 6 names controllers by index even when it asks for a version-6
    // description.
    unsigned int   index = FindControllerIndex(item.device, version, valid);
    RGBController* c     = (valid && index < controllers.size()) ? controllers[index] : nullptr;

    if(item.packet_id == Id(NetPacketId::RequestControllerData))
    {
        // A version 6 connection gets version 6 whatever it sends. An older one names the version
        // in a payload of exactly four bytes, and any other length means 0.
        uint32_t description_version = version == 6 ? 6 : (size == 4 ? U32At(payload, 0) : 0);
        if(c == nullptr)
        {
            return NetStatus::Success;
        }
        std::vector<unsigned char> reply;
        {
            SharedLock lock(c->access_mutex);
            // Measured and written under one shared lock: a zone or mode added in between would
            // make the description longer than the buffer. The leading u32 counts itself, so a
            // description of 300 bytes travels as 304. The sum is done in 64 bits and compared
            // before it is narrowed.
            uint64_t   n = GetDeviceDescriptionSize(c, description_version);
            if(n + 4 > NET_MAX_PAYLOAD_SIZE)
            {
                lock.unlock();
                LOG_ERROR("[%s] Description of controller %u is too large to send", TAG, item.device);
                return NetStatus::Success;
            }
            reply.resize(static_cast<std::size_t>(n + 4));
            NetPayloadWriter head;
            head.U32(static_cast<uint32_t>(n + 4));
            std::memcpy(reply.data(), head.bytes.data(), 4);
            WriteDeviceDescription(reply.data() + 4, c, description_version);
        }
        Send(item.client, item.device, Id(NetPacketId::RequestControllerData), reply);
        return NetStatus::Success;
    }

    if(item.packet_id == Id(NetPacketId::UpdateSingleLED))
    {
        // Queued only to keep its place among the other colour updates.
        NetPacketHeader header{};
        header.device       = item.device;
        header.packet_id    = item.packet_id;
        header.payload_size = size;
        return ProcessDeviceRequest(item.client, header, payload);
    }

    // The order of these tests decides the status: an empty payload is reported before an unknown
    // device, and an unknown device before a payload too short to hold its size.
    if(payload.empty())
    {
        return NetStatus::InvalidPayload;
    }
    if(c == nullptr)
    {
        return NetStatus::InvalidDevice;
    }
    if(size < 4)
    {
        return NetStatus::InvalidPayload;
    }
    const bool legacy = legacy_workaround && version < 5;

    switch(static_cast<NetPacketId>(item.packet_id))
    {
    case NetPacketId::UpdateLEDs:
    {
        if(!LeadingSizeOk(payload, legacy))
        {
            LOG_REFUSED(item.client, LL_ERROR, "UpdateLEDs", "[%s] UpdateLEDs packet has invalid size. Packet size: %d", TAG,
                        (int)size);
            return NetStatus::InvalidPayload;
        }
        bool read;
        {
            ExclusiveLock lock(c->access_mutex);
            read = ReadColorsDescription(payload.data() + 4, size - 4, c, false) != nullptr;
        }
        if(!read)
        {
            return NetStatus::InvalidPayload;
        }
        c->UpdateLEDs();
        return NetStatus::Success;
    }

    case NetPacketId::UpdateZoneLEDs:
    {
        if(!LeadingSizeOk(payload, legacy))
        {
            LOG_REFUSED(item.client, LL_ERROR, "UpdateZoneLEDs", "[%s] UpdateZoneLEDs packet has invalid size. Packet size: %d",
                        TAG, (int)size);
            return NetStatus::InvalidPayload;
        }
        uint32_t zone_idx;
        {
            ExclusiveLock lock(c->access_mutex);
            // The fixed part is 10 bytes: the size, the zone index and a u16 count. Zones are
            // counted with the device locked, because a reconfiguration may change them up to that
            // moment.
            if(size < 10 || U32At(payload, 4) >= c->zones.size())
            {
                return NetStatus::InvalidPayload;
            }
            zone_idx        = U32At(payload, 4);
            const zone& z   = c->zones[zone_idx];
            uint32_t  count = static_cast<uint32_t>(payload[8] | (payload[9] << 8));
            // The zone's colours are a view into the device's list; never
            // write past either.
            if(count > NetZoneColourSpan(*c, z).second)
            {
                return NetStatus::InvalidPayload;
            }
            for(uint32_t i = 0; i < count; i++)
            {
                // Three colours lie at offsets 10, 14 and 18 and need 22 bytes; with 21 the third
                // is refused. With the workaround the leading size may not have been checked, so
                // each colour is held to the real size.
                uint64_t offset = 10 + 4 * uint64_t(i);
                if(offset + 4 > size)
                {
                    return NetStatus::InvalidPayload;
                }
                z.colors[i] = U32At(payload, static_cast<std::size_t>(offset));
            }
        }
        c->UpdateZoneLEDs(zone_idx);
        return NetStatus::Success;
    }

    case NetPacketId::UpdateMode:
    case NetPacketId::SaveMode:
    {
        if(!LeadingSizeOk(payload, legacy))
        {
            LOG_REFUSED(item.client, LL_ERROR, "UpdateSaveMode", "[%s] UpdateSaveMode packet has invalid size. Packet size: %d",
                        TAG, (int)size);
            return NetStatus::InvalidPayload;
        }
        if(size < 8)
        {
            return NetStatus::InvalidPayload;
        }
        bool read;
        {
            ExclusiveLock lock(c->access_mutex);
            uint32_t      mode_idx = U32At(payload, 4);
            if(mode_idx >= c->modes.size())
            {
                return NetStatus::InvalidPayload;
            }
            mode received;
            read = ReadModeDescription(payload.data() + 8, size - 8, received, version) != nullptr;
            // The description is read into a separate mode first, so a broken one leaves the
            // device's mode untouched. One that reads well but does not fit the device's mode is
            // not applied and active_mode stays; the hook is still called and the client gets
            // Success.
            if(read && ApplyModeIfCompatible(c->modes[mode_idx], received))
            {
                c->active_mode = static_cast<int>(mode_idx);
            }
        }
        if(!read)
        {
            return NetStatus::InvalidPayload;
        }
        if(item.packet_id == Id(NetPacketId::SaveMode))
        {
            c->SaveMode();
        }
        else
        {
            c->UpdateMode();
        }
        return NetStatus::Success;
    }

    case NetPacketId::UpdateZoneMode:
    {
        // The legacy workaround does not extend to this packet: the size has to match for each
        // version.
        if(U32At(payload, 0) != size)
        {
            LOG_REFUSED(item.client, LL_ERROR, "UpdateZoneMode", "[%s] UpdateZoneMode packet has invalid size. Packet size: %d",
                        TAG, (int)size);
            return NetStatus::InvalidPayload;
        }
        uint32_t zone_idx;
        {
            ExclusiveLock lock(c->access_mutex);
            if(size < 12 || U32At(payload, 4) >= c->zones.size())
            {
                return NetStatus::InvalidPayload;
            }
            zone_idx       = U32At(payload, 4);
            zone&   z      = c->zones[zone_idx];
            int32_t mode_i = static_cast<int32_t>(U32At(payload, 8));
            // The index is signed: 0xFFFFFFFF becomes -1 and takes the zone out of its own mode.
            // Other negative values, such as -2, are refused, and the cast to unsigned comes after
            // that test.
            if(mode_i != -1 && (mode_i < 0 || static_cast<uint32_t>(mode_i) >= z.modes.size()))
            {
                return NetStatus::InvalidPayload;
            }
            if(mode_i >= 0)
            {
                mode received;
                if(ReadModeDescription(payload.data() + 12, size - 12, received, version) == nullptr)
                {
                    return NetStatus::InvalidPayload;
                }
                if(ApplyModeIfCompatible(z.modes[mode_i], received))
                {
                    z.active_mode = mode_i;
                }
            }
            else
            {
                z.active_mode = -1;
            }
        }
        c->UpdateZoneMode(zone_idx);
        return NetStatus::Success;
    }

    default:
        return NetStatus::UnsupportedPacket;
    }
}

// ---- Configuration saves

void NetworkServer::MarkConfigurationDirty()
{
    {
        std::lock_guard<std::mutex> lock(save_mutex);
        // Two flags with different lives: save_dirty says a change is still to be written, and
        // changed_since_try tells the saver that it is a new one, which ends the longer waits
        // after failed saves.
        save_dirty        = true;
        changed_since_try = true;
    }
    save_cv.notify_one();
}

bool NetworkServer::FlushConfiguration()
{
    // One save at a time, so an older text never lands over a newer one.
    std::lock_guard<std::mutex> flushing(flush_mutex);
    {
        std::lock_guard<std::mutex> lock(save_mutex);
        if(!save_dirty)
        {
            // Nothing is owed and the file holds the last state. The flush mutex has been waited
            // for by then, so a save begun by another thread is over.
            return true;
        }
        // Cleared before the devices are read: a change made meanwhile marks it again.
        save_dirty = false;
    }
    // Without a profile store there is nowhere to write, and the change counts as dealt with.
    bool saved = true;
    if(NetworkProfileStore* pm = profile_manager.load())
    {
        saved = false;
        try
        {
            // The devices are read under the hold a request has, so a rescan
            // deletes none of them meanwhile; the file is written after it.
            SharedLock hold(controllers_lock);
            // The function passed in is for the store to call once the devices are read. It lets
            // go of the list so that a slow disk holds up no rescan, and the owns_lock test makes
            // a second call harmless.
            saved = pm->SaveConfigurationReading([&hold] {
                if(hold.owns_lock())
                {
                    hold.unlock();
                }
            });
        }
        catch(const std::bad_alloc&)
        {
            LOG_ERROR("[%s] Out of memory saving the configuration: the save is tried again", TAG);
        }
        catch(const std::exception& e)
        {
            LOG_ERROR("[%s] Configuration save failed (%s): the save is tried again", TAG, e.what());
        }
    }
    if(!saved)
    {
        // Still owed: the next interval and the stop try again.
        std::lock_guard<std::mutex> lock(save_mutex);
        // Put back after a failure. A change that came during the save has set it already, and
        // setting it twice loses nothing.
        save_dirty = true;
    }
    return saved;
}

namespace
{
// Sets `running` and starts `thread` on `body`, under `mutex`, unless it runs
// already (`starting` runs there first). The error when no thread could be
// had; `running` is then clear again.
std::optional<std::string> StartFlaggedThread(std::mutex& mutex, bool& running, std::thread& thread,
                                              const std::function<void()>& starting, std::function<void()> body)
{
    std::lock_guard<std::mutex> lock(mutex);
    if(running)
    {
        return std::nullopt;
    }
    running = true;
    starting();
    try
    {
        thread = std::thread(std::move(body));
    }
    catch(const std::system_error& e)
    {
        running = false;
        return std::string(e.what());
    }
    return std::nullopt;
}

// Clears `running` under `mutex` (with `stopping` run there), wakes `cv` and
// joins `thread`.
void StopFlaggedThread(std::mutex& mutex, bool& running, std::condition_variable& cv, std::thread& thread,
                       const std::function<void()>& stopping)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Changed under the mutex the thread tests it with. Changed outside, the thread could read
        // the old value, miss the notice and begin its wait after it.
        running = false;
        stopping();
    }
    cv.notify_all();
    if(thread.joinable())
    {
        thread.join();
    }
}
}

// True when `client`'s rescan is to be carried out now: one of its peer's
// first few. Any other is held back, and one pass for all those of the peer
// runs on the rescan thread as the peer's interval ends, with the count of
// those asked.
bool NetworkServer::TakeRescan(const ClientPtr& client)
{
    std::vector<NetPeerLog::Owed> owed;
    bool                          in_full = false;
    {
        // The count and the pass that carries it out are settled together
        // with the rescan thread's: one pass for each interval.
        std::lock_guard<std::mutex> lock(rescan_mutex);
        in_full = client->CountEvent(RESCANS, owed);
        // A count taken just now (this one's line, say) ended its interval.
        const Clock::time_point due = in_full ? Clock::time_point{}
                                              : peer_log->NextLine(client->peer_key, RESCANS.name).value_or(Clock::Now());
        // A pass scans for everyone: one already due carries this one out
        // too, and so does one due within the interval when the list is full.
        if(!in_full && rescanner_running && held_rescans.size() < NET_SERVER_LOGGED_PEERS
           && held_rescans.emplace(client->peer_key, due).second)
        {
            // The rescan thread has worked out the earliest time from the map as it was. This
            // counter tells it that an entry was added, so it looks again.
            rescan_changes++;
            rescan_cv.notify_all();
        }
    }
    if(in_full)
    {
        LOG_INFO("[%s] Rescanning devices for %s", TAG, client->address.c_str());
    }
    LogOwed(__FILE__, __LINE__, owed);
    return in_full;
}

void NetworkServer::StartRescanner()
{
    const std::optional<std::string> error = StartFlaggedThread(rescan_mutex, rescanner_running, rescanner_thread, [] {},
                                                                [this] { RescannerThreadFunction(); });
    if(error)
    {
        LOG_ERROR("[%s] Could not start the rescan thread: %s; held back rescans are not carried out", TAG, error->c_str());
    }
}

void NetworkServer::StopRescanner()
{
    // Held back rescans are not carried out past the stop.
    StopFlaggedThread(rescan_mutex, rescanner_running, rescan_cv, rescanner_thread, [this] { held_rescans.clear(); });
}

void NetworkServer::RescannerThreadFunction()
{
    std::unique_lock<std::mutex> lock(rescan_mutex);
    while(rescanner_running)
    {
        if(held_rescans.empty())
        {
            rescan_cv.wait(lock, [this] { return !rescanner_running || !held_rescans.empty(); });
            continue;
        }
        // The map is ordered by peer and not by time, so the earliest time is searched. The list
        // is held to NET_SERVER_LOGGED_PEERS entries, which keeps this short.
        Clock::time_point first = held_rescans.begin()->second;
        for(const auto& [peer, due] : held_rescans)
        {
            first = std::min(first, due);
        }
        if(Clock::Now() < first)
        {
            // A peer held back since may be due sooner: its entry ends the wait.
            const uint64_t seen = rescan_changes;
            Clock::WaitFor(rescan_cv, lock, first - Clock::Now(), [this, first, seen] {
                return !rescanner_running || Clock::Now() >= first || rescan_changes != seen;
            });
            continue;
        }
        std::vector<NetPeerLog::Owed> owed;
        for(auto held = held_rescans.begin(); held != held_rescans.end();)
        {
            if(held->second <= Clock::Now())
            {
                std::vector<NetPeerLog::Owed> due = peer_log->TakeDue(held->first);
                owed.insert(owed.end(), due.begin(), due.end());
                held = held_rescans.erase(held);
            }
            else
            {
                ++held;
            }
        }
        // Released for the log and the rescan: listeners take this mutex in TakeRescan and would
        // stand still for the length of a device scan. Requests held back meanwhile are in the map
        // when the loop looks again.
        lock.unlock();
        LogOwed(__FILE__, __LINE__, owed);
        // One pass for every peer whose interval ended.
        if(NetworkResourceServices* services = resource_services.load(); services != nullptr)
        {
            services->RescanDevices();
        }
        lock.lock();
    }
}

void NetworkServer::StartSaver()
{
    const std::optional<std::string> error = StartFlaggedThread(save_mutex, saver_running, saver_thread,
                                                                [this] { save_failures = 0; }, [this] { SaverThreadFunction(); });
    if(error)
    {
        // Changes are then written when the server stops.
        LOG_ERROR("[%s] Could not start the configuration saver thread: %s", TAG, error->c_str());
    }
}

void NetworkServer::StopSaver()
{
    StopFlaggedThread(save_mutex, saver_running, save_cv, saver_thread, [] {});
    // What the saver had not written yet. A change a listener makes after
    // this stays owed: its client was closed before, so it was never
    // answered, and the next start or stop writes it.
    FlushConfiguration();
}

void NetworkServer::SaverThreadFunction()
{
    const auto interval = std::chrono::milliseconds(NET_SERVER_CONFIGURATION_SAVE_INTERVAL_MS);
    std::unique_lock<std::mutex> lock(save_mutex);
    while(saver_running)
    {
        if(!save_dirty)
        {
            save_cv.wait_for(lock, std::chrono::seconds(1));
            continue;
        }
        // The first change is written without a wait; the interval applies from the second save
        // on.
        if(saved_before)
        {
            // A save that keeps failing is tried again less and less often,
            // a new change after the interval.
            const bool              fresh = changed_since_try;
            // After one failed save the shift is 0 and the wait is one interval, after two it is
            // doubled, after three it is four intervals. A new change sets `fresh`, and one plain
            // interval applies whatever failed before.
            const Clock::duration   wait  = fresh ? interval : interval * (1 << (save_failures > 0 ? save_failures - 1 : 0));
            const Clock::time_point due   = last_save + wait;
            if(Clock::Now() < due)
            {
                // The time is part of the condition: a clock that moves while
                // the wait is set up is still seen. A new change ends the
                // wait, which is then worked out again.
                Clock::WaitFor(save_cv, lock, due - Clock::Now(), [this, due, fresh] {
                    return !saver_running || Clock::Now() >= due || changed_since_try != fresh;
                });
                continue;    // a stop ends the loop: the stop writes it
            }
        }
        // The interval runs from the start of a save.
        last_save         = Clock::Now();
        saved_before      = true;
        // Cleared before the devices are read, so a change made during the save is seen as new in
        // the next round. The mutex is released because FlushConfiguration takes it itself.
        changed_since_try = false;
        lock.unlock();
        bool saved = FlushConfiguration();
        lock.lock();
        // The bound keeps the shift above from growing: the longest wait is the interval doubled
        // NET_SERVER_SAVE_RETRY_DOUBLINGS times. One good save starts the count again.
        save_failures = saved ? 0 : std::min(save_failures + 1, NET_SERVER_SAVE_RETRY_DOUBLINGS + 1);
    }
}

std::optional<nlohmann::json> NetworkServer::ConfigurationValues(const ClientPtr& client, RGBController* c, int zone_idx,
                                                                 const unsigned char* text, uint32_t length)
{
    const std::string what = zone_idx < 0 ? "Device configuration" : "Configuration of zone " + std::to_string(zone_idx);
    // Text that does not parse stands for null; anything longer than a
    // device keeps, or nested past the limit, is refused and the device
    // keeps its configuration.
    std::string error;
    std::string received = NetPayloadText(text, length);
    // Measured before the text is parsed, so an oversized one costs no parsing. A zone_idx below 0
    // stands for the device itself, here and in the calls below.
    if(received.size() > RGBCONTROLLER_MAX_CONFIGURATION_BYTES)
    {
        error = std::to_string(received.size()) + " bytes, more than the " + std::to_string(RGBCONTROLLER_MAX_CONFIGURATION_BYTES)
              + " a device keeps";
    }
    nlohmann::json value;
    if(error.empty())
    {
        value = ParseJsonText(received, &error);
        if(!value.is_discarded())
        {
            error.clear();
        }
        else if(error.rfind(JSON_NESTING_REFUSED, 0) != 0)
        {
            error.clear();
            value = nullptr;
        }
    }
    if(error.empty())
    {
        ConfigurationFits(*c, zone_idx, value, &error);
    }
    if(!error.empty())
    {
        LOG_REFUSED(client, LL_WARNING, zone_idx < 0 ? "device configuration" : "zone configuration", "[%s] %s from %s refused: %s",
                    TAG, what.c_str(), client->address.c_str(), error.c_str());
        return std::nullopt;
    }
    // Taken with what fits; what the schema does not describe is dropped, and said so.
    if(std::string left_out = SettingsLeftOut(*c, zone_idx, value); !left_out.empty())
    {
        LOG_REFUSED(client, LL_WARNING, zone_idx < 0 ? "device settings left out" : "zone settings left out",
                    "[%s] %s from %s: values left out: %s", TAG, what.c_str(), client->address.c_str(), left_out.c_str());
    }
    return value;
}

// Carries out a device request for a caller that holds controllers_lock shared; it runs on the
// listener, or on a worker for a queued UpdateSingleLED. The changes to a device's configuration
// follow one pattern: check the request fully, read the configured state, make the change,
// compare, and mark a save if the two differ. Reading the state after the change would make the
// comparison always equal.
NetStatus NetworkServer::ProcessDeviceRequest(const ClientPtr& client, const NetPacketHeader& header,
                                              const std::vector<unsigned char>& payload)
{
    // Only a change is written, by the saver, at most once a second.
    const auto SaveIfChanged = [this](RGBController* device, const ConfiguredState& before) {
        // Without a profile store nothing is marked. A request that sets what is already set
        // compares equal, so a client repeating itself causes no writes.
        if(profile_manager.load() != nullptr && !SameConfiguredState(before, ReadConfiguredState(*device)))
        {
            MarkConfigurationDirty();
        }
    };
    const uint32_t size    = static_cast<uint32_t>(payload.size());
    const uint32_t version = View(client).version;
    const uint32_t id      = header.packet_id;

    bool           valid = false;
    unsigned int   index = FindControllerIndex(header.device, version, valid);
    RGBController* c     = (valid && index < controllers.size()) ? controllers[index] : nullptr;

    // Checks shared by the packets that carry a leading size.
    auto sized = [&](const char* what) -> std::optional<NetStatus>
    {
        // An empty result means the packet may go on, with `c` known to be set and the size at
        // least four and equal to the leading u32. The cases rely on this and do not test the
        // device again.
        if(payload.empty())
        {
            return NetStatus::InvalidPayload;
        }
        if(c == nullptr)
        {
            return NetStatus::InvalidDevice;
        }
        if(size < 4)
        {
            return NetStatus::InvalidPayload;
        }
        if(U32At(payload, 0) != size)
        {
            LOG_REFUSED(client, LL_ERROR, what, "[%s] %s packet has invalid size. Packet size: %d", TAG, what, (int)size);
            return NetStatus::InvalidPayload;
        }
        return std::nullopt;
    };
    // Zone indices are passed on as they are; the device ignores one past its zones.
    auto zone_arg = [](uint32_t zone_idx) { return zone_idx > INT_MAX ? -1 : static_cast<int>(zone_idx); };
    // A zone bound is held to what the zone has, never to what the request says.
    auto refuse = [&](const char* what, uint32_t zone_idx, const std::string& why)
    {
        LOG_REFUSED(client, LL_WARNING, what, "[%s] %s from %s for zone %u refused: %s", TAG, what, client->address.c_str(), zone_idx,
                    why.c_str());
        return NetStatus::InvalidPayload;
    };
    // True (with one Warning) when the zone does not exist: the request changes nothing.
    auto no_such_zone = [&](const char* what, uint32_t zone_idx)
    {
        // Must be called with a known device. The count is read through a call that locks, so the
        // answer is that of the moment; the callers turn true into Success without a change.
        const std::size_t zones = c->GetZoneCountShared();
        if(zone_idx < zones)
        {
            return false;
        }
        LOG_REFUSED(client, LL_WARNING, what, "[%s] %s from %s for zone %u ignored: the device has %zu zones", TAG, what,
                    client->address.c_str(), zone_idx, zones);
        return true;
    };

    switch(static_cast<NetPacketId>(id))
    {
    case NetPacketId::ResizeZone:
    case NetPacketId::ClearSegments:
    {
        bool        resize = id == Id(NetPacketId::ResizeZone);
        // These two packets carry no leading size: the zone index comes first, followed for
        // ResizeZone by the wanted number of LEDs, which makes exactly 8 or 4 bytes.
        uint32_t    want   = resize ? 8 : 4;
        const char* what   = resize ? "ResizeZone" : "ClearSegments";
        if(payload.empty())
        {
            return NetStatus::InvalidPayload;
        }
        if(size != want)
        {
            LOG_REFUSED(client, LL_ERROR, what, "[%s] %s packet has invalid size. Packet size: %d", TAG, what, (int)size);
            return NetStatus::InvalidPayload;
        }
        if(c == nullptr)
        {
            return NetStatus::InvalidDevice;
        }
        const uint32_t zone_idx = U32At(payload, 0);
        if(no_such_zone(what, zone_idx))
        {
            return NetStatus::Success;
        }
        if(resize)
        {
            // A size request is dressed up as a zone with a manual size so that
            // ZoneRequestRefusal, which ConfigureZone uses too, judges both by the same bounds.
            zone request;
            request.flags      = ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
            request.leds_count = U32At(payload, 4);
            if(std::string refusal = ZoneRequestRefusal(c->GetZone(zone_idx), request, ZoneSizeKeptMax(*c)); !refusal.empty())
            {
                return refuse(what, zone_idx, refusal);
            }
        }
        const ConfiguredState before = ReadConfiguredState(*c);
        if(resize)
        {
            uint32_t new_size = U32At(payload, 4);
            // The device takes a signed size, so a value above INT_MAX is held to INT_MAX instead
            // of turning negative.
            c->ResizeZone(zone_arg(zone_idx), new_size > INT_MAX ? INT_MAX : static_cast<int>(new_size));
        }
        else
        {
            c->ClearSegments(zone_arg(zone_idx));
        }
        SaveIfChanged(c, before);
        return NetStatus::Success;
    }

    case NetPacketId::AddSegment:
    {
        if(auto refused = sized("AddSegment"))
        {
            return *refused;
        }
        if(size < 8)
        {
            return NetStatus::InvalidPayload;
        }
        segment s;
        // The segment starts at byte 8, after the leading size and the zone index. It is read
        // completely before the zone is looked up, so a malformed packet is InvalidPayload even
        // when the zone does not exist.
        if(ReadSegmentDescription(payload.data() + 8, size - 8, s, version) == nullptr)
        {
            return NetStatus::InvalidPayload;
        }
        uint32_t zone_idx = U32At(payload, 4);
        if(no_such_zone("AddSegment", zone_idx))
        {
            return NetStatus::Success;
        }
        const zone z = c->GetZone(zone_idx);
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS))
        {
            return refuse("AddSegment", zone_idx, "the zone's segments cannot be configured");
        }
        // Each segment lies inside its zone, is kept, sent with every description and saved: a zone holds a bounded few.
        if(std::string refusal = SegmentRefusal(z, s); !refusal.empty())
        {
            return refuse("AddSegment", zone_idx, refusal);
        }
        const ConfiguredState before = ReadConfiguredState(*c);
        c->AddSegment(zone_arg(zone_idx), std::move(s));
        SaveIfChanged(c, before);
        return NetStatus::Success;
    }

    case NetPacketId::ConfigureZone:
    {
        if(auto refused = sized("ConfigureZone"))
        {
            return *refused;
        }
        // A zone that does not exist is InvalidPayload here, while ResizeZone, ClearSegments and
        // AddSegment report it as Success without effect.
        if(size < 8 || U32At(payload, 4) >= c->GetZoneCountShared())
        {
            return NetStatus::InvalidPayload;
        }
        zone z;
        if(ReadZoneDescription(payload.data() + 8, size - 8, z, version) == nullptr)
        {
            return NetStatus::InvalidPayload;
        }
        const uint32_t zone_idx = U32At(payload, 4);
        // What it brings under the bounds AddSegment keeps, for the size in force after it.
        if(std::string refusal = ZoneRequestRefusal(c->GetZone(zone_idx), z, ZoneSizeKeptMax(*c)); !refusal.empty())
        {
            return refuse("ConfigureZone", zone_idx, refusal);
        }
        const ConfiguredState before = ReadConfiguredState(*c);
        c->ConfigureZone(static_cast<int>(zone_idx), std::move(z));
        SaveIfChanged(c, before);
        return NetStatus::Success;
    }

    case NetPacketId::ConfigureDevice:
    {
        if(auto refused = sized("ConfigureDevice"))
        {
            return *refused;
        }
        if(size < 10)
        {
            return NetStatus::InvalidPayload;
        }
        uint32_t n = static_cast<uint32_t>(payload[8] | (payload[9] << 8));
        // The text starts at byte 10 and has the length given by the u16 before it: 5 characters
        // need 15 bytes. Bytes after the text are allowed and ignored, as the leading size covers
        // them.
        if(10 + uint64_t(n) > size)
        {
            return NetStatus::InvalidPayload;
        }
        const ConfiguredState before = ReadConfiguredState(*c);
        c->ConfigureDevice(U32At(payload, 4), NetPayloadText(payload.data() + 10, n));
        SaveIfChanged(c, before);
        return NetStatus::Success;
    }

    case NetPacketId::SetDeviceHidden:
        if(payload.empty())
        {
            return NetStatus::InvalidPayload;
        }
        if(c == nullptr)
        {
            return NetStatus::InvalidDevice;
        }
        c->SetHidden(payload[0] != 0);
        return NetStatus::Success;

    case NetPacketId::UpdateSingleLED:
    {
        if(payload.empty())
        {
            return NetStatus::InvalidPayload;
        }
        if(size != 8)
        {
            LOG_REFUSED(client, LL_ERROR, "UpdateSingleLED", "[%s] UpdateSingleLED packet has invalid size. Packet size: %d", TAG,
                        (int)size);
            return NetStatus::InvalidPayload;
        }
        if(c == nullptr)
        {
            return NetStatus::InvalidDevice;
        }
        uint32_t led_idx = U32At(payload, 0);
        {
            ExclusiveLock lock(c->access_mutex);
            // Both lists are checked because they are separate and need not have the same length;
            // the index is used for the colour list here and passed to the device as an LED. The
            // lock is released before the hook.
            if(led_idx >= c->leds.size() || led_idx >= c->colors.size())
            {
                return NetStatus::InvalidPayload;
            }
            c->colors[led_idx] = U32At(payload, 4);
        }
        c->UpdateSingleLED(led_idx);
        return NetStatus::Success;
    }

    case NetPacketId::SetCustomMode:
        if(c == nullptr)
        {
            return NetStatus::InvalidDevice;
        }
        c->SetCustomMode();
        return NetStatus::Success;

    case NetPacketId::SetDeviceConfiguration:
    {
        if(payload.empty())
        {
            return NetStatus::InvalidPayload;
        }
        if(c == nullptr)
        {
            return NetStatus::InvalidDevice;
        }
        // The whole payload is the text here, without a leading size or a length. An empty
        // optional means the request was refused and logged, and the device is left alone.
        std::optional<nlohmann::json> values = ConfigurationValues(client, c, -1, payload.data(), size);
        if(!values)
        {
            return NetStatus::InvalidPayload;
        }
        const ConfiguredState before = ReadConfiguredState(*c);
        // Marked before the setter, as the device editor does, so that the
        // device's hook sees its settings as the user's.
        MarkSettingsConfigured(*c, -1, *values);
        c->SetConfiguration(*values);
        SaveIfChanged(c, before);
        return NetStatus::Success;
    }

    case NetPacketId::SetZoneConfiguration:
    {
        if(payload.empty())
        {
            return NetStatus::InvalidPayload;
        }
        if(c == nullptr)
        {
            return NetStatus::InvalidDevice;
        }
        if(size < 8)
        {
            return NetStatus::InvalidPayload;
        }
        uint32_t n = U32At(payload, 4);
        // The sum is made in 64 bits: a length of 0xFFFFFFFF plus 8 would wrap to 7 in 32 bits and
        // pass. The zone index is below the zone count after this, so the cast to int below keeps
        // its value.
        if(8 + uint64_t(n) > size || U32At(payload, 0) >= c->GetZoneCountShared())
        {
            return NetStatus::InvalidPayload;
        }
        const int                     zone_idx = static_cast<int>(U32At(payload, 0));
        std::optional<nlohmann::json> values   = ConfigurationValues(client, c, zone_idx, payload.data() + 8, n);
        if(!values)
        {
            return NetStatus::InvalidPayload;
        }
        const ConfiguredState before = ReadConfiguredState(*c);
        MarkSettingsConfigured(*c, zone_idx, *values);
        c->SetZoneConfiguration(zone_idx, *values);
        SaveIfChanged(c, before);
        return NetStatus::Success;
    }

    default:
        return NetStatus::UnsupportedPacket;
    }
}

// ---- Service requests

NetStatus NetworkServer::ProcessRequest_HardwareList(const ClientPtr& client, uint32_t packet_id)
{
    // Each of these lists needs privilege. Without resource services a privileged client gets a
    // well-formed empty list and not an error.
    if(!View(client).privileged)
    {
        return NetStatus::NotPermitted;
    }
    NetworkResourceServices*   services = resource_services.load();
    std::vector<unsigned char> payload;
    switch(static_cast<NetPacketId>(packet_id))
    {
    case NetPacketId::RequestI2CBuses:
        payload = BuildI2CBusListPayload(services ? services->GetI2CBusList() : std::vector<I2CBusEntry>());
        break;
    case NetPacketId::RequestHIDDevices:
        payload = BuildHIDDeviceListPayload(services ? services->GetHIDDeviceList() : std::vector<HIDDeviceEntry>());
        break;
    case NetPacketId::RequestUSBDevices:
        payload = BuildUSBDeviceListPayload(services ? services->GetLibUSBDeviceList() : std::vector<USBDeviceEntry>());
        break;
    case NetPacketId::RequestSerialPorts:
        payload = BuildSerialPortListPayload(services ? services->GetSerialPortList() : std::vector<std::string>());
        break;
    default:
        payload = BuildUSBSerialDeviceListPayload(services ? services->GetUSBSerialDeviceList() : std::vector<SerialDeviceInfo>());
        break;
    }
    Send(client, 0, packet_id, payload);
    return NetStatus::Success;
}

NetStatus NetworkServer::ProcessRequest_PluginList(const ClientPtr& client)
{
    std::vector<NetPluginListEntry> plugins;
    if(NetworkPluginHost* host_manager = plugin_manager.load())
    {
        uint32_t count = host_manager->GetPluginCount();
        // The list ends after 65535 plug-ins. The position i is sent with each entry and is what a
        // client later puts into the device field of a PluginSpecific packet.
        for(uint32_t i = 0; i < count && i < 0xFFFF; i++)
        {
            plugins.push_back(NetPluginListEntry{host_manager->GetPluginName(i), host_manager->GetPluginDescription(i),
                                                 host_manager->GetPluginVersion(i), i, host_manager->GetPluginProtocolVersion(i)});
        }
    }
    Send(client, 0, Id(NetPacketId::RequestPluginList), BuildPluginListPayload(plugins));
    return NetStatus::Success;
}

NetStatus NetworkServer::ProcessRequest_PluginSpecific(const ClientPtr& client, const NetPacketHeader& header,
                                                       const std::vector<unsigned char>& payload)
{
    if(payload.size() < 4)
    {
        return NetStatus::InvalidPayload;
    }
    NetworkPluginHost* host_manager = plugin_manager.load();
    if(host_manager == nullptr)
    {
        return NetStatus::Success;
    }
    uint32_t                   packet_type = U32At(payload, 0);
    std::vector<unsigned char> reply;
    // The device field is a plug-in index here. A reply goes out if the index exists, the plug-in
    // reports an answer and that fits a packet with the four bytes of its type in front; otherwise
    // the client sees just the status, which is Success in each case.
    if(header.device < host_manager->GetPluginCount()
       && host_manager->HandleSDKCommand(header.device, packet_type, payload.data() + 4,
                                         static_cast<uint32_t>(payload.size() - 4), reply)
       && uint64_t(reply.size()) + 4 <= NET_MAX_PAYLOAD_SIZE)
    {
        NetPayloadWriter w;
        w.U32(packet_type).Raw(reply.data(), reply.size());
        Send(client, 0, Id(NetPacketId::PluginSpecific), w.bytes);
    }
    return NetStatus::Success;
}

NetStatus NetworkServer::ProcessRequest_Settings(const ClientPtr& client, uint32_t packet_id, const std::vector<unsigned char>& payload)
{
    // Two exceptions shape the checks: SaveSettings needs no payload, and the schema may be read
    // without privilege. The payload is tested first, so an unprivileged client with an empty
    // request gets InvalidPayload and not NotPermitted.
    const bool needs_payload = packet_id != Id(NetPacketId::SaveSettings);
    const bool needs_priv    = packet_id != Id(NetPacketId::GetSettingsSchema);
    if(needs_payload && payload.empty())
    {
        return NetStatus::InvalidPayload;
    }
    if(needs_priv && !View(client).privileged)
    {
        return NetStatus::NotPermitted;
    }
    SettingsManagerInterface* settings = settings_manager.load();
    if(settings == nullptr)
    {
        return NetStatus::UnsupportedPacket;
    }
    std::string text = NetPayloadText(payload.data(), static_cast<uint32_t>(payload.size()));
    switch(static_cast<NetPacketId>(packet_id))
    {
    case NetPacketId::GetSettings:
        Send(client, 0, packet_id, NetTextPayload(CompactJson(settings->GetSettings(text))));
        break;
    case NetPacketId::GetSettingsSchema:
        Send(client, 0, packet_id, NetTextPayload(CompactJson(settings->GetSettingsSchema(text))));
        break;
    case NetPacketId::UpdateSettings:
        settings->UpdateSettingsFromJsonString(text, true);
        break;
    case NetPacketId::SetSettings:
        settings->SetSettingsFromJsonString(text, true);
        break;
    default:
        // A save that fails (a full disk, a blocked file) is refused like a failed profile upload.
        return settings->SaveSettings() ? NetStatus::Success : NetStatus::InvalidPayload;
    }
    return NetStatus::Success;
}

NetStatus NetworkServer::ProcessRequest_Log(const ClientPtr& client, uint32_t packet_id, const std::vector<unsigned char>& payload)
{
    if(packet_id == Id(NetPacketId::SetLogLevel) && payload.size() < 4)
    {
        return NetStatus::InvalidPayload;
    }
    ClientView view = View(client);
    if(!view.privileged)
    {
        return NetStatus::NotPermitted;
    }
    LogManager* log = LogManager::Get();
    switch(static_cast<NetPacketId>(packet_id))
    {
    case NetPacketId::ClearLog:
        log->ClearMessages();
        break;
    case NetPacketId::RequestLogMessages:
        // Each kept line is sent as its own packet, ahead of the status. They pass the same filter
        // as live lines, so a privileged client that has not set the LogMessages flag gets the
        // status alone.
        for(const PLogMessage& message : log->GetMessages())
        {
            SendLogMessageToClient(view, BuildLogMessagePayload(*message));
        }
        break;
    case NetPacketId::RequestLogLevel:
        Send(client, 0, packet_id, NetPayloadWriter().U32(log->GetLogLevel()).bytes);
        break;
    default:
        log->SetLogLevel(U32At(payload, 0), false);
        break;
    }
    return NetStatus::Success;
}

void NetworkServer::SendLogMessageToClient(const ClientView& view, const std::vector<unsigned char>& payload)
{
    // Log lines name files, devices and addresses: privileged clients only.
    if(view.version == 6 && (view.flags & NetClientFlags::LogMessages) && view.privileged && !payload.empty())
    {
        Send(view.client, 0, Id(NetPacketId::LogMessage), payload);
    }
}

// ---- Profile worker

NetStatus NetworkServer::ExecuteProfileItem(NetworkServerWorkItem& item)
{
    const uint32_t id      = item.packet_id;
    const bool     has     = !item.payload.empty();
    std::string    name    = NetPayloadText(item.payload.data(), static_cast<uint32_t>(item.payload.size()));
    // Saving, deleting and uploading change stored profiles and need privilege; loading and
    // downloading are open to each client but still need a name. The checks run from the payload
    // to the right and then to the store, and the first that fails gives the status.
    const bool     priv_op = id == Id(NetPacketId::SaveProfile) || id == Id(NetPacketId::DeleteProfile)
                         || id == Id(NetPacketId::UploadProfile);
    const bool     named   = priv_op || id == Id(NetPacketId::LoadProfile) || id == Id(NetPacketId::DownloadProfile);

    if(named && !has)
    {
        return NetStatus::InvalidPayload;
    }
    if(priv_op && !View(item.client).privileged)
    {
        return NetStatus::NotPermitted;
    }
    NetworkProfileStore* pm = profile_manager.load();
    if(pm == nullptr)
    {
        return NetStatus::UnsupportedPacket;
    }
    // Keeps path separators and NUL bytes out of the name before it reaches the store. An upload
    // is left out because its payload is a JSON text, in which slashes are allowed; its name is
    // checked below.
    if(named && id != Id(NetPacketId::UploadProfile) && !NetIsPlainName(name))
    {
        return NetStatus::InvalidPayload;
    }

    switch(static_cast<NetPacketId>(id))
    {
    case NetPacketId::RequestProfileList:
        Send(item.client, 0, id, ProfileListPayload(pm));
        return NetStatus::Success;
    case NetPacketId::SaveProfile:
        return pm->SaveProfile(name) ? NetStatus::Success : NetStatus::InvalidPayload;
    case NetPacketId::LoadProfile:
        return pm->LoadProfile(name) ? NetStatus::Success : NetStatus::InvalidPayload;
    case NetPacketId::DeleteProfile:
        pm->DeleteProfile(name);
        return NetStatus::Success;
    case NetPacketId::UploadProfile:
    {
        nlohmann::json profile = ParseOrNull(name);
        // The name inside the JSON must be text and a plain file name. A profile without the
        // field, or a payload that did not parse and is null, passes on to WriteProfileJson, whose
        // result then decides the status.
        if(profile.is_object() && profile.contains("profile_name")
           && (!profile["profile_name"].is_string() || !NetIsPlainName(profile["profile_name"].get<std::string>())))
        {
            return NetStatus::InvalidPayload;
        }
        return pm->WriteProfileJson(profile) ? NetStatus::Success : NetStatus::InvalidPayload;
    }
    case NetPacketId::DownloadProfile:
        Send(item.client, 0, id, NetTextPayload(CompactJson(pm->ReadProfileJson(name))));
        return NetStatus::Success;
    case NetPacketId::RequestActiveProfile:
        Send(item.client, 0, id, NetTextPayload(pm->GetActiveProfile()));
        return NetStatus::Success;
    case NetPacketId::ClearProfile:
        pm->ClearActiveProfile();
        return NetStatus::Success;
    default:
        return NetStatus::UnsupportedPacket;
    }
}

// ---- Notifications

void NetworkServer::DeviceUpdateCallback(void* arg, unsigned int update_reason, RGBController* controller)
{
    static_cast<NetworkServer*>(arg)->SignalUpdate(controller, update_reason);
}

void NetworkServer::SignalUpdate(RGBController* controller, unsigned int update_reason)
{
    // Most cheaply answered first: the count is kept by CountUpdateSubscribers, so a device that
    // updates many times a second takes no lock while nobody listens.
    if(update_subscribers == 0)
    {
        return;
    }
    uint32_t id    = 0;
    bool     found = false;
    {
        std::lock_guard<std::mutex> lock(ids_mutex);
        for(const auto& entry : controller_ids)
        {
            if(entry.first == controller)
            {
                id    = entry.second;
                found = true;
                break;
            }
        }
    }
    if(!found)
    {
        // A device that is not in the served list has no id to send, which can happen to an update
        // that arrives around a change of the list. The id lock is released before clients_mutex
        // is taken.
        return;
    }

    std::vector<ClientPtr> eligible;
    {
        std::lock_guard<std::mutex> lock(clients_mutex);
        for(const ClientPtr& c : clients)
        {
            if(c->protocol_version == 6 && (c->client_flags & NetClientFlags::DeviceUpdates))
            {
                eligible.push_back(c);
            }
        }
    }
    if(eligible.empty())
    {
        return;
    }

    // Every eligible client speaks version 6: one payload serves them all.
    std::vector<unsigned char> payload;
    {
        // Tried, never waited on for good: a device that was shut down keeps
        // its lock, and this may run on a listener.
        SharedLock lock(controller->access_mutex, std::defer_lock);
        if(!TryLockSharedFor(lock))
        {
            NoteDroppedNotice(id);
            return;
        }
        // A colour update sends just the colours, any other reason the full version 6 description.
        // Eight bytes go in front, the total length and the reason, so 100 bytes of colours travel
        // as 108. Size and content are taken under one shared lock and must agree.
        uint64_t   n = update_reason == RGBCONTROLLER_UPDATE_REASON_UPDATELEDS ? GetColorsDescriptionSize(controller)
                                                                               : GetDeviceDescriptionSize(controller, 6);
        if(n + 8 > NET_MAX_PAYLOAD_SIZE)
        {
            return;
        }
        payload.resize(static_cast<std::size_t>(n + 8));
        if(update_reason == RGBCONTROLLER_UPDATE_REASON_UPDATELEDS)
        {
            WriteColorsDescription(payload.data() + 8, controller);
        }
        else
        {
            WriteDeviceDescription(payload.data() + 8, controller, 6);
        }
    }
    NetPayloadWriter head;
    head.U32(static_cast<uint32_t>(payload.size())).U32(update_reason);
    std::memcpy(payload.data(), head.bytes.data(), 8);

    std::vector<unsigned char> packet = NetPacketBytes(id, NetPacketId::SignalUpdate, payload);
    std::vector<ClientPtr>     full;
    for(const ClientPtr& client : eligible)
    {
        // Marked as colour, the notice may replace an older one of the same controller in a
        // client's queue. Other reasons keep their own entries and are the ones that can push out
        // the oldest.
        bool colour = update_reason == RGBCONTROLLER_UPDATE_REASON_UPDATELEDS;
        if(client->QueueUpdate(NetworkServerClient::UpdateEntry{id, colour, packet}))
        {
            full.push_back(client);
        }
    }
    // Logged after all clients have their notice, as a log line is itself sent out to clients that
    // read the log.
    for(const ClientPtr& client : full)
    {
        LOG_PEER_EVENT(client, UPDATE_QUEUE_FULL, "[%s] SignalUpdate queue full for client %s, dropping oldest packet", TAG,
                       client->address.c_str());
    }
}

void NetworkServer::NoteDroppedNotice(uint32_t id)
{
    {
        std::lock_guard<std::mutex> lock(ids_mutex);
        // insert reports false when the id is in the set already, so the warning appears once for
        // a controller and not with each lost notice. SetControllers removes ids that have left
        // the list.
        if(!notice_dropped_ids.insert(id).second)
        {
            return;
        }
    }
    LOG_WARNING("[%s] Update notices of controller %u are dropped: its data lock was not free within %d ms", TAG, id,
                NET_SERVER_SIGNAL_LOCK_WAIT_MS);
}

void NetworkServer::ResourceManagerUpdated(unsigned int update_reason)
{
    switch(update_reason)
    {
    case 0:
        SendToEligible(NetPacketId::DetectionStarted, {}, 0, false, 6);
        break;
    case 1:
        SendDetectionProgress();
        break;
    case 2:
        SendToEligible(NetPacketId::DetectionComplete, {}, 0, false, 6);
        break;
    case 5:
        // Goes to clients of each version, as the last argument of 0 shows; the detection notices
        // above are for version 6.
        SendToEligible(NetPacketId::DeviceListUpdated, {}, 0, false, 0);
        break;
    default:
        break;
    }
}

void NetworkServer::SendDetectionProgress()
{
    NetworkResourceServices* services = resource_services.load();
    if(services == nullptr)
    {
        return;
    }
    SendToEligible(NetPacketId::DetectionProgress,
                   BuildDetectionProgressPayload(services->GetDetectionPercent(), services->GetDetectionString()), 0, false, 6);
}

void NetworkServer::ProfileManagerUpdated(unsigned int update_reason)
{
    NetworkProfileStore* pm = profile_manager.load();
    switch(update_reason)
    {
    case 0:
        if(pm != nullptr)
        {
            SendToEligible(NetPacketId::ProfileListUpdated, ProfileListPayload(pm), NetClientFlags::ProfileNotifications, false, 6);
        }
        break;
    case 1:
        SendActiveProfile();
        break;
    case 2:
        // Unlike the other two cases this one blocks the caller until the clients have answered or
        // the time is up.
        ProfileSync();
        break;
    default:
        break;
    }
}

void NetworkServer::SendActiveProfile()
{
    if(NetworkProfileStore* pm = profile_manager.load())
    {
        SendActiveProfileChanged(pm->GetActiveProfile());
    }
}

void NetworkServer::SendActiveProfileChanged(std::string profile_name)
{
    SendToEligible(NetPacketId::ActiveProfileChanged, NetTextPayload(profile_name), NetClientFlags::ProfileNotifications, false, 6);
}

void NetworkServer::SendProfileLoaded(std::string profile_text)
{
    // The only profile notice here that also asks for privilege, since it carries the profile's
    // text and not just names.
    SendToEligible(NetPacketId::ProfileLoaded, NetTextPayload(profile_text), NetClientFlags::ProfileNotifications, true, 6);
}

void NetworkServer::ProfileSync()
{
    // What the sync waits for is fixed as it starts: the answers it asks for
    // and the device work queued by then. Work others queue meanwhile, and
    // clients that go, hold it up no longer. Every eligible client is told;
    // only those of our own user or root are waited for: another user's
    // client that is slow to answer, or cannot be read while its own
    // requests wait for this one, holds up no load.
    struct Asked
    {
        ClientPtr client;
        uint64_t  answer;
    };
    std::vector<Asked>                                                asked;
    std::vector<std::pair<uint64_t, NetworkServerControllerWorker::Mark>> marks;
    {
        SharedLock hold(workers_lock);
        for(const auto& worker : workers)
        {
            // The mark is tied to the worker's serial and not to its pointer or index, so a change
            // of the list during the wait cannot make it apply to another worker.
            marks.emplace_back(worker->serial, worker->MarkQueued());
        }
    }
    std::vector<unsigned char> packet = NetPacketBytes(0, NetPacketId::ProfileSync, {});
    for(const ClientView& view : Views())
    {
        if(view.version == 6 && (view.flags & NetClientFlags::ProfileNotifications))
        {
            if(view.client->trusted_peer)
            {
                // The question is counted before the packet is queued. NoteSyncAnswer ignores
                // answers beyond the number asked, so a quick client's answer would be lost the
                // other way round.
                asked.push_back(Asked{view.client, view.client->AskSync()});
            }
            view.client->QueuePacket(packet);
        }
    }
    const auto settled = [&] {
        if(!online)
        {
            return true;
        }
        for(const Asked& a : asked)
        {
            // One whose listener waits for room in a queue is not read: its
            // answer may wait behind this very load.
            if(!a.client->IsClosed() && !a.client->held_back && !a.client->SyncAnswered(a.answer))
            {
                return false;
            }
        }
        // The lock is taken anew for each look and not for the whole wait, which would hold up a
        // new device list. Workers added since have no mark, and marks of workers that are gone
        // match nobody; neither is waited for.
        SharedLock hold(workers_lock);
        for(const auto& worker : workers)
        {
            auto mark = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == worker->serial; });
            if(mark != marks.end() && !worker->DoneUpTo(mark->second))
            {
                return false;
            }
        }
        return true;
    };
    // Nothing signals a change: the wait looks again every millisecond.
    std::mutex                   wait_mutex;
    std::condition_variable      wait_cv;
    std::unique_lock<std::mutex> lock(wait_mutex);
    // The upper bound for the wait: past it the caller goes on even if a client has not answered
    // or a device is still busy.
    const Clock::time_point      end = Clock::Now() + std::chrono::milliseconds(NET_SERVER_PROFILE_SYNC_WAIT_MS);
    for(Clock::time_point now = Clock::Now(); !settled() && now < end; now = Clock::Now())
    {
        Clock::WaitFor(wait_cv, lock, std::min<Clock::duration>(end - now, std::chrono::milliseconds(1)), settled);
    }
}

void NetworkServer::SendLogMessage(PLogMessage message)
{
    // Runs on every logging thread: no log line and no blocking write here.
    if(!message)
    {
        return;
    }
    // Views takes clients_mutex, and so a thread that holds that mutex must not write a log line.
    // This is why the code above collects its lines under the lock and writes them after it.
    // Without clients the payload is not built at all, which keeps logging cheap on an idle
    // server.
    std::vector<ClientView> views = Views();
    if(views.empty())
    {
        return;
    }
    std::vector<unsigned char> payload = BuildLogMessagePayload(*message);
    for(const ClientView& view : views)
    {
        // The payload is built once for all clients; the version, the flag and the privilege are
        // tested for each in SendLogMessageToClient.
        SendLogMessageToClient(view, payload);
    }
}
