// http: a small HTTP/1.1 client over plain TCP. Each query opens its own connection, writes the
// request in one piece, reads the reply to its end and closes; everything is polled from frames.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/agent.h"

namespace velm::net::http {

/// Header entries in the order given or received; names keep their case.
using Headers = std::vector<std::pair<std::string, std::string>>;

/// The value of a header whose name matches `name` without regard to case (the last such entry).
const std::string* findHeader(const Headers& headers, std::string_view name);

struct Response {
    int code = 0;
    /// The reason phrase (may be empty).
    std::string errmsg;
    /// The body; absent unless the method was "GET" or "POST".
    std::optional<std::string> content;
    /// The reply's headers as received; a repeated name keeps its last value.
    Headers headers;
    const std::string* header(std::string_view name) const { return findHeader(headers, name); }
};

struct Url {
    std::string host;
    int port = 80;
    /// "/" and everything up to the first white space, query and fragment included.
    std::string path;
};

/// "http://host:port/path" or "http://host/path", searched for in the text; nothing otherwise.
/// `hostAllowsDash` is false for the older query module, whose hosts are letters, digits and ".".
std::optional<Url> parseUrl(std::string_view url, bool hostAllowsDash = true);

/// A relative path for a URL: every byte other than an ASCII letter or digit, "-", ".", "_", "~"
/// and the "/" between segments percent-encoded ("a b?.txt" gives "a%20b%3F.txt").
std::string encodePath(std::string_view path);

/// The request bytes: "cmd path HTTP/1.1", the headers, an empty line, then the body and one LF.
/// Lines end with LF. Host (without the port) and, with a body, Content-Length replace the
/// caller's entries of those names. Raises velm::Error when the method, a header name or a value
/// holds CR, LF or NUL.
std::string buildRequest(std::string_view cmd, const Url& url, const Headers& headers,
                         const std::optional<std::string>& body);

/// Caps on what a peer may send.
struct Limits {
    std::size_t maxLineBytes = 16 * 1024;
    std::size_t maxHeaderLines = 128;
    std::size_t maxBodyBytes = 256u * 1024 * 1024;
};

/// Reads one reply from the bytes of a stream, in whatever pieces they come.
class ResponseReader {
public:
    enum class State { NeedMore, Done, Failed };

    /// `readBody`: the method was "GET" or "POST".
    explicit ResponseReader(bool readBody, Limits limits = {});
    State feed(std::string_view bytes);
    /// The peer closed the stream.
    State finish();
    State state() const { return state_; }
    /// Once Done: the response. Once Failed: the error.
    Response& response() { return response_; }
    const std::string& error() const { return error_; }

private:
    enum class Step { Status, Headers, ChunkSize, ChunkData, ChunkEnd, Sized, UntilClose, Finished };
    State advance();
    std::optional<std::string> takeLine(bool restAtEnd);
    bool takeBody(std::string_view& from);
    bool fail(std::string error);
    bool startBody();

    bool readBody_;
    Limits limits_;
    Step step_ = Step::Status;
    State state_ = State::NeedMore;
    bool eof_ = false;
    std::string buffer_;
    std::size_t offset_ = 0;
    std::size_t lines_ = 0;
    std::size_t remaining_ = 0;
    std::optional<std::string> contentLength_;  // the first Content-Length value
    bool conflictingLength_ = false;
    Response response_;
    std::string error_;
};

/// A response, or nothing and the error.
using ResponseCallback = std::function<void(std::optional<Response> response, const std::string& error)>;
/// `get`'s outcome: the content of a 200 reply, or nothing and the error ("404 Not Found" for
/// another status).
using DataCallback = std::function<void(std::optional<std::string> content, const std::string& error)>;

struct QueryOptions {
    /// Seconds of agent time after which a query still running fails with "Timed out."; 0: never.
    double deadline = 0;
    Limits limits;
};

inline constexpr const char* kTimedOut = "Timed out.";

/// The client: its own agent (a child of the given one), the queries running on it, and two
/// smoothed byte-rate meters shared by all its queries.
class Client : public std::enable_shared_from_this<Client> {
public:
    struct Meters {
        double upload = 0;
        double download = 0;
    };

    static std::shared_ptr<Client> create(const std::shared_ptr<host::Agent>& parent);
    ~Client();

    /// Starts a query; raises "Invalid url: " + url for a URL in neither form. The outcome
    /// arrives later through `onResponse`.
    void async_query(std::string_view url, std::string_view cmd, Headers headers,
                     std::optional<std::string> data, ResponseCallback onResponse,
                     const QueryOptions& options = {});
    /// The older query module: prints nothing, hosts without "-", a blocking connect.
    void legacy_query(std::string_view url, std::string_view cmd, Headers headers,
                      std::optional<std::string> data, ResponseCallback onResponse,
                      const QueryOptions& options = {});
    /// A GET with no extra headers and no body.
    void get(std::string_view url, DataCallback onData, const QueryOptions& options = {});

    double getUploadSpeed() const { return meters_->upload; }
    double getDownloadSpeed() const { return meters_->download; }
    const std::shared_ptr<host::Agent>& agent() const { return agent_; }

private:
    explicit Client(std::shared_ptr<host::Agent> agent);
    void start(std::string_view url, std::string_view cmd, Headers headers, std::optional<std::string> data,
               ResponseCallback onResponse, const QueryOptions& options, bool legacy);

    std::shared_ptr<host::Agent> agent_;
    std::shared_ptr<Meters> meters_;
};

/// The module's client on the current scheduler's root agent (made on first use, and again
/// for a new scheduler).
Client& client();
void async_query(std::string_view url, std::string_view cmd, Headers headers, std::optional<std::string> data,
                 ResponseCallback onResponse, const QueryOptions& options = {});
void get(std::string_view url, DataCallback onData, const QueryOptions& options = {});
double getUploadSpeed();
double getDownloadSpeed();

}  // namespace velm::net::http
