// The message connection over loopback: a client and a server-side connection on one frame loop.
#include "velm/net/connection.h"

#include <gtest/gtest.h>

#include "host/console.h"
#include "net_support.h"

namespace {

using namespace velm::grit;
using nettest::runFrames;
using nettest::runUntil;
using velm::Value;
using velm::Values;

/// The request id as the framing carries it: the line framing's field "reqid", the JSON one's "seqid".
Value idOf(const std::shared_ptr<const Framing>& f, const Values& parts) {
    // SimpleMessage() returns the same shared instance each time, so comparing pointers is enough
    // to tell the framings apart.
    return parts[0][f == SimpleMessage() ? "reqid" : "seqid"];
}

// Each TEST_P runs once per framing. The client connects through the public API, while the server
// side wraps the socket that the listener accepted; both live on one loop, so nothing arrives
// until a test runs frames.
class ConnectionTest : public ::testing::TestWithParam<std::shared_ptr<const Framing>> {
protected:
    // The order of members matters: the listener is built from the loop's root, so the loop must
    // come first. Destruction runs in reverse, so the connections go before the listener and the
    // loop.
    host::ManualLoop loop;
    host::ConsoleCapture console;
    nettest::ScriptedPeer listener{loop.root()};
    ConnectionPtr client, server;
    std::vector<std::pair<std::string, Value>> serverGot;  // (command, id)
    std::vector<std::string> clientErrors;
    int disconnects = 0;

    void SetUp() override {
        auto framing = GetParam();
        ConnectArgs args;
        args.host = "127.0.0.1";
        args.port = listener.port();
        args.protocol = framing;
        args.handler.onProtocolError = [this](Connection&, const std::string& e) {
            clientErrors.push_back(e);
        };
        args.handler.onDisconnect = [this](Connection&) { ++disconnects; };
        std::string error;
        // connect returns a pair of connection and error text; tie is used because `client` is a
        // member and not a new variable.
        std::tie(client, error) = Connection::connect(args);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // both connections without checking them.
        ASSERT_TRUE(client) << error;
        auto socket = listener.takeClient();
        ASSERT_TRUE(socket);
        Acceptor acceptor;
        acceptor.protocol = framing;
        acceptor.server = std::make_shared<Server>();
        acceptor.handler.onRequest = [this](Connection&, const std::string& cmd, const Values& parts) {
            serverGot.emplace_back(cmd, idOf(GetParam(), parts));
        };
        server = Connection::newWithAcceptor(acceptor, std::move(*socket));
        // A connection made with an acceptor enters itself in the server's table, keyed by its raw
        // pointer.
        EXPECT_EQ(acceptor.server->_conns.count(server.get()), 1u);
    }
};

TEST_P(ConnectionTest, ResponsesAnsweredOutOfOrderReachTheirOwnCallbacks) {
    std::vector<std::string> answers;
    // Makes a callback that tags each answer with the request it was registered for, so an answer
    // delivered to the wrong callback is visible in the text.
    auto record = [&](const char* who) {
        return [&answers, who](const Values& parts) { answers.push_back(who + parts[0]["v"].stringOr("?")); };
    };
    auto h1 = client->sendRequest(record("first:"), "ask", velm::makeTable({{"q", "a"}}));
    auto h2 = client->sendRequest(record("second:"), "ask", velm::makeTable({{"q", "b"}}));
    // Ids count up from 1 on each connection.
    EXPECT_EQ(h1.id(), 1);
    EXPECT_EQ(h2.id(), 2);
    ASSERT_TRUE(runUntil(loop, [&] { return serverGot.size() == 2; }));
    EXPECT_EQ(velm::grit::readRequestId(serverGot[0].second), 1);
    // Answered in reverse order on purpose: matching by arrival would give "first:B", while
    // matching by id gives "second:B" and then "first:A".
    server->sendResponse(serverGot[1].second, velm::makeTable({{"v", "B"}}));
    server->sendResponse(serverGot[0].second, velm::makeTable({{"v", "A"}}));
    ASSERT_TRUE(runUntil(loop, [&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"second:B", "first:A"}));
    // A request leaves the pending table once its response has been delivered.
    EXPECT_EQ(client->pendingRequests(), 0u);
}

TEST_P(ConnectionTest, CancelledRequestsAndCancelAll) {
    std::vector<std::string> answers;
    auto record = [&](const char* who) {
        return [&answers, who](const Values& parts) {
            // An `err` field takes precedence over `v`, so a cancellation is recorded as its
            // reason and a normal answer as its value.
            answers.push_back(std::string(who) + parts[0]["err"].stringOr(parts[0]["v"].stringOr("?")));
        };
    };
    auto h1 = client->sendRequest(record("one:"), "ask");
    // The returned handle is dropped here, which does not cancel the request: its callback still
    // runs later.
    client->sendRequest(record("two:"), "ask");
    client->sendRequest(record("three:"), "ask");
    // Cancelling is local to the client. The request still reaches the server, which is why three
    // are awaited, and the late response finds no callback.
    h1.cancel();
    ASSERT_TRUE(runUntil(loop, [&] { return serverGot.size() == 3; }));
    server->sendResponse(serverGot[0].second, velm::makeTable({{"v", "late"}}));
    runFrames(loop, 10);
    EXPECT_TRUE(answers.empty()) << "the cancelled request's response is ignored";
    // The remaining callbacks run inside this call, with no frame in between, and receive the
    // error "disconnected". The answers are sorted because the order of these calls is not part of
    // what is tested.
    client->cancelAllRequest();
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"three:disconnected", "two:disconnected"}));
    // The connection goes on: a later request is numbered on and answered.
    auto h4 = client->sendRequest(record("four:"), "ask");
    EXPECT_EQ(h4.id(), 4);
    ASSERT_TRUE(runUntil(loop, [&] { return serverGot.size() == 4; }));
    server->sendResponse(serverGot[3].second, velm::makeTable({{"v", "ok"}}));
    ASSERT_TRUE(runUntil(loop, [&] { return answers.size() == 3; }));
    EXPECT_EQ(answers.back(), "four:ok");
}

