// The XML reader: callbacks, trimmed text, entities, refused entity declarations, reader errors.
#include "host/xml.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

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
    for (const char* d : docs) {
        std::optional<std::string> err;
        trace(d, &err);
        ASSERT_TRUE(err) << d;
        EXPECT_NE(err->find("entity declarations are not allowed"), std::string::npos) << *err;
    }
    std::optional<std::string> err;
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
    trace("", &err);
    EXPECT_TRUE(err);
    host::XmlHandler h;
    h.startTag = [](std::string_view n, const host::XmlAttributes&) {
        if (n == "b") throw std::runtime_error("stop at b");
    };
    EXPECT_THROW(host::readXml("<a><b/></a>", h), std::runtime_error);
}

}  // namespace
