// The two framings: exact bytes out, messages in from any split of the stream, refusals and caps.
#include "velm/net/framing.h"

#include <gtest/gtest.h>

#include "host/console.h"
#include "velm/runtime/json.h"

namespace {

using namespace velm::grit;
using velm::Value;
using velm::Values;

/// Records what a parser hands over, one line per message.
struct Recorder : Receiver {
    std::vector<std::string> seen;
    void onResponse(double id, const Values& parts) override {
        // The parser strips the id off a response and hands it over as a number, so it is written
        // out here to be compared as well.
        seen.push_back("response " + describe(id, parts));
    }
    void onRequest(const std::string& cmd, const Values& parts) override {
        seen.push_back(cmd + " " + describe(0, parts));
    }
    // An id of 0 is left out, which is why onRequest passes 0. A blank follows each part, the last
    // one too, so expected lines end in a blank: one empty table and a nil give "{} nil ".
    static std::string describe(double id, const Values& parts) {
        std::string s = id ? std::to_string(static_cast<long long>(id)) + " " : "";
        for (const auto& p : parts)
            s += (p.isTable() ? velm::toJson(p) : p.isNil() ? "nil" : p.toString()) + " ";
        return s;
    }
};

/// Pushes the chunks and polls after each, as the connection does; the error, if any.
std::string feed(Parser& p, Recorder& r, const std::vector<std::string_view>& chunks) {
    for (auto chunk : chunks) {
        // A push can already fail, for instance on size; the error then returns before this chunk
        // is polled.
        if (auto e = p.push(chunk)) return *e;
        // One chunk may complete several messages, so the parser is drained until it reports
        // Nothing.
        for (;;) {
            PollResult res = p.poll(r);
            if (res.status == PollStatus::Failed) return res.error;
            if (res.status == PollStatus::Nothing) break;
        }
    }
    return {};
}

class Framings : public ::testing::Test {
protected:
    host::ConsoleCapture console;
};

TEST_F(Framings, SimpleMessagePacksOneLine) {
    auto f = SimpleMessage();
    EXPECT_EQ(f->pack("ping", velm::makeTable({{"a", 1}})), "ping;a=1;\n");
    EXPECT_TRUE(console.contains("Send:\tping;a=1;"));
    EXPECT_EQ(f->pack("ping", Value()), "ping;\n");
    Value fields = velm::makeTable({{"x", "y"}});
    // The id goes behind the caller's own fields, under the key reqid.
    EXPECT_EQ(f->packRequest(Value(3), "get", fields), "get;x=y;reqid=3;\n");
    EXPECT_EQ(fields["reqid"], Value(3)) << "the id is stored into the caller's record";
    EXPECT_EQ(f->packRequest(Value(4), "get", Value()), "get;reqid=4;\n");
    EXPECT_EQ(f->packResponse(Value("4"), velm::makeTable({{"ok", 1.5}})), "response;ok=1.5;reqid=4;\n");
}

TEST_F(Framings, SimpleMessageRefusesWhatCouldForgeAFieldOrAMessage) {
    auto f = SimpleMessage();
    // Packed unchecked, the value "x;reqid=9" would give "cmd;a=x;reqid=9;", which reads as two
    // fields, and one with a line feed would start a second message. A boolean value is refused as
    // well.
    for (Value fields :
         {velm::makeTable({{"a=b", 1}}), velm::makeTable({{"a;b", 1}}), velm::makeTable({{"a\nb", 1}}),
          velm::makeTable({{"", 1}}), velm::makeTable({{"a", "x;reqid=9"}}),
          velm::makeTable({{"a", "x\nresponse;reqid=1;"}}), velm::makeTable({{"a", true}})})
        EXPECT_THROW(f->pack("cmd", fields), velm::Error) << velm::toJson(fields);
    for (const char* cmd : {"", "a;b", "a\nb"}) EXPECT_THROW(f->pack(cmd, Value()), velm::Error) << cmd;
    // The value alone fills the cap, so command, key and separators push the message over it.
    EXPECT_THROW(f->pack("big", velm::makeTable({{"a", std::string(kMaxMessageBytes, 'x')}})), velm::Error);
    // What may stand: "=" in a value, a CR anywhere.
    EXPECT_EQ(f->pack("c\r", velm::makeTable({{"k", "a=b\r"}})), "c\r;k=a=b\r;\n");
}

TEST_F(Framings, SimpleMessageParsesFieldsBodiesAndEmptyLines) {
    // Fields split at the first "=" after any leading one: "a=b=c" is a with "b=c", and "=lead=x"
    // is lead with "x". "novalue" has no "=" and is dropped, while "v=" keeps an empty text. The
    // empty lines yield no message. No line feed follows a body: "response" starts right after the
    // five bytes of "hello".
    std::string stream =
        "ping;a=b=c;=lead=x;novalue;v=;\n"
        "\n\n"
        "data;contentLength=5;\nhello"
        "response;reqid=7;r=1;\n";
    // The part after the table is the body, nil without a contentLength. Field values stay text,
    // so reqid is "7" in the table though the id arrives as the number 7.
    std::vector<std::string> expected = {
        R"(ping {"a":"b=c","lead":"x","v":""} nil )",
        R"(data {"contentLength":"5"} hello )",
        R"(response 7 {"reqid":"7","r":"1"} nil )",
    };
    auto run = [&](const std::vector<std::string_view>& chunks, const std::string& how) {
        auto p = SimpleMessage()->newParser();
        Recorder r;
        EXPECT_EQ(feed(*p, r, chunks), "") << how;
        EXPECT_EQ(r.seen, expected) << how;
    };
    run({stream}, "one chunk");
    // Both halves are non-empty at these cuts, which fall inside keys, numbers, the body and
    // between messages. Parser and recorder are new for each run, so no state carries over.
    for (std::size_t cut = 1; cut < stream.size(); ++cut)
        run({std::string_view(stream).substr(0, cut), std::string_view(stream).substr(cut)},
            "cut at " + std::to_string(cut));
}

TEST_F(Framings, SimpleMessageWaitsForTheWholeBody) {
    auto p = SimpleMessage()->newParser();
    Recorder r;
    // Two of the four announced bytes are here, so the header line must be kept and nothing
    // delivered until the second feed on the same parser brings "cd".
    EXPECT_EQ(feed(*p, r, {"data;contentLength=4;\nab"}), "");
    EXPECT_TRUE(r.seen.empty());
    EXPECT_EQ(feed(*p, r, {"cd"}), "");
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0], R"(data {"contentLength":"4"} abcd )");
}

