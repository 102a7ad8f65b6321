// The save record: first run, round trips, repair of damaged files, write failures and the operations.
#include "game/services/record/record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>

#include "game/data/pet.h"
#include "game/services/energy.h"
#include "game/services/record/record_support.h"
#include "host/random.h"

namespace {

using game::Record;
using testsupport::DataFolderTest;
using testsupport::fullProgress;

// Exercises the save record through real files. A test lets a Record create user.dat and
// config.dat or plants its own text there, opens a Record, and compares the getters, the file text
// and the captured console output. Opening a second Record is how the tests tell what reached the
// disk from what lives only in memory. Tests that loop over cases call freshData() first, so files
// and .bad copies of one case do not leak into the next.
class RecordTest : public DataFolderTest {};

TEST_F(RecordTest, FirstRunCreatesBothFilesWithDefaults) {
    host::ConsoleCapture out;
    Record r = open();
    EXPECT_TRUE(out.contains("Cannot open uri @data://user.dat\n"));
    EXPECT_TRUE(out.contains("Cannot open uri @data://config.dat\n"));
    EXPECT_TRUE(out.contains("@data://user.dat save success\n"));
    EXPECT_TRUE(out.contains("@data://config.dat save success\n"));
    // The expected text comes from the same encoder the record uses, so this pins which values are
    // saved, while the two checks below pin the form: progress on a single line, settings as a
    // `return {` chunk.
    EXPECT_EQ(fileText(game::kUserUri), game::encodeProgress(game::defaultProgress(now_)));
    EXPECT_EQ(fileText(game::kConfigUri), game::encodeSettings(game::defaultSettings()));
    EXPECT_EQ(fileText(game::kUserUri).find('\n'), std::string::npos);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(fileText(game::kConfigUri).rfind("return {", 0), 0u);

    // Energy is derived from a time anchor, not stored as a number: the default anchor lies 12000
    // before now_, and at 600 a point that shows as 20.
    EXPECT_EQ(game::energy::shown(now_, r.getlife(), r.getTime()), 20);
    EXPECT_EQ(r.getlife(), 20);
    EXPECT_EQ(r.getMaxLevel(), 1);
    ASSERT_NE(r.getLevelInfo(1), nullptr);
    EXPECT_EQ(r.getLevelInfo(1)->star, 0);
    EXPECT_EQ(r.getgold(), 1000);
    EXPECT_EQ(r.getgem(), 10);
    EXPECT_EQ(r.getstuff1(), 10);
    EXPECT_EQ(r.getstuff2(), 10);
    EXPECT_EQ(r.getkey(), 0);
    for (int id = 1; id <= 9; ++id) EXPECT_EQ(r.getitem(id), 0.0);
    // Ids 1 to 9 start with a stored 0, but 10 starts without a value. It is still a valid id,
    // since additem accepts it, so a caller must tell nullopt from 0.
    EXPECT_EQ(r.getitem(10), std::nullopt);
    EXPECT_TRUE(r.isMusicOn());
    EXPECT_TRUE(r.isSoundOn());
    EXPECT_EQ(r.getsign(), 1);
    EXPECT_EQ(r.getPetCount(), 0);

    // The second start reads the files instead.
    out.clear();
    Record again = open();
    EXPECT_FALSE(out.contains("Cannot open uri"));
    // "saveGameData" is printed for each save attempt, even one that fails, so its absence shows
    // that loading sound files writes nothing back.
    EXPECT_FALSE(out.contains("saveGameData"));
    EXPECT_EQ(game::encodeProgress(again.progress()), fileText(game::kUserUri));
}

TEST_F(RecordTest, RoundTripKeepsEveryFieldAndUnknownOnes) {
    const std::string full = game::encodeProgress(fullProgress());
    writeFile(game::kUserUri, full);
    // `lang` is a key the settings do not know. It has to end up in `extra` and survive a save, or
    // data written by another build of the game would be lost.
    writeFile(game::kConfigUri, "return {musicOn=0,soundOn=1,signday=7,lang=\"zh\"}");
    {
        Record r = open();
        EXPECT_EQ(game::encodeProgress(r.progress()), full);
        EXPECT_FALSE(r.isMusicOn());
        EXPECT_EQ(r.getsign(), 7);
        // Adding 0 changes no value but still rewrites the file, so the comparison after this
        // scope checks re-encoded text and not the input left untouched.
        r.addgold(0);  // saves the progress file
        r.setsign(8);  // saves the settings file
    }
    EXPECT_EQ(fileText(game::kUserUri), full);
    Record r = open();
    EXPECT_EQ(game::encodeProgress(r.progress()), full);
    EXPECT_EQ(r.getsign(), 8);
    // Exactly one extra entry: musicOn, soundOn and signday were recognised and must not show up
    // here a second time.
    ASSERT_EQ(r.settings().extra.size(), 1u);
    EXPECT_EQ(r.settings().extra[0].first, velm::Value("lang"));
    EXPECT_EQ(r.settings().extra[0].second, velm::Value("zh"));
    EXPECT_EQ(r.getUserInfo("key"), 4.0);
    EXPECT_EQ(r.getPet(1, 1)->extra.size(), 1u);
    EXPECT_EQ(r.getMaxLevel(), 12);
    EXPECT_EQ(r.getEndlessScoreList(), (std::vector<double>{900, 800, 10.25}));
}

// Text that does not parse, or lacks a required part, is rejected as a whole: the file is renamed
// to .bad with its content intact and defaults take its place. Values that are merely out of range
// are repaired instead, which a later test covers.
TEST_F(RecordTest, DamagedFilesAreMovedAsideAndDefaultsSaved) {
    struct Case {
        std::string_view uri;
        std::string text;
    };
    // The required parts are probed one at a time: info, lifetime, pet.own, then the type of gold.
    // 1e999 is too large for a double, so it counts as damage, whereas a finite 1e308 is pulled
    // back to the bound. Text that calls a function or returns two values is refused as well.
    const Case cases[] = {
        {game::kUserUri, ""},
        {game::kUserUri, "return {guide={},pet={own={{},{},"},                                // cut short
        {game::kUserUri, "return {guide={}, pet=#?!"},                                        // damaged
        {game::kUserUri, "return 5"},                                                         // not a record
        {game::kUserUri, "return {pet={own={}},level={}}"},                                   // no info
        {game::kUserUri, "return {pet={own={}},level={},info={gold=1,gem=1,life=20}}"},       // no lifetime
        {game::kUserUri, "return {pet={},level={},info={gold=1,gem=1,life=20,lifetime=0}}"},  // no own
        {game::kUserUri, "return {pet={own={}},level={},info={gold=\"lots\",gem=1,life=20,lifetime=0}}"},
        {game::kUserUri, "return {pet={own={}},level={},info={gold=1e999,gem=1,life=20,lifetime=0}}"},
        {game::kUserUri, "return os.execute('touch pwned')"},  // code, not data
        {game::kUserUri, "return {},{}"},
        {game::kConfigUri, ""},
        {game::kConfigUri, "return {musicOn=1,soundOn=1}"},
        {game::kConfigUri, "do return end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uri) + " <- " + c.text);
        freshData();
        // The other file is sound, so only the damaged one is replaced.
        Record seed = open();
        // `seed` must not save after this point, because its save would overwrite the planted text
        // before the next open() reads it.
        writeFile(c.uri, c.text);
        host::ConsoleCapture out;
        Record r = open();
        const std::string bad = std::string(c.uri) + ".bad";
        EXPECT_EQ(fileText(bad), c.text);
        EXPECT_TRUE(out.contains(std::string(c.uri) + " does not read back as a record ("));
        EXPECT_TRUE(out.contains("moved aside as " + bad));
        // One save in total means only the planted file was replaced; a second would show that the
        // sound file had been rewritten too.
        EXPECT_EQ(count(out.text(), "saveGameData"), 1u);
        EXPECT_TRUE(out.contains(std::string(c.uri) + " save success"));
        if (c.uri == game::kUserUri) {
            EXPECT_EQ(fileText(c.uri), game::encodeProgress(game::defaultProgress(now_)));
            EXPECT_EQ(r.getgold(), 1000);
        } else {
            EXPECT_EQ(fileText(c.uri), game::encodeSettings(game::defaultSettings()));
        }
        // Running the os.execute text would create `pwned` in the working directory. Both the
        // resource folder and the current directory are checked, as either could be the place.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "res/pwned"));
        EXPECT_FALSE(std::filesystem::exists("pwned"));
    }
}

TEST_F(RecordTest, FirstRunCreatesTheDataFolderAndLeavesNoTemporaries) {
    // The roots must be set before the first open(), which then has to create the nested folder
    // itself in order to save.
    host::setFileRoots({dir_ / "res", dir_ / "data/velmgame"});
    Record r = open();
    r.addgem(1);
    // The default is 10 gems, so 11 in a new Record proves that the save reached the new folder.
    EXPECT_EQ(open().getgem(), 11);
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir_ / "data/velmgame"))
        names.push_back(e.path().filename());
    // directory_iterator gives no fixed order, so the names are sorted before the comparison.
    // Comparing the full list also catches a leftover temporary file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"config.dat", "user.dat"}));
}

