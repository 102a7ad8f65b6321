// The pack builders' sound recipes: parsing, refusals, timing, loops and repeatable encoding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "packlib.h"
#include "synth.h"
#include "vorbis.h"

namespace pack {
namespace {

// The tests cover the sound recipes from text to samples to encoded bytes, the line lists they are
// written in, and the Step that writes a builder's files. recipe splits its text with readList and
// gives it a fixed name and line number, which the error tests look for in the messages. For the
// steps, a fixture prepares a fresh folder; a Step is constructed, given its writes and then
// finished, and the manifest it leaves tells the next run which files it may have to remove.
AudioRecipe recipe(const std::string& kind, const std::string& text) {
    AudioRecipe r{"test_sound", kind, {}, 7};
    for (const auto& line : readList(text))
        r.words.insert(r.words.end(), line.fields.begin(), line.fields.end());
    return r;
}

TEST(PackAudio, NotesAndNumbersGiveFrequencies) {
    EXPECT_DOUBLE_EQ(parseFrequency("A4"), 440.0);
    // Notes are counted in equal semitones from A4: C4 lies nine below it, and 440 * 2^(-9/12) is
    // 261.626.
    EXPECT_NEAR(parseFrequency("C4"), 261.626, 1e-3);
    EXPECT_NEAR(parseFrequency("Bb3"), 233.082, 1e-3);
    EXPECT_NEAR(parseFrequency("C#5"), 554.365, 1e-3);
    EXPECT_DOUBLE_EQ(parseFrequency("1000"), 1000.0);
    // A note needs a letter from A to G and an octave, and a number must be positive with nothing
    // after it.
    for (const char* bad : {"", "H4", "A", "-5", "12x"})
        EXPECT_THROW(parseFrequency(bad), std::exception) << bad;
}

TEST(PackAudio, ASoundLastsAsLongAsItsLastLayer) {
    auto samples = renderSound(recipe("sound", "sine f=440 d=0.1 | tri notes=C5,E5 step=0.2 d=0.3"));
    // The second note starts at 0.2 s and lasts 0.3 s; a 20 ms silent tail follows.
    EXPECT_NEAR(double(samples.size()) / kSampleRate, 0.52, 0.002);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // The recipe sets no level and its layers overlap at the start, yet the loudest sample must
    // come out at 0.7.
    EXPECT_NEAR(peak, 0.7f, 1e-4);
}

TEST(PackAudio, BadRecipesNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"sine f=440 colour=red", "unknown key colour"},
        {"buzz f=440", "unknown wave buzz"},
        {"sine f=440 d=0", "bad timing"},
        {"sine f=Q4", "bad value f=Q4"},
        {"sine f=440 |", "empty layer"},
        {"sine f=440 env=wobble", "unknown env wobble"},
        {"sine 440", "expected key=value"},
    };
    for (const auto& c : cases) {
        try {
            // Any exception other than a runtime_error escapes the catch below and fails the test,
            // so errors met while parsing a value must be passed on as that type.
            renderSound(recipe("sound", c.text));
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("line 7 (test_sound)"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(PackAudio, SongsLastWholeBars) {
    auto samples = renderSong(recipe("music", "song bpm=120 chords=C,Am,F,G seed=2"));
    // At 120 beats a minute a beat lasts 0.5 s, so four chords of one bar each give 8 s. The count
    // is exact: a song gets no silent tail as a sound does.
    EXPECT_EQ(samples.size(), std::size_t(4 * 4 * 0.5 * kSampleRate));  // 4 bars of 4 beats
    EXPECT_THROW(renderSong(recipe("music", "song bpm=120")), std::runtime_error);
    EXPECT_THROW(renderSong(recipe("music", "song chords=C,Hm")), std::runtime_error);
    EXPECT_THROW(renderSong(recipe("music", "tune chords=C")), std::runtime_error);
}

TEST(PackAudio, EncodingIsRepeatable) {
    // The samples are rendered once and encoded twice, so the comparison concerns the encoder
    // alone.
    auto samples = renderSound(recipe("sound", "noise lp=2000 d=0.2 | sine f=300 f2=100 d=0.3"));
    std::string a = encodeVorbis(samples, 0.0f, "x"), b = encodeVorbis(samples, 0.0f, "x");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.substr(0, 4), "OggS");
    EXPECT_NE(encodeVorbis(samples, 0.0f, "y"), a) << "the serial number follows the name";
}

TEST(PackLib, ListsAndKeyValues) {
    auto lines = readList("# comment\n\nname sound a=1 b=x  # tail\n  other\n");
    ASSERT_EQ(lines.size(), 2u);
    // Comments and blank lines are dropped but still counted, so the first entry bears number 3.
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].fields, (std::vector<std::string>{"name", "sound", "a=1", "b=x"}));
    // The second argument is the index of the first key=value field; here it passes over name and
    // sound.
    auto kv = keyValues(lines[0], 2);
    EXPECT_EQ(kv.at("a"), "1");
    EXPECT_EQ(kv.at("b"), "x");
    EXPECT_THROW(keyValues(Line{4, {"n", "=1"}}, 1), std::runtime_error);
    // With no bytes to mix in, the hash is the 32-bit FNV offset basis itself.
    EXPECT_EQ(fnv1a(""), 2166136261u);
    EXPECT_EQ(fnv1a("a"), 0xe40c292cu);
}

}  // namespace
}  // namespace pack