TEST_F(Framings, SimpleMessageErrors) {
    // A missing reqid, a 0 and "1x" all give the same error; trailing text is not cut off to read
    // 1. The last case has no line feed at all: a line that reaches the cap is refused without
    // waiting for its end.
    struct Case {
        const char* name;
        std::string stream;
        const char* error;
    } cases[] = {
        {"no command", ";;;\n", "Missing command."},
        {"length not a number", "d;contentLength=abc;\n", "Content length not a number."},
        {"negative length", "d;contentLength=-1;\n", "Content length not a number."},
        {"length over the cap", "d;contentLength=1048577;\n", "Content length too large."},
        {"response id 0", "response;reqid=0;\n", "Response with invalid reqid."},
        {"response without id", "response;a=1;\n", "Response with invalid reqid."},
        {"response id not a number", "response;reqid=1x;\n", "Response with invalid reqid."},
        {"line over the cap", std::string(kMaxMessageBytes, 'a'), "Message too long."},
    };
    for (const auto& c : cases) {
        auto p = SimpleMessage()->newParser();
        Recorder r;
        EXPECT_EQ(feed(*p, r, {c.stream}), c.error) << c.name;
    }
    auto p = SimpleMessage()->newParser();
    Recorder r;
    // With its line feed this line is exactly kMaxMessageBytes long, one byte of text less than
    // the refused case above.
    EXPECT_EQ(feed(*p, r, {std::string(kMaxMessageBytes - 1, 'a') + "\n"}), "")
        << "the longest line is taken";
    EXPECT_EQ(r.seen.size(), 1u);
}

