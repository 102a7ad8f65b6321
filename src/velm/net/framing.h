// The framing interface of the message connection: parsers that cut a byte stream into messages,
// and the pack operations that build the bytes of outgoing ones.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "velm/runtime/value.h"

namespace velm::grit {

/// The largest message either framing sends or receives: 1 MiB.
inline constexpr std::size_t kMaxMessageBytes = 1048576;

/// Where a parser hands its messages: responses by request id, everything else by command.
class Receiver {
public:
    virtual ~Receiver() = default;
    virtual void onResponse(double reqid, const Values& parts) = 0;
    virtual void onRequest(const std::string& cmd, const Values& parts) = 0;
};

enum class PollStatus { Handed, Nothing, Failed };
struct PollResult {
    PollStatus status = PollStatus::Nothing;
    std::string error;
};

/// One per connection: holds the bytes received and not yet consumed.
class Parser {
public:
    virtual ~Parser() = default;
    /// Appends received bytes; an error text when the framing refuses them.
    virtual std::optional<std::string> push(std::string_view bytes) = 0;
    /// Hands at most one complete message to the receiver.
    virtual PollResult poll(Receiver& receiver) = 0;
    virtual void clear() = 0;
};

/// A framing: stateless, one object may serve many connections. The pack operations raise
/// velm::Error for what they cannot write safely; `packRequest` and `packResponse` store the id
/// into the caller's record.
class Framing {
public:
    virtual ~Framing() = default;
    virtual std::unique_ptr<Parser> newParser() const = 0;
    virtual std::string pack(std::string_view cmd, const Value& fields) const = 0;
    virtual std::string packRequest(const Value& reqid, std::string_view cmd, Value fields) const = 0;
    virtual std::string packResponse(const Value& reqid, const Value& fields) const = 0;
};

/// The line framing: "cmd;key=value;...;" LF, then an optional body of `contentLength` bytes.
std::shared_ptr<const Framing> SimpleMessage();
/// The length-prefixed JSON framing: a 4-byte little-endian length, then one JSON object.
std::shared_ptr<const Framing> jsondata();

/// A request id from a peer: a positive whole number, or its strict decimal text.
std::optional<double> readRequestId(const Value& v);

}  // namespace velm::grit
