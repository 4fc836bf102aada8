/*
 * Keeps a TCP connection to a server of RGB controllers and mirrors its device list as local proxy
 * objects. The connection thread connects, reconnects and asks step by step for version and
 * devices; the listener reads packets and routes them to the process thread, the notification
 * thread or a caller waiting in SendRequestAndWait. Flags set by one thread and polled by another
 * carry the progress between them. A generation number, raised when a connection starts or ends,
 * marks queued packets and requests as stale. Where both are held, proxy_use_mutex is taken before
 * controllers_mutex.
 */
#include "NetworkClient.h"

#include "ControllerRelease.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Clock.h"
#include "LogManager.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "NetworkSocket.h"
#include "RGBController.h"
#include "RGBControllerDescription.h"
#include "RGBControllerFields.h"
#include "RGBController_Network.h"

namespace
{
const char* const TAG = "NetworkClient";

// A send that makes no progress for this long gives the connection up.
constexpr int SEND_TIMEOUT_MS = 5000;

// Replies that change the mirrored state. RoutePacket queues them for the process thread, which
// takes them in order of arrival, so the listener goes on reading while proxies are built and
// callbacks run.
bool IsProcessedId(uint32_t id)
{
    switch(static_cast<NetPacketId>(id))
    {
    case NetPacketId::RequestControllerCount:
    case NetPacketId::RequestControllerData:
    case NetPacketId::ServerName:
    case NetPacketId::ServerFlags:
    case NetPacketId::ServerHostName:
    case NetPacketId::DeviceListUpdated:
    case NetPacketId::DetectionStarted:
    case NetPacketId::DetectionProgress:
    case NetPacketId::DetectionComplete:
        return true;
    default:
        return false;
    }
}

// Answers to a SendRequestAndWait call. An id missing here would not reach HandleReplyForPending,
// and its caller would wait for a status packet or the timeout and then return empty.
bool IsWaitedReplyId(uint32_t id)
{
    return (id >= 120 && id <= 124) || id == 155 || id == 156 || id == 250 || id == 251 || id == 302;
}

// These go to the notification thread, whose handlers can take long or send packets themselves
// without holding up the listener.
bool IsNotificationId(uint32_t id)
{
    return id == 150 || (id >= 157 && id <= 160) || id == Id(NetPacketId::SignalUpdate);
}

// Atomic, so clients constructed on different threads get different ids; the first is 1.
uint64_t NextInstanceId()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// A description from the server can carry the local flag, since the device is local over there.
// Here it is reached through the network, so one flag is cleared and the other set; the remaining
// bits stay.
void MarkRemote(RGBController& c)
{
    c.flags = (c.flags & ~uint32_t(CONTROLLER_FLAG_LOCAL)) | CONTROLLER_FLAG_REMOTE;
}
}

NetworkClient::NetworkClient() : instance_id(NextInstanceId()), client_host_name(GetLocalHostName())
{
}

// The threads end before the proxies are deleted, as they work on them. StopClient joins the
// connection, listener and notification threads but leaves the process thread running for a later
// StartClient, so that one is ended here. Proxies in the current list or the given-up list still
// belong to the client and are deleted; those a caller has taken are not touched.
NetworkClient::~NetworkClient()
{
    StopClient();
    {
        std::lock_guard<std::mutex> lock(reply_mutex);
        process_run = false;
        reply_list.clear();
    }
    reply_cv.notify_all();
    if(process_thread.joinable())
    {
        process_thread.join();
    }
    std::vector<RGBController*> proxies;
    TakeRemovedControllers(proxies);
    {
        std::lock_guard<std::mutex> lock(controllers_mutex);
        proxies.insert(proxies.end(), server_controllers.begin(), server_controllers.end());
        server_controllers.clear();
    }
    for(RGBController* proxy : proxies)
    {
        delete proxy;
    }
}

// ---- Configuration

void NetworkClient::SetIP(const std::string& new_ip)
{
    // An address change while the client runs is ignored: port was set up with the old one in
    // StartClient.
    if(!client_active)
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        server_ip = new_ip;
    }
}

void NetworkClient::SetPort(uint16_t new_port)
{
    if(!client_active)
    {
        server_port = new_port;
    }
}

void NetworkClient::SetName(const std::string& new_name)
{
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        client_name = new_name;
    }
    // The lock above is released first, because SendRequest_ClientName takes state_mutex itself.
    // Without a connection the name waits for NegotiateStep to send it.
    if(server_connected)
    {
        SendRequest_ClientName();
    }
}

// Zero and negative values are both stored as 0.
void NetworkClient::SetConnectTimeout(int milliseconds) { connect_timeout_ms = milliseconds > 0 ? static_cast<unsigned int>(milliseconds) : 0; }

void NetworkClient::SetRequestPrivileged(bool on)
{
    if(on)
    {
        client_flags |= NetClientFlags::RequestPrivileged;
    }
    else
    {
        client_flags &= ~NetClientFlags::RequestPrivileged;
    }
    // True only after NegotiateStep has sent the flags to a version 6 server; a bit set earlier
    // goes out with that first packet.
    if(client_flags_sent)
    {
        SendRequest_ClientFlags();
    }
}

void NetworkClient::SetProfileManager(NetworkProfileStore* manager) { profile_manager = manager; }

// ---- State

bool           NetworkClient::GetConnected()       { return server_connected; }
unsigned short NetworkClient::GetPort()            { return server_port; }
bool           NetworkClient::GetPrivileged()      { return privileged; }
unsigned int   NetworkClient::GetProtocolVersion() { return protocol_version; }
int            NetworkClient::GetDetectionPercent() { return static_cast<int>(detection_percent.load()); }

std::string NetworkClient::GetIP()
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return server_ip;
}

std::string NetworkClient::GetServerName()
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return server_name;
}

std::string NetworkClient::GetServerHostName()
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return server_host_name;
}

std::string NetworkClient::GetDetectionString()
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return detection_string;
}

// Five conditions met on different threads: server_flags_known comes from NegotiateVersion below
// version 6 and from the ServerFlags packet at 6, list_complete from NegotiateStep once the last
// device is in. A changed device list takes the result back to false until the list has been read
// again.
bool NetworkClient::GetFullyInitialized()
{
    return server_connected && name_sent && version_negotiated && server_flags_known && list_complete;
}

// These three read the server's flag word, or the one assumed for its version. ConnectionEnded
// sets the word to 0, so after a lost connection they answer false.
bool NetworkClient::ServerSupportsLogManager()      { return (server_flags & NetServerFlags::SupportsLogManager) != 0; }
bool NetworkClient::ServerSupportsProfileManager()  { return (server_flags & NetServerFlags::SupportsProfileManager) != 0; }
bool NetworkClient::ServerSupportsSettingsManager() { return (server_flags & NetServerFlags::SupportsSettingsManager) != 0; }

// ---- Callbacks

void NetworkClient::RegisterClientInfoChangeCallback(NetworkClientCallback callback, void* arg)
{
    // The two vectors are parallel: the argument at an index belongs to the callback at the same
    // index, so both change under one lock.
    std::lock_guard<std::mutex> lock(callback_mutex);
    callbacks.push_back(callback);
    callback_args.push_back(arg);
}

// Waits for a SignalUpdate under way, since that holds the same mutex; after the return no
// callback registered earlier is called with its argument.
void NetworkClient::ClearCallbacks()
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    callbacks.clear();
    callback_args.clear();
}