TEST_F(Framings, JsonDataFramesAndIds) {
    auto f = jsondata();
    Value req = Value::table();
    std::string bytes = f->packRequest(Value(3), "get", req);
    std::string json = R"({"seqid":3,"cmd":"get"})";
    // The JSON text is 23 bytes, 0x17, and the prefix holds that count in four bytes, lowest
    // first, without counting itself. The explicit 4 is needed because the literal would otherwise
    // end at its first zero byte.
    EXPECT_EQ(bytes, std::string("\x17\0\0\0", 4) + json);
    EXPECT_EQ(req["seqid"], Value(3));
    std::string answer = f->packResponse(req["seqid"], velm::makeTable({{"v", 1}}));

    std::string stream = bytes + answer;
    // Here a message has one part, the table, so no nil follows as it does for SimpleMessage.
    std::vector<std::string> expected = {R"(get {"seqid":3,"cmd":"get"} )",
                                         R"(response 3 {"v":1,"seqid":3,"cmd":"response"} )"};
    // Cut 0 pushes an empty chunk first; cuts 1 to 3 split the length prefix itself.
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
        auto p = f->newParser();
        Recorder r;
        std::vector<std::string_view> chunks{std::string_view(stream).substr(0, cut),
                                             std::string_view(stream).substr(cut)};
        EXPECT_EQ(feed(*p, r, chunks), "") << cut;
        EXPECT_EQ(r.seen, expected) << cut;
    }
    EXPECT_TRUE(console.contains("【Recv】\t{\"seqid\":3,\"cmd\":\"get\"}\t【len】\t23"));
}

// Builds a frame without the packer, so that broken or foreign JSON can be sent. A text of 300
// bytes, 0x12C, gets the prefix 2C 01 00 00.
std::string frame(std::string_view text) {
    std::string out(4, '\0');
    auto n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    return out + std::string(text);
}

TEST_F(Framings, JsonDataSizeCapAtItsBoundary) {
    // One frame filling the buffer exactly: accepted.
    std::string head = R"({"cmd":"big","pad":")";
    // Taken off the cap are 4 bytes of prefix, the head and the 2 closing characters, so prefix
    // and text together come to exactly kMaxMessageBytes.
    std::string pad(kMaxMessageBytes - 4 - head.size() - 2, 'p');
    std::string exact = frame(head + pad + "\"}");
    ASSERT_EQ(exact.size(), kMaxMessageBytes);
    {
        auto p = jsondata()->newParser();
        Recorder r;
        EXPECT_EQ(feed(*p, r, {exact}), "");
        EXPECT_EQ(r.seen.size(), 1u);
    }
    {
        auto p = jsondata()->newParser();
        Recorder r;
        // The cap holds for all buffered bytes, not for one frame: a complete frame and a single
        // byte of the next are too much.
        EXPECT_EQ(feed(*p, r, {exact + "x"}), "Buffer size exceeded.");
        EXPECT_TRUE(console.contains("【errror】buffer size exceeded."));
    }
    {
        auto p = jsondata()->newParser();
        Recorder r;
        // The text is one byte longer than the accepted one. Ten bytes, the prefix and six of
        // text, are enough for the refusal.
        EXPECT_EQ(feed(*p, r, {frame(head + pad + "p\"}").substr(0, 10)}), "Buffer size exceeded.")
            << "a frame announced beyond the cap is refused at once";
    }
}

TEST_F(Framings, JsonDataErrors) {
    struct Case {
        const char* name;
        std::string stream;
        const char* error;
    } cases[] = {
        {"no cmd", frame(R"({"a":1})"), "Missing command."},
        {"cmd not text", frame(R"({"cmd":5})"), "Missing command."},
        {"array", frame("[1,2]"), "Frame is not a JSON object."},
        {"broken", frame(R"({"cmd":)"), "Frame is not a JSON object."},
        {"response id 0", frame(R"({"cmd":"response","seqid":0})"), "Response with invalid reqid."},
        {"response id text", frame(R"({"cmd":"response","seqid":"x"})"), "Response with invalid reqid."},
    };
    for (const auto& c : cases) {
        auto p = jsondata()->newParser();
        Recorder r;
        EXPECT_EQ(feed(*p, r, {c.stream}), c.error) << c.name;
    }
}

TEST_F(Framings, AResponseCallbackThatRaisesDoesNotStopThePoll) {
    // onRequest is inherited, so the message after the raising one is still recorded.
    struct Raising : Recorder {
        void onResponse(double, const Values&) override { throw velm::Error("boom"); }
    } r;
    auto p = SimpleMessage()->newParser();
    // Both messages are in one chunk. The empty result shows that the exception neither left poll
    // nor became a parser error; its text goes to the console instead.
    EXPECT_EQ(feed(*p, r, {"response;reqid=1;\nnext;\n"}), "");
    EXPECT_EQ(r.seen, std::vector<std::string>{"next {} nil "});
    EXPECT_TRUE(console.contains("boom"));
}

}  // namespace
