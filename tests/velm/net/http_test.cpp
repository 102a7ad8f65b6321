// The HTTP client: URLs, request bytes, the reply reader fed in every split, and whole queries
// against a scripted peer, python3's http.server and nginx on 127.0.0.1.
#include "velm/net/http.h"

#include <gtest/gtest.h>

#include <fstream>

#include "host/console.h"
#include "net_support.h"
#include "velm/runtime/value.h"

namespace {

using namespace velm::net::http;
using nettest::runUntil;

TEST(HttpUrl, FormsAndRefusals) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
    } good[] = {
        {"http://example.com/a/b?x=1#f", "example.com", 80, "/a/b?x=1#f"},
        {"http://127.0.0.1:8080/", "127.0.0.1", 8080, "/"},
        {"see http://my-host.org:81/p q", "my-host.org", 81, "/p"},
        {"http://a.b/x\ty", "a.b", 80, "/x"},
    };
    for (const auto& c : good) {
        auto u = parseUrl(c.url);
        ASSERT_TRUE(u) << c.url;
        EXPECT_EQ(u->host, c.host);
        EXPECT_EQ(u->port, c.port);
        EXPECT_EQ(u->path, c.path);
    }
    // A path is required, if only "/", and so is the http scheme. User names and bracketed
    // addresses are refused. Ports run from 1 to 65535, and the twenty-digit one must be refused
    // rather than wrap round to a valid number.
    for (const char* bad : {"http://host:8080", "http://host", "https://host/x", "http://user@host/x",
                            "http://[::1]/x", "ftp://host/x", "http://host:0/x", "http://host:65536/x",
                            "http://host:99999999999999999999/x", "host/x"})
        EXPECT_FALSE(parseUrl(bad)) << bad;
    // With false as second argument a hyphen in the host is refused, though the default form takes
    // my-host.org above. legacy_query turns down the same URL.
    EXPECT_FALSE(parseUrl("http://my-host/x", false));
}

TEST(HttpRequest, BytesAreExact) {
    Url url{"h.example", 8080, "/p?q=1"};
    // Lines end in a bare line feed, and Host leaves out the port even when it is not 80. These
    // bytes are pinned, so a change to either shows up here.
    EXPECT_EQ(buildRequest("GET", url, {}, std::nullopt), "GET /p?q=1 HTTP/1.1\nHost: h.example\n\n");
    // The caller's headers come first, then Host and Content-Length. The line feed after the body
    // is not counted: "body" gives 4.
    EXPECT_EQ(buildRequest("POST", url, {{"X-A", "1"}}, std::string("body")),
              "POST /p?q=1 HTTP/1.1\nX-A: 1\nHost: h.example\nContent-Length: 4\n\nbody\n");
    // An empty body is not the same as no body: it still gets Content-Length: 0 and the closing
    // line feed, both of which are missing for std::nullopt.
    EXPECT_EQ(buildRequest("POST", url, {}, std::string()),
              "POST /p?q=1 HTTP/1.1\nHost: h.example\nContent-Length: 0\n\n\n");
    // The caller's Host and Content-Length give way, whatever their case.
    EXPECT_EQ(buildRequest("PUT", url, {{"host", "evil"}, {"content-length", "99"}}, std::string("ab")),
              "PUT /p?q=1 HTTP/1.1\nHost: h.example\nContent-Length: 2\n\nab\n");
}

TEST(HttpRequest, RefusesControlCharactersInMethodAndHeaders) {
    Url url{"h", 80, "/"};
    using std::string_literals::operator""s;
    // The s suffix keeps the zero byte, making "a\0b"s three characters long. Without it the text
    // would end after "a" and the case would test nothing.
    for (auto headers : std::vector<Headers>{{{"X\r\nEvil", "1"}}, {{"X", "1\nEvil: 2"}}, {{"X", "a\0b"s}}})
        EXPECT_THROW(buildRequest("GET", url, headers, std::nullopt), velm::Error);
    // A line feed in the method would end the request line early and let the rest pass as a
    // header.
    EXPECT_THROW(buildRequest("GET / HTTP/1.1\nX:", url, {}, std::nullopt), velm::Error);
    EXPECT_THROW(buildRequest("G\0T"s, url, {}, std::nullopt), velm::Error);
}

// ---- the reader

