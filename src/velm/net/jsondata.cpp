// The length-prefixed JSON framing: a 4-byte little-endian length, then that many bytes of one JSON
// object holding the command in "cmd" and, for requests and responses, the id in "seqid".
#include "host/console.h"
#include "host/guard.h"
#include "velm/net/byte_queue.h"
#include "velm/net/framing.h"
#include "velm/runtime/json.h"

namespace velm::grit {

namespace {

using net::ByteQueue;

constexpr std::size_t kPrefix = 4;

std::string packObject(std::string_view cmd, const Value& object) {
    if (!object.isTable()) throw Error("jsondata: a message must be a table");
    object.set("cmd", Value(cmd));
    std::string text = toJson(object);
    if (text.empty() || text.front() != '{') throw Error("jsondata: a message must be a JSON object");
    if (text.size() + kPrefix > kMaxMessageBytes) throw Error("jsondata: message too long");
    host::print("Send:\t" + text);
    std::string out;
    out.reserve(kPrefix + text.size());
    auto n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xff);
    out += text;
    return out;
}

class JsonParser final : public Parser {
public:
    std::optional<std::string> push(std::string_view bytes) override {
        buffer_.append(bytes);
        if (buffer_.size() > kMaxMessageBytes) return exceeded();
        return std::nullopt;
    }

    PollResult poll(Receiver& receiver) override {
        std::string_view rest = buffer_.view();
        if (rest.size() <= kPrefix) return {};
        std::size_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(rest[i]);
        // A frame larger than the buffer may hold can never complete: refuse it at once.
        if (n > kMaxMessageBytes - kPrefix) return fail(exceeded());
        if (rest.size() < n + kPrefix) return {};
        std::string_view text = rest.substr(kPrefix, n);
        host::print("【Recv】\t" + std::string(text) + "\t【len】\t" + std::to_string(n));

        Value object;
        std::size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos || text[first] != '{') return fail("Frame is not a JSON object.");
        try {
            object = parseJson(text, "jsondata frame");
        } catch (const Error&) {
            return fail("Frame is not a JSON object.");
        }
        Value cmd = object["cmd"];
        if (!cmd.isString()) return fail("Missing command.");
        buffer_.consume(kPrefix + n);

        Values parts{object};
        if (cmd.asString() == "response") {
            auto id = readRequestId(object["seqid"]);
            if (!id) return fail("Response with invalid reqid.");
            host::runGuarded("response callback", [&] { receiver.onResponse(*id, parts); });
        } else {
            receiver.onRequest(cmd.asString(), parts);
        }
        return {PollStatus::Handed, {}};
    }

    void clear() override { buffer_.clear(); }

private:
    static std::string exceeded() {
        host::print("【errror】buffer size exceeded.");
        return "Buffer size exceeded.";
    }
    static PollResult fail(std::string error) { return {PollStatus::Failed, std::move(error)}; }
    ByteQueue buffer_;
};

class JsonFraming final : public Framing {
public:
    std::unique_ptr<Parser> newParser() const override { return std::make_unique<JsonParser>(); }
    std::string pack(std::string_view cmd, const Value& object) const override {
        return packObject(cmd, object);
    }
    std::string packRequest(const Value& reqid, std::string_view cmd, Value object) const override {
        if (object.isNil()) object = Value::table();
        if (!object.isTable()) throw Error("jsondata: a message must be a table");
        object.set("seqid", reqid);
        return packObject(cmd, object);
    }
    std::string packResponse(const Value& reqid, const Value& object) const override {
        if (!object.isTable()) throw Error("jsondata: a response needs a table");
        object.set("seqid", reqid);
        return packObject("response", object);
    }
};

}  // namespace

std::shared_ptr<const Framing> jsondata() {
    static const auto framing = std::make_shared<const JsonFraming>();
    return framing;
}

}  // namespace velm::grit
