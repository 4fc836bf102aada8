#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/types.h>

#include "Clock.h"
#include "LogManager.h"
#include "NetPeerLog.h"
#include "NetworkPacketReader.h"
#include "NetworkProtocol.h"
#include "NetworkServerQueue.h"
#include "NetworkServices.h"

class PluginManager;
class ProfileManager;
class RGBController;
class SettingsManagerInterface;

constexpr const char* NET_SERVER_DEFAULT_HOST  = "127.0.0.1";
constexpr uint16_t    NET_SERVER_DEFAULT_PORT  = NET_DEFAULT_PORT;
constexpr uint32_t    NET_SERVER_FLAGS_DEFAULT = NetServerFlags::Offered;

typedef void (*NetServerCallback)(void* arg);

// Owner of the peer's socket of a loopback connection, given our end and the
// peer's; nothing when it cannot be told. It stands for the kernel's answer
// and the check of our own end that goes with it.
using NetPeerUidLookup = std::function<std::optional<uid_t>(const sockaddr_storage& local, const sockaddr_storage& peer)>;
// Takes one connection off the listening socket, as accept4 does.
using NetAcceptFunction = std::function<int(int listen_socket, sockaddr* peer, socklen_t* peer_len)>;
// How long the listener rests when the process or the system is out of
// descriptors, before it tries again; a stop ends the rest at once.
static constexpr int NET_SERVER_ACCEPT_BACKOFF_MS = 250;

// Clients served at once; a connection over the cap is refused and logged.
static constexpr std::size_t NET_SERVER_MAX_CLIENTS = 64;
// Connections one peer may hold: per user for loopback peers, per address
// otherwise. Our own user and root are held only by the cap.
static constexpr std::size_t NET_SERVER_MAX_CLIENTS_PER_PEER = 16;
// Slots of the cap that only our own user and root may take.
static constexpr std::size_t NET_SERVER_RESERVED_CLIENTS = 8;
// A connection that has not sent one complete packet by then is closed;
// clients of every version send a request first.
static constexpr int         NET_SERVER_FIRST_PACKET_TIMEOUT_MS = 10000;
// Payload bytes all clients may hold at once while they receive.
static constexpr uint64_t    NET_SERVER_PAYLOAD_BUDGET_BYTES = 256ull << 20;
// Device-update packets a client may have queued before the oldest is dropped.
static constexpr std::size_t NET_SERVER_UPDATE_QUEUE_MAX = 1024;
// Replies and notifications a client may have waiting: a client that lets
// this much pile up has stopped reading and is dropped.
static constexpr std::size_t NET_SERVER_OUTBOX_MAX_PACKETS = 8192;
static constexpr std::size_t NET_SERVER_OUTBOX_MAX_BYTES   = 64u << 20;
// Bytes of replies and device updates all clients may have waiting at once;
// a packet that would pass it drops the client that holds the most of it.
static constexpr uint64_t    NET_SERVER_OUTBOX_BUDGET_BYTES = 256ull << 20;
// Outbox bytes freed with a dropped client above which the allocator is
// asked to give its free memory back to the system.
static constexpr std::size_t NET_SERVER_TRIM_AFTER_BYTES    = 1u << 20;
// Clients' configuration changes reach the configuration file at most this
// often; one still pending is written when the server stops.
static constexpr int         NET_SERVER_CONFIGURATION_SAVE_INTERVAL_MS = 1000;
// A save that keeps failing stays owed and is tried again after the interval,
// then after twice the wait before, at most this many times doubled; a new
// change is tried after the interval, and a save that succeeds ends the
// doubling.
static constexpr unsigned int NET_SERVER_SAVE_RETRY_DOUBLINGS = 5;
// Longest the stop waits for the listeners to end.
static constexpr unsigned int NET_SERVER_LISTENER_WAIT_MS = 10000;
// Longest a device-update notification waits for the device's data lock:
// a device that was shut down keeps it for good.
static constexpr int         NET_SERVER_SIGNAL_LOCK_WAIT_MS = 500;
// A write that makes no progress for this long drops the client.
static constexpr int         NET_SERVER_SEND_TIMEOUT_MS    = 5000;
// After a client's end of input, what it asked for before is answered and
// written within this time at most; then its connection closes.
static constexpr int         NET_SERVER_FINISH_REPLIES_MS  = 10000;
// Waiting packets the sender writes with one send at most.
static constexpr std::size_t NET_SERVER_SEND_BATCH_PACKETS = 64;
static constexpr std::size_t NET_SERVER_SEND_BATCH_BYTES   = 256u << 10;
static constexpr std::size_t NET_SERVER_MAX_LISTEN_SOCKETS = 32;
// Longest ProfileSync waits for its clients and the device work before it.
static constexpr int         NET_SERVER_PROFILE_SYNC_WAIT_MS = 1000;
// Requests a listener carries out under one claim of a device before it
// writes their statuses.
static constexpr std::size_t NET_SERVER_CLAIM_ROUND = 4;
// Tries of a free device's lock before a colour update goes to the queue.
static constexpr int         NET_SERVER_DIRECT_LOCK_TRIES = 64;
// Refused requests of one peer and one kind logged in full, over all its
// connections; after that one line at most this often tells how many more
// there were.
static constexpr unsigned    NET_SERVER_REFUSALS_LOGGED        = 5;
static constexpr int         NET_SERVER_REFUSAL_SUMMARY_MS     = 1000;
// A peer's first connection logs its open and close; after that one line at
// most this often tells how many more it made.
static constexpr unsigned    NET_SERVER_CONNECTIONS_LOGGED     = 1;
static constexpr int         NET_SERVER_CONNECTION_SUMMARY_MS  = 60000;

