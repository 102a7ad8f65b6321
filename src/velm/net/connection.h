// grit.Connection: a message connection over a non-blocking TCP socket, read and written once per
// frame, exchanging one-way messages, requests with ids and their responses through a framing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/agent.h"
#include "host/socket.h"
#include "velm/net/framing.h"
#include "velm/runtime/value.h"

namespace velm::grit {

class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;

/// What a connection reports; every member is optional.
struct Handler {
    std::function<void(Connection&)> onConnect;
    /// At close, while the socket is still open.
    std::function<void(Connection&)> onDisconnect;
    /// Each received message whose command is not "response": (command, the framing's parts).
    std::function<void(Connection&, const std::string& cmd, const Values& parts)> onRequest;
    /// Each received chunk before framing, while sends are held (none once the framing has
    /// failed); a result replaces the chunk.
    std::function<std::optional<std::string>(Connection&, const std::string& bytes)> onRawData;
    /// Raw mode (no framing) only: each received chunk.
    std::function<void(Connection&, const std::string& bytes)> onData;
    std::function<void(Connection&, const std::string& error)> onProtocolError;
    /// Framing errors when `onProtocolError` is absent.
    std::function<void(Connection&, const std::string& error)> onError;
};

/// An optional owner of connections (an acceptor's server): each connection enters itself here.
struct Server {
    std::unordered_map<const Connection*, std::weak_ptr<Connection>> _conns;
};

struct ConnectArgs {
    std::string host;
    int port = 0;
    /// "host:port"; wins over `host` and `port` when given.
    std::string address;
    std::shared_ptr<const Framing> protocol;
    Handler handler;
    std::shared_ptr<Server> server;
    /// The agent whose frames read and write (the root agent when null).
    std::shared_ptr<host::Agent> agent;
};

/// What a server's acceptor hands to `newWithAcceptor`.
struct Acceptor {
    std::shared_ptr<const Framing> protocol;
    Handler handler;
    std::shared_ptr<Server> server;
    std::shared_ptr<host::Agent> agent;
};

/// A response's callback: receives what the framing hands over for the response (for the line
/// framing the fields and the body, for the JSON framing the object), or one record whose `err`
/// is "disconnected" from `cancelAllRequest`.
using RequestCallback = std::function<void(const Values& parts)>;

class RequestHandle {
public:
    RequestHandle() = default;
    RequestHandle(std::weak_ptr<Connection> conn, double id) : conn_(std::move(conn)), id_(id) {}
    /// Forgets the request's callback; its response, when it comes, is ignored.
    void cancel();
    double id() const { return id_; }

private:
    std::weak_ptr<Connection> conn_;
    double id_ = 0;
};

class Connection final : public std::enable_shared_from_this<Connection>, private Receiver {
public:
    /// A blocking connect by host and port; nothing and the platform's error on failure.
    /// Raises the argument error without a host and a port.
    static std::pair<ConnectionPtr, std::string> connect(const ConnectArgs& args);
    /// The same through the non-blocking connect; `cb` gets the started connection or nothing
    /// and the error.
    static void asyncConnect(const ConnectArgs& args,
                             std::function<void(ConnectionPtr, const std::string& error)> cb);
    /// Wraps a socket that a server accepted.
    static ConnectionPtr newWithAcceptor(const Acceptor& acceptor, host::TcpSocket socket);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Set by the caller: while true, new sends only queue (a flush still writes).
    bool buffed = false;

    void sendRawData(std::string bytes);
    void flush();
    void sendMessage(std::string_view cmd, const Value& fields = {});
    RequestHandle sendRequest(RequestCallback callback, std::string_view cmd, const Value& fields = {});
    void sendResponse(const Value& reqid, const Value& fields);
    /// Calls every pending request's callback with {err = "disconnected"} and forgets them;
    /// later requests are numbered on and answered as usual.
    void cancelAllRequest();
    /// Stops reading and writing; the unsent rest of the batch goes back to the front of the queue.
    void cancel();
    /// Prints "close" and the socket; when open: onDisconnect, cancel, close the socket.
    void close();
    void shutdown() { close(); }
    /// True from the start until the connection is closed.
    bool isConnected() const { return connected_ && socket_.isOpen(); }

    const std::shared_ptr<const Framing>& protocol() const { return protocol_; }
    const Handler& handler() const { return handler_; }
    std::size_t pendingRequests() const { return requests_.size(); }
    void onResponse(double reqid, const Values& parts) override;

private:
    friend class RequestHandle;
    Connection(std::shared_ptr<const Framing> protocol, Handler handler, std::shared_ptr<Server> server,
               std::shared_ptr<host::Agent> agent, host::TcpSocket socket);
    static ConnectionPtr start(const std::shared_ptr<const Framing>& protocol, const Handler& handler,
                               const std::shared_ptr<Server>& server, std::shared_ptr<host::Agent> agent,
                               host::TcpSocket socket);
    void onRequest(const std::string& cmd, const Values& parts) override;
    void readStep();
    void writeStep();
    void handleData(std::string data);
    void startWriting();
    void stopListening(host::ListenerId& id);
    void reportProtocolError(const std::string& error);

    std::shared_ptr<const Framing> protocol_;
    Handler handler_;
    std::weak_ptr<Server> server_;
    std::weak_ptr<host::Agent> agent_;
    host::TcpSocket socket_;
    std::string inbox_;  // the receive buffer, reused every frame
    std::unique_ptr<Parser> parser_;
    std::vector<std::string> queue_;
    std::string batch_;
    std::size_t batchSent_ = 0;
    bool writing_ = false;
    bool hold_ = false;
    bool connected_ = false;
    host::ListenerId reader_ = 0;
    host::ListenerId writer_ = 0;
    double lastRequestId_ = 0;
    std::map<double, RequestCallback> requests_;
};

}  // namespace velm::grit
