// asyncConnect: refused, connected, cancelled while pending and after the outcome.
#include "velm/net/async_connect.h"

#include <gtest/gtest.h>

#include "net_support.h"

namespace {

using velm::net::asyncConnect;

// What a connect callback delivered. `calls` is a count rather than a flag, so that a second call
// and a missing one can both be detected.
struct Outcome {
    int calls = 0;
    std::optional<host::TcpSocket> socket;
    std::string error;
};

// The callback holds the shared pointer by value, so the record stays valid however late the
// callback runs. The socket is moved in, which makes the record its owner.
velm::net::ConnectCallback recordInto(std::shared_ptr<Outcome> out) {
    return [out](std::optional<host::TcpSocket> s, const std::string& e) {
        ++out->calls;
        out->socket = std::move(s);
        out->error = e;
    };
}

TEST(AsyncConnect, RefusedConnectReportsThePlatformError) {
    host::ManualLoop loop;
    auto out = std::make_shared<Outcome>();
    auto handle = asyncConnect("127.0.0.1", nettest::freePort(), recordInto(out));
    ASSERT_TRUE(nettest::runUntil(loop, [&] { return out->calls > 0; }));
    EXPECT_FALSE(out->socket);
    EXPECT_EQ(out->error, "Connection refused");
    EXPECT_FALSE(handle.pending());
    // Further frames give a repeated report the chance to show up before the count is checked
    // again.
    nettest::runFrames(loop, 3);
    EXPECT_EQ(out->calls, 1);
}

TEST(AsyncConnect, AConnectRefusedAtOnceIsReportedOnTheNextFrame) {
    host::ManualLoop loop;
    auto out = std::make_shared<Outcome>();
    // Port 0 fails without a connection attempt. The error still waits for the next frame, so the
    // caller has its handle before the callback can run.
    auto handle = asyncConnect("127.0.0.1", 0, recordInto(out));
    EXPECT_EQ(out->calls, 0) << "called back inside asyncConnect";
    EXPECT_TRUE(handle.pending());
    loop.step();
    EXPECT_EQ(out->calls, 1);
    EXPECT_FALSE(out->socket);
    EXPECT_EQ(out->error, "Invalid port");
    EXPECT_FALSE(handle.pending());
    nettest::runFrames(loop, 3);
    EXPECT_EQ(out->calls, 1);

    auto cancelled = std::make_shared<Outcome>();
    // Cancelling before the next frame also drops an error that is already decided but not yet
    // reported.
    asyncConnect("", 80, recordInto(cancelled)).cancel();
    nettest::runFrames(loop, 3);
    EXPECT_EQ(cancelled->calls, 0) << "a cancelled connect never calls back";
}

TEST(AsyncConnect, ConnectedSocketBelongsToTheCallerEvenAfterCancel) {
    host::ManualLoop loop;
    nettest::ScriptedPeer peer(loop.root());
    auto out = std::make_shared<Outcome>();
    auto handle = asyncConnect("localhost", peer.port(), recordInto(out));
    EXPECT_EQ(out->calls, 0) << "a loopback connect is still in progress when the call returns";
    ASSERT_TRUE(nettest::runUntil(loop, [&] { return out->calls > 0; }));
    ASSERT_TRUE(out->socket) << out->error;
    // After the outcome the handle no longer controls the socket, so cancelling, even twice,
    // changes nothing. The send below proves that the connection still works in both directions of
    // ownership: the record holds it and the peer receives from it.
    handle.cancel();
    handle.cancel();
    EXPECT_TRUE(out->socket->isOpen());
    EXPECT_EQ(out->socket->send("kept").status, host::IoStatus::Done);
    ASSERT_TRUE(nettest::runUntil(loop, [&] { return peer.received() == "kept"; }));
}

TEST(AsyncConnect, CancelWhilePendingClosesTheSocketAndNeverCallsBack) {
    host::ManualLoop loop;
    nettest::ScriptedPeer peer(loop.root());
    auto out = std::make_shared<Outcome>();
    auto handle = asyncConnect("127.0.0.1", peer.port(), recordInto(out));
    EXPECT_TRUE(handle.pending());
    handle.cancel();
    EXPECT_FALSE(handle.pending());
    // The peer sees the connection end: the socket was closed.
    ASSERT_TRUE(nettest::runUntil(loop, [&] { return peer.accepted() && peer.clientClosed(); }));
    // The callback could only run on a later frame, so some frames pass before its absence is
    // checked.
    nettest::runFrames(loop, 5);
    EXPECT_EQ(out->calls, 0);
}

TEST(AsyncConnect, RemovingTheAgentEndsAPendingConnect) {
    host::ManualLoop loop;
    auto agent = loop.root()->createChild();
    auto out = std::make_shared<Outcome>();
    // The last argument ties the attempt to a node: removing that node cancels the connect, and
    // the handle reports it as no longer pending without a call to cancel.
    auto handle = asyncConnect("127.0.0.1", nettest::freePort(), recordInto(out), agent);
    agent->remove();
    nettest::runFrames(loop, 5);
    EXPECT_EQ(out->calls, 0);
    EXPECT_FALSE(handle.pending());
}

}  // namespace