class NetworkServerClient;

// The outgoing bytes all clients of a server may have waiting, and the share
// each of them holds. A packet that would pass the limit costs the client
// holding the most its connection: the sender of the packet when that is
// itself, else the larger holder, whose bytes are then on their way back, so
// the packet goes through. A client holding a small share is never the one.
class NetOutboxBudget
{
public:
    explicit NetOutboxBudget(uint64_t limit_bytes) : total(limit_bytes) {}

    // False when `client` is the one to drop (nothing taken).
    bool     Take(NetworkServerClient& client, uint64_t bytes);
    // Takes bytes whatever the limit says: they are counted already.
    void     Hold(NetworkServerClient& client, uint64_t bytes);
    void     Give(NetworkServerClient& client, uint64_t bytes);
    uint64_t Held() const { return total.Held(); }
    uint64_t Limit() const { return total.Limit(); }
    void     SetLimit(uint64_t limit_bytes) { total.SetLimit(limit_bytes); }

private:
    friend class NetworkServerClient;
    void Join(NetworkServerClient* client);
    void Leave(NetworkServerClient* client);

    NetPayloadBudget                  total;
    // Held while a failed take picks the client to drop: a member leaves
    // (and is destroyed) only under it.
    std::mutex                        members_mutex;
    std::vector<NetworkServerClient*> members;
};

// One accepted connection. Everything sent to it goes through its sender
// thread: replies and notifications through a bounded outbox, device updates
// through the coalescing update queue, so a client that stops reading stalls
// nobody but itself.
class NetworkServerClient
{
public:
    struct UpdateEntry
    {
        uint32_t                   controller_id = 0;
        bool                       colour        = false;
        std::vector<unsigned char> packet;    // header and payload
    };

    int         socket           = -1;
    // Guarded by the server's clients mutex.
    uint32_t    client_flags     = 0;
    std::string host_name;
    std::string name             = "Client";
    // Written under the clients mutex; read without it on the per-packet path.
    std::atomic<uint32_t> protocol_version{0};
    // Device requests queued to controller workers whose status has not gone
    // out yet; while there are any, the next one queues behind them.
    std::atomic<int64_t>  device_items_owed{0};
    // Requests queued to the profile worker whose status has not gone out yet.
    std::atomic<int64_t>  profile_items_owed{0};
    // Its listener waits for room in a worker queue: nothing it sends is read meanwhile.
    std::atomic<bool>     held_back{false};
    std::string address          = "127.0.0.1";
    // Peer is 127.0.0.1 or ::1.
    bool        is_local         = false;
    // The peer's socket belonged to our user or root at the accept, while
    // our end held the connection (asked of the kernel).
    bool        trusted_peer     = false;
    bool        privileged       = false;
    // What the per-peer limit and log counts go under (NetPeerKey).
    std::string peer_key;
    // The server's log of its peers, shared by all its clients.
    std::shared_ptr<NetPeerLog> peer_log;
    // This connection's open and close are logged (set at its admission).
    bool        connection_logged = false;
    Clock::time_point connected_at{};
    // The listener waits here while the worker queue it feeds is full.
    const std::shared_ptr<NetworkServerRoomWaiter> room = std::make_shared<NetworkServerRoomWaiter>();