struct ReaderCase {
    const char* name;
    std::string reply;
    bool body;  // GET or POST
    int code;
    std::string reason;
    // std::nullopt means the reply has no content at all, as for HEAD; an empty text is a body of
    // no bytes. The two compare as different.
    std::optional<std::string> content;
    std::string error;  // set: the reply fails with it
};

// The replies cover the ways a body can end: by Content-Length, by the chunk of size 0, or by the
// close of the connection when neither header is there. Bytes after a sized body are left alone,
// so length 3 with "abcdef" gives "abc". A close before the announced end is an error, not a short
// body. Cases that set error carry 0 and an empty reason as fillers, which are not compared.
std::vector<ReaderCase> readerCases() {
    // Chunk sizes are hexadecimal: "A " is 10 bytes with its trailing blank ignored, and
    // "4;name=v" is 4 with the extension dropped. "10000000000000001" is 2^64 + 1, which would
    // wrap to 1 in 64 bits, so it must fail as too large. "10000001" fits, being 268435457, but is
    // over the cap. For Transfer-Encoding, chunked has to come last and nothing but identity may
    // precede it, as gzip would leave the content undecoded. Repeated lengths pass if equal: "3"
    // and "3 " agree, 3 and 5 conflict.
    return {
        {"content_length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, 200, "OK", "hello", ""},
        {"content_length_zero", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", true, 204,
         "No Content", "", ""},
        {"until_close", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nall of it\r\n", true, 200, "OK", "all of it\r\n",
         ""},
        {"reason_with_blanks", "HTTP/1.0 404 File not found\r\n\r\n", true, 404, "File not found", "", ""},
        {"empty_reason", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", true, 200, "", "ok", ""},
        {"leading_empty_lines", "\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx", true, 200, "OK", "x",
         ""},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n", true,
         200, "OK", "Wikipedia", ""},
        {"chunked_extension_and_trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;name=v\r\nWiki\r\nA \r\n0123456789\r\n0\r\n"
         "Expires: never\r\n\r\n",
         true, 200, "OK", "Wiki0123456789", ""},
        {"lowercase_names", "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         true, 200, "OK", "abc", ""},
        {"lowercase_length", "HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabcdef", true, 200, "OK", "abc",
         ""},
        {"stray_lf_drops_text_before_it", "HTTP/1.1 200 OK\r\nJunk\nContent-Length: 2\r\n\r\nab", true, 200,
         "OK", "ab", ""},
        {"head_has_no_content", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n", false, 200, "OK",
         std::nullopt, ""},
        {"eof_mid_body",
         "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
         true,
         0,
         "",
         {},
         "Connection closed before the end of the body."},
        {"eof_mid_chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
         true,
         0,
         "",
         {},
         "Connection closed before the end of the body."},
        {"eof_where_chunk_size_due",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n",
         true,
         0,
         "",
         {},
         "Connection closed before the end of the body."},
        {"malformed_chunk_size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n",
         true,
         0,
         "",
         {},
         "Invalid chunk size."},
        {"negative_chunk_size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-1\r\n",
         true,
         0,
         "",
         {},
         "Invalid chunk size."},
        {"chunk_size_beyond_64_bits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000001\r\n",
         true,
         0,
         "",
         {},
         "Response body too large."},
        {"chunk_over_cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000001\r\n",
         true,
         0,
         "",
         {},
         "Response body too large."},
        {"chunked_last_in_a_list",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity , Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", true, 200,
         "OK", "abc", ""},
        {"undecoded_coding_before_chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         true,
         0,
         "",
         {},
         "Unsupported Transfer-Encoding: gzip, chunked"},
        {"undecoded_coding_alone",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nabc",
         true,
         0,
         "",
         {},
         "Unsupported Transfer-Encoding: gzip"},
        {"chunked_not_last",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, identity\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         true,
         0,
         "",
         {},
         "Unsupported Transfer-Encoding: chunked, identity"},
        {"conflicting_content_lengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\ncontent-length: 5\r\n\r\nabcde",
         true,
         0,
         "",
         {},
         "Conflicting Content-Length."},
        {"repeated_equal_content_length",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3 \r\n\r\nabcde", true, 200, "OK", "abc",
         ""},
        {"chunk_longer_than_its_size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n",
         true,
         0,
         "",
         {},
         "Invalid chunk."},
        {"content_length_not_a_number",
         "HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\nabc",
         true,
         0,
         "",
         {},
         "Invalid Content-Length."},
        {"content_length_negative",
         "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
         true,
         0,
         "",
         {},
         "Invalid Content-Length."},
        {"content_length_overflow",
         "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         true,
         0,
         "",
         {},
         "Invalid Content-Length."},
        {"body_over_cap",
         "HTTP/1.1 200 OK\r\nContent-Length: 300000000\r\n\r\n",
         true,
         0,
         "",
         {},
         "Response body too large."},
        {"status_without_code", "HTTP/1.1 OK\r\n\r\n", true, 0, "", {}, "Invalid response."},
        {"status_code_too_long", "HTTP/1.1 2000 OK\r\n\r\n", true, 0, "", {}, "Invalid response."},
        {"empty_stream", "", true, 0, "", {}, "Invalid response."},
        {"line_too_long",
         "HTTP/1.1 200 OK\r\nX: " + std::string(20000, 'a') + "\r\n\r\n",
         true,
         0,
         "",
         {},
         "Response line too long."},
        {"too_many_headers",
         [] {
             std::string s = "HTTP/1.1 200 OK\r\n";
             // The names differ, X0 to X199, because a repeated name replaces the earlier value
             // instead of adding an entry.
             for (int i = 0; i < 200; ++i) s += "X" + std::to_string(i) + ": v\r\n";
             return s + "\r\n";
         }(),
         true,
         0,
         "",
         {},
         "Too many header lines."},
    };
}

// Checks one finished reader against its case; how tells the split in the message. The ASSERTs
// leave this function alone, so the calling test goes on with its next split or case.
void expectOutcome(const ReaderCase& c, ResponseReader& r, const std::string& how) {
    if (!c.error.empty()) {
        ASSERT_EQ(r.state(), ResponseReader::State::Failed) << c.name << " " << how;
        EXPECT_EQ(r.error(), c.error) << c.name << " " << how;
        // A failed reply has no response worth comparing, so the checks below are skipped.
        return;
    }
    ASSERT_EQ(r.state(), ResponseReader::State::Done) << c.name << " " << how << ": " << r.error();
    EXPECT_EQ(r.response().code, c.code) << c.name;
    EXPECT_EQ(r.response().errmsg, c.reason) << c.name;
    EXPECT_EQ(r.response().content, c.content) << c.name << " " << how;
}

TEST(HttpReader, EveryCaseWholeAndSplitAtEveryOffset) {
    for (const auto& c : readerCases()) {
        {
            ResponseReader r(c.body);
            r.feed(c.reply);
            // Tells the reader that the connection has closed. This completes a body that runs
            // until the close and turns a truncated one into an error. A reader that is already
            // Done or Failed must keep its state, since finish is called for all cases alike.
            r.finish();
            expectOutcome(c, r, "whole");
        }
        // Leaves out the 20000-character line and the 200 headers for the split runs. Trying each
        // offset feeds the whole reply again each time, so the work grows with the square of its
        // length.
        if (c.reply.size() > 400) continue;
        for (std::size_t cut = 1; cut < c.reply.size(); ++cut) {
            ResponseReader r(c.body);
            r.feed(std::string_view(c.reply).substr(0, cut));
            // For some cuts the first part already completes or fails the reply. With length 3 and
            // "abcdef" cut after "abc", the reader is Done and must ignore the "def" that follows.
            r.feed(std::string_view(c.reply).substr(cut));
            r.finish();
            expectOutcome(c, r, "cut at " + std::to_string(cut));
        }
        ResponseReader r(c.body);
        // The view points at the loop variable, so the reader has to copy what it needs before
        // feed returns.
        for (char ch : c.reply) r.feed(std::string_view(&ch, 1));
        r.finish();
        expectOutcome(c, r, "byte by byte");
    }
}

TEST(HttpReader, HeadersKeepTheirCaseAndTheLastValue) {
    ResponseReader r(true);
    // The second X-Mixed-Case overwrites the first in its place, and the line without a colon is
    // dropped, which leaves two headers. Blanks after the colon are trimmed.
    r.feed(
        "HTTP/1.1 200 OK\r\nX-Mixed-Case:   v1\r\nX-Mixed-Case: v2\r\nnocolon\r\nContent-Length: 0\r\n\r\n");
    ASSERT_EQ(r.state(), ResponseReader::State::Done);
    const Headers& h = r.response().headers;
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], (std::pair<std::string, std::string>("X-Mixed-Case", "v2")));
    // Names are stored as they were sent, but the lookup ignores case.
    EXPECT_EQ(*r.response().header("x-mixed-case"), "v2");
}

