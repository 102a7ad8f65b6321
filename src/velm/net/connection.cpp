// The message connection: per-frame reading into the framing's parser and batched writing.
#include "velm/net/connection.h"

#include <cctype>

#include "host/console.h"
#include "host/guard.h"
#include "velm/net/async_connect.h"
#include "velm/net/byte_queue.h"

namespace velm::grit {

namespace {

// Runs a message connection over a non-blocking socket, driven by per-frame listeners on an agent.
// The blocking, asynchronous and accepted paths all end in start(), which registers the reader;
// received bytes then pass through handleData() to the handlers or to the framing's parser. In the
// other direction, sends collect in queue_, startWriting() joins them into one batch, and
// writeStep() sends that over as many frames as it needs. The listeners hold weak pointers, so
// polling does not keep a connection alive.
constexpr std::size_t kReceiveBytes = 256 * 1024;
constexpr const char* kArgumentError =
    "Arguments \"host\" and \"port\" or \"address\" must be specified for grit.Connection.connect";

/// (host, port) from the arguments: `address` ("host:port") wins over `host` and `port`.
std::pair<std::string, int> endpoint(const ConnectArgs& args) {
    std::string host = args.host;
    int port = args.port;
    if (!args.address.empty()) {
        std::size_t colon = args.address.find(':');
        if (colon == std::string::npos) throw Error(kArgumentError);
        host = args.address.substr(0, colon);
        std::size_t end = colon + 1;
        // Letters stay in the run so that "host:80a" is rejected by parseDecimal instead of being
        // read as port 80. Any other character ends it: "localhost:8080/x" gives port 8080.
        while (end < args.address.size() && std::isalnum(static_cast<unsigned char>(args.address[end])))
            ++end;
        unsigned long long n = 0;
        if (!net::parseDecimal(std::string_view(args.address).substr(colon + 1, end - colon - 1), 65535, n))
            throw Error(kArgumentError);
        port = static_cast<int>(n);
    }
    // Also catches what parsing lets through: "host:0" parses as a number, and ":80" leaves the
    // host empty.
    if (host.empty() || port <= 0 || port > 65535) throw Error(kArgumentError);
    return {host, port};
}

std::shared_ptr<host::Agent> agentOr(std::shared_ptr<host::Agent> agent) {
    return agent ? std::move(agent) : host::rootAgent();
}

}  // namespace

void RequestHandle::cancel() {
    // Only the callback is forgotten; the request itself may still be sent, and onResponse()
    // ignores an answer whose id is gone.
    if (auto c = conn_.lock()) c->requests_.erase(id_);
}

Connection::Connection(std::shared_ptr<const Framing> protocol, Handler handler,
                       std::shared_ptr<Server> server, std::shared_ptr<host::Agent> agent,
                       host::TcpSocket socket)
    : protocol_(std::move(protocol)),
      handler_(std::move(handler)),
      server_(server),
      agent_(agent),
      socket_(std::move(socket)) {}

// Closing here can still run onDisconnect. By then no shared pointer to the connection can be
// obtained, so that handler must use just the reference it is given.
Connection::~Connection() {
    if (socket_.isOpen()) close();
    if (auto s = server_.lock()) s->_conns.erase(this);
}

ConnectionPtr Connection::start(const std::shared_ptr<const Framing>& protocol, const Handler& handler,
                                const std::shared_ptr<Server>& server, std::shared_ptr<host::Agent> agent,
                                host::TcpSocket socket) {
    agent = agentOr(std::move(agent));
    ConnectionPtr c(new Connection(protocol, handler, server, agent, std::move(socket)));
    if (server) server->_conns[c.get()] = c;
    // Runs before the parser and the reader listener exist, so the handler sees no incoming data
    // yet, but it can already queue sends.
    if (c->handler_.onConnect) c->handler_.onConnect(*c);
    c->connected_ = true;
    if (c->protocol_) c->parser_ = c->protocol_->newParser();
    std::weak_ptr<Connection> weak = c;
    c->reader_ = agent->onFrame.add([weak](double, double) {
        if (auto self = weak.lock()) self->readStep();
    });
    return c;
}

std::pair<ConnectionPtr, std::string> Connection::connect(const ConnectArgs& args) {
    auto [host, port] = endpoint(args);
    std::string error;
    auto socket = host::TcpSocket::connectBlocking(host, port, &error);
    if (!socket) return {nullptr, error};
    if (!socket->setNonBlocking(true, &error)) return {nullptr, error};
    return {start(args.protocol, args.handler, args.server, args.agent, std::move(*socket)), {}};
}

// Bad arguments throw from this call; later failures reach `cb` with a null connection. The agent
// is resolved once, so the connect and the finished connection are polled by the same one.
void Connection::asyncConnect(const ConnectArgs& args,
                              std::function<void(ConnectionPtr, const std::string& error)> cb) {
    auto [host, port] = endpoint(args);
    auto agent = agentOr(args.agent);
    net::asyncConnect(
        host, port,
        [args, agent, cb](std::optional<host::TcpSocket> socket, const std::string& error) {
            if (!socket) {
                cb(nullptr, error);
                return;
            }
            cb(start(args.protocol, args.handler, args.server, agent, std::move(*socket)), {});
        },
        agent);
}

ConnectionPtr Connection::newWithAcceptor(const Acceptor& acceptor, host::TcpSocket socket) {
    std::string error;
    socket.setNonBlocking(true, &error);
    return start(acceptor.protocol, acceptor.handler, acceptor.server, acceptor.agent, std::move(socket));
}

void Connection::readStep() {
    if (!socket_.isOpen()) return;
    // Restores the full 256 KiB window for the single receive made per frame; a larger backlog
    // waits for the next frames.
    inbox_.resize(kReceiveBytes);
    host::IoResult r = socket_.receive(inbox_.data(), inbox_.size());
    if (r.status == host::IoStatus::Done) {
        handleData(inbox_.substr(0, r.bytes));
        return;
    }
    if (r.status == host::IoStatus::WouldBlock) return;
    host::print("Socket read error:\t" + (r.status == host::IoStatus::Closed ? std::string("nil") : r.error));
    close();
}

void Connection::handleData(std::string data) {
    auto self = shared_from_this();  // handlers may drop the caller's last reference
    if (!protocol_) {
        if (handler_.onRawData) {
            if (auto replaced = handler_.onRawData(*this, data)) data = std::move(*replaced);
        }
        if (handler_.onData) handler_.onData(*this, data);
        return;
    }
    // After a framing error every chunk is ignored, by the raw-data hook too. The hook runs under
    // the hold, so its sends join those of the handlers in the batch flushed at the end.
    if (!parser_) return;
    hold_ = true;
    if (handler_.onRawData) {
        if (auto replaced = handler_.onRawData(*this, data)) data = std::move(*replaced);
    }
    std::optional<std::string> error = parser_ ? parser_->push(data) : std::nullopt;
    // The socket is checked on each turn because a handler may close the connection, and messages
    // still buffered are then not delivered.
    while (!error && parser_ && socket_.isOpen()) {
        PollResult r = parser_->poll(*this);
        if (r.status == PollStatus::Failed) error = r.error;
        if (r.status != PollStatus::Handed) break;
    }
    if (error) {
        // Dropping the parser is what makes later chunks ignored. The socket stays open, and sends
        // still work.
        parser_.reset();
        reportProtocolError(*error);
    }
    hold_ = false;
    // Starts writing whatever was queued under the hold, even when `buffed` is set.
    flush();
}

// `onError` is a fallback: a handler with both callbacks gets just `onProtocolError`.
void Connection::reportProtocolError(const std::string& error) {
    if (handler_.onProtocolError)
        handler_.onProtocolError(*this, error);
    else if (handler_.onError)
        handler_.onError(*this, error);
}

void Connection::onRequest(const std::string& cmd, const Values& parts) {
    if (handler_.onRequest)
        host::runGuarded("request handler", [&] { handler_.onRequest(*this, cmd, parts); });
}

void Connection::onResponse(double reqid, const Values& parts) {
    auto it = requests_.find(reqid);
    if (it == requests_.end()) return;
    // Moved out and erased before the call, so the callback may send or cancel requests freely,
    // and a second response with the same id finds nothing.
    RequestCallback cb = std::move(it->second);
    requests_.erase(it);
    if (cb) cb(parts);
}

void Connection::sendRawData(std::string bytes) {
    queue_.push_back(std::move(bytes));
    if (!buffed && !hold_) startWriting();
}

void Connection::flush() { startWriting(); }

void Connection::sendMessage(std::string_view cmd, const Value& fields) {
    if (!protocol_) throw Error("Should give a protocol");
    sendRawData(protocol_->pack(cmd, fields));
}

RequestHandle Connection::sendRequest(RequestCallback callback, std::string_view cmd, const Value& fields) {
    if (!callback) throw Error("Callback must be a function");
    if (!protocol_) throw Error("Should give a protocol");
    double id = ++lastRequestId_;
    // Packed before the callback is registered, so a throw while packing leaves no entry waiting
    // for an answer.
    std::string bytes = protocol_->packRequest(Value(id), cmd, fields);
    requests_[id] = std::move(callback);
    sendRawData(std::move(bytes));
    return RequestHandle(weak_from_this(), id);
}

void Connection::sendResponse(const Value& reqid, const Value& fields) {
    if (reqid.isNil()) throw Error("Invalid reqid");
    if (!protocol_) throw Error("Should give a protocol");
    sendRawData(protocol_->packResponse(reqid, fields));
}

void Connection::cancelAllRequest() {
    // Taken out of the member first: a callback that sends a new request adds it to the emptied
    // map, without disturbing this loop or being cancelled by it.
    auto pending = std::move(requests_);
    requests_.clear();
    Values disconnected{makeTable({{"err", "disconnected"}})};
    for (auto& entry : pending) {
        RequestCallback& cb = entry.second;
        if (cb) host::runGuarded("request callback", [&] { cb(disconnected); });
    }
}

void Connection::startWriting() {
    // A batch in progress is never extended; writeStep() calls back here for the queue once that
    // batch is finished.
    if (writing_ || queue_.empty() || !socket_.isOpen()) return;
    batch_.clear();
    for (auto& q : queue_) batch_ += q;
    queue_.clear();
    batchSent_ = 0;
    writing_ = true;
    auto agent = agent_.lock();
    // A listener that is still registered is reused, as when writeStep() goes straight on to the
    // next batch.
    if (!agent || writer_) return;
    std::weak_ptr<Connection> weak = weak_from_this();
    writer_ = agent->onFrame.add([weak](double, double) {
        if (auto self = weak.lock()) self->writeStep();
    });
}

// Sends from batchSent_ onward, one call per frame. If 400 of 1000 bytes are taken, the next frame
// starts at byte 400; a socket that would block leaves the offset unchanged.
void Connection::writeStep() {
    if (!writing_) return;
    host::IoResult r = socket_.send(std::string_view(batch_).substr(batchSent_));
    if (r.status == host::IoStatus::WouldBlock) return;
    if (r.status != host::IoStatus::Done) {
        host::print("Socket write error:\t" + r.error);
        // Cleared before close(), so that cancel() does not put the unsent rest back into queue_.
        writing_ = false;
        stopListening(writer_);
        close();
        return;
    }
    batchSent_ += r.bytes;
    if (batchSent_ < batch_.size()) return;
    writing_ = false;
    batch_.clear();
    batchSent_ = 0;
    if (queue_.empty())
        stopListening(writer_);
    else
        startWriting();
}

// Zeroing the id makes a repeated call harmless and lets startWriting() see that it must register
// a writer again.
void Connection::stopListening(host::ListenerId& id) {
    if (auto agent = agent_.lock(); agent && id) agent->onFrame.remove(id);
    id = 0;
}

void Connection::cancel() {
    stopListening(reader_);
    stopListening(writer_);
    // The unsent tail goes to the front to keep the byte order: with 4 bytes of "abcdef" sent,
    // "ef" precedes everything queued later.
    if (writing_ && batchSent_ < batch_.size()) queue_.insert(queue_.begin(), batch_.substr(batchSent_));
    writing_ = false;
    batch_.clear();
    batchSent_ = 0;
}

void Connection::close() {
    host::print("close\t" + socket_.describe());
    if (!socket_.isOpen()) return;
    // Runs while the socket is still open, but anything sent from the handler is merely queued,
    // since writing happens in writeStep() and cancel() stops that next.
    if (handler_.onDisconnect) handler_.onDisconnect(*this);
    cancel();
    socket_.close();
    connected_ = false;
}

}  // namespace velm::grit