// Callbacks run on the thread that signals, which can be the connection, listener or process
// thread, among others, and with callback_mutex held. A callback must therefore not register or
// clear callbacks, call StopClient, or wait for something that itself signals: the mutex is not
// recursive.
void NetworkClient::SignalUpdate(unsigned int update_reason)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    for(std::size_t i = 0; i < callbacks.size(); i++)
    {
        callbacks[i](callback_args[i], update_reason);
    }
}

// ---- Life cycle

void NetworkClient::StartClient()
{
    // A second start does nothing. The joinable test matters because assigning to a std::thread
    // that is still joinable ends the program.
    if(client_active || connection_thread.joinable())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        port.tcp_client(server_ip.c_str(), std::to_string(server_port).c_str());
    }
    // Set before the threads start, because the connection thread's loop tests it and would end at
    // once.
    client_active = true;
    try
    {
        {
            std::lock_guard<std::mutex> lock(notification_mutex);
            notification_queue          = std::make_unique<NetworkClientNotificationQueue>();
            notification_queue->running = true;
            notification_queue->thread  = std::thread(&NetworkClient::NotificationThreadFunction, this, notification_queue.get());
        }
        {
            std::lock_guard<std::mutex> lock(reply_mutex);
            // The process thread outlives StopClient, so a restart finds it running and starts no
            // second one.
            if(!process_run)
            {
                process_run    = true;
                process_thread = std::thread(&NetworkClient::ProcessThreadFunction, this);
            }
        }
        connection_thread = std::thread(&NetworkClient::ConnectionThreadFunction, this);
    }
    catch(const std::system_error& e)
    {
        // Threads that did start are taken down again by StopClient. The locks of the try block
        // were released as the exception left it, so StopClient can take them.
        LOG_ERROR("[%s] Could not start the client threads: %s", TAG, e.what());
        StopClient();
        return;
    }
    SignalUpdate(NETCLIENT_UPDATE_STARTED);
}

// Ends the threads in an order where none can start another behind the stop: first the connection
// thread, which creates listeners, then the listener, then the notification worker. Waiting
// requests are released right away with an empty answer. It joins these threads, so it must not
// run on one of them. A client that was not running gets no signal.
void NetworkClient::StopClient()
{
    bool was_running = client_active.exchange(false) || connection_thread.joinable();
    server_connected = false;
    EndPendingRequests();
    {
        // Taking the mutex for a moment means the connection thread is either before its test of
        // client_active or already waiting. Without it the notify could fall between test and
        // sleep and be lost, delaying the stop by up to a second.
        std::lock_guard<std::mutex> lock(connection_mutex);
    }
    connection_cv.notify_all();
    if(connection_thread.joinable())
    {
        connection_thread.join();
    }
    // The connection thread is gone: nothing starts another listener now.
    int sock = client_sock;
    if(sock >= 0)
    {
        // A connection finished during the stop may have set server_connected again, so the flag
        // alone does not end the listener; the shutdown makes its read fail.
        shutdown(sock, SHUT_RDWR);
    }
    if(listen_thread.joinable())
    {
        listen_thread.join();
    }
    // Closed only after the listener is joined, because that thread reads from a copy of the
    // descriptor.
    CloseSocket();
    StopNotificationWorker();
    if(was_running)
    {
        SignalUpdate(NETCLIENT_UPDATE_STOPPED);
    }
}

void NetworkClient::StopNotificationWorker()
{
    std::unique_ptr<NetworkClientNotificationQueue> worker;
    {
        std::lock_guard<std::mutex> lock(notification_mutex);
        // Once the worker is swapped out, RoutePacket can add nothing more. The object itself
        // lives until after the join below, as its thread still uses the queue.
        worker.swap(notification_queue);
    }
    if(!worker)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(worker->queue_mutex);
        worker->running = false;
    }
    worker->queue_cv.notify_all();
    if(worker->thread.joinable())
    {
        worker->thread.join();
    }
}

void NetworkClient::CloseSocket()
{
    // exchange gives the descriptor to just one caller, so it is closed once even when two threads
    // arrive together.
    int sock = client_sock.exchange(NET_INVALID_SOCKET);
    if(sock >= 0)
    {
        // shutdown() ends a send under way; writers read the descriptor under
        // send_mutex, so its number is not reused beneath one of them.
        shutdown(sock, SHUT_RDWR);
        std::lock_guard<std::mutex> lock(send_mutex);
        close(sock);
    }
}

// ---- Connection thread

void NetworkClient::ConnectionThreadFunction()
{
    // Held around the tests and waits alone. Connecting and negotiating can block for long, and
    // StopClient takes this mutex too, so it is released for them.
    std::unique_lock<std::mutex> lock(connection_mutex);
    while(client_active)
    {
        if(!server_connected)
        {
            lock.unlock();
            // The previous listener has ended; its socket goes before a new one is opened.
            if(listen_thread.joinable())
            {
                listen_thread.join();
            }
            CloseSocket();
            list_complete  = false;
            bool connected = port.tcp_client_connect(connect_timeout_ms);
            if(connected && client_active)
            {
                // The descriptor now belongs to client_sock and is closed by CloseSocket, no
                // longer by port. The stall check's fields are made ready before server_connected
                // turns true, since that flag opens the connection to other threads.
                client_sock      = port.release_socket();
                list_heard       = false;
                MarkHeard();
                LOG_INFO("[%s] Connected to server", TAG);
                server_connected = true;
                try
                {
                    listen_thread = std::thread(&NetworkClient::ListenThreadFunction, this);
                    SignalUpdate(NETCLIENT_UPDATE_CONNECTED);
                }
                catch(const std::system_error&)
                {
                    // The open socket stays in client_sock; the next pass of the loop closes it
                    // before trying again.
                    server_connected = false;
                    LOG_ERROR("[%s] Could not start the listener thread", TAG);
                }
            }
            else if(connected)
            {
                // Stopped while the connection was being made: the socket was not handed over, so
                // port closes it.
                port.tcp_close();
            }
            else
            {
                LOG_INFO("[%s] Connection attempt failed", TAG);
            }
            lock.lock();
        }

        // With nothing to negotiate the thread sleeps for up to a second at a time, which also
        // spaces out the attempts after a failed connection. A lost connection, a changed device
        // list or a late version reply is noticed at the next wake-up; a stop ends the wait early.
        if(!client_active || !server_connected || (version_negotiated && name_sent && list_complete && !reintroduce))
        {
            connection_cv.wait_for(lock, std::chrono::seconds(1), [this] { return !client_active.load(); });
            continue;
        }
        lock.unlock();
        NegotiateStep();
        DropStalledList();
        lock.lock();
        // A short pause between steps, as NegotiateStep polls flags that other threads set.
        connection_cv.wait_for(lock, std::chrono::milliseconds(1), [this] { return !client_active.load(); });
    }
}