TEST(HttpReader, SizedBodyIsDoneWithoutWaitingForTheEnd) {
    ResponseReader r(true);
    // finish is not called in this test: with a Content-Length, the third byte itself must bring
    // Done. Otherwise a server that keeps the connection open would hold up the reply.
    EXPECT_EQ(r.feed("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nab"), ResponseReader::State::NeedMore);
    EXPECT_EQ(r.feed("c"), ResponseReader::State::Done);
    EXPECT_EQ(r.response().content, "abc");
}

// ---- queries over sockets

class HttpQuery : public ::testing::Test {
protected:
    // Declared before the client, which is created from its root. Members are destroyed in reverse
    // order, so the client goes first.
    host::ManualLoop loop;
    std::shared_ptr<Client> client = Client::create(loop.root());
    host::ConsoleCapture console;

    // Shared between the test and the callback, so it stays alive for as long as either one holds
    // it.
    struct Outcome {
        bool done = false;
        std::optional<Response> response;
        std::string error;
    };
    std::shared_ptr<Outcome> query(const std::string& url, const std::string& cmd = "GET",
                                   std::optional<std::string> body = std::nullopt,
                                   QueryOptions options = {}) {
        auto out = std::make_shared<Outcome>();
        client->async_query(
            url, cmd, {}, std::move(body),
            [out](std::optional<Response> r, const std::string& e) {
                // Guards the rule that a query reports once, with a response or with an error. A
                // second call is noticed if it comes while the test still steps the loop.
                EXPECT_FALSE(out->done) << "called twice";
                out->done = true;
                out->response = std::move(r);
                out->error = e;
            },
            options);
        return out;
    }
    // The callback runs from the loop's frames, so the test has to keep stepping them rather than
    // block.
    bool wait(const std::shared_ptr<Outcome>& o) {
        return runUntil(loop, [&] { return o->done; });
    }
};

