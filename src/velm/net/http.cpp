// The query task of the HTTP client: connect, send the request, read the reply, one attempt per
// frame, and the byte-rate meters.
#include "velm/net/http.h"

#include "host/console.h"
#include "host/guard.h"
#include "host/socket.h"
#include "velm/net/async_connect.h"
#include "velm/runtime/context.h"
#include "velm/runtime/value.h"

namespace velm::net::http {

namespace {

constexpr std::size_t kReceiveBytes = 256 * 1024;
/// A frame takes at most this much of a fast reply, so one query cannot stall the frame.
constexpr std::size_t kReceivePerFrame = 4u << 20;
constexpr double kMeterShare = 0.2;
constexpr double kMeterDecay = 0.8;

bool readsBody(std::string_view cmd) { return cmd == "GET" || cmd == "POST"; }

/// One query: its socket, its request and its reader. The frame listener owns it while it runs.
struct Query : std::enable_shared_from_this<Query> {
    Query(bool readBody, const Limits& limits) : reader(readBody, limits) {}

    std::weak_ptr<host::Agent> agent;
    std::shared_ptr<Client::Meters> meters;
    ResponseCallback callback;
    std::string request;
    std::size_t sent = 0;
    host::TcpSocket socket;
    ResponseReader reader;
    ConnectHandle connecting;
    host::ListenerId listener = 0;
    host::TimerId deadline = 0;
    bool done = false;
    std::string inbox;

    void connected(host::TcpSocket s) {
        socket = std::move(s);
        auto a = agent.lock();
        if (!a) return;
        auto self = shared_from_this();
        listener = a->onFrame.add([self](double, double) { self->step(); });
        sendSome();
    }

    void step() {
        if (done) return;
        if (sent < request.size())
            sendSome();
        else
            receiveSome();
    }

    void sendSome() {
        host::IoResult r = socket.send(std::string_view(request).substr(sent));
        if (r.status == host::IoStatus::WouldBlock) return;
        if (r.status != host::IoStatus::Done) return failNextFrame(r.error);
        sent += r.bytes;
        meters->upload += kMeterShare * static_cast<double>(r.bytes);
    }

    void receiveSome() {
        inbox.resize(kReceiveBytes);
        ResponseReader::State state = reader.state();
        for (std::size_t taken = 0; state == ResponseReader::State::NeedMore && taken < kReceivePerFrame;) {
            host::IoResult r = socket.receive(inbox.data(), inbox.size());
            if (r.status == host::IoStatus::WouldBlock) break;
            if (r.status == host::IoStatus::Failed) return failNextFrame(r.error);
            if (r.status == host::IoStatus::Closed) {
                state = reader.finish();
                break;
            }
            taken += r.bytes;
            meters->download += kMeterShare * static_cast<double>(r.bytes);
            state = reader.feed(std::string_view(inbox).substr(0, r.bytes));
        }
        if (state == ResponseReader::State::Done) return deliver();
        if (state == ResponseReader::State::Failed) failNextFrame(reader.error());
    }

    void stop() {
        done = true;
        connecting.cancel();
        if (auto a = agent.lock()) {
            if (listener) a->onFrame.remove(listener);
            if (deadline) a->cancelTimer(deadline);
        }
        listener = 0;
        deadline = 0;
    }

    void deliver() {
        stop();
        auto self = shared_from_this();
        host::runGuarded("http query", [&] { callback(std::move(reader.response()), {}); });
        socket.close();
    }

    /// Failures inside the task reach the caller on the next frame; the socket closes at once.
    void failNextFrame(std::string error) {
        stop();
        socket.close();
        auto a = agent.lock();
        if (!a) return;
        auto self = shared_from_this();
        a->setTimeout([self, error] { self->report(error); }, 0);
    }

    void failNow(const std::string& error) {
        stop();
        socket.close();
        report(error);
    }

