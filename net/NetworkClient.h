#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "HardwareIdentity.h"
#include "serial/serial_port.h"
#include "NetworkProtocol.h"
#include "NetworkServices.h"
#include "net_port.h"

class RGBController;
class RGBController_Network;
struct RGBControllerFields;

typedef void (*NetClientCallback)(void* arg, unsigned int update_code);
typedef NetClientCallback NetworkClientCallback;

enum NetworkClientUpdateCode : unsigned int
{
    NETCLIENT_UPDATE_STARTED             = 0,
    NETCLIENT_UPDATE_STOPPED             = 1,
    NETCLIENT_UPDATE_CONNECTED           = 2,
    NETCLIENT_UPDATE_DISCONNECTED        = 3,
    NETCLIENT_UPDATE_SERVER_NAME         = 4,
    NETCLIENT_UPDATE_PROTOCOL_NEGOTIATED = 5,
    NETCLIENT_UPDATE_DEVICE_LIST         = 6,
    NETCLIENT_UPDATE_DETECTION_STARTED   = 7,
    NETCLIENT_UPDATE_DETECTION_PROGRESS  = 8,
    NETCLIENT_UPDATE_DETECTION_COMPLETE  = 9,
    NETCLIENT_UPDATE_SERVER_HOST_NAME    = 12,
    NETCLIENT_UPDATE_SERVER_FLAGS        = 13,
};

// Names the resource manager and its tests use for the flag words.
constexpr uint32_t NET_CLIENT_FLAGS_DEFAULT        = NetClientFlags::Default;
constexpr uint32_t NET_CLIENT_FLAG_PRIVILEGED      = NetClientFlags::RequestPrivileged;
constexpr uint32_t NET_SERVER_FLAG_LOG_MANAGER     = NetServerFlags::SupportsLogManager;
constexpr uint32_t NET_SERVER_FLAG_PROFILE_MANAGER = NetServerFlags::SupportsProfileManager;
constexpr uint32_t NET_SERVER_FLAG_SETTINGS        = NetServerFlags::SupportsSettingsManager;
constexpr uint32_t NET_SERVER_FLAG_HARDWARE_LISTS  = NetServerFlags::SupportsHardwareLists;

constexpr const char* NET_CLIENT_DEFAULT_HOST               = "127.0.0.1";
constexpr int         NET_CLIENT_DEFAULT_CONNECT_TIMEOUT_MS = 4000;

// Longest a request waits for its reply (a refusing version-6 server ends it
// sooner with its status packet).
static constexpr int NET_CLIENT_REPLY_TIMEOUT_MS = 5000;
// Slices of 5 ms the version negotiation waits before it assumes version 0.
static constexpr int NET_CLIENT_VERSION_WAIT_SLICES = 201;
// A connection on which the server sends nothing for this long before any of
// its device list is dropped and made anew.
static constexpr int NET_CLIENT_LIST_STALL_MS = 10000;
// Passes of 1 ms that WaitForControllerData waits.
static constexpr int NET_CLIENT_CONTROLLER_WAIT_PASSES = 1000;

// One packet as received, stamped with the connection it came on.
struct NetworkClientReply
{
    NetPacketHeader            header{};
    std::vector<unsigned char> payload;
    bool                       has_payload = false;
    uint32_t                   generation  = 0;
};

// The notification worker: packets the listener hands over, run one at a time.
struct NetworkClientNotificationQueue
{
    uint32_t                       id    = 0;
    uint32_t                       index = 0;
    std::deque<NetworkClientReply> queue;
    std::mutex                     queue_mutex;
    std::condition_variable        queue_cv;
    std::thread                    thread;
    std::atomic<bool>              running{false};
};

// The client end of the remote-control protocol: one connection to one
// server, mirrored as proxy devices. The operations the resource manager
// uses are virtual so that a test double can stand in for a connected client.
class NetworkClient
{
public:
    NetworkClient();
    virtual ~NetworkClient();
    NetworkClient(const NetworkClient&)            = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // Configuration
    virtual void SetIP(const std::string& host);
    virtual void SetPort(uint16_t port);
    virtual void SetName(const std::string& name);
    virtual void SetConnectTimeout(int milliseconds);
    virtual void SetRequestPrivileged(bool on);
    // Where profile notifications go (null: the resource manager's profile store).
    void SetProfileManager(NetworkProfileStore* manager);

    virtual void StartClient();
    virtual void StopClient();

    // State
    // Never given to a later client, unlike the object's address: tells this
    // client from one made where a freed one lived.
    uint64_t       GetInstanceId() const { return instance_id; }
    virtual bool   GetConnected();
    std::string    GetIP();
    unsigned short GetPort();
    std::string    GetServerName();
    std::string    GetServerHostName();
    virtual bool   GetPrivileged();
    unsigned int   GetProtocolVersion();
    virtual int    GetDetectionPercent();
    virtual std::string GetDetectionString();
    virtual bool   GetFullyInitialized();
    virtual bool   ServerSupportsLogManager();
    virtual bool   ServerSupportsProfileManager();
    virtual bool   ServerSupportsSettingsManager();