// Asks for the server's version and waits about NET_CLIENT_VERSION_WAIT_SLICES times 5 ms. With
// NET_PROTOCOL_VERSION at 6, a server that names 4 is spoken to in 4 and one that names 9 in 6;
// silence counts as 0. If the connection ends or the client stops during the wait, it returns with
// version_negotiated still false.
void NetworkClient::NegotiateVersion()
{
    {
        std::lock_guard<std::mutex> lock(version_mutex);
        // Reset before the request goes out, so that a quick answer is not wiped out.
        version_reply_received = false;
        version_reply_taken    = false;
        version_given_up       = false;
    }
    SendPacket(0, NetPacketId::RequestProtocolVersion, NetPayloadWriter().U32(NET_PROTOCOL_VERSION).bytes);
    for(int slice = 0; slice < NET_CLIENT_VERSION_WAIT_SLICES && !version_reply_received; slice++)
    {
        if(!client_active || !server_connected)
        {
            return;
        }
        Clock::SleepMs(5);
    }
    uint32_t version;
    bool     given_up;
    {
        // Decided under the lock TakeVersionReply also takes: a reply arriving at this moment
        // counts either as in time or, with version_given_up set, as late, and is not lost between
        // the two.
        std::lock_guard<std::mutex> lock(version_mutex);
        given_up         = !version_reply_received;
        version_given_up = given_up;
        version          = given_up ? 0 : std::min(server_version.load(), NET_PROTOCOL_VERSION);
        protocol_version = version;
        if(version < 6)
        {
            // Below version 6 no flag word is waited for, so one is assumed and counts as known.
            server_flags       = version == 5 ? NetServerFlags::AssumedVersion5 : NetServerFlags::AssumedBelowVersion5;
            server_flags_known = true;
        }
    }
    if(given_up)
    {
        LOG_INFO("[%s] No version reply from the server yet: speaking protocol version 0", TAG);
    }
    else
    {
        LOG_INFO("[%s] Speaking protocol version %u", TAG, version);
    }
    SignalUpdate(NETCLIENT_UPDATE_PROTOCOL_NEGOTIATED);
    // Set last: the steps after it depend on protocol_version for what they send.
    version_negotiated = true;
}

// On the listener thread, before any later packet of the connection is routed:
// the server answers in order, so what follows it is in the version it names.
void NetworkClient::TakeVersionReply(uint32_t version)
{
    std::lock_guard<std::mutex> lock(version_mutex);
    // One request, one answer: a second reply does not change what was agreed.
    if(version_reply_taken)
    {
        return;
    }
    version_reply_taken = true;
    // Stored before version_reply_received, because NegotiateVersion polls that flag and then
    // reads server_version.
    server_version      = version;
    if(!version_given_up)
    {
        version_reply_received = true;
        return;
    }
    // A slow server answered after the wait gave up; it already speaks this
    // version to us.
    version_given_up = false;
    uint32_t spoken  = std::min(version, NET_PROTOCOL_VERSION);
    // NegotiateVersion settled on 0 when it gave up, so a late reply of 0 changes nothing.
    if(spoken == protocol_version)
    {
        return;
    }
    // With both sides at 6, a late reply moves the version from 0 to 6, clears the assumed flag
    // word until the server's own arrives, and has the introduction repeated.
    protocol_version = spoken;
    if(spoken < 6)
    {
        server_flags = spoken == 5 ? NetServerFlags::AssumedVersion5 : NetServerFlags::AssumedBelowVersion5;
    }
    else
    {
        // Packet 53 answers the flag word the client now sends.
        server_flags       = 0;
        server_flags_known = false;
    }
    // Only noted here; NegotiateStep on the connection thread does the sending, so the listener
    // keeps reading.
    reintroduce = true;
    LOG_INFO("[%s] Late version reply from the server: speaking protocol version %u", TAG, spoken);
}

void NetworkClient::MarkHeard()
{
    // Kept as a bare tick count for the listener and the connection thread to share;
    // DropStalledList turns it back with the same Clock::duration.
    heard_at_ns = Clock::Now().time_since_epoch().count();
}

void NetworkClient::DropStalledList()
{
    // A list under way is waited for, however slow the server is; only a
    // connection on which the server has said nothing of it for too long goes.
    if(!server_connected || list_complete || list_heard)
    {
        return;
    }
    const Clock::time_point heard{Clock::duration(heard_at_ns.load())};
    // Counted from the connect or the last packet of whatever kind, whichever came later.
    if(Clock::ElapsedMs(heard) < NET_CLIENT_LIST_STALL_MS)
    {
        return;
    }
    LOG_WARNING("[%s] No device list from the server after %d s, connecting again", TAG, NET_CLIENT_LIST_STALL_MS / 1000);
    // Starts the limit anew; without this the warning and the shutdown would repeat about every
    // millisecond until the listener has ended.
    MarkHeard();
    // Read under send_mutex, as writers do: CloseSocket closes under it, so
    // the number is not another descriptor's by now.
    std::lock_guard<std::mutex> lock(send_mutex);
    int                         sock = client_sock;
    if(sock >= 0)
    {
        // The listener's read ends and the connection is made anew.
        shutdown(sock, SHUT_RDWR);
    }
}

// Does one small step and, apart from the version exchange, does not wait for replies; the
// connection thread calls it again and again. The order is version, name and flags, device count,
// then one device at a time. For ids 4 and 7 with a proxy for 4 already there, 4 is passed over at
// once, 7 is requested, later calls do nothing until controller_received, and with the index at 2
// the list is complete. False means the version is not settled yet.
bool NetworkClient::NegotiateStep()
{
    if(!version_negotiated)
    {
        NegotiateVersion();
        if(!version_negotiated)
        {
            return false;
        }
    }
    // exchange reads the flag and clears it in one go, so one set right afterwards is kept for the
    // next step.
    if(reintroduce.exchange(false))
    {
        // The version changed under a late reply: name, host name and flags again.
        name_sent         = false;
        client_flags_sent = false;
        SignalUpdate(NETCLIENT_UPDATE_PROTOCOL_NEGOTIATED);
    }
    if(!name_sent)
    {
        SendRequest_ClientName();
        // The host name and the client flags go out at version 6; older servers get the name
        // alone.
        if(protocol_version == 6)
        {
            std::string host;
            {
                std::lock_guard<std::mutex> lock(state_mutex);
                host = client_host_name;
            }
            SendPacket(0, NetPacketId::SetClientHostName, NetTextPayload(host));
        }
        name_sent = true;
    }
    if(!client_flags_sent && protocol_version == 6)
    {
        SendRequest_ClientFlags();
        client_flags_sent = true;
    }
    if(list_complete)
    {
        return true;
    }
    if(!count_requested)
    {
        SendPacket(0, NetPacketId::RequestControllerCount, {});
        count_requested = true;
        return true;
    }
    if(!count_received)
    {
        return true;
    }
    std::vector<uint32_t> ids;
    {
        std::lock_guard<std::mutex> lock(controllers_mutex);
        // A copy, because the process thread may replace the ids while this step runs.
        ids = controller_ids;
    }
    // Also the way out for a server with no devices: index 0 is already past the end of an empty
    // list.
    if(request_index >= ids.size())
    {
        list_complete = true;
        return true;
    }
    if(!controller_requested)
    {
        uint32_t id = ids[request_index];
        // A proxy kept from the earlier list is reused instead of being requested again.
        if(FindController(id) != nullptr)
        {
            controller_received = true;
        }
        else
        {
            LOG_INFO("[%s] Requesting controller ID %d", TAG, (int)id);
            SendRequest_ControllerData(id);
            controller_requested = true;
        }
    }
    // The index waits for the current device, so there is one description request under way at a
    // time.
    if(controller_received)
    {
        request_index++;
        controller_requested = false;
    }
    return true;
}

// ---- Listener

int NetworkClient::recv_select(int sock, char* buffer, int length, int flags)
{
    return NetRecvSelect(sock, buffer, length, flags, server_connected, NET_RECV_WAIT_MS);
}