    void report(const std::string& error) {
        host::runGuarded("http query", [&] { callback(std::nullopt, error); });
    }
};

}  // namespace

Client::Client(std::shared_ptr<host::Agent> agent)
    : agent_(std::move(agent)), meters_(std::make_shared<Meters>()) {}

Client::~Client() {
    if (agent_ && !agent_->isRemoved()) agent_->remove();
}

std::shared_ptr<Client> Client::create(const std::shared_ptr<host::Agent>& parent) {
    std::shared_ptr<Client> c(new Client(parent->createChild()));
    std::weak_ptr<Meters> meters = c->meters_;
    c->agent_->setInterval(
        [meters] {
            if (auto m = meters.lock()) {
                m->upload *= kMeterDecay;
                m->download *= kMeterDecay;
            }
        },
        1.0);
    return c;
}

void Client::start(std::string_view url, std::string_view cmd, Headers headers,
                   std::optional<std::string> data, ResponseCallback onResponse, const QueryOptions& options,
                   bool legacy) {
    auto parsed = parseUrl(url, !legacy);
    if (!parsed) throw Error("Invalid url: " + std::string(url));
    std::string request = buildRequest(cmd, *parsed, headers, data);
    if (!legacy) host::print(std::string(cmd) + " " + std::string(url));

    auto q = std::make_shared<Query>(readsBody(cmd), options.limits);
    q->agent = agent_;
    q->meters = meters_;
    q->callback = std::move(onResponse);
    q->request = std::move(request);
    if (options.deadline > 0) {
        std::weak_ptr<Query> weak = q;
        q->deadline = agent_->setTimeout(
            [weak] {
                if (auto self = weak.lock(); self && !self->done) self->failNow(kTimedOut);
            },
            options.deadline);
    }

    if (legacy) {
        std::string error;
        auto socket = host::TcpSocket::connectBlocking(parsed->host, parsed->port, &error);
        if (!socket || !socket->setNonBlocking(true, &error)) return q->failNextFrame(error);
        return q->connected(std::move(*socket));
    }
    q->connecting = asyncConnect(
        parsed->host, parsed->port,
        [q](std::optional<host::TcpSocket> socket, const std::string& error) {
            if (q->done) return;
            if (!socket) return q->failNow(error);
            q->connected(std::move(*socket));
        },
        agent_);
}

void Client::async_query(std::string_view url, std::string_view cmd, Headers headers,
                         std::optional<std::string> data, ResponseCallback onResponse,
                         const QueryOptions& options) {
    start(url, cmd, std::move(headers), std::move(data), std::move(onResponse), options, false);
}

void Client::legacy_query(std::string_view url, std::string_view cmd, Headers headers,
                          std::optional<std::string> data, ResponseCallback onResponse,
                          const QueryOptions& options) {
    start(url, cmd, std::move(headers), std::move(data), std::move(onResponse), options, true);
}

void Client::get(std::string_view url, DataCallback onData, const QueryOptions& options) {
    async_query(
        url, "GET", {}, std::nullopt,
        [onData = std::move(onData)](std::optional<Response> r, const std::string& error) {
            if (!r) return onData(std::nullopt, error);
            if (r->code != 200) return onData(std::nullopt, std::to_string(r->code) + " " + r->errmsg);
            onData(std::move(r->content), {});
        },
        options);
}

namespace {
// The client of the module-level queries, on the current frame loop, in the library context.
struct ModuleClient {
    std::shared_ptr<Client> instance;
    std::weak_ptr<host::Agent> root;
};
}  // namespace

Client& client() {
    auto& [instance, root] = context().states.get<ModuleClient>();
    auto current = host::rootAgent();
    if (!instance || root.lock() != current || instance->agent()->isRemoved()) {
        instance = Client::create(current);
        root = current;
    }
    return *instance;
}

void async_query(std::string_view url, std::string_view cmd, Headers headers, std::optional<std::string> data,
                 ResponseCallback onResponse, const QueryOptions& options) {
    client().async_query(url, cmd, std::move(headers), std::move(data), std::move(onResponse), options);
}

void get(std::string_view url, DataCallback onData, const QueryOptions& options) {
    client().get(url, std::move(onData), options);
}

double getUploadSpeed() { return client().getUploadSpeed(); }
double getDownloadSpeed() { return client().getDownloadSpeed(); }

}  // namespace velm::net::http
