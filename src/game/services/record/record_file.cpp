// The save record's files: defaults, the text form both ways, loading with repair, atomic saving.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "game/services/checked_int.h"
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
constexpr std::uintmax_t kMaxSaveBytes = 1u << 20;
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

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

// A value as the save text writes it, for the repair messages.
std::string shown(const Value& v) {
    if (v.isString()) return "\"" + v.asString() + "\"";
    if (v.isTable()) return "a table";
    return v.toString();
}

// Where a value sits in the record ("pet.own[1][2].level"), put into words only when it is
// repaired, so that reading a sound file builds no texts.
struct Where {
    Where(const char* h) : head(h) {}  // a plain name converts, so calls can name one
    std::string_view head;
    double index[2] = {0, 0};
    int indexes = 0;
    std::string_view field;

    Where operator[](double k) const {
        Where w = *this;
        if (w.indexes < 2) w.index[w.indexes++] = k;
        return w;
    }
    Where dot(std::string_view f) const {
        Where w = *this;
        w.field = f;
        return w;
    }
    std::string text() const {
        std::string out(head);
        for (int i = 0; i < indexes; ++i) out += "[" + Value(index[i]).toString() + "]";
        if (!field.empty()) out += "." + std::string(field);
        return out;
    }
};

// Reads values into range and notes every repair on the way.
class Repairs {
public:
    explicit Repairs(std::vector<std::string>& notes) : notes_(notes) {}

    void note(const Where& where, const Value& from, std::string_view to) {
        notes_.push_back(where.text() + " " + shown(from) + " -> " + std::string(to));
    }
    void leftOut(const Where& where, const Value& from) { note(where, from, "left out"); }

    /// A number brought into [lo, hi] (and down to a whole number when `whole`); nothing for an
    /// absent value, and nothing, noted, for a value that is no finite number.
    std::optional<double> number(const Value& v, const Where& where, double lo, double hi, bool whole) {
        if (v.isNil()) return std::nullopt;
        auto n = numberIn(v);
        if (!n) {
            leftOut(where, v);
            return std::nullopt;
        }
        double d = whole ? std::floor(*n) : *n;
        d = std::clamp(d, lo, hi);
        if (d != *n) note(where, v, Value(d).toString());
        return d;
    }
    /// The same for a value that must be there (checked before): never nothing.
    double required(const Value& v, const Where& where, double lo, double hi, bool whole) {
        return *number(v, where, lo, hi, whole);
    }
    /// A count: a number in [0, kMaxCount], `fallback` when absent or no number.
    double count(const Value& v, const Where& where, double fallback) {
        return number(v, where, 0, kMaxCount, false).value_or(fallback);
    }
    /// A table entry that must be a table when present; false (noted when present) otherwise.
    bool table(const Value& v, const Where& where) {
        if (v.isTable()) return true;
        if (!v.isNil()) leftOut(where, v);
        return false;
    }

private:
    std::vector<std::string>& notes_;
};

// The entries of a table whose key is not a whole number in [1, n]; the caller reads those.
Extra entriesBeyond(const Value& t, int n) {
    Extra extra;
    for (auto& [k, v] : t.asTable()->entries())
        if (!isWhole(k, 1, n)) extra.emplace_back(k, v);
    return extra;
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
        putExtra(col, p.columnExtra[c]);
        own.set(c + 1, col);
    }
    putExtra(own, p.ownExtra);
    t.set("own", own);
    Value use = Value::table();
    for (int c = 0; c < kPetColumns; ++c)
        if (p.use[c]) use.set(c + 1, *p.use[c]);
    putExtra(use, p.useExtra);
    t.set("use", use);
    t.set("level", p.level);
    putExtra(t, p.extra);
    return t;
}

// How reading checks one numeric `info` field.
enum class InfoRead {
    required,  // present and a number (checked first), brought into [0, kMaxCount]
    anchor,    // present and a number (checked first), brought into +-kMaxAnchor: the energy clock's anchor
    count,     // a number in [0, kMaxCount] when present; the default otherwise
};

// The numeric `info` fields in the order the file writes them. This one table serves writing,
// reading, telling the unknown fields apart and the lookup by name.
struct InfoField {
    const char* name;
    double Info::*field;
    InfoRead read;
};
constexpr InfoField kInfoFields[] = {
    {"gold", &Info::gold, InfoRead::required},  {"gem", &Info::gem, InfoRead::required},
    {"key", &Info::key, InfoRead::count},       {"stuff1", &Info::stuff1, InfoRead::count},
    {"stuff2", &Info::stuff2, InfoRead::count}, {"star", &Info::star, InfoRead::count},
    {"life", &Info::life, InfoRead::required},  {"lifetime", &Info::lifetime, InfoRead::anchor},
    {"level", &Info::level, InfoRead::count},   {"exp", &Info::exp, InfoRead::count},
    {"energy", &Info::energy, InfoRead::count}, {"bone", &Info::bone, InfoRead::count},
};