TEST_F(RecordTest, SaveThatCannotBeReadIsKeptAside) {
    // A folder stands where the file should be. With `inner` in it the folder is not empty, so a
    // file cannot simply be renamed over it; it has to be moved away first, content included.
    std::filesystem::create_directories(dir_ / "data/user.dat/inner");
    host::ConsoleCapture out;
    Record r = open();
    EXPECT_TRUE(out.contains("Cannot open uri @data://user.dat\n"));
    EXPECT_TRUE(out.contains("moved aside as @data://user.dat.bad"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "data/user.dat.bad/inner"));
    EXPECT_EQ(fileText(game::kUserUri), game::encodeProgress(game::defaultProgress(now_)));
    r.setGuideCompleted(3);
    // A guide step set by number is found again by its text form, so 3 and "3" name the same step.
    EXPECT_TRUE(open().isGuideCompleted("3"));
}

TEST_F(RecordTest, FailedWriteIsReportedAndNeverCalledSuccess) {
    Record r = open();
    const std::string before = fileText(game::kUserUri);
    // Returning true makes the write fail for that uri. The previous hook is kept and put back
    // below; only EXPECT checks lie between, so a failed check still reaches the restore.
    auto prev = host::setWriteFailHook([](std::string_view uri) { return uri == game::kUserUri; });
    host::ConsoleCapture out;
    r.addgold(5);
    EXPECT_FALSE(r.saveProgress());
    host::setWriteFailHook(prev);
    // addgold makes one attempt and saveProgress the other, hence two pairs of lines. Comparing
    // the whole output also rules out a "save success" after either failure.
    EXPECT_EQ(out.text(),
              "saveGameData\nCannot write to uri @data://user.dat\n"
              "saveGameData\nCannot write to uri @data://user.dat\n");
    EXPECT_EQ(fileText(game::kUserUri), before);
    EXPECT_EQ(r.getgold(), 1005);  // the record in memory keeps the change
    // With the hook gone, the same record saves again and the 5 gold from the failed attempt are
    // not lost: 1000 + 5 = 1005 on disk.
    EXPECT_TRUE(r.saveProgress());
    EXPECT_EQ(open().getgold(), 1005);
}

TEST_F(RecordTest, ABatchWritesEachFileOnceWhenItsOutermostScopeEnds) {
    Record r = open();
    // Snapshots taken before the batch, so the checks inside it can show that the files did not
    // change at all.
    const std::string progressBefore = fileText(game::kUserUri), settingsBefore = fileText(game::kConfigUri);
    testsupport::SaveCounter saves;
    {
        game::SaveBatch batch(r);
        r.addgem(-6);
        EXPECT_TRUE(r.additem(1, 1));
        {
            // Batches nest. Closing this inner one must not write, although it has changes to both
            // files pending; they wait for `batch`.
            game::SaveBatch inner(r);
            r.setMusicOn(0);
            r.addgold(5);
        }
        // Nothing reaches the files before the outermost batch ends.
        EXPECT_EQ(saves.progress(), 0);
        EXPECT_EQ(saves.settings(), 0);
        EXPECT_EQ(fileText(game::kUserUri), progressBefore);
        EXPECT_EQ(fileText(game::kConfigUri), settingsBefore);
    }
    // Gems, item and gold were three changes to the progress, the last of them made in the inner
    // batch, yet they give a single write. The music switch gives the one settings write.
    EXPECT_EQ(saves.progress(), 1);
    EXPECT_EQ(saves.settings(), 1);
    Record again = open();
    EXPECT_EQ(again.getgem(), 4);
    EXPECT_EQ(again.getitem(1), 1);
    EXPECT_EQ(again.getgold(), 1005);
    EXPECT_FALSE(again.isMusicOn());
    {
        game::SaveBatch idle(r);  // a batch without saves writes nothing
    }
    EXPECT_EQ(saves.progress(), 1);
    EXPECT_EQ(saves.settings(), 1);
}

TEST_F(RecordTest, FirstRunWithUnwritableDataFolderReportsIt) {
    // The hook fails every uri, so neither default file can be created. The record must still come
    // up with usable defaults in memory, as the gold of 1000 below shows.
    auto prev = host::setWriteFailHook([](std::string_view) { return true; });
    host::ConsoleCapture out;
    Record r = open();
    host::setWriteFailHook(prev);
    EXPECT_TRUE(out.contains("Cannot write to uri @data://user.dat\n"));
    EXPECT_TRUE(out.contains("Cannot write to uri @data://config.dat\n"));
    EXPECT_FALSE(out.contains("save success"));
    EXPECT_EQ(r.getgold(), 1000);
}

