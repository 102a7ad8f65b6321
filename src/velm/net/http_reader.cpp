// The pure half of the HTTP client: URLs, request bytes and the reply reader.
#include <algorithm>
#include <cctype>

#include "velm/net/byte_queue.h"
#include "velm/net/http.h"
#include "velm/runtime/value.h"

namespace velm::net::http {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

/// The URL form at `at` (just after "http://"): host, optionally ":" port, then a path.
std::optional<Url> urlAt(std::string_view s, std::size_t at, bool withPort, bool dash) {
    std::size_t i = at;
    while (i < s.size() &&
           (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.' || (dash && s[i] == '-')))
        ++i;
    if (i == at) return std::nullopt;
    Url url;
    url.host = s.substr(at, i - at);
    if (withPort) {
        if (i >= s.size() || s[i] != ':') return std::nullopt;
        std::size_t p = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        unsigned long long port = 0;
        if (!parseDecimal(s.substr(p, i - p), 65535, port) || port == 0) return std::nullopt;
        url.port = static_cast<int>(port);
    }
    if (i >= s.size() || s[i] != '/') return std::nullopt;
    std::size_t end = i;
    while (end < s.size() && !isSpace(s[end])) ++end;
    url.path = s.substr(i, end - i);
    return url;
}

void refuseControl(std::string_view what, std::string_view s) {
    if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw Error("Invalid request: " + std::string(what) + " holds CR, LF or NUL");
}

}  // namespace

const std::string* findHeader(const Headers& headers, std::string_view name) {
    for (auto it = headers.rbegin(); it != headers.rend(); ++it)
        if (equalsNoCase(it->first, name)) return &it->second;
    return nullptr;
}

std::optional<Url> parseUrl(std::string_view url, bool hostAllowsDash) {
    constexpr std::string_view scheme = "http://";
    for (bool withPort : {true, false}) {
        for (std::size_t at = url.find(scheme); at != std::string_view::npos; at = url.find(scheme, at + 1))
            if (auto u = urlAt(url, at + scheme.size(), withPort, hostAllowsDash)) return u;
    }
    return std::nullopt;
}

std::string encodePath(std::string_view path) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

std::string buildRequest(std::string_view cmd, const Url& url, const Headers& headers,
                         const std::optional<std::string>& body) {
    refuseControl("the method", cmd);
    std::string out(cmd);
    out += ' ';
    out += url.path;
    out += " HTTP/1.1\n";
    auto line = [&](std::string_view name, std::string_view value) {
        out += name;
        out += ": ";
        out += value;
        out += '\n';
    };
    for (const auto& [name, value] : headers) {
        refuseControl("a header name", name);
        refuseControl("a header value", value);
        if (equalsNoCase(name, "Host") || (body && equalsNoCase(name, "Content-Length"))) continue;
        line(name, value);
    }
    line("Host", url.host);
    if (body) line("Content-Length", std::to_string(body->size()));
    out += '\n';
    if (body) {
        out += *body;
        out += '\n';
    }
    return out;
}

// ---- the reply reader

ResponseReader::ResponseReader(bool readBody, Limits limits) : readBody_(readBody), limits_(limits) {}

ResponseReader::State ResponseReader::feed(std::string_view bytes) {
    if (state_ != State::NeedMore) return state_;
    // Body bytes go straight to the content when nothing waits before them.
    if (offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
        while (!bytes.empty() && takeBody(bytes)) {
        }
        if (state_ != State::NeedMore) return state_;
    }
    if (offset_ > 0 && offset_ >= buffer_.size() - offset_) {
        buffer_.erase(0, offset_);
        offset_ = 0;
    }
    buffer_.append(bytes);
    return advance();
}

ResponseReader::State ResponseReader::finish() {
    if (state_ != State::NeedMore) return state_;
    eof_ = true;
    return advance();
}

bool ResponseReader::fail(std::string error) {
    error_ = std::move(error);
    state_ = State::Failed;
    step_ = Step::Finished;
    return false;
}

/// A line of the reply: before the first CR LF, without anything up to a stray CR or LF.
/// At the end of the stream (with `restAtEnd`) the rest of the buffer is the last line.
std::optional<std::string> ResponseReader::takeLine(bool restAtEnd) {
    std::string_view rest = std::string_view(buffer_).substr(offset_);
    std::size_t crlf = rest.find("\r\n");
    if (crlf == std::string_view::npos) {
        if (rest.size() > limits_.maxLineBytes) {
            fail("Response line too long.");
        } else if (eof_ && restAtEnd) {
            offset_ = buffer_.size();
            return std::string(rest);
        }
        return std::nullopt;
    }
    if (crlf > limits_.maxLineBytes) {
        fail("Response line too long.");
        return std::nullopt;
    }
    std::string_view line = rest.substr(0, crlf);
    std::size_t stray = line.find_last_of("\r\n");
    if (stray != std::string_view::npos) line.remove_prefix(stray + 1);
    offset_ += crlf + 2;
    return std::string(line);
}

/// Moves body bytes from `from` into the content; false when the step needs something else.
bool ResponseReader::takeBody(std::string_view& from) {
    if (step_ != Step::ChunkData && step_ != Step::Sized && step_ != Step::UntilClose) return false;
    std::string& content = *response_.content;
    if (step_ == Step::UntilClose) {
        if (content.size() + from.size() > limits_.maxBodyBytes) return fail("Response body too large.");
        content.append(from);
        from = {};
        return true;
    }
    std::size_t n = std::min(remaining_, from.size());
    content.append(from.substr(0, n));
    from.remove_prefix(n);
    remaining_ -= n;
    if (remaining_ == 0) {
        if (step_ == Step::Sized) {
            step_ = Step::Finished;
            state_ = State::Done;
            return false;
        }
        step_ = Step::ChunkEnd;
    }
    return true;
}

/// Chooses how the body is read once the header block has ended.
bool ResponseReader::startBody() {
    if (!readBody_) {
        step_ = Step::Finished;
        state_ = State::Done;
        return false;
    }
    response_.content.emplace();
    if (const std::string* te = response_.header("Transfer-Encoding")) {
        // A list of codings, applied in order: only a list of "identity" codings ending in
        // "chunked" can be read; any other coding would hand its encoded bytes over as the body.
        std::string_view list = *te;
        bool chunked = false, readable = true, any = false;
        while (!list.empty()) {
            std::size_t comma = std::min(list.find(','), list.size());
            std::string_view coding = list.substr(0, comma);
            list.remove_prefix(std::min(comma + 1, list.size()));
            while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t'))
                coding.remove_prefix(1);
            coding = trimRight(coding);
            if (coding.empty()) continue;
            any = true;
            if (chunked) readable = false;  // a coding after "chunked"
            if (equalsNoCase(coding, "chunked"))
                chunked = true;
            else if (!equalsNoCase(coding, "identity"))
                readable = false;
        }
        if (any && (!readable || !chunked))
            return fail("Unsupported Transfer-Encoding: " + std::string(trimRight(*te)));
        if (chunked) {
            step_ = Step::ChunkSize;
            return true;
        }
    }
    if (conflictingLength_) return fail("Conflicting Content-Length.");
    if (const std::string* cl = response_.header("Content-Length")) {
        unsigned long long n = 0;
        if (!parseDecimal(trimRight(*cl), ~0ull, n)) return fail("Invalid Content-Length.");
        if (n > limits_.maxBodyBytes) return fail("Response body too large.");
        if (n == 0) {
            step_ = Step::Finished;
            state_ = State::Done;
            return false;
        }
        remaining_ = static_cast<std::size_t>(n);
        response_.content->reserve(std::min<std::size_t>(remaining_, 4u << 20));
        step_ = Step::Sized;
        return true;
    }
    step_ = Step::UntilClose;
    return true;
}

namespace {

/// "token SP digits" followed by the end of the line or one white-space character and the
/// reason phrase, searched for in the line.
bool parseStatusLine(std::string_view line, int& code, std::string& reason) {
    for (std::size_t j = 1; j < line.size(); ++j) {
        if (!isSpace(line[j]) || isSpace(line[j - 1])) continue;
        std::size_t k = j + 1;
        while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) ++k;
        if (k == j + 1 || (k < line.size() && !isSpace(line[k]))) continue;
        unsigned long long n = 0;
        if (!parseDecimal(line.substr(j + 1, k - j - 1), 999, n)) return false;
        code = static_cast<int>(n);
        reason = k < line.size() ? std::string(line.substr(k + 1)) : std::string();
        return true;
    }
    return false;
}

/// A chunk-size line: hexadecimal digits, optional blanks, then optionally ";" and an extension.
/// A size above `max` (however many digits it has) gives `max` + 1.
bool parseChunkSize(std::string_view line, std::size_t max, std::size_t& out) {
    std::size_t semi = line.find(';');
    std::string_view digits = trimRight(line.substr(0, semi));
    if (digits.empty()) return false;
    unsigned long long v = 0;
    for (char c : digits) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                            : -1;
        if (d < 0) return false;
        if (v > max) continue;  // already too large: only the digits are still checked
        v = v > (~0ull - static_cast<unsigned>(d)) / 16 ? ~0ull : v * 16 + static_cast<unsigned>(d);
    }
    out = v > max ? max + 1 : static_cast<std::size_t>(v);
    return true;
}

}  // namespace