TEST_F(HttpQuery, SendsTheExactRequestAndReadsAReplyArrivingInPieces) {
    nettest::ScriptedPeer peer(loop.root());
    // The breaks fall inside a header name, before the blank line that ends the headers, and
    // inside the body. The 7 announced bytes are "pay" and "load" together.
    peer.respondWith({"HTTP/1.1 200 OK\r\nContent-", "Length: 7\r\n", "\r\npay", "load"}, false, 5);
    auto out =
        query("http://127.0.0.1:" + std::to_string(peer.port()) + "/up?x=1", "POST", std::string("hello"));
    ASSERT_TRUE(wait(out));
    // The same form as buildRequest gives: Host without the port, and a line feed behind the 5
    // counted bytes.
    EXPECT_EQ(peer.received(), "POST /up?x=1 HTTP/1.1\nHost: 127.0.0.1\nContent-Length: 5\n\nhello\n");
    ASSERT_TRUE(out->response) << out->error;
    EXPECT_EQ(out->response->content, "payload");
    EXPECT_TRUE(console.contains("POST http://127.0.0.1:"));
    EXPECT_TRUE(runUntil(loop, [&] { return peer.clientClosed(); })) << "the socket closes after the reply";
}

TEST_F(HttpQuery, HeadClosesRightAfterTheHeaderBlock) {
    nettest::ScriptedPeer peer(loop.root());
    // The 1000 bytes are announced but not sent. A HEAD query must finish at the blank line;
    // waiting for content would leave it hanging.
    peer.respondWith({"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"}, false);
    auto out = query("http://127.0.0.1:" + std::to_string(peer.port()) + "/", "HEAD");
    ASSERT_TRUE(wait(out));
    ASSERT_TRUE(out->response) << out->error;
    EXPECT_FALSE(out->response->content);
    EXPECT_TRUE(runUntil(loop, [&] { return peer.clientClosed(); }));
}