void NetworkClient::ListenThreadFunction()
{
    LOG_INFO("[%s] Listener thread started", TAG);
    uint32_t stamp;
    {
        std::lock_guard<std::mutex> lock(reply_mutex);
        // Gives the connection a number of its own. Packets carry it through the queues, and the
        // process and notification threads drop those left from an earlier connection.
        stamp = ++generation;
    }
    // A copy is enough: CloseSocket is called only after this thread was joined, so the number
    // stays this connection's.
    int sock = client_sock;
    while(server_connected)
    {
        NetworkClientReply reply;
        NetReadResult result = NetReadPacket([&](char* buffer, int length) { return recv_select(sock, buffer, length, 0); },
                                             reply.header, reply.payload);
        if(result == NetReadResult::MagicReadFailed && !client_active)
        {
            // The client's own stop shut the socket.
            LOG_DEBUG("[%s] Listener ends with the client's stop", TAG);
        }
        else if(result == NetReadResult::MagicReadFailed)
        {
            LOG_ERROR("[%s] recv_select failed receiving magic, closing listener", TAG);
        }
        else if(result == NetReadResult::BadMagic)
        {
            LOG_ERROR("[%s] Invalid magic received, closing listener", TAG);
        }
        else if(result == NetReadResult::TooLarge)
        {
            LOG_ERROR("[%s] received too large packet, closing listener", TAG);
        }
        // After a bad or broken packet the start of the next one is unknown, so the connection is
        // ended and made anew instead of reading on.
        if(result != NetReadResult::Ok)
        {
            break;
        }
        reply.has_payload = reply.header.payload_size != 0;
        reply.generation  = stamp;
        MarkHeard();
        const uint32_t id = reply.header.packet_id;
        if(id == Id(NetPacketId::RequestControllerCount) || id == Id(NetPacketId::RequestControllerData))
        {
            // The first word of the list switches off the stall check for the rest of this
            // connection.
            list_heard = true;
        }
        RoutePacket(std::move(reply));
    }
    ConnectionEnded();
}

// Decides which thread handles a packet. Version replies, statuses and awaited answers are dealt
// with here on the listener, as they just set fields and wake waiters; log messages are too. An id
// that fits none of the groups is dropped.
void NetworkClient::RoutePacket(NetworkClientReply reply)
{
    uint32_t id = reply.header.packet_id;
    if(IsProcessedId(id))
    {
        {
            std::lock_guard<std::mutex> lock(reply_mutex);
            reply_list.push_back(std::move(reply));
        }
        reply_cv.notify_all();
        return;
    }
    if(IsWaitedReplyId(id))
    {
        HandleReplyForPending(reply.header, reply.payload);
        return;
    }
    if(id == Id(NetPacketId::CommandStatus))
    {
        HandleStatus(reply.payload);
        return;
    }
    if(id == Id(NetPacketId::RequestProtocolVersion))
    {
        // A reply of another length is ignored, and NegotiateVersion then gives up as if none had
        // come.
        if(reply.payload.size() == 4)
        {
            TakeVersionReply(NetReadU32(reply.payload.data()));
        }
        return;
    }
    if(IsNotificationId(id))
    {
        // Keeps StopNotificationWorker from taking the worker away while the packet goes into its
        // queue. The order is notification_mutex first, then queue_mutex.
        std::lock_guard<std::mutex> lock(notification_mutex);
        if(notification_queue)
        {
            {
                std::lock_guard<std::mutex> queue_lock(notification_queue->queue_mutex);
                notification_queue->queue.push_back(std::move(reply));
            }
            notification_queue->queue_cv.notify_all();
        }
        return;
    }
    if(id == Id(NetPacketId::LogMessage))
    {
        ProcessNotification_LogMessage(static_cast<uint32_t>(reply.payload.size()), reply.payload.data());
    }
}

// Runs as the listener's last act and puts the fields back to where NegotiateStep begins with a
// new connection. With server_connected cleared, the connection thread joins this thread, closes
// the socket and connects again.
void NetworkClient::ConnectionEnded()
{
    LOG_INFO("[%s] Client socket has been closed", TAG);
    client_flags_sent    = false;
    privileged           = false;
    name_sent            = false;
    controller_received  = false;
    controller_requested = false;
    version_negotiated   = false;
    reintroduce          = false;
    request_index        = 0;
    count_requested      = false;
    count_received       = false;
    server_flags         = 0;
    server_flags_known   = false;
    server_connected     = false;
    list_complete        = false;
    EndPendingRequests();
    {
        std::lock_guard<std::mutex> lock(controllers_mutex);
        // The proxies are set aside, not deleted, since others may still hold pointers to them;
        // TakeRemovedControllers hands them out.
        given_up_controllers.insert(given_up_controllers.end(), server_controllers.begin(), server_controllers.end());
        server_controllers.clear();
    }
    // On a stop, StopClient sends its own signal instead.
    if(client_active)
    {
        SignalUpdate(NETCLIENT_UPDATE_DISCONNECTED);
    }
}

// ---- Replies waited for

void NetworkClient::EndPendingRequests()
{
    {
        std::lock_guard<std::mutex> lock(reply_mutex);
        // Makes the packets still queued from this connection stale for the threads that would
        // handle them.
        generation++;
        for(auto& entry : pending_requests)
        {
            for(const PendingPtr& pending : entry.second)
            {
                // Done without replied: the waiting caller wakes and returns an empty answer. It
                // holds its own shared pointer, so clearing the map does not pull the request away
                // from it.
                pending->done = true;
            }
        }
        pending_requests.clear();
    }
    reply_cv.notify_all();
}

// Answers are matched by packet id and order alone. With requests A and B of one id waiting, the
// first reply goes to A and the second to B. From version 6 an answered request stays queued until
// its status packet. A reply with no request open for it is dropped.
void NetworkClient::HandleReplyForPending(const NetPacketHeader& header, std::vector<unsigned char>& payload)
{
    {
        std::lock_guard<std::mutex> lock(reply_mutex);
        auto found = pending_requests.find(header.packet_id);
        if(found == pending_requests.end())
        {
            return;
        }
        std::deque<PendingPtr>& queue = found->second;
        // The oldest request of this id without an answer asked for it.
        for(const PendingPtr& pending : queue)
        {
            if(!pending->replied)
            {
                pending->replied = true;
                pending->done    = true;
                pending->payload = std::move(payload);
                break;
            }
        }
        // Without status packets nothing else retires answered requests.
        if(protocol_version < 6)
        {
            // Stops at the first unanswered request, which is the next one to get a reply.
            while(!queue.empty() && queue.front()->replied)
            {
                queue.pop_front();
            }
        }
    }
    reply_cv.notify_all();
}

// Needs at least 8 bytes but uses just the leading packet id. If no reply came before the status,
// the caller wakes with an empty payload.
void NetworkClient::HandleStatus(const std::vector<unsigned char>& payload)
{
    if(payload.size() < 8)
    {
        return;
    }
    uint32_t packet_id = NetReadU32(payload.data());
    {
        std::lock_guard<std::mutex> lock(reply_mutex);
        auto found = pending_requests.find(packet_id);
        if(found == pending_requests.end() || found->second.empty())
        {
            return;
        }
        // Statuses come one per request, in order: this one ends the oldest.
        found->second.front()->done = true;
        found->second.pop_front();
    }
    reply_cv.notify_all();
}