ResponseReader::State ResponseReader::advance() {
    constexpr const char* kCut = "Connection closed before the end of the body.";
    bool going = true;
    while (going && state_ == State::NeedMore) {
        switch (step_) {
            case Step::Status: {
                auto line = takeLine(true);
                if (!line) {
                    going = false;
                    break;
                }
                if (line->empty()) {
                    if (eof_ && offset_ == buffer_.size()) fail("Invalid response.");
                    if (++lines_ > limits_.maxHeaderLines) fail("Invalid response.");
                    break;
                }
                if (!parseStatusLine(*line, response_.code, response_.errmsg)) {
                    fail("Invalid response.");
                    break;
                }
                lines_ = 0;
                step_ = Step::Headers;
                break;
            }
            case Step::Headers: {
                auto line = takeLine(true);
                if (!line) {
                    going = false;
                    break;
                }
                if (line->empty()) {
                    startBody();
                    break;
                }
                if (++lines_ > limits_.maxHeaderLines) {
                    fail("Too many header lines.");
                    break;
                }
                std::size_t colon = line->find(':');
                if (colon == std::string::npos) break;
                std::string name = line->substr(0, colon);
                std::size_t v = line->find_first_not_of(" \t\v\f", colon + 1);
                std::string value = v == std::string::npos ? std::string() : line->substr(v);
                if (equalsNoCase(name, "Content-Length")) {
                    // Two lengths that differ leave the end of the body unknown.
                    std::string length(trimRight(value));
                    if (contentLength_ && *contentLength_ != length) conflictingLength_ = true;
                    contentLength_ = std::move(length);
                }
                auto same = std::find_if(response_.headers.begin(), response_.headers.end(),
                                         [&](const auto& h) { return h.first == name; });
                if (same != response_.headers.end())
                    same->second = std::move(value);
                else
                    response_.headers.emplace_back(std::move(name), std::move(value));
                break;
            }
            case Step::ChunkSize:
            case Step::ChunkEnd: {
                auto line = takeLine(false);
                if (!line) {
                    if (state_ == State::NeedMore && eof_) fail(kCut);
                    going = false;
                    break;
                }
                if (step_ == Step::ChunkEnd) {
                    if (!line->empty()) fail("Invalid chunk.");
                    step_ = Step::ChunkSize;
                    break;
                }
                std::size_t size = 0;
                if (!parseChunkSize(*line, limits_.maxBodyBytes, size)) {
                    fail("Invalid chunk size.");
                    break;
                }
                if (size == 0) {  // the last chunk; trailers are not read
                    step_ = Step::Finished;
                    state_ = State::Done;
                    break;
                }
                if (size > limits_.maxBodyBytes || response_.content->size() + size > limits_.maxBodyBytes) {
                    fail("Response body too large.");
                    break;
                }
                remaining_ = size;
                step_ = Step::ChunkData;
                break;
            }
            case Step::ChunkData:
            case Step::Sized:
            case Step::UntilClose: {
                std::string_view rest = std::string_view(buffer_).substr(offset_);
                std::size_t before = rest.size();
                Step was = step_;
                takeBody(rest);
                offset_ += before - rest.size();
                if (state_ != State::NeedMore || step_ != was) break;
                if (eof_) {
                    if (step_ == Step::UntilClose) {
                        step_ = Step::Finished;
                        state_ = State::Done;
                    } else {
                        fail(kCut);
                    }
                }
                going = false;
                break;
            }
            case Step::Finished:
                going = false;
                break;
        }
    }
    if (offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
    }
    return state_;
}

}  // namespace velm::net::http
