// The XML reader: callbacks, trimmed text, entities, refused entity declarations, reader errors.
#include "host/xml.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The tests hand small documents to host::readXml and compare the order and content of its
// callbacks with one flat string. trace fills an XmlHandler whose callbacks append their events to
// that string, tags in angle brackets and text in square ones. The reader's own result leaves
// through the optional error pointer, so a test can look at both the events and the failure of a
// single call. Tests that need a throwing or a counting callback fill a handler themselves.
std::string trace(std::string_view doc, std::optional<std::string>* error = nullptr) {
    std::string out;
    host::XmlHandler h;
    h.declaration = [&](std::string_view v, std::string_view e) {
        out += "decl(" + std::string(v) + "," + std::string(e) + ")";
    };
    h.doctype = [&](std::string_view n, std::string_view s, std::string_view p) {
        out += "doctype(" + std::string(n) + "," + std::string(s) + "," + std::string(p) + ")";
    };
    h.startTag = [&](std::string_view n, const host::XmlAttributes& a) {
        out += "<" + std::string(n);
        for (const auto& [k, v] : a) out += " " + k + "=" + v;
        out += ">";
    };
    h.endTag = [&](std::string_view n) { out += "</" + std::string(n) + ">"; };
    h.text = [&](std::string_view t) { out += "[" + std::string(t) + "]"; };
    auto err = host::readXml(doc, h);
    // The result is stored on success too, so an optional that a test reuses cannot keep the error
    // of an earlier call.
    if (error) *error = err;
    return out;
}

TEST(Xml, CallbacksInDocumentOrder) {
    std::optional<std::string> err;
    std::string t = trace(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//X//EN\" "
        "\"http://x/y.dtd\">\n"
        "<a k=\"1 &amp; 2\">  hi  <b/>\n\t<!-- c --><c>x &lt; y</c><d><![CDATA[ <raw> ]]></d> tail </a>",
        &err);
    EXPECT_FALSE(err);
    // The doctype callback gets the system identifier before the public one, the reverse of their
    // order in the document. An empty element gives a start and an end, blank text between
    // elements gives no event, and CDATA is trimmed like other text.
    EXPECT_EQ(t,
              "decl(1.0,UTF-8)doctype(plist,http://x/y.dtd,-//X//EN)<a k=1 & 2>[hi]<b></b><c>[x < "
              "y]</c><d>[<raw>]</d>[tail]</a>");
}

TEST(Xml, EntityDeclarationsAreRefusedAndNothingIsFetched) {
    const char* docs[] = {
        "<!DOCTYPE a [<!ENTITY x \"xx\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/p.dtd\"> %p;]><a/>",
        "<!DOCTYPE a [<!ENTITY l \"lol\"><!ENTITY l2 \"&l;&l;&l;&l;&l;&l;&l;&l;&l;&l;\">]><a>&l2;</a>",
    };
    // The third document's body refers to no entity, so the refusal must come from the declaration
    // itself, not from its use in the content.
    for (const char* d : docs) {
        std::optional<std::string> err;
        trace(d, &err);
        ASSERT_TRUE(err) << d;
        EXPECT_NE(err->find("entity declarations are not allowed"), std::string::npos) << *err;
    }
    std::optional<std::string> err;
    // An external subset alone is no error: its address is only passed on, and the last argument
    // is empty because there is no public identifier.
    EXPECT_EQ(trace("<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a>x</a>", &err),
              "doctype(a,http://127.0.0.1:9/a.dtd,)<a>[x]</a>");
    EXPECT_FALSE(err);
}

TEST(Xml, ReaderErrorsAndThrownCallbacks) {
    std::optional<std::string> err;
    trace("<a>\n<b></a>", &err);
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("mismatched tag"), std::string::npos) << *err;
    EXPECT_NE(err->find("line 2"), std::string::npos) << *err;
    // An empty document has no root element, which counts as an error.
    trace("", &err);
    EXPECT_TRUE(err);
    host::XmlHandler h;
    h.startTag = [](std::string_view n, const host::XmlAttributes&) {
        if (n == "b") throw std::runtime_error("stop at b");
    };
    // The exception must come out of readXml with its type kept, not turned into the returned
    // error string.
    EXPECT_THROW(host::readXml("<a><b/></a>", h), std::runtime_error);
}

// What the reader refuses beside malformed markup: references to entities nobody declared, a
// second root element and bytes that are not UTF-8, each with its line.
TEST(Xml, RefusesUndeclaredEntitiesSecondRootsAndBadBytes) {
    // The byte C3 opens a two-byte sequence, which 28 cannot continue. ED A0 80 would decode to
    // U+D800, a surrogate, which UTF-8 does not allow.
    const std::pair<const char*, const char*> cases[] = {
        {"<a>\n&nbsp;</a>", "undefined entity (line 2)"},
        {"<a k=\"&x;\"/>", "undefined entity (line 1)"},
        {"<a>&#0;</a>", "undefined entity"},
        {"<a/>\n<b/>", "junk after document element (line 2)"},
        {"<a>\n\xC3\x28</a>", "not well-formed (invalid token) (line 2)"},
        {"<a>\xED\xA0\x80</a>", "not well-formed (invalid token)"},
    };
    for (auto [doc, message] : cases) {
        std::optional<std::string> err;
        trace(doc, &err);
        ASSERT_TRUE(err) << doc;
        EXPECT_NE(err->find(message), std::string::npos) << doc << " -> " << *err;
    }
}

// Character data reaches the handler joined across comments and CDATA sections, with character
// references decoded; documents nested far deeper than any stack would allow are read.
TEST(Xml, JoinsTextRunsAndReadsDeepDocuments) {
    // The spaces on both sides of the comment are kept, which gives two between x and y; only the
    // ends of the joined run are trimmed. Inside CDATA, &amp; stays undecoded.
    EXPECT_EQ(trace("<a> x <!-- c --> y&#x41;&#66;<![CDATA[&amp;]]> </a>"), "<a>[x  yAB&amp;]</a>");
    EXPECT_EQ(trace("<a>caf\xC3\xA9 &lt;&gt;&quot;&apos;</a>"), "<a>[caf\xC3\xA9 <>\"']</a>");
    constexpr int kDepth = 200000;
    std::string deep;
    for (int i = 0; i < kDepth; ++i) deep += "<e>";
    deep += "x";
    for (int i = 0; i < kDepth; ++i) deep += "</e>";
    int starts = 0, ends = 0;
    host::XmlHandler h;
    h.startTag = [&](std::string_view, const host::XmlAttributes&) { ++starts; };
    h.endTag = [&](std::string_view) { ++ends; };
    EXPECT_FALSE(host::readXml(deep, h));
    EXPECT_EQ(starts, kDepth);
    EXPECT_EQ(ends, kDepth);
}

}  // namespace