// Blocks the caller until an answer, a status, the end of the connection or
// NET_CLIENT_REPLY_TIMEOUT_MS. The listener thread delivers the replies, so a call from that
// thread would wait out the whole time. An empty result with replied false covers a failure and an
// empty answer alike.
std::vector<unsigned char> NetworkClient::SendRequestAndWait(NetPacketId id, const std::vector<unsigned char>& payload, bool& replied)
{
    replied = false;
    if(!server_connected)
    {
        return {};
    }
    auto pending       = std::make_shared<PendingRequest>();
    pending->packet_id = Id(id);
    {
        // Registering and writing under one hold of send_mutex makes the order in the queue the
        // order on the wire, which the matching of replies relies on. The request is registered
        // first so that a quick answer finds it; reply_mutex is free again during the write, which
        // can block for seconds.
        std::lock_guard<std::mutex> send_lock(send_mutex);
        {
            std::lock_guard<std::mutex> lock(reply_mutex);
            pending->generation = generation;
            pending_requests[Id(id)].push_back(pending);
        }
        WriteLocked(NetPacketBytes(0, id, payload));
    }

    std::unique_lock<std::mutex> lock(reply_mutex);
    Clock::WaitFor(reply_cv, lock, std::chrono::milliseconds(NET_CLIENT_REPLY_TIMEOUT_MS),
                   [&] { return pending->done || pending->generation != generation || !server_connected; });
    if(!pending->done)
    {
        // Given up: below version 6 no status would ever retire it.
        if(protocol_version < 6)
        {
            auto& queue = pending_requests[Id(id)];
            queue.erase(std::remove(queue.begin(), queue.end(), pending), queue.end());
        }
        // From version 6 a request that timed out stays queued, so its late reply and status are
        // used up by it and not taken for those of the next request.
        return {};
    }
    replied = pending->replied && !pending->payload.empty();
    return std::move(pending->payload);
}

// An empty string stands for no answer as well as for an empty one; callers cannot tell them
// apart.
std::string NetworkClient::SendTextRequest(NetPacketId id, const std::vector<unsigned char>& payload)
{
    bool                       replied = false;
    std::vector<unsigned char> reply   = SendRequestAndWait(id, payload, replied);
    return replied ? NetPayloadText(reply.data(), static_cast<uint32_t>(reply.size())) : std::string();
}

// Polls controller_received for NET_CLIENT_CONTROLLER_WAIT_PASSES passes of about a millisecond
// and returns without telling whether the data came.
void NetworkClient::WaitForControllerData()
{
    for(int pass = 0; pass < NET_CLIENT_CONTROLLER_WAIT_PASSES; pass++)
    {
        if(controller_received)
        {
            return;
        }
        Clock::SleepMs(1);
    }
}

// ---- Processing thread

void NetworkClient::ProcessThreadFunction()
{
    std::unique_lock<std::mutex> lock(reply_mutex);
    while(process_run)
    {
        // Packets of an ended connection go before one is taken, or they would alter the list of
        // the new connection.
        std::erase_if(reply_list, [this](const NetworkClientReply& r) { return r.generation != generation; });
        if(reply_list.empty())
        {
            // No predicate is needed: reply_cv is shared with the waiting requests, and after a
            // wake-up meant for them the loop tests process_run and the list again.
            reply_cv.wait_for(lock, std::chrono::seconds(1));
            continue;
        }
        NetworkClientReply reply = std::move(reply_list.front());
        reply_list.pop_front();
        // Handling runs without reply_mutex, because the listener needs it to queue more packets
        // and a callback may itself send a request, which takes it too.
        lock.unlock();
        HandleProcessed(reply);
        lock.lock();
    }
}

void NetworkClient::HandleProcessed(NetworkClientReply& reply)
{
    const uint32_t       size = static_cast<uint32_t>(reply.payload.size());
    const unsigned char* data = reply.payload.data();
    switch(static_cast<NetPacketId>(reply.header.packet_id))
    {
    case NetPacketId::RequestControllerCount:
        ProcessReply_ControllerCount(size, data);
        break;
    case NetPacketId::RequestControllerData:
        ProcessReply_ControllerData(size, data, reply.header.device);
        break;
    case NetPacketId::ServerName:
        // An empty name is ignored and the earlier one kept. The lock is released before the
        // signal, so a callback can call GetServerName.
        if(size != 0)
        {
            {
                std::lock_guard<std::mutex> lock(state_mutex);
                server_name = NetPayloadText(data, size);
            }
            SignalUpdate(NETCLIENT_UPDATE_SERVER_NAME);
        }
        break;
    case NetPacketId::ServerFlags:
        if(size >= 4)
        {
            server_flags       = NetReadU32(data);
            // This bit is the server's answer on privilege, while client_flags holds just the
            // wish.
            privileged         = (server_flags & NetServerFlags::PrivilegeGranted) != 0;
            server_flags_known = true;
            SignalUpdate(NETCLIENT_UPDATE_SERVER_FLAGS);
        }
        break;
    case NetPacketId::ServerHostName:
        if(size != 0)
        {
            {
                std::lock_guard<std::mutex> lock(state_mutex);
                server_host_name = NetPayloadText(data, size);
            }
            SignalUpdate(NETCLIENT_UPDATE_SERVER_HOST_NAME);
        }
        break;
    case NetPacketId::DeviceListUpdated:
        // Below version 6 the proxies are all given up and described anew. At 6 they stay, and the
        // coming id list decides which are kept.
        if(protocol_version < 6)
        {
            {
                std::lock_guard<std::mutex> lock(controllers_mutex);
                controller_ids.clear();
            }
            UpdateControllerList(nullptr);
        }
        controller_received  = false;
        controller_requested = false;
        request_index        = 0;
        count_requested      = false;
        count_received       = false;
        // Cleared last: while it is set the connection thread skips its steps, so it resumes with
        // the fields above already reset.
        list_complete        = false;
        break;
    case NetPacketId::DetectionStarted:
        SignalUpdate(NETCLIENT_UPDATE_DETECTION_STARTED);
        break;
    case NetPacketId::DetectionProgress:
    {
        DetectionProgressReply progress = ParseDetectionProgressPayload(data, size);
        // Percent and text are each optional; a percent alone is stored without a signal.
        if(progress.percent)
        {
            detection_percent = *progress.percent;
        }
        if(progress.text)
        {
            {
                std::lock_guard<std::mutex> lock(state_mutex);
                detection_string = *progress.text;
            }
            SignalUpdate(NETCLIENT_UPDATE_DETECTION_PROGRESS);
        }
        break;
    }
    case NetPacketId::DetectionComplete:
        SignalUpdate(NETCLIENT_UPDATE_DETECTION_COMPLETE);
        break;
    default:
        break;
    }
}

// ---- Controller list

std::vector<RGBController*>& NetworkClient::GetControllers()
{
    return server_controllers;
}

// Takes controllers_mutex itself, so the caller must not hold it. Hold proxy_use_mutex to go on
// using the pointer: the Take methods need that one too before they hand a proxy out.
RGBController_Network* NetworkClient::FindController(uint32_t id)
{
    std::lock_guard<std::mutex> lock(controllers_mutex);
    for(RGBController* controller : server_controllers)
    {
        RGBController_Network* proxy = dynamic_cast<RGBController_Network*>(controller);
        if(proxy != nullptr && proxy->GetID() == id)
        {
            return proxy;
        }
    }
    return nullptr;
}