    NetworkServerClient() = default;
    ~NetworkServerClient();
    NetworkServerClient(const NetworkServerClient&)            = delete;
    NetworkServerClient& operator=(const NetworkServerClient&) = delete;

    // Counts this client's outgoing bytes against the budget all clients of
    // a server share; before anything is queued.
    void JoinOutboxBudget(std::shared_ptr<NetOutboxBudget> budget);
    bool StartSender();
    // Stops the sender, shuts the socket down and closes it; safe to call twice.
    void Close();

    // False (and the client is being dropped) when the outbox is over its bound.
    bool QueuePacket(std::vector<unsigned char> packet);
    // As QueuePacket, but when nothing waits before it and nobody writes, the
    // caller writes it without waiting; what the socket does not take at once
    // goes to the sender.
    bool SendOrQueuePacket(std::vector<unsigned char> packet);
    // Puts a packet in the outbox without waking the sender; the caller
    // flushes it. False as for QueuePacket.
    bool StagePacket(std::vector<unsigned char> packet);
    // When nobody writes, writes what the outbox holds without waiting; what
    // the socket does not take goes to the sender.
    void Flush();
    // Returns true when the oldest entry had to be dropped.
    bool QueueUpdate(UpdateEntry entry);
    std::size_t UpdateQueueLength();
    bool        IsClosed() const { return closed.load(); }
    // The client was dropped for the budget of all clients: its next packet
    // would have passed it, or another's did while this one held the most.
    bool        DroppedOverBudget() const { return over_budget.load(); }
    // What it held when another client's packet dropped it; 0 when its own did.
    uint64_t    DroppedHolding() const { return dropped_holding.load(); }
    // Counts an event of `kind` this client's peer brought about. True when
    // its line is to be logged in full; else `owed` gets, at most once a
    // summary interval, how many lines were left out since the last count.
    bool        CountEvent(const NetPeerLog::Kind& kind, std::vector<NetPeerLog::Owed>& owed);
    // Stops serving the client without waiting: its listener's read ends.
    void Drop();
    // After the peer's end of input: waits until every request read is
    // answered and the outbox is written, at most `timeout`, or until the
    // client is dropped or `online` clears.
    void FinishReplies(Clock::duration timeout, const std::atomic<bool>& online);
    // One of its queued requests was answered.
    void NoteAnswered();
    // A profile sync request goes to it: the number its answer will have.
    uint64_t AskSync() { return sync_asked.fetch_add(1, std::memory_order_acq_rel) + 1; }
    // Its answer to a sync request came; one it was not asked for counts for nothing.
    void     NoteSyncAnswer();
    bool     SyncAnswered(uint64_t answer) const { return sync_answered.load(std::memory_order_acquire) >= answer; }

private:
    void SenderThreadFunction();
    enum class Delivery
    {
        Queue,    // to the sender
        Now,      // written by the caller when nothing waits before it
        Stage,    // left for the caller's Flush
    };
    bool Deliver(std::vector<unsigned char> packet, Delivery how);
    // Under the queue mutex: moves the packets one send writes at most from
    // the front of the outbox to `batch`; their bytes.
    std::size_t TakeOutbox(std::vector<std::vector<unsigned char>>& batch);
    // Takes `bytes` of the budget of all clients for a packet that is to
    // wait; false (and the client marked as over the budget) when they would
    // pass it. `Hold` takes them whatever the budget says, for a packet
    // already counted that goes back to wait.
    bool TakeBudget(std::size_t bytes);
    void HoldBudget(std::size_t bytes);
    void GiveBudget(std::size_t bytes);
    friend class NetOutboxBudget;
    // Stops serving the client because another's packet needs the budget it holds.
    void DropOverBudget(uint64_t holding);