TEST_F(HttpQuery, FailuresReachTheCallbackOnce) {
    {
        nettest::ScriptedPeer peer(loop.root());
        // Three of the ten announced bytes arrive before the peer closes. The partial "abc" is not
        // passed on; the callback gets the error without a response.
        peer.respondWith({"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"});
        auto out = query("http://127.0.0.1:" + std::to_string(peer.port()) + "/");
        ASSERT_TRUE(wait(out));
        EXPECT_FALSE(out->response);
        EXPECT_EQ(out->error, "Connection closed before the end of the body.");
    }
    // Nothing listens on a port that was just found free, so the connect itself fails.
    auto refused = query("http://127.0.0.1:" + std::to_string(nettest::freePort()) + "/");
    ASSERT_TRUE(wait(refused));
    EXPECT_FALSE(refused->response);
    EXPECT_EQ(refused->error, "Connection refused");
    // A bad URL is raised from the call itself and does not go through the callback, unlike the
    // network failures above. The first one lacks a path. If nothing were thrown, message would
    // keep its starting text and the comparison would fail.
    for (const char* bad : {"http://127.0.0.1:80", "no url"}) {
        std::string message = "nothing raised";
        try {
            query(bad);
        } catch (const velm::Error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, std::string("Invalid url: ") + bad);
    }
}

TEST_F(HttpQuery, DeadlineReportsASilentPeer) {
    nettest::ScriptedPeer peer(loop.root());  // accepts, reads, never answers
    QueryOptions options;
    options.deadline = 2;
    auto out = query("http://127.0.0.1:" + std::to_string(peer.port()) + "/", "GET", std::nullopt, options);
    // Sixty frames are one second of loop time, half the deadline, so the query must still be
    // open.
    loop.run(60);
    EXPECT_FALSE(out->done);
    ASSERT_TRUE(wait(out));
    EXPECT_EQ(out->error, kTimedOut);
    // The deadline runs on the loop's time, not the wall clock. The tolerance of 0.05 seconds is
    // three frames.
    EXPECT_NEAR(loop.root()->time(), 2.0, 0.05);
}

TEST_F(HttpQuery, DownloadMeterStaysBetweenFourFifthsAndTheRate) {
    nettest::ScriptedPeer peer(loop.root());
    constexpr int kPerFrame = 1000;  // 60,000 bytes per second of frame time
    std::vector<std::string> pieces{"HTTP/1.1 200 OK\r\n\r\n"};
    // At one piece per frame these last 40 seconds. The loop below stops at frame 2380, before
    // they run out, so the end of the stream doesn't pull the meter down.
    for (int i = 0; i < 2400; ++i) pieces.push_back(std::string(kPerFrame, 'x'));
    peer.respondWith(pieces);
    auto out = query("http://127.0.0.1:" + std::to_string(peer.port()) + "/");
    // The meter settles within 0.8^30 of its range after 30 seconds; then it must stay inside it.
    for (int frame = 0; frame < 2380 && !out->done; ++frame) {
        loop.step();
        // Frame 1800 is the 30-second mark. What is left of the settling by then, 0.8^30 or about
        // 0.0012, is well within the 2 percent of slack, so the limits are 47040 and 61200.
        if (frame > 1800) {
            EXPECT_GE(client->getDownloadSpeed(), 0.8 * 60000 * 0.98) << frame;
            EXPECT_LE(client->getDownloadSpeed(), 60000 * 1.02) << frame;
        }
    }
    // The request went out at the start. Nearly 40 seconds later its share has shrunk but must not
    // have dropped to zero.
    EXPECT_GT(client->getUploadSpeed(), 0);
}