// fn runs with both locks held. It must not call FindController, CopyControllers or another method
// that takes controllers_mutex, which is not recursive.
void NetworkClient::VisitControllers(const std::function<void(RGBController*)>& fn)
{
    std::lock_guard<std::recursive_mutex> use(proxy_use_mutex);
    std::lock_guard<std::mutex>           lock(controllers_mutex);
    for(RGBController* controller : server_controllers)
    {
        fn(controller);
    }
}

// Ownership passes to the caller and the client forgets these proxies; its destructor deletes what
// is left.
void NetworkClient::TakeRemovedControllers(std::vector<RGBController*>& list)
{
    // A proxy still being updated by our threads is handed out only after.
    std::lock_guard<std::recursive_mutex> use(proxy_use_mutex);
    std::lock_guard<std::mutex>           lock(controllers_mutex);
    list.insert(list.end(), given_up_controllers.begin(), given_up_controllers.end());
    given_up_controllers.clear();
}

void NetworkClient::TakeControllers(std::vector<RGBController*>& list)
{
    TakeRemovedControllers(list);
}

std::vector<RGBController*> NetworkClient::CopyControllers()
{
    std::lock_guard<std::mutex> lock(controllers_mutex);
    return server_controllers;
}

void NetworkClient::TakeAllControllers(std::vector<RGBController*>& list)
{
    // Done before the locks below are taken, since TakeRemovedControllers takes controllers_mutex
    // itself.
    TakeRemovedControllers(list);
    std::lock_guard<std::recursive_mutex> use(proxy_use_mutex);
    std::lock_guard<std::mutex>           lock(controllers_mutex);
    list.insert(list.end(), server_controllers.begin(), server_controllers.end());
    server_controllers.clear();
}

// Rebuilds the list in the order of controller_ids. With proxies 3 and 5, candidate 7 and ids 7,
// 3, the new list is 7, 3 and proxy 5 is left over. Ids without a proxy yet are skipped; a
// candidate whose id is no longer listed ends up among the leftovers. Ownership of the candidate
// passes in; null just reorders and prunes.
void NetworkClient::UpdateControllerList(RGBController_Network* candidate)
{
    std::vector<RGBController*> leftover;
    {
        std::lock_guard<std::mutex> lock(controllers_mutex);
        leftover.swap(server_controllers);
        if(candidate != nullptr)
        {
            leftover.push_back(candidate);
        }
        for(uint32_t id : controller_ids)
        {
            auto found = std::find_if(leftover.begin(), leftover.end(), [id](RGBController* c) {
                RGBController_Network* proxy = dynamic_cast<RGBController_Network*>(c);
                return proxy != nullptr && proxy->GetID() == id;
            });
            if(found != leftover.end())
            {
                server_controllers.push_back(*found);
                // Taken out once placed, so an id given twice does not list its proxy twice.
                leftover.erase(found);
            }
        }
    }
    // Signalled before the leftovers are released, so that callbacks can move to the new list
    // first, and without controllers_mutex, which a callback reading the list needs.
    SignalUpdate(NETCLIENT_UPDATE_DEVICE_LIST);
    std::lock_guard<std::recursive_mutex> use(proxy_use_mutex);
    ReleaseControllers(std::move(leftover));
}

void NetworkClient::ProcessReply_ControllerCount(uint32_t size, const unsigned char* data)
{
    std::optional<ControllerCountReply> reply = ParseControllerCountPayload(data, size, protocol_version);
    if(!reply)
    {
        return;
    }
    if(reply->size_mismatch)
    {
        LOG_INFO("[%s] Received incorrect packet size for controller list, list cleared", TAG);
    }
    {
        std::lock_guard<std::mutex> lock(controllers_mutex);
        controller_ids = reply->ids;
    }
    // Devices gone from the server leave the list here; new ones are added later, one by one, as
    // their descriptions arrive.
    UpdateControllerList(nullptr);
    count_received       = true;
    request_index        = 0;
    controller_requested = false;
}

void NetworkClient::ProcessReply_ControllerData(uint32_t size, const unsigned char* data, uint32_t id)
{
    if(!NetLeadingSizeMatches(data, size))
    {
        return;
    }
    auto proxy = std::make_unique<RGBController_Network>(this, id);
    // The first four bytes hold the size checked above and are skipped. Parsing fills a new proxy,
    // which is dropped on an error, so the list stays as it was.
    if(ReadDeviceDescription(data + 4, size - 4, proxy.get(), protocol_version) == nullptr)
    {
        return;
    }
    {
        std::unique_lock<std::shared_mutex> lock(proxy->access_mutex);
        MarkRemote(*proxy);
    }
    bool replaced = false;
    {
        std::lock_guard<std::recursive_mutex> use(proxy_use_mutex);
        // A device already listed keeps its proxy object, so pointers held elsewhere stay good.
        // The new contents are moved into it and the temporary proxy is thrown away on return.
        if(RGBController_Network* existing = FindController(id))
        {
            std::unique_lock<std::shared_mutex> lock(existing->access_mutex);
            existing->active_mode = proxy->active_mode;
            existing->modes       = std::move(proxy->modes);
            existing->leds        = std::move(proxy->leds);
            existing->colors      = std::move(proxy->colors);
            existing->zones       = std::move(proxy->zones);
            existing->SetupColors();
            replaced = true;
        }
    }
    if(!replaced)
    {
        UpdateControllerList(proxy.release());
    }
    // Set last, so that NegotiateStep moves on only once the proxy can be found in the list.
    controller_received = true;
}

// ---- Notifications

void NetworkClient::NotificationThreadFunction(NetworkClientNotificationQueue* worker)
{
    // The worker is handed in: a quick StopClient may already have taken it
    // out of notification_queue, but it lives until this thread is joined.
    while(true)
    {
        NetworkClientReply entry;
        {
            std::unique_lock<std::mutex> lock(worker->queue_mutex);
            while(worker->queue.empty() && worker->running)
            {
                worker->queue_cv.wait_for(lock, std::chrono::seconds(1));
            }
            if(!worker->running)
            {
                return;    // entries left are discarded with the worker
            }
            entry = std::move(worker->queue.front());
            worker->queue.pop_front();
        }
        HandleNotification(entry);
    }
}

void NetworkClient::HandleNotification(NetworkClientReply& entry)
{
    {
        std::lock_guard<std::mutex> lock(reply_mutex);
        if(entry.generation != generation)
        {
            return;    // from a connection that has ended
        }
    }
    const uint32_t       size = static_cast<uint32_t>(entry.payload.size());
    const unsigned char* data = entry.payload.data();
    NetworkProfileStore* pm   = ProfileStore();
    switch(static_cast<NetPacketId>(entry.header.packet_id))
    {
    case NetPacketId::RequestProfileList:
    case NetPacketId::ProfileListUpdated:
        if(pm != nullptr)
        {
            pm->SetProfileListFromDescription(size, data);
        }
        break;
    case NetPacketId::ActiveProfileChanged:
        ProcessNotification_ActiveProfile(size, data);
        break;
    case NetPacketId::ProfileLoaded:
        ProcessNotification_ProfileLoaded(size, data);
        break;
    case NetPacketId::ProfileSync:
        if(pm != nullptr)
        {
            pm->OnRemoteProfileLoading();
        }
        // Goes out after the store has been told, and also when there is no store, so the server
        // gets its answer either way.
        SendPacket(0, NetPacketId::ProfileSync, {});
        break;
    case NetPacketId::SignalUpdate:
        HandleDeviceUpdate(entry);
        break;
    default:
        break;
    }
}