// A progress file with the given parts; the rest holds sound values (gold 1 and gems 2 unless
// `info` names them).
std::string progressText(std::string info = "", std::string_view pet = "own={}",
                         std::string_view level = "{star=1}", std::string_view more = "") {
    // A default is added only if `info` does not already contain its first four characters, "gold"
    // or "gem=", which avoids a double key. `info` must start with a comma, since it is put right
    // after lifetime=0: ",gold=-1e9" gives life=20,lifetime=0,gold=-1e9,gem=2.
    for (const char* sound : {"gold=1", "gem=2"})
        if (info.find(std::string_view(sound).substr(0, 4)) == std::string::npos)
            info += std::string(",") + sound;
    return "return {pet={" + std::string(pet) + "},level={" + std::string(level) +
           "},info={life=20,lifetime=0" + info + "}" + (more.empty() ? "" : ",") + std::string(more) + "}";
}

// Values outside their range do not cost the player the save. The load copies the original text to
// .bad, clamps each bad value, names the repairs on the console and saves once. The second open()
// shows that the result is stable, since a repair that left another bad value would report again.
TEST_F(RecordTest, OutOfRangeValuesAreRepairedAfterTheWholeOriginalIsKept) {
    struct Case {
        std::string_view uri;
        std::string text;
        std::string_view repair;  // as the message names it
        std::function<void(Record&)> check;
    };
    // Each entry names one repair to look for in the message, even where its text holds several
    // bad values; `check` covers the rest. For example, {star=7} becomes 3 although only the star
    // of -3 is looked up in the output.
    const Case cases[] = {
        {game::kUserUri, progressText(",gold=-1e9"), "info.gold -1000000000 -> 0",
         [](Record& r) { EXPECT_EQ(r.getgold(), 0); }},
        {game::kUserUri, progressText(",gem=-5"), "info.gem -5 -> 0",
         [](Record& r) { EXPECT_EQ(r.getgem(), 0); }},
        {game::kUserUri, progressText(",energy=-99"), "info.energy -99 -> 0",
         [](Record& r) { EXPECT_EQ(r.getUserInfo("energy"), 0.0); }},
        {game::kUserUri, progressText(",star=-3"), "info.star -3 -> 0",
         [](Record& r) { EXPECT_EQ(r.getPossessStar(), 0); }},
        {game::kUserUri, progressText(",stuff1=-2,key=-1"), "info.key -1 -> 0",
         [](Record& r) {
             EXPECT_EQ(r.getstuff1(), 0);
             EXPECT_EQ(r.getkey(), 0);
         }},
        {game::kUserUri, progressText(",keyCost={[3]=-6}"), "info.keyCost[3] -6 -> 0",
         [](Record& r) {
             EXPECT_EQ(r.progress().info.keyCost, (std::map<int, double>{{3, 0}}));
         }},
        {game::kUserUri, progressText("", "own={}", "{star=-3},{star=7}"), "level[1].star -3 -> 0",
         [](Record& r) {
             EXPECT_EQ(r.getLevelInfo(1)->star, 0);
             EXPECT_EQ(r.getLevelInfo(2)->star, 3);
         }},
        {game::kUserUri, progressText("", "own={{{level=21,id=1},{level=-7,id=3}},{2.5},{},{25}}"),
         "pet.own[1][1].level 21 -> 20",
         [](Record& r) {
             // Levels end up between 1 and 20 as whole numbers: 21 gives 20, -7 gives 1, 2.5 gives
             // 2 and 25 gives 20. The empty third column must stay in place, or the last pet would
             // move from column 4 to 3. That makes 2 + 1 + 1 = 4 pets.
             EXPECT_EQ(r.getPet(1, 1)->level, 20);
             EXPECT_EQ(r.getPet(1, 2)->level, 1);
             EXPECT_EQ(r.getPet(2, 1)->level, 2);
             EXPECT_EQ(r.getPet(4, 1)->level, 20);
             EXPECT_EQ(r.getPetCount(), 4);
         }},
        {game::kUserUri, progressText("", "own={{{level=3,grade=4,happy=9,gradeExp=-1,id=1}}},use={9,0}"),
         "pet.own[1][1].happy 9 -> 5",
         [](Record& r) {
             // Upper and lower bounds together: grade 4 drops to 3, happy 9 to 5, gradeExp -1
             // rises to 0, and the positions in use go from 9 to 3 and from 0 to 1.
             EXPECT_EQ(r.getPetGrade(1, 1), 3);
             EXPECT_EQ(r.getHappyWithArray(1, 1), 5.0);
             EXPECT_EQ(r.getPetGradeExp(1, 1), 0);
             EXPECT_EQ(r.getUsePets()[0], 3);
             EXPECT_EQ(r.getUsePets()[1], 1);
         }},
        {game::kUserUri, progressText("", "own={{\"x\"}}"), "pet.own[1][1] \"x\" -> left out",
         [](Record& r) { EXPECT_EQ(r.getPetCount(), 0); }},
        {game::kUserUri, progressText("", "own={}", "{star=1}", "item={1,-4}"), "item[2] -4 -> 0",
         [](Record& r) {
             EXPECT_EQ(r.getitem(1), 1.0);
             EXPECT_EQ(r.getitem(2), 0.0);
         }},
        {game::kConfigUri, "return {musicOn=-1,soundOn=5,signday=40}", "musicOn -1 -> 0",
         [](Record& r) {
             EXPECT_FALSE(r.isMusicOn());
             EXPECT_EQ(r.settings().musicOn, 0);
             EXPECT_EQ(r.settings().soundOn, 1);
             EXPECT_EQ(r.getsign(), 31);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uri) + " <- " + c.text);
        freshData();
        Record seed = open();
        writeFile(c.uri, c.text);
        host::ConsoleCapture out;
        Record r = open();
        // The same check runs on the repaired record here and on the reloaded one below, so memory
        // and file have to agree.
        c.check(r);
        const std::string bad = std::string(c.uri) + ".bad";
        EXPECT_EQ(fileText(bad), c.text);
        EXPECT_TRUE(out.contains(std::string(c.uri) + " holds values out of range (")) << out.text();
        EXPECT_TRUE(out.contains(c.repair)) << out.text();
        EXPECT_TRUE(out.contains("the original is kept as " + bad));
        EXPECT_EQ(count(out.text(), "saveGameData"), 1u);  // the repaired record, at once
        // The repaired file reads back as it is: no further repair, no further copy.
        out.clear();
        Record again = open();
        c.check(again);
        EXPECT_FALSE(out.contains("out of range")) << out.text();
        // .bad.1 is the name a second copy would get, so its absence shows that the repaired file
        // was accepted without another copy.
        EXPECT_FALSE(host::exists(bad + ".1"));
    }
}