TEST_F(HttpQuery, OlderQueryModuleConnectsBlockingAndPrintsNothing) {
    nettest::ScriptedPeer peer(loop.root());
    peer.respondWith({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    auto out = std::make_shared<Outcome>();
    // The fixture's query helper goes through async_query, so this test needs a callback of its
    // own.
    auto record = [out](std::optional<Response> r, const std::string& e) {
        out->done = true;
        out->response = std::move(r);
        out->error = e;
    };
    client->legacy_query("http://127.0.0.1:" + std::to_string(peer.port()) + "/x", "GET", {}, std::nullopt,
                         record);
    ASSERT_TRUE(wait(out));
    ASSERT_TRUE(out->response) << out->error;
    EXPECT_EQ(out->response->content, "ok");
    // async_query writes the method and URL to the console; this call must leave it empty.
    EXPECT_EQ(console.text(), "");
    // The hyphen in the host is enough for the refusal, as in parseUrl with false. It is thrown,
    // not reported to the callback.
    EXPECT_THROW(client->legacy_query("http://my-host/x", "GET", {}, std::nullopt, record), velm::Error);

    auto refused = std::make_shared<Outcome>();
    // The connect blocks, so its failure is known before the call returns. The callback still
    // waits for the next frame, so that it doesn't run while the caller is in the middle of its
    // own call.
    client->legacy_query("http://127.0.0.1:" + std::to_string(nettest::freePort()) + "/", "GET", {},
                         std::nullopt, [refused](std::optional<Response> r, const std::string& e) {
                             refused->done = true;
                             refused->error = e;
                         });
    EXPECT_FALSE(refused->done) << "a failed connect is reported on the next frame";
    loop.step();
    EXPECT_EQ(refused->error, "Connection refused");
}

TEST_F(HttpQuery, PythonServerAnswersHttp10AndItsNotFound) {
    // Declared before the server, so the server is destroyed first and the directory it serves
    // outlives it.
    nettest::TempDir dir;
    std::filesystem::create_directory(dir.path() / "www");
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
    // is complete before the server starts.
    std::ofstream(dir.path() / "www/a.txt") << "alpha\n";
    std::string why;
    auto server = nettest::ServerProcess::python(dir.path() / "www", &why);
    ASSERT_TRUE(server) << why;

    auto ok = query(server->url("/a.txt"));
    ASSERT_TRUE(wait(ok));
    ASSERT_TRUE(ok->response) << ok->error;
    EXPECT_EQ(ok->response->code, 200);
    EXPECT_EQ(ok->response->content, "alpha\n");

    // Starts with a text so that an empty optional afterwards proves the callback stored one.
    std::optional<std::string> content = "unset";
    std::string error;
    bool done = false;
    // get passes on just the content. For a 404 it gives none, and the error is made of the code
    // and the reason phrase.
    client->get(server->url("/missing.txt"), [&](std::optional<std::string> c, const std::string& e) {
        content = std::move(c);
        error = e;
        done = true;
    });
    ASSERT_TRUE(runUntil(loop, [&] { return done; }));
    EXPECT_FALSE(content);
    EXPECT_EQ(error, "404 File not found");
}

TEST_F(HttpQuery, NginxServesLengthChunkedHeadAndPost) {
    nettest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "www/ssi");
    std::string big(300000, 'z');
    // Puts a letter into every 97th byte, so that a lost, doubled or misplaced piece shows in the
    // comparison; plain z would hide a swap. Byte 97, for example, becomes 't', since 97 % 26 is
    // 19.
    for (std::size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
    std::ofstream(dir.path() / "www/big.bin") << big;
    // The same bytes served from ssi come back chunked, so both ways of framing a body must give
    // identical content.
    std::ofstream(dir.path() / "www/ssi/big.bin") << big;
    std::string why;
    auto server = nettest::ServerProcess::nginx(dir.path() / "www", dir.path(), &why);
    ASSERT_TRUE(server) << why;

    // All four queries are started before the first wait and run side by side on one client, so
    // their states must not mix.
    auto sized = query(server->url("/big.bin"));
    auto chunked = query(server->url("/ssi/big.bin"));
    auto head = query(server->url("/big.bin"), "HEAD");
    auto post = query(server->url("/post"), "POST", std::string("data"));
    for (auto* o : {&sized, &chunked, &head, &post}) ASSERT_TRUE(wait(*o));
    // Checked for all four before the lines below, which dereference the responses.
    for (auto* o : {&sized, &chunked, &head, &post}) ASSERT_TRUE((*o)->response) << (*o)->error;

    EXPECT_EQ(*sized->response->header("Content-Length"), "300000");
    EXPECT_EQ(sized->response->content, big);
    EXPECT_EQ(*chunked->response->header("transfer-encoding"), "chunked");
    EXPECT_EQ(chunked->response->content, big);
    EXPECT_FALSE(head->response->content);
    EXPECT_EQ(head->response->code, 200);
    EXPECT_EQ(post->response->content, "posted\n");
    // The server offers to keep the connection open, so the query has to end where the body ends
    // and not wait for a close.
    EXPECT_EQ(*post->response->header("Connection"), "keep-alive");
}

}  // namespace