void NetworkClient::HandleDeviceUpdate(NetworkClientReply& entry)
{
    std::optional<DeviceUpdateFrame> frame =
        ParseDeviceUpdatePayload(entry.payload.data(), static_cast<uint32_t>(entry.payload.size()));
    if(!frame)
    {
        return;
    }
    // Held to the end, so the proxy found here is not handed out to a caller while it is being
    // changed and signalled.
    std::lock_guard<std::recursive_mutex> use(proxy_use_mutex);
    RGBController_Network* proxy = FindController(entry.header.device);
    if(proxy == nullptr)
    {
        return;
    }
    // Colours alone take a short way: they are read straight into the proxy, and no signal follows
    // if they do not parse.
    if(frame->event == RGBCONTROLLER_UPDATE_REASON_UPDATELEDS)
    {
        bool read;
        {
            std::unique_lock<std::shared_mutex> lock(proxy->access_mutex);
            read = ReadColorsDescription(frame->data, frame->size, proxy, false) != nullptr;
        }
        if(read)
        {
            // access_mutex is released by now; a callback that reads the proxy under it would
            // block otherwise.
            proxy->SignalUpdate(RGBCONTROLLER_UPDATE_REASON_UPDATELEDS);
        }
        return;
    }
    // Parsed whole into a temporary first: a bad description changes nothing.
    RGBController_Dummy update;
    if(ReadDeviceDescription(frame->data, frame->size, &update, protocol_version) == nullptr)
    {
        return;
    }
    // Done before the fields are copied, so the flags taken from here are already those of a
    // remote device.
    MarkRemote(update);
    RGBControllerFields fields = RGBControllerFields::From(update);
    if(!fields.SameIdentityAs(*proxy))
    {
        ReplaceController(proxy, fields);
        return;
    }
    {
        std::unique_lock<std::shared_mutex> lock(proxy->access_mutex);
        fields.StoreStateInto(*proxy);
    }
    proxy->SignalUpdate(frame->event);
}

// A device whose name, vendor, description, version, serial, location or type
// changed is a new device: a new proxy takes its place in the list and the old
// one is retired like any other that leaves it. Caller holds proxy_use_mutex.
void NetworkClient::ReplaceController(RGBController_Network* old, RGBControllerFields& fields)
{
    const uint32_t id    = old->GetID();
    auto           fresh = std::make_unique<RGBController_Network>(this, id);
    {
        std::unique_lock<std::shared_mutex> lock(fresh->access_mutex);
        fields.StoreInto(*fresh);
    }
    {
        std::lock_guard<std::mutex> lock(controllers_mutex);
        // The new proxy goes into the old one's slot, so the other devices keep their positions.
        // If the slot is gone, the new proxy is deleted with its unique_ptr.
        auto at = std::find(server_controllers.begin(), server_controllers.end(), old);
        if(at == server_controllers.end())
        {
            return;    // the list was rebuilt meanwhile
        }
        *at = fresh.release();
    }
    LOG_INFO("[%s] Controller ID %u is another device now: listed anew", TAG, id);
    SignalUpdate(NETCLIENT_UPDATE_DEVICE_LIST);
    // After the signal, so that callbacks have heard of the change before the old proxy is
    // retired.
    ReleaseControllers({old});
}

// A store set through SetProfileManager goes before the ResourceManager's. The result can be null,
// which the callers test.
NetworkProfileStore* NetworkClient::ProfileStore()
{
    NetworkProfileStore* pm = profile_manager.load();
    return pm != nullptr ? pm : ResourceManagerProfileStore();
}

// An empty payload is ignored and leaves the active profile as it is.
void NetworkClient::ProcessNotification_ActiveProfile(uint32_t size, const unsigned char* data)
{
    NetworkProfileStore* pm = ProfileStore();
    if(size != 0 && pm != nullptr)
    {
        pm->SetActiveProfile(NetPayloadText(data, size));
    }
}

void NetworkClient::ProcessNotification_ProfileLoaded(uint32_t size, const unsigned char* data)
{
    NetworkProfileStore* pm = ProfileStore();
    if(size != 0 && pm != nullptr)
    {
        pm->DistributePluginData(NetPayloadText(data, size));
    }
}

// Runs on the listener thread. A payload that does not parse is dropped.
void NetworkClient::ProcessNotification_LogMessage(uint32_t size, const unsigned char* data)
{
    std::optional<LogMessage> message = ParseLogMessagePayload(data, size);
    if(message)
    {
        LogManager::Get()->AddMessage(std::make_shared<LogMessage>(std::move(*message)));
    }
}

// ---- Sending

void NetworkClient::SendPacket(uint32_t device, NetPacketId id, const std::vector<unsigned char>& payload)
{
    SendPacket(device, id, payload.data(), static_cast<uint32_t>(payload.size()));
}

// Header and payload go into one buffer written under send_mutex, so packets of different threads
// do not mix on the wire. The header is 16 bytes, with magic, device, id and size at four each; a
// payload of 4 bytes makes 20.
void NetworkClient::SendPacket(uint32_t device, NetPacketId id, const unsigned char* data, uint32_t size)
{
    NetPayloadWriter w;
    w.Raw(NET_PACKET_MAGIC, 4).U32(device).U32(Id(id)).U32(size);
    if(data != nullptr && size != 0)
    {
        w.Raw(data, size);
    }
    std::lock_guard<std::mutex> lock(send_mutex);
    WriteLocked(w.bytes);
}

// Caller holds send_mutex. With no socket the bytes are dropped without notice, and a failed write
// is not reported to the caller either. It uses shutdown and not close, because the descriptor is
// left to CloseSocket once the listener has ended.
void NetworkClient::WriteLocked(const std::vector<unsigned char>& bytes)
{
    int sock = client_sock;
    if(sock >= 0 && !NetSendAll(sock, bytes, SEND_TIMEOUT_MS))
    {
        // A server that takes nothing for this long is treated as gone.
        shutdown(sock, SHUT_RDWR);
    }
}

void NetworkClient::SendRequest_ClientName()
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        // Copied, so that state_mutex is not held while the send blocks.
        name = client_name;
    }
    SendPacket(0, NetPacketId::SetClientName, NetTextPayload(name));
}

void NetworkClient::SendRequest_ClientFlags()
{
    SendPacket(0, NetPacketId::SetClientFlags, NetPayloadWriter().U32(client_flags).bytes);
}

void NetworkClient::SendRequest_ControllerData(uint32_t id)
{
    // Cleared before sending; done afterwards, it could wipe out a quick answer and leave
    // NegotiateStep waiting.
    controller_received = false;
    if(protocol_version != 0)
    {
        SendPacket(id, NetPacketId::RequestControllerData, NetPayloadWriter().U32(protocol_version).bytes);
    }
    else
    {
        SendPacket(id, NetPacketId::RequestControllerData, {});
    }
}

// ---- Requests

template <class Parse>
auto NetworkClient::HardwareListRequest(NetPacketId id, Parse parse) -> decltype(parse(nullptr, 0))
{
    // A server without hardware lists is not asked and yields an empty list at once. An unanswered
    // request reaches the parser as size 0, so replied is not looked at.
    if(!(server_flags & NetServerFlags::SupportsHardwareLists))
    {
        return {};
    }
    bool replied;
    auto reply = SendRequestAndWait(id, {}, replied);
    return parse(reply.data(), static_cast<uint32_t>(reply.size()));
}

