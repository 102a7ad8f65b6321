// asyncConnect: an outgoing TCP connection opened without blocking the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/agent.h"
#include "host/socket.h"

namespace velm::net {

/// The connected non-blocking socket, or nothing and the error.
using ConnectCallback = std::function<void(std::optional<host::TcpSocket> socket, const std::string& error)>;

/// The text of a failed connect whose socket holds no pending error.
inline constexpr const char* kConnectError = "Connect error!";

/// A pending connect. `cancel` closes the socket and stops the polling while the connect is
/// pending (the callback then never runs); after the outcome, and a second time, it does nothing.
class ConnectHandle {
public:
    struct State;
    ConnectHandle() = default;
    explicit ConnectHandle(std::weak_ptr<State> state) : state_(std::move(state)) {}
    void cancel();
    /// True while the connect is neither done nor cancelled.
    bool pending() const;

private:
    std::weak_ptr<State> state_;
};

/// Starts a connect to `host` (a name or dotted address) and `port`, polled once per frame of
/// `agent` (the root agent when null). The callback runs inside this call when the connect
/// completes at once, else from a later frame (a connect refused at once, a bad port or host
/// included, is reported on the next frame). A socket that polls writable counts as connected
/// only when it holds no pending error: a refused connect is reported as the failure it is.
ConnectHandle asyncConnect(std::string_view host, int port, ConnectCallback callback,
                           std::shared_ptr<host::Agent> agent = nullptr);

}  // namespace velm::net
