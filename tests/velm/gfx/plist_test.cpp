// Property-list readers: XML and binary edge cases, genuine files, binary twins written by plistlib.
#include "velm/gfx/plist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gfx_support.h"
#include "thirdparty.h"

namespace {

using velm::Value;
using namespace gfxtest;

// Feeds hand-built XML and binary property lists, files in a resource root and genuine samples to
// velm::plist, and checks the value or error text that comes back. xml() wraps a body in this
// header and errorOf() turns a thrown velm::Error into a string. In the two case tables a filled
// error field sends a row to the message check, an empty one to the value check. Binary input is
// put together from objects whose place in the list is the number other objects refer to them by.
// The file tests share one fixture, and matchInts is tested apart from the readers.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Supplies a valid declaration and DOCTYPE, so the body alone decides the outcome. Cases about the
// declaration or the DOCTYPE spell out their whole document instead.
std::string xml(const std::string& body) { return kHead + "<plist version=\"1.0\">" + body + "</plist>"; }

// Lets a velm::Error be compared as text; an exception of another type escapes and fails the
// calling test. A parse that succeeds gives a marker that contains none of the fragments searched
// for, so a document that is wrongly accepted fails too.
std::string errorOf(const std::string& text) {
    try {
        velm::plist::parse(text);
    } catch (const velm::Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(PlistXml, ValuesOfEveryElement) {
    Value v = velm::plist::parse(
        xml("<dict><key>s</key><string>  a b  </string><key>i</key><integer>-7</integer>"
            "<key>r</key><real>1.5e2</real><key>t</key><true/><key>f</key><false/>"
            "<key>d</key><date>2012-01-01T00:00:00Z</date><key>bin</key><data>aGVs\nbG8=</data>"
            "<key>a</key><array><integer>1</integer><string>x</string><dict/></array>"
            "<key>e</key><string>&lt;&amp;&gt;</string><key>c</key><string><![CDATA[a<b]]></string></dict>"));
    ASSERT_TRUE(v.isTable());
    // Blanks are trimmed at both ends, while the space between a and b stays.
    EXPECT_EQ(v["s"], Value("a b"));
    EXPECT_EQ(v["i"], Value(-7));
    // The exponent form is read, 1.5 times 100, and a whole-valued real must equal a Value built
    // from an int.
    EXPECT_EQ(v["r"], Value(150));
    EXPECT_EQ(v["t"], Value(true));
    EXPECT_EQ(v["f"], Value(false));
    // A date stays as its text in the XML form, whereas the binary form refuses date objects.
    EXPECT_EQ(v["d"], Value("2012-01-01T00:00:00Z"));
    // The base64 text is broken by a newline, which the decoder has to skip: aGVs gives "hel" and
    // bG8= gives "lo".
    EXPECT_EQ(v["bin"], Value("hello"));
    EXPECT_EQ(v["e"], Value("<&>"));
    EXPECT_EQ(v["c"], Value("a<b"));
    // Arrays become tables indexed from 1, so the integer is at 1 and the empty dict at 3. That
    // dict must arrive as an empty table, not as nil, or the length would be 2.
    ASSERT_EQ(v["a"].asTable()->length(), 3u);
    EXPECT_EQ(v["a"][1], Value(1));
    EXPECT_TRUE(v["a"][3].isTable());
    // keys keep document order
    std::vector<std::string> keys;
    v.asTable()->forEach([&](const Value& k, const Value&) { keys.push_back(k.asString()); });
    EXPECT_EQ(keys, (std::vector<std::string>{"s", "i", "r", "t", "f", "d", "bin", "a", "e", "c"}));
}

// One document and its outcome. With a non-empty error the parse must throw and expected is
// ignored. The what text is more than a label: the loop compares it to choose the check for the
// duplicate-key row, so the two strings must change together.
struct XmlCase {
    const char* what;
    std::string doc;
    Value expected;     // when error is empty
    std::string error;  // a part of the message
};

TEST(PlistXml, EdgeCases) {
    // Some rows differ only slightly but end differently. Well-formed XML without a plist element
    // gives nil, while a plist element with nothing in it is an error. Two values in one plist are
    // refused, yet of two sibling plist elements the last is taken. A DOCTYPE that declares an
    // entity is refused even for a harmless one, but a DOCTYPE that merely names an external DTD
    // is accepted and the value is read. The signature bplist01 does not select the binary reader,
    // so those bytes fail as XML.
    const std::vector<XmlCase> cases = {
        {"empty string", xml("<string></string>"), Value(""), ""},
        {"blank string", xml("<string>  \n\t </string>"), Value(""), ""},
        {"self-closed string", xml("<string/>"), Value(""), ""},
        {"hex integer", xml("<integer>0x10</integer>"), Value(16), ""},
        {"duplicate key keeps the first",
         xml("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>"), Value(), ""},
        {"empty key", xml("<dict><key></key><string>x</string></dict>"), Value(), "Empty field for type key"},
        {"letters in integer", xml("<integer>abc</integer>"), Value(), "Empty field for type integer"},
        {"empty real", xml("<real/>"), Value(), "Empty field for type real"},
        {"empty date", xml("<date></date>"), Value(), "Empty field for type date"},
        {"other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><true/></plist>", Value(),
         "plist was not encoded as UTF-8"},
        {"lower-case utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><plist><true/></plist>", Value(true),
         ""},
        {"without DOCTYPE", "<?xml version=\"1.0\"?><plist><integer>3</integer></plist>", Value(3), ""},
        {"with a byte-order mark", "\xEF\xBB\xBF" + xml("<integer>4</integer>"), Value(4), ""},
        {"without declaration", "<plist><true/></plist>", Value(), "without an XML declaration"},
        {"unknown element", xml("<array><foo/></array>"), Value(), "unknown element <foo>"},
        {"plist inside plist", xml("<plist><true/></plist>"), Value(), "plist element inside"},
        {"two root values", xml("<true/><false/>"), Value(), "holds 2 values"},
        {"no value", xml(""), Value(), "holds 0 values"},
        {"no plist element", kHead + "<other/>", Value(), ""},
        {"last plist wins",
         kHead + "<r><plist><integer>1</integer></plist><plist><integer>2</integer></plist></r>", Value(2),
         ""},
        {"element inside a string", xml("<string>a<true/></string>"), Value(), "inside <string>"},
        {"key without value", xml("<dict><key>a</key></dict>"), Value(), "key and no value"},
        {"bad base64", xml("<data>@@@</data>"), Value(), "base64"},
        {"malformed XML", xml("<array>"), Value(), "line"},
        {"bplist01 is XML", "bplist01" + std::string(40, '\0'), Value(), "plist: "},
        {"entity declaration",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><string>&a;</string></plist>",
         Value(), "entity declarations are not allowed"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e SYSTEM "
         "\"file:///etc/passwd\">]><plist><string>&e;</string></plist>",
         Value(), "entity declarations are not allowed"},
        {"external DTD is not fetched",
         "<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM "
         "\"http://127.0.0.1:9/x.dtd\"><plist><integer>5</integer></plist>",
         Value(5), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.error.empty()) {
            // Searches for a fragment, since several messages carry further text around it. The
            // streamed errorOf call parses again, but only when the expectation has failed.
            EXPECT_NE(errorOf(c.doc).find(c.error), std::string::npos) << errorOf(c.doc);
            continue;
        }
        Value v = velm::plist::parse(c.doc);
        // This row yields a table, so it is checked by field and by size: k must be 1, not the
        // later 2, and the repeated key must not add a second entry.
        if (std::string(c.what) == "duplicate key keeps the first") {
            EXPECT_EQ(v["k"], Value(1));
            EXPECT_EQ(v.asTable()->size(), 1u);
        } else {
            EXPECT_EQ(v, c.expected);
        }
    }
}

TEST(PlistXml, MessagesOfItsOwnNameTheFile) {
    try {
        // The second argument is the name put in front of the message, followed by a colon and a
        // space.
        velm::plist::parse(xml("<foo/>"), "res://ui/a.plist");
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_EQ(std::string(e.what()), "res://ui/a.plist: unknown element <foo>");
    }
    // Compared whole, not by fragment, to pin that the empty-field message has no name in front of
    // it, unlike the unknown-element message above.
    EXPECT_EQ(errorOf(xml("<key/>")), "Empty field for type key");
}

TEST(PlistXml, DepthIsLimited) {
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    // The depths 300 and 200 lie well to either side of 256, so the result does not hang on
    // whether the plist element itself counts as a level.
    EXPECT_NE(errorOf(xml(deep)).find("nesting deeper than 256"), std::string::npos);
    std::string ok;
    for (int i = 0; i < 200; ++i) ok += "<array>";
    for (int i = 0; i < 200; ++i) ok += "</array>";
    EXPECT_TRUE(velm::plist::parse(xml(ok)).isTable());
}

// ---- binary form ----

std::string str(const std::string& s) { return std::string(1, static_cast<char>(0x50 | s.size())) + s; }

// Follows the same rule as XmlCase, with raw bytes in file. Here expected may be a table, because
// the loop compares contents with deepEqual.
struct BinCase {
    const char* what;
    std::string file;
    Value expected;
    std::string error;
};

// The high four bits of an object's first byte are its type, the low four its size or count.
// Integers (0x1n) and reals (0x2n) take 2 to the power n bytes, big-endian, so 0x11 0x01 0x00 is
// 256. Strings, data and containers keep their count in the low bits up to 14. There 15 means that
// an integer object with the real count follows.
TEST(PlistBinary, EdgeCases) {
    // Too long for the low four bits, so its row needs the extended form: 0x5F, then the integer
    // object 0x10 20, then the text.
    std::string twenty(20, 'x');
    // Width decides the sign: four FF bytes are 4294967295, eight are -1. A UTF-16 count is in
    // code units, so 0x64 covers four units but three characters, the last being the surrogate
    // pair D83D DE00. A lone surrogate becomes U+FFFD. The array A1 0 names object 0, itself, as
    // its element. The count 7F FF and so on is the largest signed 64-bit number, so the bounds
    // check has to refuse it without overflowing when a position is added.
    const std::vector<BinCase> cases = {
        {"too short", "bplist00abc", Value(), "not a valid plist file."},
        {"true", bplist({bytes({0x09})}), Value(true), ""},
        {"false", bplist({bytes({0x08})}), Value(false), ""},
        {"null root", bplist({bytes({0x00})}), Value(), ""},
        {"fill byte", bplist({bytes({0x0F})}), Value(), "Plist: unknown header 15"},
        {"int 1 byte", bplist({bytes({0x10, 42})}), Value(42), ""},
        {"int 2 bytes", bplist({bytes({0x11, 0x01, 0x00})}), Value(256), ""},
        {"int 4 bytes unsigned", bplist({bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFF})}), Value(4294967295.0), ""},
        {"int 8 bytes signed", bplist({bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}),
         Value(-1), ""},
        {"int 16 bytes", bplist({bytes({0x14}) + std::string(16, '\0')}), Value(), "not supported"},
        {"real 4 bytes", bplist({bytes({0x22, 0x3F, 0x00, 0x00, 0x00})}), Value(0.5), ""},
        {"real 8 bytes", bplist({bytes({0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0})}), Value(1.5), ""},
        {"ascii string", bplist({str("abc")}), Value("abc"), ""},
        {"extended count", bplist({bytes({0x5F, 0x10, 20}) + twenty}), Value(twenty), ""},
        {"fifteen bytes use the extended count", bplist({bytes({0x5F, 0x10, 15}) + std::string(15, 'q')}),
         Value(std::string(15, 'q')), ""},
        {"duplicate dict key keeps the first",
         bplist({bytes({0xD2, 1, 1, 2, 3}), str("k"), bytes({0x10, 1}), bytes({0x10, 2})}),
         velm::makeTable({{"k", 1}}), ""},
        {"utf-16 string", bplist({bytes({0x64, 0x00, 0xE9, 0x4E, 0x2D, 0xD8, 0x3D, 0xDE, 0x00})}),
         Value("\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), ""},
        {"lone surrogate", bplist({bytes({0x61, 0xD8, 0x00})}), Value("\xEF\xBF\xBD"), ""},
        {"data", bplist({bytes({0x43}) + "abc"}), Value("abc"), ""},
        {"date", bplist({bytes({0x33, 0, 0, 0, 0, 0, 0, 0, 0})}), Value(),
         "Object type was not supported yet."},
        {"uid", bplist({bytes({0x80, 0x01})}), Value(), "Object type was not supported yet."},
        {"set", bplist({bytes({0xC0})}), Value(), "Object type was not supported yet."},
        {"dict key not text", bplist({bytes({0xD1, 1, 2}), bytes({0x10, 1}), bytes({0x09})}), Value(),
         "Plist: key of dictionary is not string"},
        {"cycle", bplist({bytes({0xA1, 0})}), Value(), "reference cycle at object 0"},
        {"deep cycle", bplist({bytes({0xA1, 1}), bytes({0xA1, 0})}), Value(), "reference cycle"},
        {"reference out of range", bplist({bytes({0xA1, 5})}), Value(), "object reference 5 out of range"},
        {"count past the end", bplist({bytes({0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}),
         Value(), "runs past"},
        {"string past the end", bplist({bytes({0x5E}) + "ab"}), Value(), "runs past"},
        {"bad extended count", bplist({bytes({0x5F, 0x20, 1})}), Value(), "extended count"},
        {"top out of range", bplist({bytes({0x09})}, 3), Value(), "top object 3 out of range"},
        {"zero reference size", bplist({bytes({0x09})}, 0, 0), Value(), "bad trailer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.error.empty()) {
            EXPECT_NE(errorOf(c.file).find(c.error), std::string::npos) << errorOf(c.file);
            continue;
        }
        std::string where;
        // Compares contents rather than using ==, which the dict row needs, and prints where on a
        // mismatch.
        EXPECT_TRUE(deepEqual(velm::plist::parse(c.file), c.expected, &where)) << where;
    }
}

// A dict lists all its key references first and then all its values. D4 therefore has the keys 1,
// 2, 7, 8 (a, n, l, m) and the values 3, 6, 4, 4. Object 6 is the null, and object 5 is the
// integer 9 that the array names twice.
TEST(PlistBinary, ContainersNullsAndSharing) {
    // 0: dict {a: 3, n: null, l: 4, m: 4}; 3: array [5, null, 5]; 4: dict {}
    std::string f = bplist({bytes({0xD4, 1, 2, 7, 8, 3, 6, 4, 4}), str("a"), str("n"), bytes({0xA3, 5, 6, 5}),
                            bytes({0xD0}), bytes({0x10, 9}), bytes({0x00}), str("l"), str("m")});
    Value v = velm::plist::parse(f);
    ASSERT_TRUE(v.isTable());
    // Four pairs go in and three remain, since a null value leaves no entry for its key.
    EXPECT_EQ(v.asTable()->size(), 3u);
    EXPECT_TRUE(v["n"].isNil());
    // The null inside an array is dropped and the later items close up: 9, null, 9 becomes 9, 9,
    // so index 2 holds the second 9.
    ASSERT_EQ(v["a"].asTable()->length(), 2u);
    EXPECT_EQ(v["a"][2], Value(9));
    EXPECT_EQ(v["l"], v["m"]);  // one shared container
}

TEST(PlistBinary, WideOffsetsAndReferences) {
    // References are 2 bytes wide and offsets 3. The array A2 therefore spells its two references
    // as 0,1 and 0,2, meaning objects 1 and 2.
    std::string f = bplist({bytes({0xA2, 0, 1, 0, 2}), bytes({0x10, 1}), str("z")}, 0, 2, 3);
    Value v = velm::plist::parse(f);
    EXPECT_EQ(v[1], Value(1));
    EXPECT_EQ(v[2], Value("z"));
    std::string bad = f;
    // The 32-byte trailer ends the file, and before it stand three offsets of 3 bytes, 9 in all.
    // Adding 2 reaches the low byte of the first big-endian offset. That offset changes from 8,
    // just behind the signature, to 240 in a file of 58 bytes.
    bad[bad.size() - 32 - 9 + 2] = static_cast<char>(0xF0);  // first offset entry points past the data
    EXPECT_NE(errorOf(bad).find("out of range"), std::string::npos) << errorOf(bad);
}

TEST(PlistBinary, DepthIsLimited) {
    std::vector<std::string> objs;
    // Each array holds just the next object, its number split into two bytes: 300 becomes 1 and
    // 0x2C. The chain ends at a plain true and never turns back, so the depth limit has to stop
    // it, not the cycle check.
    for (int i = 0; i < 300; ++i) objs.push_back(bytes({0xA1, (i + 1) >> 8, (i + 1) & 0xFF}));
    objs.push_back(bytes({0x09}));
    // Two-byte references are needed for 301 objects, and two-byte offsets because the objects
    // fill more than 255 bytes.
    EXPECT_NE(errorOf(bplist(objs, 0, 2, 2)).find("nesting deeper"), std::string::npos);
}

// ---- files ----

class PlistFiles : public ResRoot {};

TEST_F(PlistFiles, ParseUriResolvesAgainstTheResourceRoot) {
    write("ui/a.plist", xml("<dict><key>k</key><string>v</string></dict>"));
    EXPECT_EQ(velm::plist::parseUri("ui/a.plist")["k"], Value("v"));
    EXPECT_EQ(velm::plist::parseUri("res://ui/a.plist")["k"], Value("v"));
    // Pairs the URI passed in with the form the message must show. A bare path gains the res
    // scheme, and a foreign scheme is repeated as it was given.
    const std::pair<const char*, const char*> missing[] = {
        {"ui/none.plist", "res://ui/none.plist"},
        {"res://../etc/passwd", "res://etc/passwd"},   // ".." stops at the root
        {"file:///etc/passwd", "file:///etc/passwd"},  // other schemes are never opened
    };
    for (const auto& [uri, resolved] : missing) {
        try {
            velm::plist::parseUri(uri);
            // Records the failure without leaving the test, so the remaining URIs are still tried.
            ADD_FAILURE() << uri;
        } catch (const velm::Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Cannot open uri ") + resolved);
        }
    }
}

TEST_F(PlistFiles, CacheDoesNotKeepEntriesAlive) {
    write("c.plist", xml("<dict><key>n</key><integer>1</integer></dict>"));
    Value held = velm::plist::parseUriCached("c.plist");
    write("c.plist", xml("<dict><key>n</key><integer>2</integer></dict>"));
    Value again = velm::plist::parseUriCached("res://c.plist");
    // The file already says 2, but the table read earlier is returned. It also shows that the bare
    // path and the res form lead to the same cache entry.
    EXPECT_EQ(again, held);  // the same table while something holds it
    // Both variables hold the table, so both must let go before the next call can read the file
    // anew and see 2.
    held = Value();
    again = Value();
    EXPECT_EQ(velm::plist::parseUriCached("c.plist")["n"], Value(2));
}

TEST_F(PlistFiles, GenuineBinaryPlists) {
    VELM_NEEDS_THIRDPARTY();
    // Has to come before the parse, whose paths are relative to the sample folder.
    useThirdparty();
    Value info = velm::plist::parseUri("bplist/ChildrenNodePerformance_Info.plist");
    EXPECT_EQ(info["CFBundleName"], Value("ChildrenNodePerformance"));
    EXPECT_EQ(info["UIStatusBarHidden"], Value(true));
    // A string made of digits stays a string, or the leading zero would be lost.
    EXPECT_EQ(info["DTXcode"], Value("0325"));
    EXPECT_EQ(info["Icon files"].asTable()->length(), 6u);
    EXPECT_EQ(info["UIDeviceFamily"][2], Value(2));
    EXPECT_EQ(info["UIRequiredDeviceCapabilities"]["opengles-1"], Value(true));
    EXPECT_EQ(info.asTable()->size(), 25u);
    // keyed archives hold object references (UIDs), which property lists here do not read
    for (const char* f :
         {"bplist/Sparkle_ru_SUUpdateAlert_keyedobjects.nib", "bplist/arial-unicode-26.GlyphProject",
          "bplist/cocos2d-iphone.xcclassmodel_elements",
          "bplist/cocos2d-template_UserInterfaceState.xcuserstate"}) {
        SCOPED_TRACE(f);
        try {
            velm::plist::parseUri(f);
            ADD_FAILURE();
        } catch (const velm::Error& e) {
            // The whole message is compared: even when read through a URI, this error does not
            // name the file.
            EXPECT_EQ(std::string(e.what()), "Object type was not supported yet.");
        }
    }
}

TEST_F(PlistFiles, GenuineLayoutDocuments) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    // Reads layout files of format versions 2, 4 and 5. The child counts belong to these very
    // samples, so they must be updated if a sample is replaced.
    Value v2 = velm::plist::parseUri("ccb/v2/example.ccb");
    EXPECT_EQ(v2["fileType"], Value("CocosBuilder"));
    EXPECT_EQ(v2["fileVersion"], Value(2));
    EXPECT_EQ(v2["nodeGraph"]["children"].asTable()->length(), 8u);
    Value v4 = velm::plist::parseUri("ccb/v4_misc/CocosDragon_Level.ccb");
    EXPECT_EQ(v4["fileVersion"], Value(4));
    EXPECT_EQ(v4["nodeGraph"]["baseClass"], Value("CCLayer"));
    EXPECT_EQ(v4["nodeGraph"]["children"].asTable()->length(), 53u);
    Value sb = velm::plist::parseUri("ccb/v5plus/SpriteBuilder_template_MainScene.sb");
    EXPECT_EQ(sb["fileVersion"], Value(5));
    EXPECT_EQ(sb["nodeGraph"]["baseClass"], Value("CCNode"));
}

// The value with every text (keys too) trimmed as the XML form trims element text.
Value trimmed(const Value& v) {
    // For "  a b " the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters are
    // taken. Empty or blank text has no kept index and must return early, because substr would
    // throw on npos.
    auto trim = [](const std::string& s) {
        std::size_t b = s.find_first_not_of(" \t\r\n");
        return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
    };
    if (v.isString()) return Value(trim(v.asString()));
    if (!v.isTable()) return v;
    Value out = Value::table();
    // Recurses into keys as well as items. The numeric keys of an array come back unchanged
    // through the non-table return above.
    v.asTable()->forEach([&](const Value& k, const Value& item) { out.set(trimmed(k), trimmed(item)); });
    return out;
}

// Every genuine XML list, written again in the binary form by Python's plistlib, reads back equal.
TEST_F(PlistFiles, BinaryTwinsFromPlistlibReadEqual) {
    VELM_NEEDS_THIRDPARTY();
    // The command gives a non-zero status when either the interpreter or the module is missing,
    // and the test is then skipped, not failed.
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 not available";
    fs::path out = dir_ / "twins";
    fs::create_directories(out);
    std::string script = (dir_ / "twins.py").string();
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // on disk before python3 runs it. The script prints the relative path of each file it
    // converts, and that output becomes the list read below.
    std::ofstream(script)
        << "import plistlib, sys, glob, os\n"
           "root, out = sys.argv[1], sys.argv[2]\n"
           "pats = ['spritesheet/*.plist', 'particle/*.plist', 'armature_json/*.plist', 'ccb/*/*.ccb',\n"
           "        'ccb/v4_example_project/Tests/*.ccb', 'ccb/v5plus/*.sb', "
           "'ccb/v4_example_project/*.plist']\n"
           "for p in pats:\n"
           "    for f in sorted(glob.glob(os.path.join(root, p))):\n"
           "        rel = os.path.relpath(f, root)\n"
           "        with open(f, 'rb') as fh: d = plistlib.load(fh)\n"
           "        dst = os.path.join(out, rel)\n"
           "        os.makedirs(os.path.dirname(dst), exist_ok=True)\n"
           "        with open(dst, 'wb') as fh: plistlib.dump(d, fh, fmt=plistlib.FMT_BINARY)\n"
           "        print(rel)\n";
    std::string list = (dir_ / "list.txt").string();
    std::string cmd =
        "python3 " + script + " '" + thirdparty().string() + "' '" + out.string() + "' > " + list;
    // system() waits for the command to end, so the list is complete when opened. A Python
    // exception gives a non-zero status and stops the test here.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(list);
    std::string rel;
    int n = 0;
    while (std::getline(in, rel)) {
        SCOPED_TRACE(rel);
        std::ifstream a(thirdparty() / rel, std::ios::binary), b(out / rel, std::ios::binary);
        std::stringstream sa, sb;
        sa << a.rdbuf();
        sb << b.rdbuf();
        // Makes sure that the twin really goes to the binary reader; otherwise the comparison
        // could be XML against XML.
        ASSERT_EQ(sb.str().substr(0, 8), "bplist00");
        std::string where;
        // Only the binary side is trimmed, because the XML reader has already trimmed its texts
        // while the binary form keeps blanks.
        EXPECT_TRUE(deepEqual(velm::plist::parse(sa.str()), trimmed(velm::plist::parse(sb.str())), &where))
            << where;
        ++n;
    }
    // Patterns that match nothing would leave the loop without a turn and the test green, so a
    // least number of files is demanded.
    EXPECT_GE(n, 40);
}

// ---- number strings ----

TEST(PlistMatchInts, Shapes) {
    using velm::plist::IntsShape;
    // An expected nullopt means that the text must not match the shape at all, which differs from
    // matching with zeros.
    struct Case {
        const char* text;
        IntsShape shape;
        double scale;
        std::optional<std::vector<double>> expected;
    };
    // The scale divides each number: 808 at scale 2 gives 404. A Rect refuses a minus sign that a
    // Pair accepts. A space may follow a comma but not precede it, and one after the last brace
    // spoils the match. The row with -0.0 passes because negative zero equals zero.
    const std::vector<Case> cases = {
        {"{{1,2},{3,4}}", IntsShape::Rect, 1, std::vector<double>{1, 2, 3, 4}},
        {"{{2, 125}, {85, 121}}", IntsShape::Rect, 1, std::vector<double>{2, 125, 85, 121}},
        {"{{808.0,4.0},{400.0,800.0}}", IntsShape::Rect, 2, std::vector<double>{404, 2, 200, 400}},
        {"{{-1,2},{3,4}}", IntsShape::Rect, 1, std::nullopt},
        {"{85, 121}", IntsShape::Rect, 1, std::nullopt},
        {"{{1,2},{3,4}} ", IntsShape::Rect, 1, std::nullopt},
        {"{{1 ,2},{3,4}}", IntsShape::Rect, 1, std::nullopt},
        {"{0.0,-0.0}", IntsShape::Pair, 1, std::vector<double>{0, 0}},
        {"{-3, 4.5}", IntsShape::Pair, 1, std::vector<double>{-3, 4.5}},
        {"{10,20}", IntsShape::Pair, 2, std::vector<double>{5, 10}},
        {"{1.2.3,4}", IntsShape::Pair, 1, std::nullopt},
        {"{1,2,3}", IntsShape::Pair, 1, std::nullopt},
        {"{{1,2},{3,4}}", IntsShape::Pair, 1, std::nullopt},
        {"", IntsShape::Pair, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares the doubles exactly, which works because the expected values, 4.5 included,
        // have exact binary forms.
        EXPECT_EQ(velm::plist::matchInts(c.text, c.shape, c.scale), c.expected);
    }
}

}  // namespace
