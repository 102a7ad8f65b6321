// POSIX IPv4 TCP sockets.
#include "host/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

// Opens, connects, reads and writes IPv4 sockets, turning each system failure into a return value
// with a text instead of an exception. A blocking connection comes ready from `connectBlocking`,
// which resolves, opens and connects in one go. A polled one is opened, made non-blocking and
// given to `startConnect`; `poll` and `pendingError` then tell how the attempt ended before `send`
// and `receive` move data. Everything rests on `fd_`, where a negative value means closed, and
// errno is read right after the failed call, before another call can change it.
bool wouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

void setError(std::string* out, std::string text) {
    if (out) *out = std::move(text);
}

/// The IPv4 address of a host: a dotted address as it stands, a name through the resolver.
std::optional<sockaddr_in> addressOf(std::string_view host, int port, std::string* error) {
    // The port must fit 16 bits: 65536 would wrap to 0 in the cast below.
    if (port <= 0 || port > 65535) {
        setError(error, "Invalid port");
        return std::nullopt;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    std::string name(host);
    // A zero byte inside the name would end `c_str()` early, so "a\0b" would be looked up as "a".
    if (name.empty() || name.find('\0') != std::string::npos) {
        setError(error, "Invalid host");
        return std::nullopt;
    }
    if (::inet_pton(AF_INET, name.c_str(), &addr.sin_addr) == 1) return addr;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        // `getaddrinfo` returns its own error codes, which `strerror` does not know.
        setError(error, rc != 0 ? ::gai_strerror(rc) : "Host not found");
        return std::nullopt;
    }
    // Only the first result is used. The hints limit results to AF_INET, which is what makes the
    // cast valid, and the address is copied out before the list is freed.
    addr.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return addr;
}

}  // namespace

std::string socketErrorText(int code) { return std::strerror(code); }

TcpSocket& TcpSocket::operator=(TcpSocket&& o) noexcept {
    if (this != &o) {
        // The descriptor held so far is closed first, or it would leak. The self-move test matters
        // because this close would otherwise end the very descriptor being moved.
        close();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

std::optional<TcpSocket> TcpSocket::open(std::string* error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setError(error, socketErrorText(errno));
        return std::nullopt;
    }
    return TcpSocket(fd);
}

std::optional<TcpSocket> TcpSocket::connectBlocking(std::string_view host, int port, std::string* error) {
    auto addr = addressOf(host, port, error);
    if (!addr) return std::nullopt;
    auto s = open(error);
    if (!s) return std::nullopt;
    int rc;
    do {
        rc = ::connect(s->fd_, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        setError(error, socketErrorText(errno));
        // Returning destroys `s`, which closes the descriptor opened above.
        return std::nullopt;
    }
    return s;
}

bool TcpSocket::setNonBlocking(bool on, std::string* error) {
    // The present flags are read first so that only O_NONBLOCK changes and the others stay as they
    // were.
    int flags = ::fcntl(fd_, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) < 0) {
        setError(error, socketErrorText(errno));
        return false;
    }
    return true;
}

ConnectStatus TcpSocket::startConnect(std::string_view host, int port, std::string* error) {
    auto addr = addressOf(host, port, error);
    if (!addr) return ConnectStatus::Failed;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) == 0)
        return ConnectStatus::Connected;
    if (errno == EINPROGRESS || errno == EINTR || errno == EALREADY) return ConnectStatus::InProgress;
    setError(error, socketErrorText(errno));
    return ConnectStatus::Failed;
}

Readiness TcpSocket::poll() const {
    Readiness r;
    if (fd_ < 0) return r;
    pollfd p{fd_, POLLIN | POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0) return r;
    r.readable = p.revents & POLLIN;
    r.writable = p.revents & POLLOUT;
    // The system reports these three even though `events` does not ask for them.
    r.error = p.revents & (POLLERR | POLLHUP | POLLNVAL);
    return r;
}

std::string TcpSocket::pendingError() const {
    int code = 0;
    socklen_t len = sizeof code;
    if (fd_ < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &code, &len) != 0 || code == 0) return {};
    return socketErrorText(code);
}

IoResult TcpSocket::send(std::string_view data) {
    if (fd_ < 0) return {IoStatus::Failed, 0, "closed"};
    if (data.empty()) return {IoStatus::Done, 0, {}};
    ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    // The count may be below `data.size()`: of 1000 bytes perhaps 300 were accepted, and the
    // caller must send the other 700 again.
    if (n >= 0) return {IoStatus::Done, static_cast<std::size_t>(n), {}};
    if (wouldBlock(errno)) return {IoStatus::WouldBlock, 0, {}};
    return {IoStatus::Failed, 0, socketErrorText(errno)};
}

IoResult TcpSocket::receive(char* buffer, std::size_t capacity) {
    if (fd_ < 0) return {IoStatus::Failed, 0, "closed"};
    ssize_t n = ::recv(fd_, buffer, capacity, 0);
    if (n > 0) return {IoStatus::Done, static_cast<std::size_t>(n), {}};
    if (n == 0) return {IoStatus::Closed, 0, {}};
    if (wouldBlock(errno)) return {IoStatus::WouldBlock, 0, {}};
    return {IoStatus::Failed, 0, socketErrorText(errno)};
}

void TcpSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    // Forgetting the number makes a second close do nothing; the system may already have given the
    // same number to another descriptor.
    fd_ = -1;
}

std::string TcpSocket::describe() const {
    return fd_ >= 0 ? "tcp{" + std::to_string(fd_) + "}" : std::string("tcp{closed}");
}

}  // namespace host