    // Shared by every client of a server: the outgoing bytes of all of them.
    std::shared_ptr<NetOutboxBudget>                outbox_budget;
    // This client's part of it.
    std::atomic<uint64_t>                           budget_share{0};
    std::atomic<uint64_t>                           dropped_holding{0};
    std::atomic<uint64_t>                           sync_asked{0};
    std::atomic<uint64_t>                           sync_answered{0};


    // Under the queue mutex: nothing waits to be answered or written.
    bool AllAnswered() const;
    // Under the queue mutex: wakes FinishReplies when it waits.
    void NoteIdle();

    std::mutex                                      queue_mutex;
    std::condition_variable                         queue_cv;
    // FinishReplies waits here; `finishing` while it does.
    std::condition_variable                         answered_cv;
    std::atomic<bool>                               finishing{false};
    std::deque<std::vector<unsigned char>>          outbox;
    std::size_t                                     outbox_bytes = 0;
    std::list<UpdateEntry>                          update_queue;
    std::map<uint32_t, std::list<UpdateEntry>::iterator> colour_index;
    std::size_t                                     plain_entries = 0;
    std::size_t                                     update_bytes  = 0;
    std::atomic<bool>                               over_budget{false};
    // A write is under way (the sender's or SendOrQueuePacket's): nobody else
    // starts one, so bytes go out in the order they were queued.
    bool                                            writing = false;

    std::mutex        send_mutex;
    std::thread       sender_thread;
    std::atomic<bool> sender_running{false};
    std::atomic<bool> closed{false};
    std::mutex        close_mutex;
    bool              socket_closed = false;
};

class NetworkServer
{
public:
    NetworkServer();
    ~NetworkServer();
    NetworkServer(const NetworkServer&)            = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    void StartServer();
    void StopServer();

    void SetControllers(std::vector<RGBController*> list);
    void SetHost(std::string host);
    void SetPort(unsigned short port);
    void SetName(std::string name);
    void SetLegacyWorkaround(bool enabled);
    void SetPluginManager(NetworkPluginHost* manager);
    // The plug-in manager offers no plug-in list yet: its clients get an empty one.
    void SetPluginManager(PluginManager* manager);
    void SetProfileManager(NetworkProfileStore* manager);
    void SetProfileManager(ProfileManager* manager);
    void SetSettingsManager(SettingsManagerInterface* manager);
    void SetResourceServices(NetworkResourceServices* services);
    // Who owns a loopback peer's socket; empty: the kernel's socket diagnostics.
    void SetPeerUidLookup(NetPeerUidLookup lookup);
    // Tests, before the server starts: what takes a connection; empty: accept4.
    void SetAcceptFunction(NetAcceptFunction accept);
    // Tests: the payload bytes all clients may hold at once, and hold now.
    void     SetPayloadBudget(uint64_t bytes);
    uint64_t GetPayloadBytesHeld();
    // Tests: the outgoing bytes all clients may have waiting, and have now.
    void     SetOutboxBudget(uint64_t bytes);
    uint64_t GetOutboxBytesHeld();
    // Writes a pending configuration change now; false when it could not be
    // written (it stays pending).
    bool     FlushConfiguration();
    // Tests: how long the stop waits for the listeners.
    void     SetListenerWaitMs(unsigned int ms) { listener_wait_ms = ms; }

    std::string    GetHost();
    bool           GetOnline();
    bool           GetListening();
    unsigned short GetPort();
    // The port actually bound (differs from GetPort when 0 was asked for).
    unsigned short GetBoundPort();
    unsigned int   GetNumClients();
    std::string    GetClientName(unsigned int client);
    std::string    GetClientHostName(unsigned int client);
    std::string    GetClientIP(unsigned int client);
    unsigned int   GetClientProtocolVersion(unsigned int client);
    // Tests: length of a client's device-update queue.
    std::size_t    GetClientUpdateQueueLength(unsigned int client);
    // Tests: requests queued for the controller at a list position, now and at most.
    std::size_t    GetWorkerQueueLength(unsigned int index);
    std::size_t    GetWorkerQueueHighWater(unsigned int index);
    // Requests the controller's worker carried out or replaced by a later one.
    uint64_t       GetWorkerHandledCount(unsigned int index);
    // Tests: requests the profile worker holds, the one under way included.
    std::size_t    GetProfileQueueLength();