// This and the four list requests below block until the answer or the timeout.
std::vector<I2CBusEntry> NetworkClient::SendRequest_I2CBuses()
{
    return HardwareListRequest(NetPacketId::RequestI2CBuses, ParseI2CBusListPayload);
}

std::vector<HIDDeviceEntry> NetworkClient::SendRequest_HIDDevices()
{
    return HardwareListRequest(NetPacketId::RequestHIDDevices, ParseHIDDeviceListPayload);
}

std::vector<USBDeviceEntry> NetworkClient::SendRequest_USBDevices()
{
    return HardwareListRequest(NetPacketId::RequestUSBDevices, ParseUSBDeviceListPayload);
}

std::vector<std::string> NetworkClient::SendRequest_SerialPorts()
{
    return HardwareListRequest(NetPacketId::RequestSerialPorts, ParseSerialPortListPayload);
}

std::vector<SerialDeviceInfo> NetworkClient::SendRequest_USBSerialDevices()
{
    return HardwareListRequest(NetPacketId::RequestUSBSerialDevices, ParseUSBSerialDeviceListPayload);
}

void NetworkClient::SendRequest_RescanDevices()
{
    // Below version 5 the request is dropped and the caller is not told.
    if(protocol_version >= 5)
    {
        SendPacket(0, NetPacketId::RequestRescanDevices, {});
    }
}

// These commands are sent and not waited for. A profile list comes back as a notification and goes
// to the profile store.
void NetworkClient::SendRequest_ProfileList()                  { SendPacket(0, NetPacketId::RequestProfileList, {}); }
void NetworkClient::SendRequest_LoadProfile(const std::string& name)  { SendPacket(0, NetPacketId::LoadProfile, NetTextPayload(name)); }
void NetworkClient::SendRequest_DeleteProfile(const std::string& name) { SendPacket(0, NetPacketId::DeleteProfile, NetTextPayload(name)); }
void NetworkClient::SendRequest_UploadProfile(const std::string& json) { SendPacket(0, NetPacketId::UploadProfile, NetTextPayload(json)); }
void NetworkClient::SendRequest_ClearProfile()                 { SendPacket(0, NetPacketId::ClearProfile, {}); }
void NetworkClient::SendRequest_UpdateSettings(const std::string& text) { SendPacket(0, NetPacketId::UpdateSettings, NetTextPayload(text)); }
void NetworkClient::SendRequest_SetSettings(const std::string& text)  { SendPacket(0, NetPacketId::SetSettings, NetTextPayload(text)); }
void NetworkClient::SendRequest_ClearLog()                     { SendPacket(0, NetPacketId::ClearLog, {}); }
void NetworkClient::SendRequest_LogMessages()                  { SendPacket(0, NetPacketId::RequestLogMessages, {}); }

void NetworkClient::SendRequest_SetLogLevel(uint32_t level)
{
    SendPacket(0, NetPacketId::SetLogLevel, NetPayloadWriter().U32(level).bytes);
}

std::string NetworkClient::SendRequest_DownloadProfile(const std::string& name)
{
    return SendTextRequest(NetPacketId::DownloadProfile, NetTextPayload(name));
}

std::string NetworkClient::SendRequest_ActiveProfile()
{
    return SendTextRequest(NetPacketId::RequestActiveProfile, {});
}

std::string NetworkClient::SendRequest_GetSettings(const std::string& section)
{
    return SendTextRequest(NetPacketId::GetSettings, NetTextPayload(section));
}

// 0 also stands for no answer or one shorter than four bytes.
int NetworkClient::SendRequest_GetLogLevel()
{
    bool replied;
    auto reply = SendRequestAndWait(NetPacketId::RequestLogLevel, {}, replied);
    return reply.size() >= 4 ? static_cast<int>(NetReadU32(reply.data())) : 0;
}

// ---- Device commands

void NetworkClient::SendIfVersion(uint32_t min_version, uint32_t id, NetPacketId packet, const unsigned char* data, uint32_t size)
{
    // Below the version a command needs it is dropped without a message.
    if(protocol_version >= min_version)
    {
        SendPacket(id, packet, data, size);
    }
}

// Has no version test. The payload is 8 bytes, the zone and then its new size; the device travels
// in the packet header.
void NetworkClient::SendRequest_RGBController_ResizeZone(uint32_t id, uint32_t zone, uint32_t new_size)
{
    SendPacket(id, NetPacketId::ResizeZone, NetPayloadWriter().U32(zone).U32(new_size).bytes);
}

void NetworkClient::SendRequest_RGBController_ClearSegments(uint32_t id, uint32_t zone)
{
    if(protocol_version >= 5)
    {
        SendPacket(id, NetPacketId::ClearSegments, NetPayloadWriter().U32(zone).bytes);
    }
}

// Goes out from version 5 on. The caller has laid out the payload, which is passed on unchanged,
// as in the other commands here that take data and size.
void NetworkClient::SendRequest_RGBController_AddSegment(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendIfVersion(5, id, NetPacketId::AddSegment, data, size);
}

void NetworkClient::SendRequest_RGBController_ConfigureZone(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendIfVersion(6, id, NetPacketId::ConfigureZone, data, size);
}

void NetworkClient::SendRequest_RGBController_ConfigureDevice(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendIfVersion(6, id, NetPacketId::ConfigureDevice, data, size);
}

// One byte, 1 for hidden and 0 for not; servers below version 6 are not told.
void NetworkClient::SendRequest_RGBController_SetHidden(uint32_t id, bool hidden)
{
    if(protocol_version >= 6)
    {
        SendPacket(id, NetPacketId::SetDeviceHidden, NetPayloadWriter().U8(hidden ? 1 : 0).bytes);
    }
}

// Colour updates go out at whatever version is spoken, and no answer is waited for.
void NetworkClient::SendRequest_RGBController_UpdateLEDs(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendPacket(id, NetPacketId::UpdateLEDs, data, size);
}

void NetworkClient::SendRequest_RGBController_UpdateZoneLEDs(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendPacket(id, NetPacketId::UpdateZoneLEDs, data, size);
}

void NetworkClient::SendRequest_RGBController_UpdateSingleLED(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendPacket(id, NetPacketId::UpdateSingleLED, data, size);
}

void NetworkClient::SendRequest_RGBController_SetCustomMode(uint32_t id)
{
    SendPacket(id, NetPacketId::SetCustomMode, {});
}

void NetworkClient::SendRequest_RGBController_UpdateMode(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendPacket(id, NetPacketId::UpdateMode, data, size);
}

// Against a version 2 server this is dropped, as 2 is below 3, while UpdateMode still goes out.
void NetworkClient::SendRequest_RGBController_SaveMode(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendIfVersion(3, id, NetPacketId::SaveMode, data, size);
}

void NetworkClient::SendRequest_RGBController_UpdateZoneMode(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendIfVersion(6, id, NetPacketId::UpdateZoneMode, data, size);
}

void NetworkClient::SendRequest_RGBController_SetConfiguration(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendIfVersion(6, id, NetPacketId::SetDeviceConfiguration, data, size);
}

// With version 5 agreed this is dropped, as 5 is below 6, while AddSegment still goes out.
void NetworkClient::SendRequest_RGBController_SetZoneConfiguration(uint32_t id, const unsigned char* data, uint32_t size)
{
    SendIfVersion(6, id, NetPacketId::SetZoneConfiguration, data, size);
}
