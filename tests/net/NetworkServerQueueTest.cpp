/*
 * Tests how a network server queues, merges, shares out and carries out the requests clients send
 * for a device. The first tests check the merging rule and the payload parser as plain tables,
 * then drive a worker object with no thread, so that each push and take happens at a chosen
 * moment. The later tests run a real server on loopback with fake devices. There a shared hold on
 * a device's access_mutex keeps its updates from being applied, so requests pile up until the test
 * lets go. Small helpers release the lock and join the sender on each way out of a test, and log
 * events or thread ids from the device's update callback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "FakeRGBController.h"
#include "HexBytes.h"
#include "LoopbackPacketClient.h"
#include "NetworkPayloads.h"
#include "NetworkServer.h"
#include "ServerRequests.h"

namespace
{
using Kind  = NetColourShape::Kind;
using Shape = NetColourShape;

std::vector<unsigned char> U(const std::string& hex)
{
    std::vector<uint8_t> b = Bytes(hex);
    return std::vector<unsigned char>(b.begin(), b.end());
}

std::vector<unsigned char> AllColours(uint32_t count, rgb_color colour)
{
    return AllColoursPayload(count, [&](uint32_t) { return colour; });
}

std::vector<unsigned char> SingleLed(uint32_t led, rgb_color colour)
{
    // The LED number comes first and there is no leading size, unlike the payloads for all LEDs or
    // a zone. LED 4 with colour 5 gives 04 00 00 00 05 00 00 00, the 8 bytes used in the shape
    // table below.
    return NetPayloadWriter().U32(led).U32(colour).bytes;
}

// Two zones: colours 0-2 and 3-4.
NetColourLayout FiveLedLayout()
{
    NetColourLayout layout;
    // Marks the layout as read from the device. A default-constructed layout stands for one not
    // read yet, and the table below uses it for that.
    layout.known   = true;
    layout.colours = 5;
    layout.leds    = 5;
    layout.zones   = {{0, 3}, {3, 2}};
    return layout;
}
}

// An update may take the place of the queued one only if it writes every colour the queued one
// would have written. Covering the same colours is not always enough: a zone does not replace an
// update for all LEDs, nor an LED a zone, even where the colours are the same.
TEST(NetworkServerColourCoalescing, WhichUpdateReplacesTheOneQueuedBeforeIt)
{
    // After the kind come the zone, the first LED and the number of colours. With the five-LED
    // layout, zone1 {1, 0, 2} covers colours 3 and 4, so it hides led3 but not led0, and all3
    // covers colours 0 to 2, so it hides zone0 but not zone1.
    const Shape all5{Kind::All, 0, 0, 5}, all3{Kind::All, 0, 0, 3}, all6{Kind::All, 0, 0, 6};
    const Shape zone0{Kind::Zone, 0, 0, 3}, zone0_part{Kind::Zone, 0, 0, 2}, zone1{Kind::Zone, 1, 0, 2};
    const Shape zone9{Kind::Zone, 9, 0, 1};
    const Shape led0{Kind::Led, 0, 0, 1}, led3{Kind::Led, 0, 3, 1}, led4{Kind::Led, 0, 4, 1}, led7{Kind::Led, 0, 7, 1};
    // The default shape stands for a request that is no colour update. It neither replaces nor is
    // replaced.
    const Shape other{};
    struct Case
    {
        const char* name;
        Shape       queued;
        Shape       next;
        bool        known_layout;
        bool        replaces;
    };
    const Case cases[] = {
        {"all over all", all5, all5, true, true},
        {"all over a zone", zone1, all5, true, true},
        {"all over one LED", led4, all5, true, true},
        {"first three over the first zone", zone0, all3, true, true},
        {"first three over the second zone", zone1, all3, true, false},
        {"first three over all", all5, all3, true, false},
        {"too many colours replace nothing", zone0, all6, true, false},
        {"zone over the same zone", zone0, zone0, true, true},
        {"whole zone over part of it", zone0_part, zone0, true, true},
        {"part of a zone over the whole", zone0, zone0_part, true, false},
        {"zone over another zone", zone0, zone1, true, false},
        {"zone over all: less is sent", all3, zone0, true, false},
        {"zone over one of its LEDs", led3, zone1, true, true},
        {"zone over an LED of another zone", led0, zone1, true, false},
        {"LED over the same LED", led3, led3, true, true},
        {"LED over another LED", led4, led3, true, false},
        {"LED over a one-LED zone part", Shape{Kind::Zone, 1, 0, 1}, led3, true, false},
        {"missing zone replaces nothing", zone9, all5, true, false},
        {"missing LED replaces nothing", led7, all5, true, false},
        {"same shape, layout not read yet", zone9, zone9, false, true},
        {"all over a zone, layout not read yet", zone0, all5, false, false},
        {"colours over another request", other, all5, true, false},
        {"another request over colours", all5, other, true, false},
    };
    for(const Case& c : cases)
    {
        // Without a layout nobody can tell which colours a zone covers, so an identical shape
        // still replaces, even for zone 9, which the known layout lacks, while all over a zone
        // does not.
        NetColourLayout layout = c.known_layout ? FiveLedLayout() : NetColourLayout{};
        EXPECT_EQ(NetColourUpdateReplaces(layout, c.queued, c.next), c.replaces) << c.name;
    }
}

// A payload that fails a check gets the default shape, so it is never merged with another request
// and keeps its own place in the queue.
TEST(NetworkServerColourCoalescing, ShapeComesFromAWellFormedPayloadOnly)
{
    struct Case
    {
        const char* name;
        uint32_t    packet_id;
        const char* payload;
        bool        check_size;
        Shape       shape;
    };
    // In the first row 0e is 14 bytes: 4 of size, 2 of count and two colours of 4. Writing 0f
    // there breaks only the leading size, which the legacy case ignores. The short payloads carry
    // a correct size of 10 but announce more colours than follow, so the count is checked against
    // the bytes too. A zone payload has 4 more bytes for the zone before its count.
    const Case cases[] = {
        {"all LEDs", 1050, "0e 00 00 00 02 00 01 00 00 00 02 00 00 00", true, {Kind::All, 0, 0, 2}},
        {"all LEDs, wrong leading size", 1050, "0f 00 00 00 02 00 01 00 00 00 02 00 00 00", true, {}},
        {"all LEDs, wrong leading size, legacy", 1050, "0f 00 00 00 02 00 01 00 00 00 02 00 00 00", false, {Kind::All, 0, 0, 2}},
        {"all LEDs, a colour short", 1050, "0a 00 00 00 02 00 01 00 00 00", true, {}},
        {"zone", 1051, "0e 00 00 00 01 00 00 00 01 00 05 00 00 00", true, {Kind::Zone, 1, 0, 1}},
        {"zone, a colour short", 1051, "0a 00 00 00 01 00 00 00 01 00", true, {}},
        {"one LED", 1052, "04 00 00 00 05 00 00 00", true, {Kind::Led, 0, 4, 1}},
        {"one LED, 7 bytes", 1052, "04 00 00 00 05 00 00", true, {}},
        {"mode change", 1101, "08 00 00 00 00 00 00 00", true, {}},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(NetColourShapeOf(c.packet_id, U(c.payload), c.check_size), c.shape) << c.name;
    }
}

TEST(NetworkServerWorkerQueue, BoundedByItemsAndBytesAndWakesWhoWaits)
{
    NetworkServerControllerWorker worker;
    worker.running = true;    // no thread: the test takes the items
    auto waiter    = std::make_shared<NetworkServerRoomWaiter>();
    // Without a shape argument the item takes the default one, so it never merges and each push
    // takes a slot of its own.
    auto item      = [](std::size_t bytes, Shape shape = {}) {
        NetworkServerWorkItem i;
        i.packet_id = 1101;
        i.payload.resize(bytes);
        i.shape = shape;
        return i;
    };
    using Result = NetworkServerControllerWorker::PushResult;

    // One item over the byte bound still goes into an empty queue, and holds the next back.
    NetworkServerWorkItem big = item(NET_SERVER_WORKER_QUEUE_MAX_BYTES + 1), small = item(8);
    EXPECT_EQ(worker.Push(big, waiter), Result::Queued);
    // Armed before the push that may be refused, so that room freed between the refusal and the
    // wait is not missed: the wait below succeeds although the item was taken before it started.
    waiter->Arm();
    EXPECT_EQ(worker.Push(small, waiter), Result::Full);
    // A refused item has to stay whole, because the caller pushes the same one again after
    // waiting. This test reuses it for each later refusal.
    EXPECT_EQ(small.payload.size(), 8u);    // left with the caller
    NetworkServerWorkItem                taken;
    std::vector<NetworkServerOwedStatus> owed;
    // Next gives the item's room back at once: the loop below can then queue the full bound. Take,
    // used further down, keeps the room of its items until they are done.
    ASSERT_TRUE(worker.Next(taken, owed));
    // A wait of zero seconds only asks whether the wake has already come, so the test needs no
    // second thread and no sleep.
    EXPECT_TRUE(waiter->Wait(std::chrono::seconds(0)));

    // The item bound.
    for(std::size_t i = 0; i < NET_SERVER_WORKER_QUEUE_MAX_ITEMS; i++)
    {
        NetworkServerWorkItem plain = item(8);
        ASSERT_EQ(worker.Push(plain, waiter), Result::Queued) << i;
    }
    waiter->Arm();
    EXPECT_EQ(worker.Push(small, waiter), Result::Full);
    // The mark counts items that got into the queue. The push refused just above does not raise
    // it.
    EXPECT_EQ(worker.HighWater(), NET_SERVER_WORKER_QUEUE_MAX_ITEMS);

    // Stopping wakes the waiter, refuses new items and still hands out the queued ones.
    worker.Stop();
    EXPECT_TRUE(waiter->Wait(std::chrono::seconds(0)));
    // Stopped differs from Full so that a sender knows that waiting for room is pointless.
    EXPECT_EQ(worker.Push(small, waiter), Result::Stopped);
    std::size_t drained = 0;
    // The limit lets the loop run one turn past the bound. If Next kept handing out items, the
    // count would end one too high and fail the check instead of looping forever.
    while(drained <= NET_SERVER_WORKER_QUEUE_MAX_ITEMS && worker.Next(taken, owed))
    {
        drained++;
    }
    EXPECT_EQ(drained, NET_SERVER_WORKER_QUEUE_MAX_ITEMS);
}

TEST(NetworkServerWorkerQueue, ReplacedUpdatesOweTheirStatusInOrder)
{
    NetworkServerControllerWorker worker;
    worker.running = true;
    // All three pushes share one shape, and an identical shape replaces whether or not the layout
    // is known.
    const Shape frame{Kind::All, 0, 0, 3};
    for(uint32_t device : {10u, 11u, 12u})
    {
        NetworkServerWorkItem i;
        // Tags the item. The differing device fields do not keep the items apart, and they show
        // afterwards which request survived and which ones still owe an answer.
        i.device    = device;
        i.packet_id = 1050;
        // 18 bytes fit three colours: 4 of size, 2 of count and 12 of colour. Filling them with
        // the tag shows whether the newest payload survived along with the newest header.
        i.payload.assign(18, static_cast<unsigned char>(device));
        i.shape = frame;
        ASSERT_EQ(worker.Push(i, nullptr), NetworkServerControllerWorker::PushResult::Queued);
    }
    EXPECT_EQ(worker.Length(), 1u);

    NetworkServerWorkItem                taken;
    std::vector<NetworkServerOwedStatus> owed;
    ASSERT_TRUE(worker.Next(taken, owed));
    EXPECT_EQ(taken.device, 12u);
    EXPECT_EQ(taken.payload[0], 12);
    // Each client request must be answered, so replaced ones leave a status behind, oldest first.
    // Here 11 replaced 10 and then 12 replaced 11, and the item taken is 12.
    ASSERT_EQ(owed.size(), 2u);
    EXPECT_EQ(owed[0].device, 10u);
    EXPECT_EQ(owed[1].device, 11u);
}

namespace
{
using Result = NetworkServerControllerWorker::PushResult;

// A plain request of a client, told apart by its device field.
Result PushFrom(NetworkServerControllerWorker& worker, const std::shared_ptr<NetworkServerClient>& client, uint32_t tag)
{
    NetworkServerWorkItem i;
    i.device    = tag;
    // Sent as a request that is no colour update and with no shape set, so pushes never merge and
    // the number of queued items equals the number pushed.
    i.packet_id = 1101;
    i.payload.resize(8);
    i.client = client;
    // The waiter of the client itself is handed over, so that freed room wakes that client.
    // Without a client there is nobody to wake.
    return worker.Push(i, client ? client->room : nullptr);
}

uint32_t NextTag(NetworkServerControllerWorker& worker)
{
    NetworkServerWorkItem                taken;
    std::vector<NetworkServerOwedStatus> owed;
    // UINT32_MAX stands for an empty answer from Next; the tests use no such tag.
    return worker.Next(taken, owed) ? taken.device : UINT32_MAX;
}
}

// A worker without a thread and three clients, the first with requests 11-14 queued.
struct ThreeClients
{
    NetworkServerControllerWorker        worker;
    std::shared_ptr<NetworkServerClient> a = std::make_shared<NetworkServerClient>();
    std::shared_ptr<NetworkServerClient> b = std::make_shared<NetworkServerClient>();
    std::shared_ptr<NetworkServerClient> c = std::make_shared<NetworkServerClient>();
    ThreeClients()
    {
        worker.running = true;
        for(uint32_t tag : {11u, 12u, 13u, 14u})
        {
            // EXPECT and not ASSERT, because the ASSERT macros of gtest return from the function
            // and cannot be used in a constructor.
            EXPECT_EQ(PushFrom(worker, a, tag), Result::Queued);
        }
    }
};

TEST(NetworkServerWorkerQueue, ClientsTakeTurnsAndKeepTheirOwnOrder)
{
    ThreeClients three;
    // Bound by reference, so the names stand for the members of the struct itself and not for
    // copies of the worker and clients.
    auto& [worker, a, b, c] = three;
    ASSERT_EQ(PushFrom(worker, b, 21), Result::Queued);
    ASSERT_EQ(PushFrom(worker, b, 22), Result::Queued);
    std::vector<uint32_t> order;
    order.push_back(NextTag(worker));
    // A client that comes in now waits for the turn of those before it.
    ASSERT_EQ(PushFrom(worker, c, 31), Result::Queued);
    while(!worker.Empty() && order.size() < 10)
    {
        order.push_back(NextTag(worker));
    }
    // A client that has been served goes to the back if it has more. After 11 the turn is b, a,
    // and c joins behind them, which gives 21, 12, 31. Then b has one item left and a two: 22, 13,
    // 14.
    EXPECT_EQ(order, (std::vector<uint32_t>{11, 21, 12, 31, 22, 13, 14}));
}

TEST(NetworkServerWorkerQueue, AFloodingClientHoldsNoMoreThanItsShare)
{
    NetworkServerControllerWorker worker;
    worker.running = true;
    // With four clients pushing, each may hold a quarter of the item bound. A client alone in the
    // queue may fill all of it, as the batch test below shows.
    constexpr std::size_t FLOODERS = 4, SHARE = NET_SERVER_WORKER_QUEUE_MAX_ITEMS / FLOODERS;
    std::vector<std::shared_ptr<NetworkServerClient>> flooders;
    std::vector<std::size_t>                          held(FLOODERS, 0);
    for(std::size_t i = 0; i < FLOODERS; i++)
    {
        flooders.push_back(std::make_shared<NetworkServerClient>());
    }
    // In turns, each pushes until it is held back.
    for(bool any = true; any;)
    {
        any = false;
        for(std::size_t i = 0; i < FLOODERS; i++)
        {
            // The limit on held ends the loop even if a client were never refused; the comparison
            // after it then fails.
            if(held[i] <= NET_SERVER_WORKER_QUEUE_MAX_ITEMS && PushFrom(worker, flooders[i], uint32_t(i)) == Result::Queued)
            {
                held[i]++;
                any = true;
            }
        }
    }
    EXPECT_EQ(held, std::vector<std::size_t>(FLOODERS, SHARE));

    // A newcomer finds the queue full; once an item is taken the room is its
    // own, not the flooder's whose turn it was.
    auto polite = std::make_shared<NetworkServerClient>();
    // The refusal also registers the newcomer as waiting, which gives it a claim to the next free
    // room.
    EXPECT_EQ(PushFrom(worker, polite, 99), Result::Full);
    EXPECT_EQ(NextTag(worker), 0u);
    // The flooder has to try before the newcomer does. It has just lost an item and would fit by
    // number, so only the room kept for the waiting client can refuse it.
    EXPECT_EQ(PushFrom(worker, flooders[0], 0), Result::Full);
    EXPECT_EQ(PushFrom(worker, polite, 99), Result::Queued);
    std::vector<uint32_t> turn;
    for(std::size_t i = 0; i <= FLOODERS; i++)
    {
        turn.push_back(NextTag(worker));
    }
    // Taking tag 0 moved the first flooder behind the other three, and the newcomer joined after
    // it. One full round is therefore 1, 2, 3, 0 and then 99.
    EXPECT_EQ(turn, (std::vector<uint32_t>{1, 2, 3, 0, 99}));

    // A newcomer that is dropped while it waits gives its share back.
    for(const auto& f : flooders)
    {
        while(PushFrom(worker, f, 7) == Result::Queued)
        {
        }
    }
    // The polite client has no items left and no longer waits, so the four flooders can fill the
    // whole queue again.
    EXPECT_EQ(worker.Length(), NET_SERVER_WORKER_QUEUE_MAX_ITEMS);
    auto gone = std::make_shared<NetworkServerClient>();
    EXPECT_EQ(PushFrom(worker, gone, 98), Result::Full);
    // Closing the client withdraws its wait for room. If it still counted, the push of the second
    // flooder below would be refused in the same way as that of the first one above.
    gone->Close();
    EXPECT_EQ(NextTag(worker), 1u);
    EXPECT_EQ(PushFrom(worker, flooders[1], 1), Result::Queued);
}

TEST(NetworkServerWorkerQueue, ABatchKeepsTheTurnsAndHoldsItsRoomUntilDone)
{
    ThreeClients three;
    auto& [worker, a, b, c] = three;
    // Two frames of b: the second replaces the first and owes its status.
    for(uint32_t tag : {21u, 22u})
    {
        NetworkServerWorkItem i;
        i.device    = tag;
        i.packet_id = 1050;
        // 18 bytes fit the three colours named by the shape. The shape is set by hand here; Push
        // compares the shapes and the bytes stay zero.
        i.payload.assign(18, 0);
        i.client = b;
        i.shape  = Shape{Kind::All, 0, 0, 3};
        ASSERT_EQ(worker.Push(i, b->room), Result::Queued);
    }
    ASSERT_EQ(PushFrom(worker, c, 31), Result::Queued);

    const auto tags = [](const std::vector<NetworkServerWorkItem>& batch) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for(const NetworkServerWorkItem& i : batch)
        {
            // Pairs the tag with the number of earlier updates the item replaced, so {22, 1} is
            // the second frame of b standing for both.
            out.emplace_back(i.device, i.superseded);
        }
        return out;
    };
    std::vector<NetworkServerWorkItem>   batch;
    std::vector<NetworkServerOwedStatus> owed;
    ASSERT_TRUE(worker.Take(batch, owed, 3));
    EXPECT_EQ(tags(batch), (std::vector<std::pair<uint32_t, uint32_t>>{{11, 0}, {22, 1}, {31, 0}}));
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].device, 21u);
    // Four items of a, one merged frame of b and one of c make six. Three of them are out in the
    // batch but still count, because the device has not finished them.
    EXPECT_EQ(worker.Length(), 6u);

    worker.Release();
    EXPECT_EQ(worker.Length(), 3u);

    // A client whose items were all taken joins the back of the turn again.
    ASSERT_EQ(PushFrom(worker, b, 23), Result::Queued);
    ASSERT_TRUE(worker.Take(batch, owed, 4));
    // After the first batch only a had items left, so b comes back behind it: 12, then 23, then
    // the last two of a with nobody in between.
    EXPECT_EQ(tags(batch), (std::vector<std::pair<uint32_t, uint32_t>>{{12, 0}, {23, 0}, {13, 0}, {14, 0}}));
    // The vector still held the status of 21 from the first Take, so Take must clear what it is
    // given before filling it.
    EXPECT_TRUE(owed.empty());

    // The items of a batch keep their room while they are carried out: a
    // listener held back meanwhile is woken once they are done.
    worker.Release();
    while(PushFrom(worker, a, 40) == Result::Queued && worker.Length() <= NET_SERVER_WORKER_QUEUE_MAX_ITEMS)
    {
    }
    // With no other client queued or waiting, a alone may fill the queue to the bound. Its fair
    // share is smaller only while others want room.
    ASSERT_EQ(worker.Length(), NET_SERVER_WORKER_QUEUE_MAX_ITEMS);
    ASSERT_TRUE(worker.Take(batch, owed, NET_SERVER_WORKER_BATCH_MAX));
    // The length does not drop when the batch is taken. If it did, listeners could refill the
    // queue while a whole batch was still in work, and the bound would not hold.
    EXPECT_EQ(worker.Length(), NET_SERVER_WORKER_QUEUE_MAX_ITEMS);
    a->room->Arm();
    EXPECT_EQ(PushFrom(worker, a, 40), Result::Full);
    // Nothing has been given back since the waiter was armed, so a wake here would send the
    // listener back to a queue that is still full.
    EXPECT_FALSE(a->room->Wait(std::chrono::seconds(0)));
    // Taking the next batch gives back the room of the one before, without a separate Release, and
    // that is what wakes the waiter.
    ASSERT_TRUE(worker.Take(batch, owed, 1));
    EXPECT_TRUE(a->room->Wait(std::chrono::seconds(0)));
    EXPECT_EQ(PushFrom(worker, a, 40), Result::Queued);
    EXPECT_EQ(worker.HighWater(), NET_SERVER_WORKER_QUEUE_MAX_ITEMS);
}

// A claim lets a thread other than the worker carry out queued colour updates itself. At any time
// the device belongs either to the worker with its batch or to one claim, and requests not marked
// inline_ok are left to the worker.
TEST(NetworkServerWorkerQueue, AClaimServesQueuedColourUpdatesInTurnAndLeavesTheRestToTheWorker)
{
    NetworkServerControllerWorker        worker;
    std::shared_ptr<NetworkServerClient> a = std::make_shared<NetworkServerClient>(), b = std::make_shared<NetworkServerClient>();
    worker.running  = true;
    const auto push = [&](const std::shared_ptr<NetworkServerClient>& client, uint32_t tag, bool inline_ok, bool claim) {
        NetworkServerWorkItem i;
        i.device    = tag;
        // The shape stays unset even for colour updates, so they do not merge and each tag can be
        // followed through the queue.
        i.packet_id = inline_ok ? 1050 : 1101;
        i.payload.resize(8);
        i.client    = client;
        i.inline_ok = inline_ok;
        // The last argument asks for a claim. Push queues the item in either case and answers
        // Claimed only if the caller now holds the device.
        return worker.Push(i, client->room, claim);
    };
    std::vector<NetworkServerWorkItem>   batch;
    std::vector<NetworkServerOwedStatus> owed;
    const auto claimed_tags = [&](std::size_t most) {
        std::vector<uint32_t> tags;
        if(worker.TakeClaimed(batch, owed, most))
        {
            for(const NetworkServerWorkItem& i : batch)
            {
                tags.push_back(i.device);
            }
        }
        return tags;
    };

    // Work the worker has taken keeps the device: a colour update queues behind it.
    ASSERT_EQ(push(a, 1, false, false), Result::Queued);
    // The item counts as in work until Release, so the push below asks for a claim and is only
    // queued.
    ASSERT_TRUE(worker.Take(batch, owed, 1));
    EXPECT_EQ(push(b, 2, true, true), Result::Queued);
    worker.Release();

    // With nothing taken, the next one claims, behind what is queued; a claim
    // is work, and a second one waits for the first.
    EXPECT_EQ(push(a, 3, true, true), Result::Claimed);
    EXPECT_FALSE(worker.Empty());
    EXPECT_EQ(push(b, 4, true, true), Result::Queued);
    EXPECT_EQ(push(a, 5, false, false), Result::Queued);
    EXPECT_EQ(push(b, 6, true, false), Result::Queued);
    // In the worker's order, clients in turn; a request with hooks stops it.
    EXPECT_EQ(claimed_tags(1), std::vector<uint32_t>{2});
    // The turn goes to a with 3, then b with 4, then a again with 5, which must not run inline.
    // The claim stops there and does not skip ahead to 6 of b, since that would change the order
    // in which the device sees its requests.
    EXPECT_EQ(claimed_tags(16), (std::vector<uint32_t>{3, 4}));
    EXPECT_TRUE(claimed_tags(16).empty());
    // Only 5 and 6 are left. The room of 3 and 4 came back with the call that found nothing more
    // to take.
    EXPECT_EQ(worker.Length(), 2u);
    worker.EndClaim(false);
    // Not claimable while the worker holds a batch; then again.
    ASSERT_TRUE(worker.Take(batch, owed, 1));
    EXPECT_EQ(batch.front().device, 5u);
    // The worker still holds the batch with 5. A claim now would let two threads drive the device
    // at once and let 6 overtake 5.
    EXPECT_FALSE(worker.Reclaim());
    worker.Release();
    EXPECT_TRUE(worker.Reclaim());
    EXPECT_EQ(claimed_tags(16), std::vector<uint32_t>{6});
    worker.EndClaim();
    EXPECT_TRUE(worker.Empty());
}

namespace
{
// A server on an ephemeral loopback port with a 5-LED device in two zones
// (3 + 2) and a second device.
class NetworkServerQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for(auto& d : devices)
        {
            d = std::make_unique<FakeRGBController>();
            d->AddZone("Strip", 3);
            d->AddZone("Tail", 2);
            d->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
            d->AddMode("Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC);
        }
        server.SetHost("127.0.0.1");
        // Port 0 lets the system pick a free port, which Connect then asks the server for, so test
        // runs do not collide.
        server.SetPort(0);
        server.SetControllers({devices[0].get(), devices[1].get()});
        server.StartServer();
        // A failed ASSERT in SetUp keeps gtest from running the test body, so the tests can rely
        // on a server that is up and on ids being filled.
        ASSERT_TRUE(server.GetOnline());
        ASSERT_TRUE(WaitUntil([&] { return server.GetListening(); }));
        // The tests take ids[i] as the id of devices[i], in the order the devices were handed to
        // the server.
        ids = server.GetControllerIds();
    }
    void TearDown() override { server.StopServer(); }

    std::unique_ptr<LoopbackPacketClient> Connect()
    {
        auto c = std::make_unique<LoopbackPacketClient>(server.GetBoundPort());
        EXPECT_TRUE(c->Connected());
        // The client asks for no flags, so tests that read packet by packet expect nothing but
        // replies and statuses of their own requests.
        c->Handshake(6, 0);
        return c;
    }

    // Waits until the first device's worker queue holds the bound.
    bool QueueFull()
    {
        // The number stays at the bound only while the device is held, so a test must take the
        // lock before it waits here. On a timeout the answer is false.
        return WaitUntil([&] { return server.GetWorkerQueueLength(0) == NET_SERVER_WORKER_QUEUE_MAX_ITEMS; }, 10000);
    }

    // Declared before the server, and so destroyed after it: the server works with plain pointers
    // to these devices.
    std::unique_ptr<FakeRGBController> devices[2];
    NetworkServer                      server;
    std::vector<uint32_t>              ids;
};

// Lets a held worker go and waits for the sending thread, however the test ends.
struct ReleaseAndJoin
{
    // Both members are references, and the helper must be declared after the lock and the thread
    // it names. It is then destroyed before them, so the thread is joined before its own
    // destructor, which would end the program if it were still joinable.
    std::shared_lock<std::shared_mutex>& stall;
    std::thread&                         sender;
    ~ReleaseAndJoin()
    {
        // The lock goes first: the sender may be stuck because the server has stopped reading, and
        // it moves on only once the worker does. The test may already have unlocked, and unlocking
        // a lock that is not owned throws.
        if(stall.owns_lock())
        {
            stall.unlock();
        }
        if(sender.joinable())
        {
            sender.join();
        }
    }
};

// Colour of LED 0 at each update event of a device, in order.
struct EventLog
{
    // The object registers its own address and takes it back in its destructor, so it must stay in
    // place and the device must outlive it.
    explicit EventLog(RGBController& watched) : device(watched) { device.RegisterUpdateCallback(&Callback, this); }
    ~EventLog() { device.UnregisterUpdateCallback(this); }

    RGBController&                               device;
    std::mutex                                   mutex;
    std::vector<std::pair<uint32_t, rgb_color>> events;

    static void Callback(void* arg, unsigned int reason, RGBController* controller)
    {
        auto* log = static_cast<EventLog*>(arg);
        // The callback runs on whichever thread carries out the update, while the test thread
        // reads the events, so both sides take this mutex.
        std::lock_guard<std::mutex> lock(log->mutex);
        // Reads the colour at the moment of the event, which tells which frame the device was
        // showing when, say, the mode changed.
        log->events.emplace_back(reason, controller->colors[0]);
    }
};
}

TEST_F(NetworkServerQueueTest, FloodIsBoundedKeepsTheModeChangeAndEndsOnTheLastFrame)
{
    constexpr uint32_t FRAMES = 2000, MODE_AFTER = 1000, LAST = 0x777777;
    constexpr uint32_t SINGLES = NET_SERVER_WORKER_QUEUE_MAX_ITEMS + 50;
    // The frames, one mode change, the single-LED updates and the last frame. Each of them is owed
    // exactly one status, however many are merged.
    constexpr uint32_t SENT    = FRAMES + 1 + SINGLES + 1;
    EventLog           log(*devices[0]);
    auto flooder = Connect();
    auto other   = Connect();

    // The worker blocks on the device lock with its first update; the rest queue up.
    std::shared_lock<std::shared_mutex> stall(devices[0]->access_mutex);
    std::thread                         sender;
    ReleaseAndJoin                      release{stall, sender};
    // The thread starts only after the helper above exists, so a failed check from here on still
    // unlocks the device and joins the sender.
    sender = std::thread([&] {
        for(uint32_t f = 1; f <= FRAMES; f++)
        {
            // The frame number serves as the colour, so a logged colour names the frame it came
            // from.
            flooder->Send(ids[0], NetPacketId::UpdateLEDs, AllColours(5, f));
            if(f == MODE_AFTER)
            {
                flooder->Send(ids[0], NetPacketId::UpdateMode, ModeChangePayload(*devices[0], 1));
            }
        }
        // Updates of LEDs 0 and 1 in turn hide nothing: they fill the queue.
        for(uint32_t i = 0; i < SINGLES; i++)
        {
            flooder->Send(ids[0], NetPacketId::UpdateSingleLED, SingleLed(i % 2, 0x100 + i));
        }
        flooder->Send(ids[0], NetPacketId::UpdateLEDs, AllColours(5, LAST));
    });
    ASSERT_TRUE(QueueFull());
    // Held back, not dropped and not queued past the bound; the other client is served.
    for(int round = 0; round < 10; round++)
    {
        other->Send(0, NetPacketId::RequestControllerCount);
        std::optional<LoopbackPacketClient::Packet> status = other->ReadStatusFor(NetPacketId::RequestControllerCount, 10000);
        ASSERT_TRUE(status) << round;
        other->Send(ids[1], NetPacketId::UpdateLEDs, AllColours(5, round));
        status = other->ReadStatusFor(NetPacketId::UpdateLEDs, 10000);
        ASSERT_TRUE(status) << round;
        EXPECT_EQ(StatusOf(*status), 0u);
        // Ten rounds give the held-back listener at least 200 ms in which it could wrongly queue
        // past the bound before the length is checked again.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(server.GetWorkerQueueLength(0), NET_SERVER_WORKER_QUEUE_MAX_ITEMS);
    // Unlocked before the join. The other way round, the test would wait for a sender that can
    // itself be waiting for the server to read on.
    stall.unlock();
    sender.join();

    // Every request is answered once, replaced ones included.
    uint32_t answered = 0, refused = 0;
    while(answered < SENT)
    {
        std::optional<LoopbackPacketClient::Packet> p = flooder->ReadUntil(NetPacketId::CommandStatus);
        ASSERT_TRUE(p) << answered;
        answered++;
        refused += StatusOf(*p) != 0;
    }
    EXPECT_EQ(refused, 0u);
    // A surplus status would mean that a request was answered twice, for instance both when it was
    // replaced and when its replacement was done.
    EXPECT_TRUE(flooder->Drain(100).empty());
    EXPECT_LE(server.GetWorkerQueueHighWater(0), NET_SERVER_WORKER_QUEUE_MAX_ITEMS);

    EXPECT_EQ(devices[0]->colors, std::vector<rgb_color>(5, LAST));
    EXPECT_EQ(devices[0]->active_mode, 1);
    // Unregistered before the events are read, so the list no longer grows while it is searched.
    log.device.UnregisterUpdateCallback(&log);
    std::lock_guard<std::mutex> lock(log.mutex);
    auto mode_event = std::find_if(log.events.begin(), log.events.end(),
                                   [](const auto& e) { return e.first == RGBCONTROLLER_UPDATE_REASON_UPDATEMODE; });
    ASSERT_NE(mode_event, log.events.end());
    // Applied in its place: after the frame sent before it, before the frames after it.
    EXPECT_EQ(mode_event->second, MODE_AFTER);
    // Fewer events than requests shows that queued frames were in fact replaced and not just
    // applied one by one.
    EXPECT_LT(log.events.size(), std::size_t(SENT));
}

TEST_F(NetworkServerQueueTest, RepliesAndStatusesOfABatchKeepEachClientsOrder)
{
    using P = NetPacketId;
    auto x = Connect(), y = Connect();
    // The worker blocks on the device lock with the first update while the
    // rest queue up; then it carries them out together.
    std::shared_lock<std::shared_mutex> stall(devices[0]->access_mutex);
    std::thread                         sender;
    ReleaseAndJoin                      release{stall, sender};
    // A read stands between any two updates, so nothing merges and the queue length can be
    // compared with the number sent: 6 for x and 8 once the two requests of y have come. The
    // update the worker is blocked on still counts.
    const std::vector<std::pair<P, std::vector<unsigned char>>> from_x = {
        {P::UpdateLEDs, AllColours(5, 1)}, {P::RequestControllerData, {}}, {P::UpdateLEDs, AllColours(5, 2)},
        {P::RequestControllerData, {}},    {P::UpdateSingleLED, SingleLed(1, 3)}, {P::RequestControllerData, {}}};
    const std::vector<std::pair<P, std::vector<unsigned char>>> from_y = {{P::RequestControllerData, {}},
                                                                           {P::UpdateLEDs, AllColours(5, 4)}};
    for(const auto& [id, payload] : from_x)
    {
        x->Send(ids[0], id, payload);
    }
    // The worker holds x's first update before y's read (which the held
    // lock does not stop) can reach it.
    ASSERT_TRUE(WaitUntil([&] { return server.GetWorkerQueueLength(0) == from_x.size(); }, 10000));
    for(const auto& [id, payload] : from_y)
    {
        y->Send(ids[0], id, payload);
    }
    ASSERT_TRUE(WaitUntil([&] { return server.GetWorkerQueueLength(0) == from_x.size() + from_y.size(); }, 10000));
    stall.unlock();

    // What a client must see: each reply, then the status of its request.
    const auto expected = [](const std::vector<std::pair<P, std::vector<unsigned char>>>& sent) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for(const auto& request : sent)
        {
            if(request.first == P::RequestControllerData)
            {
                // A read yields two packets, its data and then its status. The six requests of x
                // make nine packets and the two of y make three.
                out.emplace_back(Id(P::RequestControllerData), 0);
            }
            out.emplace_back(Id(P::CommandStatus), Id(request.first));
        }
        return out;
    };
    const auto seen = [](LoopbackPacketClient& c, std::size_t n) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        while(out.size() < n)
        {
            std::optional<LoopbackPacketClient::Packet> p = c.Read(5000);
            if(!p)
            {
                // After five seconds of silence the list stays short and the comparison fails, so
                // a lost packet does not hang the test.
                break;
            }
            const bool status = p->packet_id == Id(P::CommandStatus);
            // A status begins with the id of the request it answers. Recording that id shows which
            // request was answered and not just that some status came.
            out.emplace_back(p->packet_id, status ? NetReadU32(p->payload.data()) : 0);
            EXPECT_TRUE(!status || StatusOf(*p) == 0) << out.size();
        }
        return out;
    };
    EXPECT_EQ(seen(*x, expected(from_x).size()), expected(from_x));
    // Each client is checked against its own order only. How the packets of x and y fall in time
    // relative to each other is left open.
    EXPECT_EQ(seen(*y, expected(from_y).size()), expected(from_y));
}

TEST_F(NetworkServerQueueTest, StoppingTheServerReleasesAHeldBackListener)
{
    auto flooder = Connect();
    std::shared_lock<std::shared_mutex> stall(devices[0]->access_mutex);
    std::thread                         sender([&] {
        // Ten more than fit, and LEDs 0 and 1 alternate so that none replaces the one before. The
        // listener is therefore left holding a request it cannot queue.
        for(uint32_t i = 0; i < NET_SERVER_WORKER_QUEUE_MAX_ITEMS + 10; i++)
        {
            flooder->Send(ids[0], NetPacketId::UpdateSingleLED, SingleLed(i % 2, i));
        }
    });
    ReleaseAndJoin release{stall, sender};
    ASSERT_TRUE(QueueFull());
    // Without a wake the listener would sit out its whole wait slice.
    auto start = std::chrono::steady_clock::now();
    // The device lock is still held here. It is released only when the helper is destroyed, so the
    // stop must not depend on the queued updates being carried out.
    server.StopServer();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(NET_RECV_WAIT_MS / 2));
    EXPECT_EQ(server.GetNumClients(), 0u);
}

namespace
{
// Threads that carried out each kind of update of a device.
struct UpdateThreads
{
    explicit UpdateThreads(RGBController& watched) : device(watched) { device.RegisterUpdateCallback(&Callback, this); }
    ~UpdateThreads() { device.UnregisterUpdateCallback(this); }

    RGBController&                          device;
    std::mutex                              mutex;
    std::map<uint32_t, std::thread::id>     by_reason;

    static void Callback(void* arg, unsigned int reason, RGBController*)
    {
        auto*                       log = static_cast<UpdateThreads*>(arg);
        std::lock_guard<std::mutex> lock(log->mutex);
        // Keeps the last thread for each reason, which is enough here because each kind of update
        // is sent once.
        log->by_reason[reason] = std::this_thread::get_id();
    }
};
}

TEST_F(NetworkServerQueueTest, ColourUpdateOfAFreeDeviceIsCarriedOutByItsListener)
{
    UpdateThreads threads(*devices[0]);
    auto          x = Connect();
    x->Send(ids[0], NetPacketId::UpdateLEDs, AllColours(5, 0x123456));
    std::optional<LoopbackPacketClient::Packet> status = x->ReadStatusFor(NetPacketId::UpdateLEDs);
    ASSERT_TRUE(status);
    EXPECT_EQ(StatusOf(*status), 0u);
    EXPECT_EQ(devices[0]->colors, std::vector<rgb_color>(5, 0x123456));
    // A mode change always runs on the worker thread.
    x->Send(ids[0], NetPacketId::UpdateMode, ModeChangePayload(*devices[0], 1));
    ASSERT_TRUE(x->ReadStatusFor(NetPacketId::UpdateMode));
    // Updates carried out by a listener count as handled too, so the total covers both requests.
    EXPECT_EQ(server.GetWorkerHandledCount(0), 2u);
    // The worker gives the batch's room back just after the status.
    EXPECT_TRUE(WaitUntil([&] { return server.GetWorkerQueueLength(0) == 0; }));
    std::lock_guard<std::mutex> lock(threads.mutex);
    // Checked before the lookups below, since operator[] on a map would add an empty id for a
    // missing reason and the two could then differ for the wrong reason.
    ASSERT_EQ(threads.by_reason.size(), 2u);
    EXPECT_NE(threads.by_reason[RGBCONTROLLER_UPDATE_REASON_UPDATELEDS], threads.by_reason[RGBCONTROLLER_UPDATE_REASON_UPDATEMODE]);
}

TEST_F(NetworkServerQueueTest, HeldDeviceSendsTheUpdateToItsWorkerWhileTheListenerReadsOn)
{
    auto                                x = Connect();
    std::shared_lock<std::shared_mutex> stall(devices[0]->access_mutex);
    // Never started, so the helper finds nothing to join and only releases the lock.
    std::thread                         none;
    ReleaseAndJoin                      release{stall, none};
    x->Send(ids[0], NetPacketId::UpdateLEDs, AllColours(5, 1));
    x->Send(ids[1], NetPacketId::UpdateLEDs, AllColours(5, 2));
    // The second device answers while the first is held; the first request waits in its queue.
    std::optional<LoopbackPacketClient::Packet> status = x->ReadStatusFor(NetPacketId::UpdateLEDs);
    ASSERT_TRUE(status);
    // Statuses keep their order within one device but not across devices: the second request is
    // answered first because the listener did not wait for the held device.
    EXPECT_EQ(status->device, ids[1]);
    // The update counts while the worker is blocked on it, so the length is 1 and not 0.
    EXPECT_EQ(server.GetWorkerQueueLength(0), 1u);
    stall.unlock();
    status = x->ReadStatusFor(NetPacketId::UpdateLEDs);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->device, ids[0]);
    EXPECT_EQ(devices[0]->colors, std::vector<rgb_color>(5, 1));
    EXPECT_EQ(server.GetWorkerHandledCount(0) + server.GetWorkerHandledCount(1), 2u);
}

TEST_F(NetworkServerQueueTest, ClientsSharingADeviceGetEveryStatusWhoeverCarriesTheirUpdatesOut)
{
    constexpr int      CLIENTS = 6;
    constexpr uint32_t FRAMES  = 300, AHEAD = 3;
    std::vector<std::unique_ptr<LoopbackPacketClient>> clients;
    for(int i = 0; i < CLIENTS; i++)
    {
        clients.push_back(Connect());
    }
    // Sized before the threads start. Each thread writes only its own element, so the counts need
    // no lock, and the test reads them after the joins.
    std::vector<uint32_t>    answered(CLIENTS, 0);
    std::vector<std::thread> threads;
    for(int i = 0; i < CLIENTS; i++)
    {
        threads.emplace_back([&, i] {
            // A few requests in flight, so that some queue behind a claim.
            for(uint32_t sent = 0; sent < FRAMES; sent++)
            {
                // The client goes above bit 16 and the frame below it: frame 299 of client 2 is
                // 0x2012B. A colour therefore tells who sent it and when.
                clients[i]->Send(ids[0], NetPacketId::UpdateLEDs, AllColours(5, (i << 16) | sent));
                // Nothing is read for the first two frames; from the third on one status is read
                // per frame sent, so no more than three are in flight. That makes 298 statuses
                // here, and the loop after it collects the last two.
                if(sent + 1 >= AHEAD)
                {
                    std::optional<LoopbackPacketClient::Packet> p = clients[i]->ReadStatusFor(NetPacketId::UpdateLEDs);
                    if(!p || StatusOf(*p) != 0)
                    {
                        // Leaving early keeps the count short, so the comparison after the joins
                        // reports the client concerned.
                        return;
                    }
                    answered[i]++;
                }
            }
            for(uint32_t left = 0; left + 1 < AHEAD; left++)
            {
                if(!clients[i]->ReadStatusFor(NetPacketId::UpdateLEDs))
                {
                    return;
                }
                answered[i]++;
            }
        });
    }
    for(std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(answered, std::vector<uint32_t>(CLIENTS, FRAMES));
    // 6 times 300 is 1800: each request counts once, whether a listener or the worker carried it
    // out, and also if a later one replaced it.
    EXPECT_EQ(server.GetWorkerHandledCount(0), uint64_t(CLIENTS) * FRAMES);
    EXPECT_TRUE(WaitUntil([&] { return server.GetWorkerQueueLength(0) == 0; }));
    // The last update carried out is some client's last frame.
    const rgb_color last = devices[0]->colors[0];
    // Each client's frames stay in order, so whichever update came last overall must be the final
    // one of its client, frame 299.
    EXPECT_EQ(last & 0xFFFF, FRAMES - 1);
    // All five LEDs carry the same value, so the last frame was applied whole and not mixed with
    // one from another client.
    EXPECT_EQ(devices[0]->colors, std::vector<rgb_color>(5, last));
}