    void RegisterClientInfoChangeCallback(NetServerCallback callback, void* arg);
    void RegisterServerListeningChangeCallback(NetServerCallback callback, void* arg);
    // Remove every registration of the pair; once they return, no server thread calls it.
    void UnregisterClientInfoChangeCallback(NetServerCallback callback, void* arg);
    void UnregisterServerListeningChangeCallback(NetServerCallback callback, void* arg);
    // Tests: registrations in both lists made with this argument.
    std::size_t CountCallbacksFor(void* arg);
    void SignalClientInfoChanged();
    void SignalServerListeningChanged();

    // Position in the controller list of a header's device field; the caller
    // holds the controllers lock.
    unsigned int FindControllerIndex(unsigned int device, unsigned int version, bool& valid);
    // Controller id of the controller at a list position, for tests and tools.
    std::vector<uint32_t> GetControllerIds();

    // Notifications.
    static void DeviceUpdateCallback(void* arg, unsigned int update_reason, RGBController* controller);
    void SignalUpdate(RGBController* controller, unsigned int update_reason);
    void ResourceManagerUpdated(unsigned int update_reason);
    void SendDetectionProgress();
    void ProfileManagerUpdated(unsigned int update_reason);
    void SendActiveProfile();
    void SendActiveProfileChanged(std::string profile_name);
    void SendProfileLoaded(std::string profile_text);
    void ProfileSync();
    void SendLogMessage(PLogMessage message);

private:
    using ClientPtr = std::shared_ptr<NetworkServerClient>;

    struct ClientView
    {
        ClientPtr client;
        uint32_t  version;
        uint32_t  flags;
        bool      privileged;
    };

    void ConnectionThreadFunction(int listen_socket);
    void AcceptClient(int listen_socket);
    void ListenThreadFunction(ClientPtr client);
    void ControllerThreadFunction(NetworkServerControllerWorker* worker);
    void ProfileThreadFunction(NetworkServerControllerWorker* worker);
    int  recv_select(int sock, char* buffer, int length, int flags);
    // One receive for the listener's reader, waiting in bounded slices; below
    // 0 on failure, and with `expired` set when `deadline` passed first;
    // `reset` when the peer reset the connection (0 is returned).
    int  ReceiveBurst(const ClientPtr& client, char* buffer, int length, const Clock::time_point* deadline, bool& expired,
                      bool& reset);
    // Empty when the connection may be served, else why it is refused.
    std::string AdmissionRefusal(const NetworkServerClient& candidate, bool trusted_user);
    // Who owns the loopback peer's socket of our connected `socket` now;
    // nothing when that is not known.
    std::optional<uid_t> LoopbackPeerOwner(int socket, const sockaddr_storage& local, const sockaddr_storage& peer);

    void Dispatch(const ClientPtr& client, NetPacketHeader& header, std::vector<unsigned char>& payload);
    bool QueueToControllerWorker(const ClientPtr& client, const NetPacketHeader& header, std::vector<unsigned char>& payload);
    // Carries out a whole-device colour update on the listener and answers it
    // when the client has nothing outstanding and the device is free at once.
    bool TryDirectColourUpdate(const ClientPtr& client, NetworkServerWorkItem& item, uint32_t version);
    void QueueToProfileWorker(const ClientPtr& client, const NetPacketHeader& header, std::vector<unsigned char>& payload);
    // Hands an item to the worker `find` returns (under the lock it takes),
    // waiting for room while the queue is full. False when there is no
    // worker; true when queued or when the client or the server went first.
    // With `claim`, `on_claim(worker)` runs under that lock when the push
    // gave the caller the worker's claim.
    template <class FindWorker, class OnClaim>
    bool QueueWithBackPressure(const ClientPtr& client, NetworkServerWorkItem& item, FindWorker&& find, bool claim,
                               OnClaim&& on_claim);
    void RunWorker(NetworkServerControllerWorker* worker, bool controller_items);
    // Under a worker's claim: carries out its queued whole-device colour
    // updates on this thread (bounded) while the device's lock is free, then
    // hands the rest to the worker and writes the statuses.
    void RunClaim(NetworkServerControllerWorker* worker);
    // Counts an item as handled and sends its status after those it owes
    // (`owed` from `owed_at` on), each written at once where the socket takes
    // it; `profile` for an item of the profile worker.
    void AnswerWorkItem(NetworkServerControllerWorker* worker, const NetworkServerWorkItem& item,
                        const std::vector<NetworkServerOwedStatus>& owed, std::size_t& owed_at, NetStatus status,
                        bool profile = false);
    // As AnswerWorkItem, but the statuses wait in their clients' outboxes, in
    // order, until FlushClients: the device is given back before the writes.
    void StageAnswer(NetworkServerControllerWorker* worker, const NetworkServerWorkItem& item,
                     const std::vector<NetworkServerOwedStatus>& owed, std::size_t& owed_at, NetStatus status,
                     std::vector<ClientPtr>& staged);
    void FlushClients(std::vector<ClientPtr>& staged);