// A progress text whose `info` holds `field` = `value` besides the required fields.
std::string progressWithInfo(std::string_view field, std::string_view value, std::string_view pet = "own={}",
                             std::string_view level = "{star=1}", std::string_view more = "") {
    std::string info;
    // The field under test is left out of the required ones, so it occurs only once in the text.
    // With field "gold" and value "-1e308" the result is
    // info={gem=1,life=20,lifetime=1,gold=-1e308}. With an empty field only the required four
    // remain.
    for (std::string_view f : {"gold", "gem", "life", "lifetime"})
        if (f != field) info += std::string(f) + "=" + (f == "life" ? "20" : "1") + ",";
    if (!field.empty()) info += std::string(field) + "=" + std::string(value);
    return "return {pet={" + std::string(pet) + "},level={" + std::string(level) + "},info={" + info + "}" +
           (more.empty() ? "" : ",") + std::string(more) + "}";
}

// Runs every counter against every value. Each Counter knows how to write a progress text with its
// value in place, how to read the value back, and the path by which the repair message names it,
// so a new counter needs only one more entry.
TEST_F(RecordTest, EveryCounterBeyondItsBoundIsRepairedToTheBound) {
    struct Counter {
        std::string path;  // as the repair message names it
        std::function<std::string(std::string_view)> text;
        std::function<std::optional<double>(Record&)> get;
    };
    std::vector<Counter> counters;
    // The lambdas capture `name` by value because they run long after this loop has ended; a
    // reference to the loop variable would dangle. The same goes for `id` below.
    for (const char* name :
         {"gold", "gem", "key", "stuff1", "stuff2", "star", "life", "level", "exp", "energy", "bone"})
        counters.push_back({std::string("info.") + name,
                            [name](std::string_view v) { return progressWithInfo(name, v); },
                            [name](Record& r) { return r.getUserInfo(name); }});
    counters.push_back(
        {"info.keyCost[3]",
         [](std::string_view v) { return progressWithInfo("keyCost", "{[3]=" + std::string(v) + "}"); },
         [](Record& r) -> std::optional<double> { return r.progress().info.keyCost->at(3); }});
    for (int id = 1; id <= game::kPropCount; ++id)
        counters.push_back({"item[" + std::to_string(id) + "]",
                            [id](std::string_view v) {
                                return progressWithInfo(
                                    "", "", "own={}", "{star=1}",
                                    "item={[" + std::to_string(id) + "]=" + std::string(v) + "}");
                            },
                            [id](Record& r) { return r.getitem(id); }});
    counters.push_back({"pet.own[1][1].gradeExp",
                        [](std::string_view v) {
                            return progressWithInfo("", "",
                                                    "own={{{level=3,id=1,gradeExp=" + std::string(v) + "}}}");
                        },
                        [](Record& r) -> std::optional<double> { return r.getPetGradeExp(1, 1); }});
    counters.push_back({"level[1].loseNum",
                        [](std::string_view v) {
                            return progressWithInfo("", "", "own={}",
                                                    "{star=0,loseNum=" + std::string(v) + "}");
                        },
                        [](Record& r) { return r.getLevelInfo(1)->loseNum; }});
    counters.push_back({"rankEndlessScoreList[1]",
                        [](std::string_view v) {
                            return progressWithInfo("", "", "own={}", "{star=1}",
                                                    "rankEndlessScoreList={" + std::string(v) + ",5}");
                        },
                        [](Record& r) -> std::optional<double> { return r.getEndlessScoreList().at(0); }});

    struct Value {
        std::string_view text;
        double want;  // where the repair brings it
    };
    // The two middle values lie one past the largest signed 32-bit and 64-bit integers, where a
    // careless conversion would overflow. The outer two are close to the limits of a double. When
    // read from a file, each of these counters has 0 as its lower bound.
    const Value values[] = {
        {"-1e308", 0},
        {"2147483648", game::kMaxCount},           // 2^31
        {"9223372036854775808", game::kMaxCount},  // 2^63
        {"1e308", game::kMaxCount},
    };
    const std::string bad = std::string(game::kUserUri) + ".bad";
    for (const Counter& c : counters)
        for (const Value& v : values) {
            const std::string text = c.text(v.text);
            SCOPED_TRACE(c.path + " = " + std::string(v.text) + " in " + text);
            // Needed for each value and not just for each counter: a copy left from the previous
            // round would push the next one to .bad.1, and the check on `bad` would then read the
            // wrong text.
            freshData();
            Record seed = open();
            writeFile(game::kUserUri, text);
            host::ConsoleCapture out;
            Record r = open();
            EXPECT_EQ(c.get(r), v.want);
            EXPECT_EQ(fileText(bad), text);
            // The trailing space makes the path match as a whole, so "info.life " is not satisfied
            // by a message about info.lifetime.
            EXPECT_TRUE(out.contains(c.path + " ")) << out.text();
            EXPECT_TRUE(out.contains("the original is kept as " + bad)) << out.text();
            out.clear();
            Record again = open();
            EXPECT_EQ(c.get(again), v.want);
            EXPECT_FALSE(out.contains("out of range")) << out.text();
        }
}