namespace pack {
namespace {

namespace fs = std::filesystem;

class PackStep : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velm_pack_step_" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would bring in an old manifest, so
        // it is cleared first.
        fs::remove_all(dir);
        // Only the source folder is made here; the output and manifest folders are left for Step
        // to create.
        fs::create_directories(dir / "src");
        std::ofstream(dir / "src/list.txt") << "x\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    StepArgs args() const {
        return StepArgs{
            dir / "src/list.txt", dir / "out", dir / "man/step.files", dir / "man/step.files.d", {}};
    }
    std::string read(const fs::path& p) const {
        // Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty
        // string, so an empty result does not show that the file exists.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir;
};

TEST_F(PackStep, RemovesWhatAnEarlierRunMadeAndThisOneDidNot) {
    {
        // The braces end this Step before the next one starts, as two separate runs of a builder
        // would.
        Step step(args());
        step.write("a/one.txt", "1");
        step.write("two.txt", "2");
        step.finish();
    }
    EXPECT_EQ(read(dir / "man/step.files"), "a/one.txt\ntwo.txt\n");
    auto stamp = fs::last_write_time(dir / "out/a/one.txt");
    {
        Step step(args());
        step.write("a/one.txt", "1");
        // The old manifest names two.txt and this run did not write it, so finishing removes it.
        step.finish();
    }
    EXPECT_TRUE(fs::exists(dir / "out/a/one.txt"));
    EXPECT_FALSE(fs::exists(dir / "out/two.txt"));
    EXPECT_EQ(fs::last_write_time(dir / "out/a/one.txt"), stamp) << "unchanged bytes are not rewritten";
    EXPECT_EQ(read(dir / "man/step.files"), "a/one.txt\n");
    EXPECT_NE(read(dir / "man/step.files.d").find("list.txt"), std::string::npos);
}

TEST_F(PackStep, KeepsAFileThatMovedToAnotherStepWhichRanFirst) {
    StepArgs first = args(), second = args();
    second.manifest = dir / "man/other.files";
    // Both steps would otherwise share one dependency file; an empty path stands for none.
    second.depfile.clear();
    {
        Step step(first);
        step.write("moved.txt", "old");
        step.write("gone.txt", "x");
        step.finish();
    }
    {
        Step step(second);  // the file's new maker runs before its old one
        step.write("moved.txt", "new");
        step.finish();
    }
    {
        Step step(first);
        // This run writes nothing, and its old manifest lists both moved.txt and gone.txt. Only
        // gone.txt may be deleted, because the other step now makes moved.txt.
        step.finish();
    }
    EXPECT_EQ(read(dir / "out/moved.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "out/gone.txt"));
    EXPECT_EQ(read(dir / "man/step.files"), "");
    EXPECT_FALSE(fs::exists(dir / "man/step.files.part"));
}

TEST_F(PackStep, RefusesPathsOutsideThePackAndDoubleWrites) {
    // This step is never finished, so the refusals must come from write itself.
    Step step(args());
    EXPECT_THROW(step.write("../x", "1"), std::runtime_error);
    EXPECT_THROW(step.write("/abs", "1"), std::runtime_error);
    step.write("x", "1");
    EXPECT_THROW(step.write("x", "2"), std::runtime_error);
}

TEST_F(PackStep, ArgumentsNeedSourceOutputAndManifest) {
    std::string error;
    const char* good[] = {"tool", "--src", "s", "--out", "o", "--manifest", "m", "--fonts", "f"};
    auto a = parseArgs(9, const_cast<char**>(good), &error);
    ASSERT_TRUE(a) << error;
    // An option the parser has no field for is kept in extra, under its name without the dashes.
    EXPECT_EQ(a->extra.at("fonts"), "f");
    const char* missing[] = {"tool", "--src", "s", "--out", "o"};
    // The manifest is absent here, and in the next case --src has no value after it.
    EXPECT_FALSE(parseArgs(5, const_cast<char**>(missing), &error));
    const char* dangling[] = {"tool", "--src"};
    EXPECT_FALSE(parseArgs(2, const_cast<char**>(dangling), &error));
}

}  // namespace
}  // namespace pack