    void      Send(const ClientPtr& client, uint32_t device, uint32_t packet_id, const std::vector<unsigned char>& payload);
    // With `write_now` the caller writes the status itself when the socket
    // takes it at once and nothing waits before it (see SendOrQueuePacket).
    void      SendStatus(const ClientPtr& client, uint32_t device, uint32_t packet_id, NetStatus status, bool write_now = false);
    void      SendServerName(const ClientPtr& client);
    ClientView View(const ClientPtr& client);
    std::vector<ClientView> Views();

    NetStatus ProcessRequest_ControllerCount(const ClientPtr& client);
    NetStatus ProcessRequest_ProtocolVersion(const ClientPtr& client, const std::vector<unsigned char>& payload);
    NetStatus ProcessRequest_ClientName(const ClientPtr& client, const std::vector<unsigned char>& payload);
    NetStatus ProcessRequest_ClientFlags(const ClientPtr& client, const std::vector<unsigned char>& payload);
    NetStatus ProcessRequest_ClientHostName(const ClientPtr& client, const std::vector<unsigned char>& payload);
    NetStatus ProcessDeviceRequest(const ClientPtr& client, const NetPacketHeader& header, const std::vector<unsigned char>& payload);
    NetStatus ExecuteWorkItem(NetworkServerWorkItem& item);
    NetStatus ExecuteProfileItem(NetworkServerWorkItem& item);

    NetStatus ProcessRequest_HardwareList(const ClientPtr& client, uint32_t packet_id);
    NetStatus ProcessRequest_PluginList(const ClientPtr& client);
    NetStatus ProcessRequest_PluginSpecific(const ClientPtr& client, const NetPacketHeader& header, const std::vector<unsigned char>& payload);
    NetStatus ProcessRequest_Settings(const ClientPtr& client, uint32_t packet_id, const std::vector<unsigned char>& payload);
    NetStatus ProcessRequest_Log(const ClientPtr& client, uint32_t packet_id, const std::vector<unsigned char>& payload);
    void      SendLogMessageToClient(const ClientView& view, const std::vector<unsigned char>& payload);
    void      SendToEligible(NetPacketId id, const std::vector<unsigned char>& payload, uint32_t need_flags, bool need_privilege, uint32_t min_version);
    void      RemoveClient(const ClientPtr& client);
    // The client went: what it queued to the profile worker is not carried out.
    void      DropProfileItems(const ClientPtr& client);
    // A client changed a device's configuration: the saver writes it.
    void      MarkConfigurationDirty();
    void      SaverThreadFunction();
    void      StartSaver();
    void      StopSaver();
    // Rescans held back by the per-peer limit, carried out later on one thread.
    bool      TakeRescan(const ClientPtr& client);
    void      RescannerThreadFunction();
    void      StartRescanner();
    void      StopRescanner();
    // Logs once per controller that its update notices go unsent.
    void      NoteDroppedNotice(uint32_t id);
    // The values of a 1130 or 1131 request, or nothing (one Warning given)
    // when the request is refused; zone -1 for the device's own.
    std::optional<nlohmann::json> ConfigurationValues(const ClientPtr& client, RGBController* c, int zone_idx,
                                                      const unsigned char* text, uint32_t length);