TEST_F(RecordTest, EntriesTheRecordDoesNotKnowAreKeptAsTheyAre) {
    // Each table gets entries outside its known keys: levels 0, -1, 61 and 2.5, a sixth pet column
    // and one named x, position 7 in `use`, item 11, and key costs for 99 and -1. These are not
    // range errors, so they must neither be repaired nor dropped.
    const std::string text = progressText(",keyCost={[3]=6,[99]=3,[-1]=1}",
                                          "own={{},{},{},{},{},{{level=5}},[\"x\"]=1},use={[7]=2}",
                                          "{star=1},[0]={star=1},[-1]={star=2},[61]={star=1},[2.5]={}",
                                          "guide={[5]=true,[\"3\"]=true},item={1,2,3,4,5,6,7,8,9,10,11}");
    writeFile(game::kUserUri, text);
    host::ConsoleCapture out;
    {
        Record r = open();
        // The entry at 61 is kept but does not count as a level, so the highest level stays 1.
        EXPECT_EQ(r.getMaxLevel(), 1);
        EXPECT_EQ(r.getLevelInfo(61), nullptr);
        EXPECT_EQ(r.getLevelInfo(0), nullptr);
        // The key type decides here: the string "3" is a guide step, while the number 5 is an
        // unknown entry and goes to guideExtra.
        EXPECT_TRUE(r.isGuideCompleted(3));
        EXPECT_FALSE(r.isGuideCompleted(5));
        EXPECT_EQ(r.getitem(10), 10.0);
        EXPECT_EQ(r.getitem(11), std::nullopt);
        EXPECT_EQ(r.progress().info.keyCost, (std::map<int, double>{{3, 6}}));
        r.addgold(1);  // saves
    }
    EXPECT_FALSE(out.contains("out of range"));
    EXPECT_FALSE(host::exists("@data://user.dat.bad"));
    Record r = open();
    const game::Progress& p = r.progress();
    // Turns an Extra into sorted "key=value" strings, so the checks do not depend on its order.
    // Tables are shown as {} whatever they hold: [61]={star=1} becomes "61={}", which proves that
    // the entry survived but not what is in it.
    auto keys = [](const game::Extra& extra) {
        std::vector<std::string> out;
        for (auto& [k, v] : extra) out.push_back(k.toString() + "=" + (v.isTable() ? "{}" : v.toString()));
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(keys(p.levelExtra), (std::vector<std::string>{"-1={}", "0={}", "2.5={}", "61={}"}));
    EXPECT_EQ(keys(p.guideExtra), (std::vector<std::string>{"5=true"}));
    EXPECT_EQ(keys(p.itemExtra), (std::vector<std::string>{"11=11"}));
    EXPECT_EQ(keys(p.info.keyCostExtra), (std::vector<std::string>{"-1=1", "99=3"}));
    EXPECT_EQ(keys(p.pet.ownExtra), (std::vector<std::string>{"6={}", "x=1"}));
    EXPECT_EQ(keys(p.pet.useExtra), (std::vector<std::string>{"7=2"}));
    // The file had gold=1 and the first record added 1, so 2 confirms that this record was read
    // from the rewritten file and not from the planted text.
    EXPECT_EQ(r.getgold(), 2);
}

TEST_F(RecordTest, LaterDamagedLoadsNeverReplaceAnEarlierCopy) {
    // Mixes texts that are rejected with texts that are repaired, because both kinds of load take
    // their copy names from the same sequence.
    const std::string texts[] = {"return {guide={}, pet=#?!", progressText(",gem=-5"), "",
                                 progressText(",gold=-1")};
    for (const std::string& text : texts) {
        writeFile(game::kUserUri, text);
        Record r = open();
    }
    // The last load left a regular file here, and create_directories cannot make a folder over a
    // file, so it has to go first.
    std::filesystem::remove(dir_ / "data/user.dat");
    std::filesystem::create_directories(dir_ / "data/user.dat");  // and one that cannot be read at all
    Record r = open();
    EXPECT_EQ(fileText("@data://user.dat.bad"), texts[0]);
    EXPECT_EQ(fileText("@data://user.dat.bad.1"), texts[1]);
    EXPECT_EQ(fileText("@data://user.dat.bad.2"), texts[2]);
    EXPECT_EQ(fileText("@data://user.dat.bad.3"), texts[3]);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "data/user.dat.bad.4"));
    EXPECT_EQ(fileText(game::kUserUri), game::encodeProgress(game::defaultProgress(now_)));
    // .bad and .bad.1 to .bad.4 are taken by now, so the next free name ends in 5. Asking for the
    // name creates nothing.
    EXPECT_EQ(game::freeBadCopyUri(game::kUserUri), "@data://user.dat.bad.5");
}

// Opening a FIFO that no one writes would wait for ever; if the load does, the writing end is
// opened once to free it and the test fails instead of hanging.
template <class F>
auto withoutBlocking(const std::filesystem::path& fifo, F f) {
    // The launch policy forces a separate thread; a deferred job would run inside get() and could
    // not be timed. Giving up after the wait would not help either, since the destructor of a
    // future from std::async waits for its job.
    auto job = std::async(std::launch::async, f);
    // After five seconds the job counts as stuck. Opening the FIFO for writing releases a reader
    // waiting in open(), and closing it again gives that reader end of file, so the get() that
    // follows can return. O_NONBLOCK keeps this open from waiting itself when there is no reader.
    if (job.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked on the FIFO";
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        return job.get();
    }
    return job.get();
}

TEST_F(RecordTest, SpecialFilesAndLinksLeavingTheDataFolderAreMovedAside) {
    namespace fs = std::filesystem;
    const fs::path outside = dir_ / "outside.txt";
    const fs::path user = dir_ / "data/user.dat";
    using Plant = std::function<void()>;
    // Each lambda puts something other than a plain file at user.dat. The FIFO could block on
    // opening, /dev/zero never reaches its end, and the last link points at a readable save
    // outside the data folder.
    const std::pair<const char*, Plant> cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(user.c_str(), 0600), 0); }},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", user); }},
        {"link out of the folder", [&] { fs::create_symlink(outside, user); }},
    };
    for (const auto& [name, plant] : cases) {
        SCOPED_TRACE(name);
        freshData();
        std::ofstream(outside) << progressText();
        plant();
        // symlink_status looks at the link itself and not at its target, so the type compared
        // after the load shows that the planted entry was moved, and not a copy of what it pointed
        // to.
        const fs::file_type planted = fs::symlink_status(user).type();
        host::ConsoleCapture out;
        int gold = withoutBlocking(user, [this] { return int(open().getgold()); });
        // The outside file is a sound save with gold 1. Following the link would therefore give 1,
        // and only the defaults give 1000.
        EXPECT_EQ(gold, 1000);
        EXPECT_TRUE(out.contains("Cannot open uri @data://user.dat\n"));
        EXPECT_TRUE(out.contains("moved aside as @data://user.dat.bad"));
        EXPECT_EQ(fs::symlink_status(dir_ / "data/user.dat.bad").type(), planted);
        EXPECT_EQ(fileText(game::kUserUri), game::encodeProgress(game::defaultProgress(now_)));
    }
    std::ifstream in(outside);
    // The target must be neither written through the link nor removed with it. The text was
    // written anew for each case, so this reads the state after the last one, the link to this
    // file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), progressText());
}

TEST_F(RecordTest, PlantedTemporaryLinkLeavesItsTargetAndTheSaveLandsInside) {
    namespace fs = std::filesystem;
    const fs::path outside = dir_ / "outside.txt";
    std::ofstream(outside) << "keep";
    // Opened before the links are planted, so the default files already exist and the saves that
    // meet the links are those of addgold and setsign.
    Record r = open();
    fs::create_symlink(outside, dir_ / "data/user.dat.tmp");
    fs::create_symlink(outside, dir_ / "data/config.dat.tmp");
    r.addgold(5);
    r.setsign(4);
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    // Checks the kind of file, not just its content: renaming a planted link into place would
    // leave user.dat as a link, and reading it could still look right.
    for (const char* name : {"user.dat", "config.dat"})
        EXPECT_EQ(fs::symlink_status(dir_ / "data" / name).type(), fs::file_type::regular) << name;
    Record again = open();
    EXPECT_EQ(again.getgold(), 1005);
    EXPECT_EQ(again.getsign(), 4);
}