    // Controller list
    // The proxies in the server's order; read it on the thread that handles code 6.
    virtual std::vector<RGBController*>& GetControllers();
    RGBController_Network*      FindController(uint32_t id);
    // Runs fn on every proxy in list order while none can be replaced or freed.
    void                        VisitControllers(const std::function<void(RGBController*)>& fn);
    void                        TakeRemovedControllers(std::vector<RGBController*>& list);
    virtual void                TakeControllers(std::vector<RGBController*>& list);
    // A copy of the proxies in the server's order, taken under the list's lock.
    std::vector<RGBController*> CopyControllers();
    // Moves every proxy out, listed or given up; for a client that is stopped.
    void                        TakeAllControllers(std::vector<RGBController*>& list);
    void                        UpdateControllerList(RGBController_Network* candidate);

    // Callbacks
    virtual void RegisterClientInfoChangeCallback(NetClientCallback callback, void* arg);
    virtual void ClearCallbacks();
    void SignalUpdate(unsigned int update_reason);

    // Waits of the proxies
    void WaitForControllerData();

    // Connection senders
    void SendRequest_ClientName();
    void SendRequest_ClientFlags();
    void SendRequest_ControllerData(uint32_t id);

    // Requests
    virtual std::vector<I2CBusEntry>      SendRequest_I2CBuses();
    virtual std::vector<HIDDeviceEntry>   SendRequest_HIDDevices();
    virtual std::vector<USBDeviceEntry>   SendRequest_USBDevices();
    virtual std::vector<std::string>      SendRequest_SerialPorts();
    virtual std::vector<SerialDeviceInfo> SendRequest_USBSerialDevices();

    virtual void        SendRequest_RescanDevices();
    virtual void        SendRequest_ProfileList();
    virtual void        SendRequest_LoadProfile(const std::string& name);
    virtual void        SendRequest_DeleteProfile(const std::string& name);
    virtual void        SendRequest_UploadProfile(const std::string& profile_text);
    virtual std::string SendRequest_DownloadProfile(const std::string& name);
    virtual std::string SendRequest_ActiveProfile();
    virtual void        SendRequest_ClearProfile();
    virtual std::string SendRequest_GetSettings(const std::string& section);
    virtual void        SendRequest_UpdateSettings(const std::string& text);
    virtual void        SendRequest_SetSettings(const std::string& text);
    virtual void        SendRequest_ClearLog();
    virtual void        SendRequest_LogMessages();
    virtual int         SendRequest_GetLogLevel();
    virtual void        SendRequest_SetLogLevel(uint32_t level);