TEST_P(ConnectionTest, AFramingErrorStopsMessagesButNotTheSocket) {
    bool simple = GetParam() == SimpleMessage();
    // The explicit length of 6 is needed because the text contains zero bytes; built from the bare
    // pointer, the string would end at the first one.
    std::string bad = simple ? "response;reqid=0;\n" : std::string("\x02\0\0\0[]", 6);
    // Raw sending skips the framing, which is the way to get malformed input onto the wire.
    server->sendRawData(bad);
    ASSERT_TRUE(runUntil(loop, [&] { return clientErrors.size() == 1; }));
    EXPECT_EQ(clientErrors[0], simple ? "Response with invalid reqid." : "Frame is not a JSON object.");
    int answered = 0;
    // The client can still send after the error, and the server receives the request. The response
    // is not processed, so the callback does not run and no second error is reported.
    client->sendRequest([&](const Values&) { ++answered; }, "ask");
    ASSERT_TRUE(runUntil(loop, [&] { return serverGot.size() == 1; }));
    server->sendResponse(serverGot[0].second, velm::makeTable({{"v", 1}}));
    runFrames(loop, 10);
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(clientErrors.size(), 1u);
    EXPECT_TRUE(client->isConnected());
    // close reports the disconnect before it returns. A second close only prints its line and does
    // not call onDisconnect again.
    client->close();
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(disconnects, 1);
    console.clear();
    client->close();
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(console.text(), "close\ttcp{closed}\n");
}

TEST_P(ConnectionTest, ThePeerClosingClosesTheConnection) {
    server->close();
    ASSERT_TRUE(runUntil(loop, [&] { return !client->isConnected(); }));
    EXPECT_EQ(disconnects, 1);
    // An orderly end by the peer carries no error, so the log shows nil.
    EXPECT_TRUE(console.contains("Socket read error:\tnil"));
}

TEST_P(ConnectionTest, BuffedSendsWaitForFlushAndGoOutInOrder) {
    // While `buffed` is set, messages are queued and stay queued across frames until flush is
    // called.
    client->buffed = true;
    client->sendMessage("first", Value::table());
    client->sendMessage("second", Value::table());
    runFrames(loop, 10);
    EXPECT_TRUE(serverGot.empty());
    client->flush();
    // Queued while the batch is being written: goes out as the next batch.
    client->sendMessage("third", Value::table());
    ASSERT_TRUE(runUntil(loop, [&] { return serverGot.size() == 3; }));
    EXPECT_EQ(serverGot[0].first, "first");
    EXPECT_EQ(serverGot[1].first, "second");
    EXPECT_EQ(serverGot[2].first, "third");
}

// The generator turns the parameter into a readable test name; names may contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothFramings, ConnectionTest, ::testing::Values(SimpleMessage(), jsondata()),
                         [](const auto& info) {
                             return info.param == SimpleMessage() ? "SimpleMessage" : "jsondata";
                         });