TEST_F(RecordTest, OlderPetFormLoadsAsLevelGradeOneNoExperience) {
    // In the older form a pet is a bare level at its position in the column: {7} is column 1,
    // position 1, and {[2]=12} in the fourth column is column 4, position 2.
    writeFile(game::kUserUri,
              "return {pet={own={{7},{},{},{[2]=12}}},level={{star=1}},"
              "info={gold=1,gem=2,life=20,lifetime=0}}");
    Record r = open();
    ASSERT_NE(r.getPet(1, 1), nullptr);
    EXPECT_EQ(r.getPet(1, 1)->level, 7);
    EXPECT_EQ(r.getPet(1, 1)->grade, 1.0);
    EXPECT_EQ(r.getPet(1, 1)->gradeExp, 0.0);
    // id and happy stay absent instead of getting a made-up default, so callers have to handle
    // nullopt for pets loaded from such a file.
    EXPECT_EQ(r.getPet(1, 1)->id, std::nullopt);
    EXPECT_EQ(r.getPet(1, 1)->happy, std::nullopt);
    EXPECT_EQ(r.getPet(4, 2)->level, 12);
    EXPECT_EQ(r.getPetCount(), 2);
    // Fields the older file lacks take their defaults.
    EXPECT_EQ(r.getstuff1(), 10);
    EXPECT_EQ(r.getkey(), 0);
}

TEST_F(RecordTest, SetStarRaisesOnlyAndSavesWhenChanged) {
    Record r = open();
    r.setLevel(2, {});
    r.setLevel(3, game::LevelEntry{1, {}, {}, {}});
    host::ConsoleCapture out;
    // setStar returns the number of stars gained, not the new total: level 3 goes from 1 to 2, so
    // 1. A lower rating then gains 0 and saves nothing, and level 4, which had no entry, gains the
    // full 3.
    EXPECT_EQ(r.setStar(3, 2), 1);
    EXPECT_EQ(count(out.text(), "saveGameData"), 1u);
    EXPECT_EQ(r.setStar(3, 1), 0);
    EXPECT_EQ(count(out.text(), "saveGameData"), 1u);
    EXPECT_EQ(r.setStar(4, 3), 3);
    EXPECT_EQ(count(out.text(), "saveGameData"), 2u);
    // The sum over all levels: 0 + 0 + 2 + 3 = 5.
    EXPECT_EQ(r.getstar(), 5);
    EXPECT_EQ(r.getMaxLevel(), 4);
    // 61 lies past the last level, so nothing is gained and no entry is made.
    EXPECT_EQ(r.setStar(61, 3), 0);
    EXPECT_EQ(open().getLevelInfo(3)->star, 2);
}

TEST_F(RecordTest, CurrencyAndMaterialLimits) {
    struct Case {
        void (Record::*add)(double);
        double (Record::*get)() const;
        double start, delta, want;
        double loaded;  // a count below 0 in the file is repaired when it is read
    };
    // Materials stop at 0, so 30 - 50 gives 0. Gold, gems and keys may go below 0 in memory, so
    // the same loss gives -20, which is also saved; the next load repairs it to 0. `want` and
    // `loaded` differ just for these.
    const Case cases[] = {
        {&Record::addstuff1, &Record::getstuff1, 30, -50, 0, 0},
        {&Record::addstuff2, &Record::getstuff2, 30, -50, 0, 0},
        {&Record::addstuff1, &Record::getstuff1, 30, 5, 35, 35},
        {&Record::addgem, &Record::getgem, 30, -50, -20, 0},
        {&Record::addgold, &Record::getgold, 30, -50, -20, 0},
        {&Record::addkey, &Record::getkey, 0, -1, -1, 0},
    };
    // The first add moves the counter from its default to `start`, for gold 30 - 1000 = -970, and
    // the second applies the change under test.
    for (const Case& c : cases) {
        freshData();
        Record r = open();
        (r.*c.add)(c.start - (r.*c.get)());
        (r.*c.add)(c.delta);
        EXPECT_EQ((r.*c.get)(), c.want);
        EXPECT_EQ((open().*c.get)(), c.loaded);
    }
}

