// The line framing: a command and key=value fields separated by ";", one line per message, with an
// optional body announced by the field contentLength. Nothing is escaped, so pack refuses every
// key and value that could end a field or the line early.
#include <cmath>
#include <cstdio>

#include "host/console.h"
#include "host/guard.h"
#include "velm/net/byte_queue.h"
#include "velm/net/framing.h"

namespace velm::grit {

namespace {

using net::ByteQueue;

/// A field value as text: whole numbers in plain decimal, others as the shortest exact form.
std::string numberText(double d) {
    char buf[32];
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(d));
    else if (std::isfinite(d))
        std::snprintf(buf, sizeof buf, "%.17g", d);
    else
        throw Error("SimpleMessage: a field value must be a finite number");
    return buf;
}

std::string fieldText(const Value& v, const char* what) {
    if (v.isString()) return v.asString();
    if (v.isNumber()) return numberText(v.asNumber());
    throw Error(std::string("SimpleMessage: a field ") + what + " must be a text or a number");
}

void checkCommand(std::string_view cmd) {
    if (cmd.empty() || cmd.find_first_of(";\n") != std::string_view::npos)
        throw Error("SimpleMessage: a command must be a non-empty text without \";\" or line feed");
}

std::string line(std::string_view cmd, const Value& fields) {
    checkCommand(cmd);
    std::string out(cmd);
    out += ';';
    if (fields.isTable()) {
        fields.asTable()->forEach([&](const Value& k, const Value& v) {
            std::string key = fieldText(k, "key");
            std::string value = fieldText(v, "value");
            if (key.empty() || key.find_first_of("=;\n") != std::string::npos)
                throw Error("SimpleMessage: invalid field key \"" + key + "\"");
            if (value.find_first_of(";\n") != std::string::npos)
                throw Error("SimpleMessage: invalid value of field \"" + key + "\"");
            out += key;
            out += '=';
            out += value;
            out += ';';
        });
    } else if (!fields.isNil()) {
        throw Error("SimpleMessage: fields must be a table");
    }
    if (out.size() + 1 > kMaxMessageBytes) throw Error("SimpleMessage: message too long");
    host::print("Send:\t" + out);
    out += '\n';
    return out;
}

/// key=value of one field run: the key is the first run of characters other than "=" that is
/// followed by "=" (leading "=" are passed over), the value all after that "=".
bool splitField(std::string_view run, std::string_view& key, std::string_view& value) {
    std::size_t start = run.find_first_not_of('=');
    if (start == std::string_view::npos) return false;
    std::size_t eq = run.find('=', start);
    if (eq == std::string_view::npos) return false;
    key = run.substr(start, eq - start);
    value = run.substr(eq + 1);
    return true;
}

class SimpleParser final : public Parser {
public:
    std::optional<std::string> push(std::string_view bytes) override {
        buffer_.append(bytes);
        return std::nullopt;
    }

    PollResult poll(Receiver& receiver) override {
        std::string_view rest = buffer_.view();
        std::size_t skip = rest.find_first_not_of('\n');
        if (skip == std::string_view::npos) {
            buffer_.clear();
            return {};
        }
        buffer_.consume(skip);
        rest = buffer_.view();
        std::size_t lf = rest.find('\n');
        if (lf == std::string_view::npos)
            return rest.size() >= kMaxMessageBytes ? fail("Message too long.") : PollResult{};
        if (lf >= kMaxMessageBytes) return fail("Message too long.");
        std::string_view text = rest.substr(0, lf);

        std::string cmd;
        Value fields = Value::table();
        bool first = true;
        std::size_t pos = 0;
        while (pos <= text.size()) {
            std::size_t end = text.find(';', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view run = text.substr(pos, end - pos);
            pos = end + 1;
            if (run.empty()) continue;
            if (first) {
                cmd = run;
                first = false;
                continue;
            }
            std::string_view key, value;
            if (splitField(run, key, value)) fields.set(Value(key), Value(value));
        }
        if (first) return fail("Missing command.");

        std::size_t bodyLength = 0;
        Value announced = fields["contentLength"];
        if (!announced.isNil()) {
            unsigned long long n = 0;
            if (!net::parseDecimal(announced.asString(), ~0ull, n))
                return fail("Content length not a number.");
            if (n > kMaxMessageBytes) return fail("Content length too large.");
            bodyLength = static_cast<std::size_t>(n);
            if (rest.size() - lf - 1 < bodyLength) return {};
        }
        host::print("Recv:\t" + std::string(text));
        Value body;
        if (!announced.isNil()) {
            body = Value(rest.substr(lf + 1, bodyLength));
            host::print(body.asString());
        }
        buffer_.consume(lf + 1 + bodyLength);

        Values parts{fields, body};
        if (cmd == "response") {
            auto id = readRequestId(fields["reqid"]);
            if (!id) return fail("Response with invalid reqid.");
            host::runGuarded("response callback", [&] { receiver.onResponse(*id, parts); });
        } else {
            receiver.onRequest(cmd, parts);
        }
        return {PollStatus::Handed, {}};
    }

    void clear() override { buffer_.clear(); }

private:
    static PollResult fail(std::string error) { return {PollStatus::Failed, std::move(error)}; }
    ByteQueue buffer_;
};

class SimpleMessageFraming final : public Framing {
public:
    std::unique_ptr<Parser> newParser() const override { return std::make_unique<SimpleParser>(); }
    std::string pack(std::string_view cmd, const Value& fields) const override { return line(cmd, fields); }
    std::string packRequest(const Value& reqid, std::string_view cmd, Value fields) const override {
        if (fields.isNil()) fields = Value::table();
        if (!fields.isTable()) throw Error("SimpleMessage: fields must be a table");
        fields.set("reqid", reqid);
        return line(cmd, fields);
    }
    std::string packResponse(const Value& reqid, const Value& fields) const override {
        if (!fields.isTable()) throw Error("SimpleMessage: a response needs a fields table");
        fields.set("reqid", reqid);
        return line("response", fields);
    }
};

}  // namespace

std::shared_ptr<const Framing> SimpleMessage() {
    static const auto framing = std::make_shared<const SimpleMessageFraming>();
    return framing;
}

std::optional<double> readRequestId(const Value& v) {
    if (v.isNumber()) {
        double d = v.asNumber();
        if (d >= 1 && d <= 9007199254740992.0 && d == std::floor(d)) return d;
        return std::nullopt;
    }
    unsigned long long n = 0;
    if (v.isString() && net::parseDecimal(v.asString(), 9007199254740992ull, n) && n > 0)
        return static_cast<double>(n);
    return std::nullopt;
}

}  // namespace velm::grit