TEST(Connection, ArgumentsAndRawMode) {
    host::ManualLoop loop;
    host::ConsoleCapture console;
    nettest::ScriptedPeer peer(loop.root());
    const char* message =
        "Arguments \"host\" and \"port\" or \"address\" must be specified for grit.Connection.connect";
    // Refused in turn: nothing given, a host without a port, an address without a port, and an
    // address with a colon but no number after it.
    for (ConnectArgs bad : {ConnectArgs{}, ConnectArgs{"127.0.0.1", 0, "", {}, {}, {}, {}},
                            ConnectArgs{"", 0, "127.0.0.1", {}, {}, {}, {}},
                            ConnectArgs{"", 0, "127.0.0.1:", {}, {}, {}, {}}}) {
        try {
            Connection::connect(bad);
            ADD_FAILURE() << "no error";
        } catch (const velm::Error& e) {
            EXPECT_STREQ(e.what(), message);
        }
        // Bad arguments throw from the call itself, also in the asynchronous form; the callback is
        // for connection results.
        EXPECT_THROW(Connection::asyncConnect(bad, [](ConnectionPtr, const std::string&) {}), velm::Error);
    }

    // The address wins over host and port; raw mode hands chunks to onRawData, then onData.
    ConnectArgs args;
    // This host and port are not the peer's, so a successful connect shows that `address` was
    // used. The part after the slash in the address is dropped.
    args.host = "10.255.255.1";
    args.port = 1;
    args.address = "127.0.0.1:" + std::to_string(peer.port()) + "/ignored";
    std::string raw, data;
    // The string returned here replaces the chunk for the next handler: "hello" comes in and
    // onData receives "<hello>".
    args.handler.onRawData = [&](Connection&, const std::string& b) -> std::optional<std::string> {
        raw += b;
        return "<" + b + ">";
    };
    args.handler.onData = [&](Connection&, const std::string& b) { data += b; };
    ConnectionPtr conn;
    Connection::asyncConnect(args, [&](ConnectionPtr c, const std::string& e) {
        EXPECT_EQ(e, "");
        conn = c;
    });
    ASSERT_TRUE(runUntil(loop, [&] { return conn != nullptr; }));
    EXPECT_TRUE(conn->isConnected());
    // Without a protocol there is nothing to frame a message with, so message, request and
    // response calls all throw; raw sends still work.
    EXPECT_THROW(conn->sendMessage("x"), velm::Error);
    EXPECT_THROW(conn->sendRequest(nullptr, "x"), velm::Error);
    EXPECT_THROW(conn->sendResponse(Value(), Value::table()), velm::Error);
    // Preset so that a call that fails to throw shows up as a readable mismatch.
    std::string raised = "nothing raised";
    try {
        conn->sendRequest([](const Values&) {}, "x");
    } catch (const velm::Error& e) {
        raised = e.what();
    }
    EXPECT_EQ(raised, "Should give a protocol");
    conn->sendRawData("raw bytes");
    ASSERT_TRUE(runUntil(loop, [&] { return peer.received() == "raw bytes"; }));
    peer.send("hello");
    ASSERT_TRUE(runUntil(loop, [&] { return !data.empty(); }));
    EXPECT_EQ(raw, "hello");
    EXPECT_EQ(data, "<hello>");

    std::string refused;
    bool done = false;
    ConnectArgs nobody;
    nobody.address = "127.0.0.1:" + std::to_string(nettest::freePort());
    Connection::asyncConnect(nobody, [&](ConnectionPtr c, const std::string& e) {
        EXPECT_FALSE(c);
        refused = e;
        done = true;
    });
    ASSERT_TRUE(runUntil(loop, [&] { return done; }));
    EXPECT_EQ(refused, "Connection refused");
    // The blocking form reports a refused connection as a null first element, not as an exception.
    EXPECT_FALSE(Connection::connect(nobody).first);
}

// The raw-data hook runs inside the handling of received data (its sends wait for the handlers'
// sends and go out in one batch with them) and never once the framing has failed.
TEST(Connection, RawDataHookRunsUnderTheHoldAndNotAfterAFramingError) {
    host::ManualLoop loop;
    host::ConsoleCapture console;
    nettest::ScriptedPeer peer(loop.root());
    ConnectArgs args;
    args.address = "127.0.0.1:" + std::to_string(peer.port());
    args.protocol = SimpleMessage();
    std::vector<std::string> hooked;
    std::vector<std::string> errors;
    args.handler.onRawData = [&](Connection& c, const std::string& b) -> std::optional<std::string> {
        hooked.push_back(b);
        c.sendRawData("A");
        // Returning nothing, unlike returning a string, leaves the chunk as it is, and the framing
        // still parses it: the request handler runs afterwards.
        return std::nullopt;
    };
    args.handler.onRequest = [&](Connection& c, const std::string&, const Values&) { c.sendRawData("B"); };
    args.handler.onProtocolError = [&](Connection&, const std::string& e) { errors.push_back(e); };
    auto [conn, error] = Connection::connect(args);
    ASSERT_TRUE(conn) << error;
    ASSERT_TRUE(runUntil(loop, [&] { return peer.accepted(); }));
    peer.send("ping;\n");
    ASSERT_TRUE(runUntil(loop, [&] { return !peer.received().empty(); }));
    // The wait ends at the first bytes received, so an "A" sent on its own would be likely to show
    // up here without the "B". The order also shows that the hook runs before the request handler.
    EXPECT_EQ(peer.received(), "AB") << "the hook's send went out in a batch of its own";

    peer.send("response;reqid=0;\n");
    ASSERT_TRUE(runUntil(loop, [&] { return !errors.empty(); }));
    peer.send("ping;\n");
    runFrames(loop, 10);
    // The hook sees the chunk that breaks the framing, because it runs before parsing, but not the
    // ping sent after it. The socket itself stays open.
    EXPECT_EQ(hooked, (std::vector<std::string>{"ping;\n", "response;reqid=0;\n"}));
    EXPECT_TRUE(conn->isConnected());
}

}  // namespace