    // Device commands of the proxies
    void SendRequest_RGBController_ResizeZone(uint32_t id, uint32_t zone, uint32_t new_size);
    void SendRequest_RGBController_ClearSegments(uint32_t id, uint32_t zone);
    void SendRequest_RGBController_AddSegment(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_ConfigureZone(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_ConfigureDevice(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_SetHidden(uint32_t id, bool hidden);
    void SendRequest_RGBController_UpdateLEDs(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_UpdateZoneLEDs(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_UpdateSingleLED(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_SetCustomMode(uint32_t id);
    void SendRequest_RGBController_UpdateMode(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_SaveMode(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_UpdateZoneMode(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_SetConfiguration(uint32_t id, const unsigned char* data, uint32_t size);
    void SendRequest_RGBController_SetZoneConfiguration(uint32_t id, const unsigned char* data, uint32_t size);

    // Handlers of received packets
    void ProcessReply_ControllerCount(uint32_t size, const unsigned char* data);
    void ProcessReply_ControllerData(uint32_t size, const unsigned char* data, uint32_t id);
    void ProcessNotification_ActiveProfile(uint32_t size, const unsigned char* data);
    void ProcessNotification_ProfileLoaded(uint32_t size, const unsigned char* data);
    void ProcessNotification_LogMessage(uint32_t size, const unsigned char* data);

protected:
    void SignalClientInfoChanged(unsigned int code) { SignalUpdate(code); }

    // The proxies, the proxies set aside at a disconnect (owned until taken)
    // and the server's id list.
    std::mutex                  controllers_mutex;
    std::vector<RGBController*> server_controllers;
    std::vector<RGBController*> given_up_controllers;
    std::vector<uint32_t>       controller_ids;

private:
    // One request that waits for its reply. Requests of one packet id are
    // answered in the order they were sent; at version 6 every request also
    // gets a status packet, which ends a wait that no reply will end.
    struct PendingRequest
    {
        uint32_t                   packet_id  = 0;
        uint32_t                   generation = 0;
        bool                       replied    = false;
        bool                       done       = false;
        std::vector<unsigned char> payload;
    };
    using PendingPtr = std::shared_ptr<PendingRequest>;

    void ConnectionThreadFunction();
    void ListenThreadFunction();
    void ProcessThreadFunction();
    void NotificationThreadFunction(NetworkClientNotificationQueue* worker);
    int  recv_select(int sock, char* buffer, int length, int flags);

    void SendPacket(uint32_t device, NetPacketId id, const std::vector<unsigned char>& payload);
    void SendPacket(uint32_t device, NetPacketId id, const unsigned char* data, uint32_t size);
    void SendIfVersion(uint32_t min_version, uint32_t id, NetPacketId packet, const unsigned char* data, uint32_t size);
    // Writes one whole packet; the caller holds send_mutex.
    void WriteLocked(const std::vector<unsigned char>& bytes);
    // Sends and waits; empty payload when no reply came.
    std::vector<unsigned char> SendRequestAndWait(NetPacketId id, const std::vector<unsigned char>& payload, bool& replied);
    std::string                SendTextRequest(NetPacketId id, const std::vector<unsigned char>& payload);
    // Sends a hardware-list request (when the server offers them) and parses the reply.
    template <class Parse>
    auto HardwareListRequest(NetPacketId id, Parse parse) -> decltype(parse(nullptr, 0));
    void HandleReplyForPending(const NetPacketHeader& header, std::vector<unsigned char>& payload);
    void HandleStatus(const std::vector<unsigned char>& payload);
    void EndPendingRequests();

    void RoutePacket(NetworkClientReply reply);
    void HandleProcessed(NetworkClientReply& reply);
    void HandleNotification(NetworkClientReply& reply);
    void HandleDeviceUpdate(NetworkClientReply& reply);
    void ReplaceController(RGBController_Network* old, RGBControllerFields& fields);
    void ConnectionEnded();
    bool NegotiateStep();
    void NegotiateVersion();
    void TakeVersionReply(uint32_t version);
    // Drops the connection when the server has said nothing of the list for too long.
    void DropStalledList();
    void MarkHeard();
    void StopNotificationWorker();
    NetworkProfileStore* ProfileStore();
    void CloseSocket();

    const uint64_t        instance_id;
    std::atomic<bool>     client_active{false};
    std::atomic<bool>     client_flags_sent{false};
    std::atomic<bool>     privileged{false};
    std::atomic<bool>     name_sent{false};
    std::atomic<unsigned int> connect_timeout_ms{4000};
    std::atomic<bool>     controller_received{false};
    std::atomic<bool>     controller_requested{false};
    std::atomic<bool>     version_negotiated{false};
    std::atomic<unsigned int> protocol_version{0};
    std::atomic<unsigned int> request_index{0};

    std::mutex send_mutex;

    std::mutex                                reply_mutex;
    std::condition_variable                   reply_cv;
    std::deque<NetworkClientReply>            reply_list;
    std::map<uint32_t, std::deque<PendingPtr>> pending_requests;
    uint32_t                                  generation = 0;

    std::atomic<uint32_t> client_flags{NetClientFlags::Default};
    std::string           client_host_name;
    std::string           client_name;
    std::mutex            state_mutex;    // guards the strings of this block

    std::atomic<int>      client_sock{NET_INVALID_SOCKET};
    net_port              port;
    std::string           server_ip   = "127.0.0.1";
    unsigned short        server_port = NET_DEFAULT_PORT;
    std::atomic<uint32_t> server_flags{0};
    std::atomic<bool>     server_flags_known{false};
    std::string           server_host_name;
    std::string           server_name;
    std::atomic<bool>     server_connected{false};
    std::atomic<bool>     list_complete{false};
    std::atomic<bool>     count_requested{false};
    std::atomic<bool>     count_received{false};
    std::atomic<uint32_t> server_version{0};
    std::atomic<bool>     version_reply_received{false};
    // Hands the version reply from the listener to the connection thread: a
    // reply after the wait gave up still sets the version, and the connection
    // thread then introduces the client again for it.
    std::mutex            version_mutex;
    bool                  version_given_up    = false;
    bool                  version_reply_taken = false;
    std::atomic<bool>     reintroduce{false};
    // When the server last sent anything (the clock's count), and whether a
    // part of the list (the count or a description) came on this connection.
    std::atomic<Clock::duration::rep> heard_at_ns{0};
    std::atomic<bool>                 list_heard{false};

    std::mutex              connection_mutex;
    std::condition_variable connection_cv;
    std::thread             connection_thread;
    std::thread             listen_thread;
    std::unique_ptr<NetworkClientNotificationQueue> notification_queue;
    std::mutex              notification_mutex;
    std::thread             process_thread;
    bool                    process_run = false;

    std::mutex                         callback_mutex;
    std::vector<NetworkClientCallback> callbacks;
    std::vector<void*>                 callback_args;

    // Held while a found proxy is used, and before one is handed out for deletion.
    std::recursive_mutex                proxy_use_mutex;

    std::atomic<unsigned int> detection_percent{100};
    std::string               detection_string;

    std::atomic<NetworkProfileStore*> profile_manager{nullptr};
};