TEST_F(RecordTest, AddingKeepsEveryCounterWithinItsBound) {
    struct Case {
        std::string what;
        std::function<void(Record&, double)> add;
        std::function<double(Record&)> get;
        double floor;  // where a large loss stops
    };
    // The bounds used when adding differ from those used when loading: a large loss stops at
    // -kMaxCount for most counters and at 0 for the two materials, while a load lifts anything
    // below 0 to 0.
    const Case cases[] = {
        {"gold", [](Record& r, double n) { r.addgold(n); }, [](Record& r) { return r.getgold(); },
         -game::kMaxCount},
        {"gem", [](Record& r, double n) { r.addgem(n); }, [](Record& r) { return r.getgem(); },
         -game::kMaxCount},
        {"key", [](Record& r, double n) { r.addkey(n); }, [](Record& r) { return r.getkey(); },
         -game::kMaxCount},
        {"stuff1", [](Record& r, double n) { r.addstuff1(n); }, [](Record& r) { return r.getstuff1(); }, 0},
        {"stuff2", [](Record& r, double n) { r.addstuff2(n); }, [](Record& r) { return r.getstuff2(); }, 0},
        {"star", [](Record& r, double n) { r.addstar(n); }, [](Record& r) { return r.getPossessStar(); },
         -game::kMaxCount},
        {"life", [](Record& r, double n) { r.addlife(n); }, [](Record& r) { return r.getlife(); },
         -game::kMaxCount},
        {"item 4", [](Record& r, double n) { r.additem(4, n); }, [](Record& r) { return *r.getitem(4); },
         -game::kMaxCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshData();
        Record r = open();
        c.add(r, 1e300);
        EXPECT_EQ(c.get(r), game::kMaxCount);
        // At the bound a further gain changes nothing; the value must not wrap round or creep past
        // it.
        c.add(r, 5);
        EXPECT_EQ(c.get(r), game::kMaxCount);
        c.add(r, -1e300);
        EXPECT_EQ(c.get(r), c.floor);
    }
    freshData();
    Record r = open();
    r.addenergy(1e300);
    // Adding energy moves the anchor back in time, so a huge gain ends at the lower anchor bound,
    // while setting a huge time ends at the upper one.
    EXPECT_EQ(r.getTime(), -game::kMaxAnchor);
    r.setTime(1e300);
    EXPECT_EQ(r.getTime(), game::kMaxAnchor);
}

TEST_F(RecordTest, PetLevelIsCappedAndNotOwnedSavesNothing) {
    Record r = open();
    ASSERT_TRUE(r.buyPet(2, 1));
    host::ConsoleCapture out;
    r.setPetLevel(2, 1, 0);
    EXPECT_EQ(r.getPet(2, 1)->level, 1);
    r.setPetLevel(2, 1, 25);
    EXPECT_EQ(r.getPet(2, 1)->level, 20);
    // Both calls save, although each asked for a level outside 1 to 20 and had it clamped.
    EXPECT_EQ(count(out.text(), "saveGameData"), 2u);
    // Nobody owns the pet at column 2, position 2. The setters must neither create it nor save, so
    // the count below stays at 2.
    r.setPetLevel(2, 2, 5);
    r.setPetGrade(2, 2, 2);
    r.setPetGradeExp(2, 2, 3);
    EXPECT_FALSE(r.resetHappyWithArray(2, 2));
    EXPECT_EQ(count(out.text(), "saveGameData"), 2u);
    EXPECT_EQ(r.getPet(2, 2), nullptr);
    EXPECT_EQ(r.getPetGradeExp(2, 2), 0);
    out.clear();
    // Asking for the grade of a pet that is not owned gives 1 and prints a diagnostic. The capture
    // is cleared just before, so the output checked next can only come from this call.
    EXPECT_EQ(r.getPetGrade(2, 2), 1);
    EXPECT_FALSE(out.text().empty());  // the diagnostic block
    // getPets() counts from 0 while the pet calls count from 1, so [1][0] is the level of column
    // 2, position 1.
    EXPECT_EQ(open().getPets()[1][0], 20.0);
}

TEST_F(RecordTest, AddPetStoresNewPetsAndKeepsOwnedOnes) {
    Record r = open();
    ASSERT_TRUE(r.addPet(2));  // "xiongmao": column 2, position 1
    EXPECT_EQ(sounds_, std::vector<std::string>{"ui_get_new_item"});
    ASSERT_NE(r.getPet(2, 1), nullptr);
    EXPECT_EQ(r.getPet(2, 1)->level, 1);
    EXPECT_EQ(r.getPet(2, 1)->grade, 1.0);
    EXPECT_EQ(r.getPet(2, 1)->gradeExp, 0.0);
    EXPECT_EQ(r.getPet(2, 1)->id, 2.0);
    EXPECT_EQ(r.getUsePets()[1], 1);

    // Moves level, grade and experience away from their starting values, so that adding or buying
    // the same pet again would visibly reset them if it stored a new entry.
    r.setPetLevel(2, 1, 9);
    r.setPetGrade(2, 1, 3);
    r.setPetGradeExp(2, 1, 5);
    ASSERT_TRUE(r.addPet(2));
    EXPECT_EQ(r.getPet(2, 1)->level, 9);
    EXPECT_EQ(r.getPet(2, 1)->grade, 3.0);
    EXPECT_EQ(r.getPet(2, 1)->gradeExp, 5.0);
    ASSERT_TRUE(r.buyPet(2, 1));
    EXPECT_EQ(r.getPet(2, 1)->level, 9);

    // A second pet of the colour does not take over the pet in use.
    ASSERT_TRUE(r.buyPet(2, 2));
    EXPECT_EQ(r.getUsePets()[1], 1);
    // The two sounds belong to the two addPet calls that succeeded, the second of them for a pet
    // already owned.
    EXPECT_EQ(sounds_.size(), 2u);  // buyPet plays no sound
    EXPECT_FALSE(r.addPet(999));
    EXPECT_EQ(r.getPetCount(), 2);
    EXPECT_EQ(open().getPet(2, 1)->level, 9);
}

TEST_F(RecordTest, RandomPetListAndRaffle) {
    Record r = open();
    // The list offers one pet for each of the five columns: position 1 while it is not owned, then
    // position 2, then none. Once column 3 has both, four names remain, and with both positions
    // filled everywhere the list is empty and the raffle has no award.
    EXPECT_EQ(r.getRandomPetList(),
              (std::vector<std::string>{"mao", "xiongmao", "bailongmao", "hashiqi", "guibin"}));
    for (int c = 1; c <= 5; ++c) r.buyPet(c, 1);
    r.buyPet(3, 2);
    EXPECT_EQ(r.getRandomPetList(), (std::vector<std::string>{"huilongmao", "samo", "langui", "diao"}));
    for (int c = 1; c <= 5; ++c) r.buyPet(c, 2);
    EXPECT_TRUE(r.getRandomPetList().empty());
    EXPECT_EQ(r.getRandomPetRaffle(), std::nullopt);

    freshData();
    Record fresh = open();
    for (int c = 1; c <= 4; ++c) fresh.buyPet(c, 1);
    // Several pets are still on offer here: guibin for column 5 and the second pets of the other
    // columns. The seed fixes the draw on guibin, so a change to the list order or to how many
    // numbers are drawn can alter the result.
    host::rng().seed(3);
    auto award = fresh.getRandomPetRaffle();
    ASSERT_TRUE(award);
    EXPECT_EQ(award->name, "pet");
    EXPECT_EQ(award->func, "addPet");
    ASSERT_NE(award->pet, nullptr);
    EXPECT_EQ(award->pet->cls, "guibin");
    EXPECT_TRUE(award->tip);
    EXPECT_EQ(award->distitle, "ui_public_candy5.png");
    EXPECT_EQ(award->id, game::data::petTable().getPetIndexFromeArray(5, 1));
}

TEST_F(RecordTest, MinLevelPet) {
    using P = std::optional<game::PetPlace>;
    {
        Record r = open();
        // Without any pet the answer is a fixed place, column 3, position 1, and not nullopt;
        // nullopt is kept for the case below where every pet considered is at the top level of 20.
        EXPECT_EQ(r.geMinLevelPet(), (P{{3, 1}}));  // no pet owned
        r.buyPet(2, 1);
        r.buyPet(4, 1);
        r.setPetLevel(2, 1, 4);
        r.setPetLevel(4, 1, 4);
        // Both pets are at level 4, and the tie goes to the lower column.
        EXPECT_EQ(r.geMinLevelPet(), (P{{2, 1}}));
        r.buyPet(5, 2);
        r.setPetLevel(5, 2, 3);
        EXPECT_EQ(r.geMinLevelPet(), (P{{5, 2}}));
        r.buyPet(2, 3);  // position 3 is not considered
        EXPECT_EQ(r.geMinLevelPet(), (P{{5, 2}}));
    }
    freshData();
    Record r = open();
    for (int c = 1; c <= 5; ++c)
        for (int q = 1; q <= 2; ++q) {
            r.buyPet(c, q);
            r.setPetLevel(c, q, 20);
        }
    EXPECT_EQ(r.geMinLevelPet(), std::nullopt);
}

TEST_F(RecordTest, ExtendKeyCostSavesOnEveryReadAndFollowsTheHighestLevel) {
    Record r = open();
    host::ConsoleCapture out;
    EXPECT_EQ(r.getExtendKeyCost(), 0);
    EXPECT_EQ(r.getExtendKeyCost(), 0);
    // Reading the cost is not free of side effects: both calls above saved the file.
    EXPECT_EQ(count(out.text(), "saveGameData"), 2u);
    r.setExtendKeyCost();
    r.setExtendKeyCost();
    EXPECT_EQ(r.getExtendKeyCost(), 6);
    r.setLevel(2, {});
    // The cost is kept for each highest level. Reaching level 2 starts a new entry at 0, while the
    // 6 of level 1 stays stored, as the map below shows.
    EXPECT_EQ(r.getExtendKeyCost(), 0);
    EXPECT_EQ(open().progress().info.keyCost, (std::map<int, double>{{1, 6}, {2, 0}}));
}

TEST_F(RecordTest, HappinessTakenStaysInMemoryUntilTheNextSave) {
    Record r = open();
    r.buyPet(1, 1);
    host::ConsoleCapture out;
    EXPECT_TRUE(r.setHappyWithArray(1, 1));
    EXPECT_EQ(r.getHappyWithArray(1, 1), 4.0);
    EXPECT_FALSE(out.contains("saveGameData"));
    // A new Record still reads 5, because taking happiness changes only the memory of `r`. The
    // next save of any kind writes the whole progress and carries the 4 along.
    EXPECT_EQ(open().getHappyWithArray(1, 1), 5.0);
    r.addgold(1);
    EXPECT_EQ(open().getHappyWithArray(1, 1), 4.0);

    // Six more from 4 would give -2; happiness stops at 0. Index 1 and the place (1, 1) are the
    // same pet, so both sets of calls act on one value.
    for (int i = 0; i < 6; ++i) r.setHappyWithIndex(1);
    EXPECT_EQ(r.getHappyWithIndex(1), 0.0);
    EXPECT_TRUE(r.isUnhappyWithIndex(1));
    EXPECT_TRUE(r.resetHappyWithIndex(1));
    // Unlike taking happiness, the reset saves by itself, so the new Record sees 5 at once.
    EXPECT_EQ(open().getHappyWithIndex(1), 5.0);
    EXPECT_FALSE(r.setHappyWithArray(3, 3));
    EXPECT_EQ(r.getHappyWithArray(3, 3), std::nullopt);
    EXPECT_FALSE(r.isUnhappyWithIndex(999));
}

TEST_F(RecordTest, LiveGettersPersistWithTheNextSave) {
    Record r = open();
    r.setLevel(2, game::LevelEntry{0, 1, {}, {}});
    // These getters hand out the record's own data, not copies. The edits through them change
    // memory at once but trigger no save, so until setGuideCompleted saves, a new Record still
    // reads the old unlock of 1.
    game::LevelEntry* entry = r.getLevelInfo(2);
    ASSERT_NE(entry, nullptr);
    entry->unlock.reset();
    // Item ids start at 1 and this array at 0, so the 42 belongs to item 1.
    r.getitems()[0] = 42;
    r.getUserInfos().bone = 3;
    EXPECT_EQ(open().getLevelInfo(2)->unlock, 1.0);
    r.setGuideCompleted("1");
    Record again = open();
    EXPECT_EQ(again.getLevelInfo(2)->unlock, std::nullopt);
    EXPECT_EQ(again.getitem(1), 42.0);
    EXPECT_EQ(again.getUserInfo("bone"), 3.0);
    EXPECT_TRUE(again.isGuideCompleted("1"));
    EXPECT_FALSE(again.isGuideCompleted("2"));
    EXPECT_EQ(again.getUserInfo("nothing"), std::nullopt);
}

TEST_F(RecordTest, AllLevelSwitchGivesDetachedEntries) {
    Record r = open();
    // With the switch on, a level the record does not hold is answered with a stand-alone entry of
    // one star. Asking must not store it, so level 30 is unknown again as soon as the switch is
    // off.
    allLevel_ = true;
    ASSERT_NE(r.getLevelInfo(30), nullptr);
    EXPECT_EQ(r.getLevelInfo(30)->star, 1);
    allLevel_ = false;
    EXPECT_EQ(r.getLevelInfo(30), nullptr);
}

TEST_F(RecordTest, EnergyOperationsMoveTheAnchor) {
    Record r = open();
    // A point of energy takes 600, so 20 points put the anchor at 20 * 600 = 12000 before now_.
    // Adding 2 moves it back by 1200 to 13200, which reads as 22, even though that is above the
    // life of 20.
    EXPECT_EQ(r.getTime(), now_ - 12000);
    r.addenergy(2);
    EXPECT_EQ(r.getTime(), now_ - 13200);
    EXPECT_EQ(game::energy::current(now_, r.getTime()), 22);
    r.addlife();
    EXPECT_EQ(r.getlife(), 21);
    r.setEnergyFull();
    // Full means the current life: addlife raised it to 21, so the anchor is set to 21 * 600
    // before now_. An addition made earlier does not count on top.
    EXPECT_EQ(r.getTime(), now_ - 600 * 21);
    r.setTime(5);
    EXPECT_EQ(open().getTime(), 5);
    r.setlife(30);
    EXPECT_EQ(open().getlife(), 30);
}

TEST_F(RecordTest, SettingsAndProps) {
    Record r = open();
    r.setMusicOn(0);
    r.setSoundOn(0);
    EXPECT_FALSE(r.isMusicOn());
    Record again = open();
    EXPECT_FALSE(again.isMusicOn());
    EXPECT_FALSE(again.isSoundOn());
    EXPECT_TRUE(r.additem(10, 2));
    EXPECT_EQ(r.getitem(10), 2.0);
    // 10 is the last valid id. The refused call plays no sound either, so the single sound comes
    // from the call before it.
    EXPECT_FALSE(r.additem(11, 2));
    EXPECT_EQ(sounds_.size(), 1u);
    r.setPossessStar(9);
    r.addstar(2);
    EXPECT_EQ(open().getPossessStar(), 11);
    // The list is cut to 100 scores, so 20 of these 120 are dropped.
    std::vector<double> many(120, 1.0);
    r.setEndlessScoreList(many);
    EXPECT_EQ(open().getEndlessScoreList().size(), 100u);
    // `info` is declared as a value and so is a copy, unlike a reference taken from the same
    // getter. The 77 reaches the record, and the file, only through setInfo.
    game::Info info = r.getUserInfos();
    info.gold = 77;
    r.setInfo(info);
    EXPECT_EQ(open().getgold(), 77);
}

}  // namespace