const InfoField* infoFieldNamed(std::string_view name) {
    for (const InfoField& f : kInfoFields)
        if (f.name == name) return &f;
    return nullptr;
}

Value encodeInfo(const Info& i) {
    Value t = Value::table();
    for (const InfoField& f : kInfoFields) t.set(f.name, i.*f.field);
    if (i.keyCost) {
        Value kc = Value::table();
        for (auto& [lv, cost] : *i.keyCost) kc.set(lv, cost);
        putExtra(kc, i.keyCostExtra);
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

std::optional<PetEntry> decodePet(const Value& v, const Where& where, Repairs& fix) {
    if (v.isNil()) return std::nullopt;
    // The older form stored an owned pet as its bare level.
    if (v.isNumber()) {
        auto lv = fix.number(v, where, 1, kPetMaxLevel, true);
        if (!lv) return std::nullopt;
        PetEntry e;
        e.level = *lv;
        e.grade = 1;
        e.gradeExp = 0;
        return e;
    }
    if (!v.isTable()) {
        fix.leftOut(where, v);
        return std::nullopt;
    }
    PetEntry e;
    // An owned pet stays owned: a level that is missing or no number counts as the first.
    if (auto lv = fix.number(v["level"], where.dot("level"), 1, kPetMaxLevel, true))
        e.level = *lv;
    else
        fix.note(where.dot("level"), v["level"], "1");
    e.grade = fix.number(v["grade"], where.dot("grade"), 1, 3, true);
    e.gradeExp = fix.number(v["gradeExp"], where.dot("gradeExp"), 0, kMaxCount, false);
    e.id = fix.number(v["id"], where.dot("id"), -kNoLimit, kNoLimit, false);
    e.happy = fix.number(v["happy"], where.dot("happy"), 0, 5, true);
    e.extra = unknownFields(v, [](std::string_view k) {
        return oneOf(k, {"level", "grade", "gradeExp", "id", "happy"});
    });
    return e;
}

Pets decodePets(const Value& v, Repairs& fix) {
    Pets p;
    Value own = requireTable(v, "own", "pet: ");
    for (int c = 0; c < kPetColumns; ++c) {
        const Where where = Where{"pet.own"}[c + 1];
        Value col = own[c + 1];
        if (!fix.table(col, where)) continue;
        for (int q = 0; q < kPetPositions; ++q) p.own[c][q] = decodePet(col[q + 1], where[q + 1], fix);
        p.columnExtra[c] = entriesBeyond(col, kPetPositions);
    }
    p.ownExtra = entriesBeyond(own, kPetColumns);
    Value use = v["use"];
    if (fix.table(use, "pet.use")) {
        for (int c = 0; c < kPetColumns; ++c)
            if (auto q = fix.number(use[c + 1], Where{"pet.use"}[c + 1], 1, kPetPositions, true))
                p.use[c] = checkedInt(*q);
        p.useExtra = entriesBeyond(use, kPetColumns);
    }
    if (!v["level"].isNil()) p.level = v["level"];
    p.extra = unknownFields(v, [](std::string_view k) { return oneOf(k, {"own", "use", "level"}); });
    return p;
}

Info decodeInfo(const Value& v, Repairs& fix) {
    Info i = defaultProgress(0).info;
    // Every missing field is refused before anything is repaired; then the repairs, in the
    // table's order within each kind.
    for (const InfoField& f : kInfoFields)
        if (f.read != InfoRead::count) requireNumber(v, f.name, "info: ");
    for (const InfoField& f : kInfoFields)
        if (f.read == InfoRead::required)
            i.*f.field = fix.required(v[f.name], Where{"info"}.dot(f.name), 0, kMaxCount, false);
    for (const InfoField& f : kInfoFields)
        if (f.read == InfoRead::anchor)
            i.*f.field = fix.required(v[f.name], Where{"info"}.dot(f.name), -kMaxAnchor, kMaxAnchor, false);
    for (const InfoField& f : kInfoFields)
        if (f.read == InfoRead::count)
            i.*f.field = fix.count(v[f.name], Where{"info"}.dot(f.name), i.*f.field);
    if (Value kc = v["keyCost"]; fix.table(kc, "info.keyCost")) {
        i.keyCost.emplace();
        for (auto& [k, c] : kc.asTable()->entries()) {
            if (!isWhole(k, 1, kMaxLevel)) continue;
            if (auto cost = fix.number(c, Where{"info.keyCost"}[k.asNumber()], 0, kMaxCount, false))
                (*i.keyCost)[checkedInt(k.asNumber())] = *cost;
        }
        i.keyCostExtra = entriesBeyond(kc, kMaxLevel);
    }
    i.extra = unknownFields(v, [](std::string_view k) { return infoFieldNamed(k) || k == "keyCost"; });
    return i;
}

Levels decodeLevels(const Value& v, Repairs& fix) {
    Levels out;
    for (auto& [k, e] : v.asTable()->entries()) {
        if (!isWhole(k, 1, kMaxLevel)) continue;
        const Where where = Where{"level"}[k.asNumber()];
        if (!fix.table(e, where)) continue;
        LevelEntry le;
        if (Value star = e["star"]; !star.isNil())
            le.star = fix.number(star, where.dot("star"), 0, 3, true).value_or(0);
        le.unlock = fix.number(e["unlock"], where.dot("unlock"), -kNoLimit, kNoLimit, false);
        le.loseNum = fix.number(e["loseNum"], where.dot("loseNum"), 0, kMaxCount, true);
        le.extra = unknownFields(e, [](std::string_view k) {
            return oneOf(k, {"star", "unlock", "loseNum"});
        });
        out[static_cast<std::size_t>(k.asNumber()) - 1] = std::move(le);
    }
    return out;
}

Progress decodeProgressValue(const Value& root, Repairs& fix) {
    // Fields other than the required ones fall back to their defaults; the clock is not needed
    // for those (`lifetime` is required).
    Progress p = defaultProgress(0);
    p.pet = decodePets(requireTable(root, "pet", ""), fix);
    p.info = decodeInfo(requireTable(root, "info", ""), fix);
    Value level = requireTable(root, "level", "");
    p.level = decodeLevels(level, fix);
    p.levelExtra = entriesBeyond(level, kMaxLevel);
    if (Value g = root["guide"]; fix.table(g, "guide")) {
        p.guide.clear();
        for (auto& [k, done] : g.asTable()->entries()) {
            if (!k.isString())
                p.guideExtra.emplace_back(k, done);
            else if (done.truthy())
                p.guide.push_back(k.asString());
        }
    }
    if (Value it = root["item"]; fix.table(it, "item")) {
        p.item = {};
        for (int i = 0; i < kPropCount; ++i)
            p.item[i] = fix.number(it[i + 1], Where{"item"}[i + 1], 0, kMaxCount, false);
        p.itemExtra = entriesBeyond(it, kPropCount);
    }
    if (Value r = root["rankEndlessScoreList"]; fix.table(r, "rankEndlessScoreList")) {
        std::vector<double> scores;
        for (std::size_t i = 1; i <= kMaxEndlessScores; ++i) {
            Value score = r[static_cast<double>(i)];
            if (!numberIn(score)) break;
            scores.push_back(fix.required(score, Where{"rankEndlessScoreList"}[static_cast<double>(i)], 0,
                                          kMaxCount, false));
        }
        if (r.asTable()->entries().size() != scores.size())
            fix.note("rankEndlessScoreList", r, "its first " + std::to_string(scores.size()) + " scores");
        p.rankEndlessScoreList = std::move(scores);
    }
    p.extra = unknownFields(root, [](std::string_view k) {
        return oneOf(k, {"guide", "pet", "item", "info", "level", "rankEndlessScoreList"});
    });
    return p;
}

}  // namespace

double* infoField(Info& info, std::string_view name) {
    const InfoField* f = infoFieldNamed(name);
    return f ? &(info.*(f->field)) : nullptr;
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
    putExtra(guide, p.guideExtra);
    t.set("guide", guide);
    t.set("pet", encodePets(p.pet));
    Value item = Value::table();
    for (int i = 0; i < kPropCount; ++i)
        if (p.item[i]) item.set(i + 1, *p.item[i]);
    putExtra(item, p.itemExtra);
    t.set("item", item);
    t.set("info", encodeInfo(p.info));
    Value level = Value::table();
    for (std::size_t i = 0; i < p.level.size(); ++i)
        if (p.level[i]) level.set(static_cast<double>(i + 1), encodeLevel(*p.level[i]));
    putExtra(level, p.levelExtra);
    t.set("level", level);
    if (p.rankEndlessScoreList) {
        Value r = Value::table();
        for (double s : *p.rankEndlessScoreList) r.asTable()->push(s);
        t.set("rankEndlessScoreList", r);
    }
    putExtra(t, p.extra);
    return write(t, kUserUri);
}

std::optional<Settings> decodeSettings(std::string_view text, DecodeReport* report) {
    DecodeReport local;
    DecodeReport& out = report ? *report : local;
    Repairs fix(out.repairs);
    try {
        Value root = readDocument(text);
        for (const char* name : {"musicOn", "soundOn", "signday"}) requireNumber(root, name, "");
        Settings s;
        // The switches are on above 0 and stored as 1 or 0; the day is a day of the month.
        s.musicOn = fix.required(root["musicOn"], "musicOn", 0, 1, false);
        s.soundOn = fix.required(root["soundOn"], "soundOn", 0, 1, false);
        s.signday = fix.required(root["signday"], "signday", 1, 31, true);
        s.extra = unknownFields(root, [](std::string_view k) {
            return oneOf(k, {"musicOn", "soundOn", "signday"});
        });
        return s;
    } catch (const Fail& f) {
        out.error = f.message;
        out.repairs.clear();
        return std::nullopt;
    }
}

std::optional<Progress> decodeProgress(std::string_view text, DecodeReport* report) {
    DecodeReport local;
    DecodeReport& out = report ? *report : local;
    Repairs fix(out.repairs);
    try {
        return decodeProgressValue(readDocument(text), fix);
    } catch (const Fail& f) {
        out.error = f.message;
        out.repairs.clear();
        return std::nullopt;
    }
}

std::optional<std::string> freeBadCopyUri(std::string_view uri) {
    for (int n = 0; n < kMaxBadCopies; ++n) {
        std::string bad = std::string(uri) + ".bad" + (n ? "." + std::to_string(n) : "");
        if (!host::exists(bad)) return bad;
    }
    return std::nullopt;
}

// ---- loading and saving ---------------------------------------------------------------------

namespace {

// Moves a save that cannot be used aside to the first free "<name>.bad..." name (never over an
// earlier copy); gives the words that say so.
std::string moveAside(std::string_view uri) {
    auto bad = freeBadCopyUri(uri);
    if (bad && host::renameFile(uri, *bad, host::IfTaken::fail)) return "moved aside as " + *bad;
    return "could not move it aside";
}

// Keeps a copy of a save's original text under the first free "<name>.bad..." name.
std::string keepCopy(std::string_view uri, std::string_view text) {
    auto bad = freeBadCopyUri(uri);
    if (bad && host::writeBytesNew(*bad, text)) return "the original is kept as " + *bad;
    return "no copy of the original could be kept";
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// Reads one file into `out`. A missing file takes the defaults; a file that does not read back
// as a record is moved aside first; a record with values out of range is copied aside and then
// repaired. Returns true when the file is to be saved at once (defaults taken, or repaired).
template <class T, class Decode>
bool loadFile(std::string_view uri, Decode decode, T defaults, T& out) {
    auto bytes = host::readBytes(uri, kMaxSaveBytes);
    if (!bytes) {
        host::print("Cannot open uri " + std::string(uri));
        out = std::move(defaults);
        // Something that is there but cannot be read (a folder, a special file, a link leading
        // out of the data folder, a file far too big) is kept aside rather than replaced.
        if (host::exists(uri)) host::print(std::string(uri) + ": it cannot be read; " + moveAside(uri));
        return true;
    }
    DecodeReport report;
    if (auto rec = decode(*bytes, &report)) {
        out = std::move(*rec);
        if (report.repairs.empty()) return false;
        host::print(std::string(uri) + " holds values out of range (" + joined(report.repairs) + "); " +
                    keepCopy(uri, *bytes) + "; saving the repaired record");
        return true;
    }
    host::print(std::string(uri) + " does not read back as a record (" + report.error + "); " +
                moveAside(uri) + "; using the defaults");
    out = std::move(defaults);
    return true;
}

bool saveText(std::string_view uri, const std::string& text) {
    host::print("saveGameData");
    if (!host::writeBytesAtomic(uri, text)) {
        host::print("Cannot write to uri " + std::string(uri));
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
            kUserUri, [](std::string_view t, DecodeReport* e) { return decodeProgress(t, e); },
            defaultProgress(now), r.progress_))
        r.saveProgress();
    if (loadFile(
            kConfigUri, [](std::string_view t, DecodeReport* e) { return decodeSettings(t, e); },
            defaultSettings(), r.settings_))
        r.saveSettings();
    return r;
}

bool Record::saveSettings() {
    if (batches_ > 0) return settingsHeld_ = true;
    return saveText(kConfigUri, encodeSettings(settings_));
}

bool Record::saveProgress() {
    if (batches_ > 0) return progressHeld_ = true;
    return saveText(kUserUri, encodeProgress(progress_));
}

SaveBatch::SaveBatch(Record& record) : record_(record) { ++record_.batches_; }

SaveBatch::~SaveBatch() {
    if (--record_.batches_ > 0) return;
    // Progress first, as the record loads it: a start-up after a kill between the two finds the
    // progress of the action at least.
    if (std::exchange(record_.progressHeld_, false)) record_.saveProgress();
    if (std::exchange(record_.settingsHeld_, false)) record_.saveSettings();
}

}  // namespace game
