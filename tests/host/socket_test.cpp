// TCP sockets: refused connects are errors, would-block is a status, a closed peer never raises SIGPIPE.
#include "host/socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/// A listening socket on 127.0.0.1 with an ephemeral port.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Listener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // EXPECT rather than ASSERT, because a fatal assertion contains a return statement that a
        // constructor cannot compile.
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 4), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        // The zeroed address asked for port 0, so the system chose one; getsockname reports it in
        // network byte order.
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    // Blocks until a connection is waiting, so a client must have started connecting first.
    host::TcpSocket accept() { return host::TcpSocket(::accept(fd, nullptr, nullptr)); }
};

host::Readiness waitReady(host::TcpSocket& s) {
    // At most 5000 polls with a millisecond between them, so about five seconds before it gives up
    // with an empty Readiness.
    for (int i = 0; i < 5000; ++i) {
        host::Readiness r = s.poll();
        if (r.writable || r.error) return r;
        ::usleep(1000);
    }
    return {};
}

TEST(TcpSocket, RefusedConnectIsAPendingErrorNotAConnection) {
    int port;
    {
        Listener gone;  // a port nobody listens on any more
        port = gone.port;
    }
    auto s = host::TcpSocket::open();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->setNonBlocking(true));
    std::string error;
    host::ConnectStatus status = s->startConnect("127.0.0.1", port, &error);
    // A refusal may be known at once or only after the connect has gone on in the background; both
    // outcomes are accepted, each with the same message.
    if (status == host::ConnectStatus::Failed) {
        EXPECT_EQ(error, "Connection refused");
        return;
    }
    ASSERT_EQ(status, host::ConnectStatus::InProgress);
    host::Readiness r = waitReady(*s);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(s->pendingError(), "Connection refused");
}

TEST(TcpSocket, WouldBlockClosedAndNoSigpipe) {
    Listener l;
    auto s = host::TcpSocket::open();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->setNonBlocking(true));
    // The connect may be finished or still in progress here, so only a failure is ruled out. The
    // listener's backlog completes the handshake, and accept then picks the connection up.
    ASSERT_NE(s->startConnect("localhost", l.port), host::ConnectStatus::Failed);
    host::TcpSocket peer = l.accept();
    ASSERT_TRUE(waitReady(*s).writable);
    EXPECT_EQ(s->pendingError(), "");

    char buf[16];
    EXPECT_EQ(s->receive(buf, sizeof buf).status, host::IoStatus::WouldBlock);
    ASSERT_EQ(peer.send("hi").status, host::IoStatus::Done);
    // The peer's send returns once its own side has taken the bytes, so wait for them to arrive;
    // the non-blocking receive would not. The same pollfd serves again after the close, since end
    // of stream also counts as readable.
    pollfd p{s->fd(), POLLIN, 0};
    ::poll(&p, 1, 5000);
    host::IoResult got = s->receive(buf, sizeof buf);
    EXPECT_EQ(got.status, host::IoStatus::Done);
    // The buffer has no terminator, so the length must come from got.bytes.
    EXPECT_EQ(std::string(buf, got.bytes), "hi");

    peer.close();
    ::poll(&p, 1, 5000);
    EXPECT_EQ(s->receive(buf, sizeof buf).status, host::IoStatus::Closed);
    // Sending to the closed peer fails (reset, then broken pipe) instead of killing the program.
    host::IoResult sent{host::IoStatus::Done, 0, {}};
    // The first send can still succeed, because the system only queues the bytes; the peer's reset
    // arrives later. Retrying for up to 100 rounds gives it time.
    for (int i = 0; i < 100 && sent.status != host::IoStatus::Failed; ++i) {
        sent = s->send("data");
        ::usleep(1000);
    }
    EXPECT_EQ(sent.status, host::IoStatus::Failed);
    EXPECT_FALSE(sent.error.empty());
    s->close();
    EXPECT_FALSE(s->isOpen());
    EXPECT_EQ(s->send("x").status, host::IoStatus::Failed);
}

TEST(TcpSocket, BadHostsAndPortsFailWithoutConnecting) {
    std::string error;
    EXPECT_FALSE(host::TcpSocket::connectBlocking("127.0.0.1", 0, &error));
    EXPECT_EQ(error, "Invalid port");
    // The invalid top-level domain is reserved and never resolves. The lookup error's wording
    // depends on the system, so only its presence is checked.
    EXPECT_FALSE(host::TcpSocket::connectBlocking("no.such.host.invalid", 80, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
