// IPv4 TCP sockets for the networking library: non-blocking, polled once per frame, never waited on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host {

/// What one send or receive did. `WouldBlock` is the socket's "try again later" (EAGAIN,
/// EWOULDBLOCK, EINTR), whatever number the platform gives it; `Closed` is the peer's end of
/// stream on a receive.
enum class IoStatus { Done, WouldBlock, Closed, Failed };

struct IoResult {
    IoStatus status = IoStatus::Failed;
    std::size_t bytes = 0;
    std::string error;  // the platform's text for `Failed` ("Connection reset by peer")
};

/// The state of a socket as a zero-wait poll sees it.
struct Readiness {
    bool readable = false;
    bool writable = false;
    bool error = false;  // an error or hang-up is pending
};

enum class ConnectStatus { Connected, InProgress, Failed };

/// An IPv4 stream socket that owns its descriptor; moving it moves the ownership, destroying it
/// closes it. Sends never raise SIGPIPE: a peer that went away gives a `Failed` send.
class TcpSocket {
public:
    TcpSocket() = default;
    /// Takes over a descriptor (an accepted socket); it is closed with this object.
    explicit TcpSocket(int fd) : fd_(fd) {}
    ~TcpSocket() { close(); }
    TcpSocket(TcpSocket&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    TcpSocket& operator=(TcpSocket&& o) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    /// A new IPv4 stream socket (blocking), or nothing and the platform's error.
    static std::optional<TcpSocket> open(std::string* error = nullptr);
    /// A blocking connect by host name or dotted address; nothing and the error on failure.
    static std::optional<TcpSocket> connectBlocking(std::string_view host, int port,
                                                    std::string* error = nullptr);

    bool setNonBlocking(bool on, std::string* error = nullptr);
    /// Starts a connect. A non-blocking socket normally answers `InProgress`; the outcome is
    /// then read from `poll` and `pendingError`. A host name is resolved first (numeric
    /// addresses never wait on a resolver).
    ConnectStatus startConnect(std::string_view host, int port, std::string* error = nullptr);

    /// Readable, writable and error states, without waiting.
    Readiness poll() const;
    /// The pending socket error (SO_ERROR), which reading clears; empty when there is none.
    std::string pendingError() const;

    IoResult send(std::string_view data);
    IoResult receive(char* buffer, std::size_t capacity);

    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    /// "tcp{fd}" or "tcp{closed}", for log lines.
    std::string describe() const;

private:
    int fd_ = -1;
};

/// The platform's text for an error number.
std::string socketErrorText(int code);

}  // namespace host
