// The non-blocking connect and its per-frame poll.
#include "velm/net/async_connect.h"

namespace velm::net {

struct ConnectHandle::State {
    host::TcpSocket socket;
    ConnectCallback callback;
    std::weak_ptr<host::Agent> agent;
    host::ListenerId listener = 0;

    void stop() {
        if (auto a = agent.lock()) a->onFrame.remove(listener);
        listener = 0;
    }
};

void ConnectHandle::cancel() {
    auto s = state_.lock();
    if (!s || !s->listener) return;
    s->socket.close();
    s->callback = nullptr;
    s->stop();
}

bool ConnectHandle::pending() const {
    auto s = state_.lock();
    return s && s->listener;
}

ConnectHandle asyncConnect(std::string_view host, int port, ConnectCallback callback,
                           std::shared_ptr<host::Agent> agent) {
    if (!agent) agent = host::rootAgent();
    std::string error;
    auto socket = host::TcpSocket::open(&error);
    host::ConnectStatus status = host::ConnectStatus::Failed;
    if (socket && socket->setNonBlocking(true, &error)) status = socket->startConnect(host, port, &error);
    if (status == host::ConnectStatus::Connected) {
        callback(std::move(socket), {});
        return {};
    }

    auto state = std::make_shared<ConnectHandle::State>();
    state->callback = std::move(callback);
    state->agent = agent;
    if (status == host::ConnectStatus::Failed) {
        // Refused before it started: nothing to poll, and the outcome still comes on the next frame,
        // as every other outcome that is not an immediate success does.
        if (socket) socket->close();
        std::string failure = error.empty() ? std::string(kConnectError) : error;
        state->listener = agent->onFrame.add([state, failure](double, double) {
            auto cb = std::move(state->callback);
            std::string text = failure;
            state->stop();
            if (cb) cb(std::nullopt, text);
        });
        return ConnectHandle(state);
    }

    state->socket = std::move(*socket);
    // The listener owns the state: removing the agent ends the connect and closes its socket.
    state->listener = agent->onFrame.add([state](double, double) {
        host::Readiness r = state->socket.poll();
        if (!r.writable && !r.error) return;
        std::string err = state->socket.pendingError();
        auto cb = std::move(state->callback);
        state->stop();
        if (r.writable && err.empty()) {
            if (cb) cb(std::move(state->socket), {});
            return;
        }
        state->socket.close();
        if (cb) cb(std::nullopt, err.empty() ? std::string(kConnectError) : err);
    });
    return ConnectHandle(state);
}

}  // namespace velm::net
