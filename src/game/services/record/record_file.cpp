// The save record's files: defaults, the text form both ways, loading with repair, atomic saving.
#include <cmath>

#include "game/services/energy.h"
#include "game/services/record/record.h"
#include "host/console.h"
#include "host/files.h"
#include "velm/runtime/serializer.h"

namespace game {

using velm::Value;

namespace {

// Save files are tiny; anything this big or deep is not one of ours.
const velm::EvalLimits kSaveLimits{1u << 20, 32};

bool isWhole(const Value& v, double lo, double hi) {
    if (!v.isNumber()) return false;
    double d = v.asNumber();
    return std::isfinite(d) && std::floor(d) == d && d >= lo && d <= hi;
}

// Non-finite numbers cannot be written back (they would read as nothing), so they count as absent.
std::optional<double> numberIn(const Value& v) {
    if (v.isNumber() && std::isfinite(v.asNumber())) return v.asNumber();
    return std::nullopt;
}

std::optional<double> wholeIn(const Value& v, double lo, double hi) {
    if (isWhole(v, lo, hi)) return v.asNumber();
    return std::nullopt;
}

void putExtra(const Value& t, const Extra& extra) {
    for (const auto& [k, v] : extra) t.set(k, v);
}

void putOptional(const Value& t, const char* key, const std::optional<double>& v) {
    if (v) t.set(key, *v);
}

struct Fail {
    std::string message;
};

Value requireTable(const Value& root, const char* key, const char* where) {
    Value v = root[key];
    if (!v.isTable()) throw Fail{std::string(where) + "`" + key + "` is missing or not a table"};
    return v;
}

double requireNumber(const Value& root, const char* key, const char* where) {
    auto n = numberIn(root[key]);
    if (!n) throw Fail{std::string(where) + "`" + key + "` is missing or not a number"};
    return *n;
}

template <class Known>
Extra unknownFields(const Value& t, Known isKnown) {
    Extra extra;
    for (auto& [k, v] : t.asTable()->entries())
        if (!(k.isString() && isKnown(k.asString()))) extra.emplace_back(k, v);
    return extra;
}

bool oneOf(std::string_view k, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (k == n) return true;
    return false;
}

// ---- encoding -------------------------------------------------------------------------------

Value encodePet(const PetEntry& e) {
    Value t = Value::table();
    t.set("level", e.level);
    putOptional(t, "grade", e.grade);
    putOptional(t, "gradeExp", e.gradeExp);
    putOptional(t, "id", e.id);
    putOptional(t, "happy", e.happy);
    putExtra(t, e.extra);
    return t;
}

Value encodePets(const Pets& p) {
    Value t = Value::table();
    Value own = Value::table();
    for (int c = 0; c < kPetColumns; ++c) {
        Value col = Value::table();
        for (int q = 0; q < kPetPositions; ++q)
            if (p.own[c][q]) col.set(q + 1, encodePet(*p.own[c][q]));
        own.set(c + 1, col);
    }
    t.set("own", own);
    Value use = Value::table();
    for (int c = 0; c < kPetColumns; ++c)
        if (p.use[c]) use.set(c + 1, *p.use[c]);
    t.set("use", use);
    t.set("level", p.level);
    putExtra(t, p.extra);
    return t;
}

Value encodeInfo(const Info& i) {
    Value t = Value::table();
    t.set("gold", i.gold);
    t.set("gem", i.gem);
    t.set("key", i.key);
    t.set("stuff1", i.stuff1);
    t.set("stuff2", i.stuff2);
    t.set("star", i.star);
    t.set("life", i.life);
    t.set("lifetime", i.lifetime);
    t.set("level", i.level);
    t.set("exp", i.exp);
    t.set("energy", i.energy);
    t.set("bone", i.bone);
    if (i.keyCost) {
        Value kc = Value::table();
        for (auto& [lv, cost] : *i.keyCost) kc.set(lv, cost);
        t.set("keyCost", kc);
    }
    putExtra(t, i.extra);
    return t;
}

Value encodeLevel(const LevelEntry& e) {
    Value t = Value::table();
    t.set("star", e.star);
    putOptional(t, "unlock", e.unlock);
    putOptional(t, "loseNum", e.loseNum);
    putExtra(t, e.extra);
    return t;
}

std::string write(const Value& root, std::string_view what) {
    std::string err;
    auto text = velm::stringize({root}, &err);
    // The record holds only numbers, texts, booleans and tables, so this cannot fail.
    if (!text) throw velm::Error(std::string(what) + ": " + err);
    return *text;
}

// ---- decoding -------------------------------------------------------------------------------

Value readDocument(std::string_view text) {
    velm::Values vals;
    try {
        vals = velm::eval(text, kSaveLimits);
    } catch (const velm::Error& e) {
        throw Fail{std::string("not a record: ") + e.what()};
    }
    if (vals.size() != 1 || !vals[0].isTable())
        throw Fail{"not a record: the document does not return one table"};
    return vals[0];
}

std::optional<PetEntry> decodePet(const Value& v) {
    // The older form stored an owned pet as its bare level.
    if (v.isNumber()) {
        auto lv = wholeIn(v, 1, kPetMaxLevel);
        if (!lv) return std::nullopt;
        PetEntry e;
        e.level = *lv;
        e.grade = 1;
        e.gradeExp = 0;
        return e;
    }
    if (!v.isTable()) return std::nullopt;
    auto lv = wholeIn(v["level"], 1, kPetMaxLevel);
    if (!lv) return std::nullopt;
    PetEntry e;
    e.level = *lv;
    e.grade = wholeIn(v["grade"], 1, 3);
    e.gradeExp = numberIn(v["gradeExp"]);
    e.id = numberIn(v["id"]);
    e.happy = wholeIn(v["happy"], 0, 5);
    e.extra = unknownFields(v, [](std::string_view k) {
        return oneOf(k, {"level", "grade", "gradeExp", "id", "happy"});
    });
    return e;
}

Pets decodePets(const Value& v) {
    Pets p;
    Value own = requireTable(v, "own", "pet: ");
    for (int c = 0; c < kPetColumns; ++c) {
        Value col = own[c + 1];
        if (!col.isTable()) continue;
        for (int q = 0; q < kPetPositions; ++q) p.own[c][q] = decodePet(col[q + 1]);
    }
    Value use = v["use"];
    if (use.isTable())
        for (int c = 0; c < kPetColumns; ++c)
            if (auto q = wholeIn(use[c + 1], 1, kPetPositions)) p.use[c] = static_cast<int>(*q);
    if (v["level"].isTable()) p.level = v["level"];
    p.extra = unknownFields(v, [](std::string_view k) { return oneOf(k, {"own", "use", "level"}); });
    return p;
}

Info decodeInfo(const Value& v, double now) {
    Info i = defaultProgress(now).info;
    i.gold = requireNumber(v, "gold", "info: ");
    i.gem = requireNumber(v, "gem", "info: ");
    i.life = requireNumber(v, "life", "info: ");
    i.lifetime = requireNumber(v, "lifetime", "info: ");
    struct F {
        const char* name;
        double Info::*field;
    };
    for (F f : {F{"key", &Info::key}, F{"stuff1", &Info::stuff1}, F{"stuff2", &Info::stuff2},
                F{"star", &Info::star}, F{"level", &Info::level}, F{"exp", &Info::exp},
                F{"energy", &Info::energy}, F{"bone", &Info::bone}})
        if (auto n = numberIn(v[f.name])) i.*f.field = *n;
    if (Value kc = v["keyCost"]; kc.isTable()) {
        i.keyCost.emplace();
        for (auto& [k, c] : kc.asTable()->entries())
            if (isWhole(k, 1, kMaxLevel) && numberIn(c))
                (*i.keyCost)[static_cast<int>(k.asNumber())] = c.asNumber();
    }
    i.extra = unknownFields(v, [](std::string_view k) {
        return oneOf(k, {"gold", "gem", "key", "stuff1", "stuff2", "star", "life", "lifetime", "level", "exp",
                         "energy", "bone", "keyCost"});
    });
    return i;
}

Levels decodeLevels(const Value& v) {
    Levels out;
    for (auto& [k, e] : v.asTable()->entries()) {
        if (!isWhole(k, 1, kMaxLevel) || !e.isTable()) continue;
        auto n = static_cast<std::size_t>(k.asNumber());
        LevelEntry le;
        le.star = wholeIn(e["star"], 0, 3).value_or(0);
        le.unlock = numberIn(e["unlock"]);
        le.loseNum = numberIn(e["loseNum"]);
        le.extra = unknownFields(e, [](std::string_view k) {
            return oneOf(k, {"star", "unlock", "loseNum"});
        });
        out[n - 1] = std::move(le);
    }
    return out;
}

Progress decodeProgressValue(const Value& root) {
    // Fields other than the required ones fall back to their defaults; the clock is not needed
    // for those (`lifetime` is required).
    Progress p = defaultProgress(0);
    p.pet = decodePets(requireTable(root, "pet", ""));
    p.info = decodeInfo(requireTable(root, "info", ""), 0);
    p.level = decodeLevels(requireTable(root, "level", ""));
    if (Value g = root["guide"]; g.isTable()) {
        p.guide.clear();
        for (auto& [k, done] : g.asTable()->entries())
            if (k.isString() && done.truthy()) p.guide.push_back(k.asString());
    }
    if (Value it = root["item"]; it.isTable()) {
        p.item = {};
        for (int i = 0; i < kPropCount; ++i) p.item[i] = numberIn(it[i + 1]);
    }
    if (Value r = root["rankEndlessScoreList"]; r.isTable()) {
        std::vector<double> scores;
        for (std::size_t i = 1; i <= kMaxEndlessScores; ++i) {
            auto n = numberIn(r[static_cast<double>(i)]);
            if (!n) break;
            scores.push_back(*n);
        }
        p.rankEndlessScoreList = std::move(scores);
    }
    p.extra = unknownFields(root, [](std::string_view k) {
        return oneOf(k, {"guide", "pet", "item", "info", "level", "rankEndlessScoreList"});
    });
    return p;
}

}  // namespace

double* infoField(Info& info, std::string_view name) {
    struct F {
        std::string_view name;
        double Info::*field;
    };
    static constexpr F kFields[] = {
        {"gold", &Info::gold},     {"gem", &Info::gem},           {"key", &Info::key},
        {"stuff1", &Info::stuff1}, {"stuff2", &Info::stuff2},     {"star", &Info::star},
        {"life", &Info::life},     {"lifetime", &Info::lifetime}, {"level", &Info::level},
        {"exp", &Info::exp},       {"energy", &Info::energy},     {"bone", &Info::bone},
    };
    for (const F& f : kFields)
        if (f.name == name) return &(info.*f.field);
    return nullptr;
}

Settings defaultSettings() { return Settings{}; }

Progress defaultProgress(double now) {
    Progress p;
    for (int i = 0; i < 9; ++i) p.item[i] = 0;
    p.info.lifetime = energy::fullAnchor(now, p.info.life);
    p.level[0] = LevelEntry{};
    return p;
}

std::string encodeSettings(const Settings& s) {
    Value t = Value::table();
    t.set("musicOn", s.musicOn);
    t.set("soundOn", s.soundOn);
    t.set("signday", s.signday);
    putExtra(t, s.extra);
    return write(t, kConfigUri);
}

std::string encodeProgress(const Progress& p) {
    Value t = Value::table();
    Value guide = Value::table();
    for (auto& id : p.guide) guide.set(id, true);
    t.set("guide", guide);
    t.set("pet", encodePets(p.pet));
    Value item = Value::table();
    for (int i = 0; i < kPropCount; ++i)
        if (p.item[i]) item.set(i + 1, *p.item[i]);
    t.set("item", item);
    t.set("info", encodeInfo(p.info));
    Value level = Value::table();
    for (std::size_t i = 0; i < p.level.size(); ++i)
        if (p.level[i]) level.set(static_cast<double>(i + 1), encodeLevel(*p.level[i]));
    t.set("level", level);
    if (p.rankEndlessScoreList) {
        Value r = Value::table();
        for (double s : *p.rankEndlessScoreList) r.asTable()->push(s);
        t.set("rankEndlessScoreList", r);
    }
    putExtra(t, p.extra);
    return write(t, kUserUri);
}

std::optional<Settings> decodeSettings(std::string_view text, DecodeError* error) {
    try {
        Value root = readDocument(text);
        Settings s;
        s.musicOn = requireNumber(root, "musicOn", "");
        s.soundOn = requireNumber(root, "soundOn", "");
        s.signday = requireNumber(root, "signday", "");
        s.extra = unknownFields(root, [](std::string_view k) {
            return oneOf(k, {"musicOn", "soundOn", "signday"});
        });
        return s;
    } catch (const Fail& f) {
        if (error) error->message = f.message;
        return std::nullopt;
    }
}

std::optional<Progress> decodeProgress(std::string_view text, DecodeError* error) {
    try {
        return decodeProgressValue(readDocument(text));
    } catch (const Fail& f) {
        if (error) error->message = f.message;
        return std::nullopt;
    }
}

// ---- loading and saving ---------------------------------------------------------------------

namespace {

// Renames a save that cannot be used to "<name>.bad"; gives the words that say so.
std::string moveAside(std::string_view uri, std::string_view why) {
    std::string bad = std::string(uri) + ".bad";
    std::string what = host::renameFile(uri, bad) ? "moved aside as " + bad : "could not move it aside";
    return why.empty() ? what : std::string(uri) + ": " + std::string(why) + "; " + what;
}

// Reads one file into `out`. A missing file takes the defaults; a file that does not read back
// as a record is moved aside to "<name>.bad" first. Returns true when the defaults were taken.
template <class T, class Decode>
bool loadFile(std::string_view uri, Decode decode, T defaults, T& out) {
    auto bytes = host::readBytes(uri);
    DecodeError err;
    if (!bytes) {
        host::print("Cannot open uri " + std::string(uri));
        out = std::move(defaults);
        // Something that is there but cannot be read is kept aside rather than replaced.
        if (host::exists(uri)) host::print(moveAside(uri, "it cannot be read"));
        return true;
    }
    if (auto rec = decode(*bytes, &err)) {
        out = std::move(*rec);
        return false;
    }
    host::print(std::string(uri) + " does not read back as a record (" + err.message + "); " +
                moveAside(uri, "") + "; using the defaults");
    out = std::move(defaults);
    return true;
}

bool saveText(std::string_view uri, const std::string& text) {
    host::print("saveGameData");
    if (!host::writeBytesAtomic(uri, text)) {
        host::print("Cannot write to uri" + std::string(uri));
        return false;
    }
    host::print(std::string(uri) + " save success");
    return true;
}

}  // namespace

Record::Record(Hooks hooks) : hooks_(std::move(hooks)) {
    if (!hooks_.now) hooks_.now = [] { return 0.0; };
    if (!hooks_.playSound) hooks_.playSound = [](std::string_view) {};
    if (!hooks_.allLevel) hooks_.allLevel = [] { return false; };
}

Record Record::load(Hooks hooks) {
    Record r(std::move(hooks));
    double now = r.hooks_.now();
    // On a first run the data folder itself may not exist yet; without it no save could be written.
    if (!host::isDirectory("@data://")) host::makeDirectory("@data://");
    if (loadFile(
            kUserUri, [](std::string_view t, DecodeError* e) { return decodeProgress(t, e); },
            defaultProgress(now), r.progress_))
        r.saveProgress();
    if (loadFile(
            kConfigUri, [](std::string_view t, DecodeError* e) { return decodeSettings(t, e); },
            defaultSettings(), r.settings_))
        r.saveSettings();
    return r;
}

bool Record::saveSettings() { return saveText(kConfigUri, encodeSettings(settings_)); }
bool Record::saveProgress() { return saveText(kUserUri, encodeProgress(progress_)); }

}  // namespace game