    std::string    host             = "127.0.0.1";
    bool           legacy_workaround = false;
    unsigned short port             = NET_DEFAULT_PORT;
    std::atomic<unsigned short> bound_port{0};
    uint32_t       server_flags     = NetServerFlags::Offered;
    std::string    host_name;
    std::string    server_name;
    std::mutex     name_mutex;
    std::atomic<bool> online{false};
    std::atomic<bool> listening{false};

    std::vector<int>         listen_sockets;
    std::vector<std::thread> connection_threads;
    int                      wake_pipe[2] = {-1, -1};

    // The id list is read by SignalUpdate on threads that may already hold
    // the controllers lock, so it has a mutex of its own.
    std::mutex                                    ids_mutex;
    std::vector<std::pair<RGBController*, uint32_t>> controller_ids;
    std::set<uint32_t>                            notice_dropped_ids;
    std::shared_mutex                             controllers_lock;
    uint32_t                                      next_controller_id = 0;
    std::vector<RGBController*>                   controllers;
    std::vector<std::unique_ptr<NetworkServerControllerWorker>> workers;
    std::shared_mutex                             workers_lock;
    std::unique_ptr<NetworkServerControllerWorker> profile_worker;
    std::mutex                                    profile_worker_mutex;

    std::mutex             clients_mutex;
    std::vector<ClientPtr> clients;
    // Listener threads run detached; the server waits for them before it goes.
    std::mutex              listeners_mutex;
    std::condition_variable listeners_cv;
    unsigned int            active_listeners = 0;
    std::atomic<unsigned int> listener_wait_ms{NET_SERVER_LISTENER_WAIT_MS};

    std::mutex                     callback_mutex;
    std::vector<NetServerCallback> client_info_callbacks;
    std::vector<void*>             client_info_args;
    std::vector<NetServerCallback> listening_callbacks;
    std::vector<void*>             listening_args;

    std::atomic<NetworkPluginHost*>        plugin_manager{nullptr};
    std::mutex                             plugin_adapters_mutex;
    std::vector<std::unique_ptr<NetworkPluginHost>> plugin_adapters;
    std::atomic<NetworkProfileStore*>      profile_manager{nullptr};
    std::unique_ptr<NetworkProfileStore>   profile_adapter;
    std::atomic<SettingsManagerInterface*> settings_manager{nullptr};
    std::atomic<NetworkResourceServices*>  resource_services{nullptr};
    std::mutex                             peer_uid_mutex;
    NetPeerUidLookup                       peer_uid_lookup;
    NetAcceptFunction                      accept_function;
    // Set while accepting fails for want of descriptors, so that it is logged once.
    std::atomic<bool>                      accept_starved{false};
    NetPayloadBudget                       payload_budget{NET_SERVER_PAYLOAD_BUDGET_BYTES};
    const std::shared_ptr<NetOutboxBudget> outbox_budget = std::make_shared<NetOutboxBudget>(NET_SERVER_OUTBOX_BUDGET_BYTES);
    // Connections and refusals counted per peer across its connections.
    const std::shared_ptr<NetPeerLog>      peer_log      = std::make_shared<NetPeerLog>();

    // Configuration saves of client requests, coalesced on one thread.
    std::mutex              save_mutex;
    std::condition_variable save_cv;
    bool                    save_dirty    = false;
    bool                    saver_running = false;
    bool                    saved_before  = false;
    // A client changed something since the saver's last try: it is tried
    // after the interval, however long failed saves wait.
    bool                    changed_since_try = false;
    unsigned int            save_failures = 0;
    // Held across a whole save.
    std::mutex              flush_mutex;
    Clock::time_point       last_save{};
    std::thread             saver_thread;

    // Peers with a rescan held back, and when their interval ends.
    std::mutex                               rescan_mutex;
    std::condition_variable                  rescan_cv;
    std::map<std::string, Clock::time_point> held_rescans;
    uint64_t                                 rescan_changes    = 0;
    bool                                     rescanner_running = false;
    std::thread                              rescanner_thread;

    // Clients that take device-update packets (version 6 and flag 0x1), so
    // that a colour update nobody subscribed to costs no walk of the list.
    std::atomic<std::size_t> update_subscribers{0};
    void                     CountUpdateSubscribers();
};

// The computer's host name, "unknown" when it cannot be read.
std::string GetLocalHostName();
