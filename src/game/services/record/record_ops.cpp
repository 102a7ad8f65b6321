// The dispatch table of record operations named by data.
#include "game/services/record/record_ops.h"

#include <cmath>

#include "game/services/checked_int.h"
#include "velm/runtime/value.h"

namespace game {

namespace {

using A = const double*;

// Argument values are finite (callRecordOp checks); out of the int range means no such id.
int whole(double d) { return checkedInt(d); }

// The member pointer is a template argument, so each use becomes a plain function whose address
// fits RecordOp::call; a pointer held at run time would have nowhere to live in that field.
template <void (Record::*add)(double)>
std::optional<double> withAmount(Record& r, A a) {
    (r.*add)(a[0]);
    // An empty result marks a change, so a caller can tell it from a reading that happens to be 0.
    return std::nullopt;
}

// The argument pointer is left unnamed and unread: readings have arity 0, so there is no a[0]
// behind it.
template <double (Record::*get)() const>
std::optional<double> reading(Record& r, A) {
    return (r.*get)();
}

std::optional<double> additem(Record& r, A a) {
    // Only the id is narrowed to int; the amount stays a double, so a fraction in the data reaches
    // Record::additem.
    r.additem(whole(a[0]), a[1]);
    return std::nullopt;
}

std::optional<double> addPet(Record& r, A a) {
    r.addPet(a[0]);
    return std::nullopt;
}

std::optional<double> buyPet(Record& r, A a) {
    r.buyPet(whole(a[0]), whole(a[1]));
    return std::nullopt;
}

std::optional<double> setEnergyFull(Record& r, A) {
    r.setEnergyFull();
    return std::nullopt;
}

// Each arity must cover the highest index its function reads, because the length check in
// checkRecordCall is the one thing that guards a[1].
constexpr RecordOp kOps[] = {
    {"addgold", 1, withAmount<&Record::addgold>},
    {"addgem", 1, withAmount<&Record::addgem>},
    {"addkey", 1, withAmount<&Record::addkey>},
    {"addstuff1", 1, withAmount<&Record::addstuff1>},
    {"addstuff2", 1, withAmount<&Record::addstuff2>},
    {"addstar", 1, withAmount<&Record::addstar>},
    {"addlife", 1, withAmount<&Record::addlife>},
    {"addenergy", 1, withAmount<&Record::addenergy>},
    {"additem", 2, additem},
    {"addPet", 1, addPet},
    {"buyPet", 2, buyPet},
    {"setEnergyFull", 0, setEnergyFull},
    {"getgold", 0, reading<&Record::getgold>},
    {"getgem", 0, reading<&Record::getgem>},
    {"getkey", 0, reading<&Record::getkey>},
    {"getstuff1", 0, reading<&Record::getstuff1>},
    {"getstuff2", 0, reading<&Record::getstuff2>},
};

}  // namespace

std::span<const RecordOp> recordOps() { return kOps; }

// Matching is exact and case-sensitive, so "addpet" does not find "addPet". The result points into
// the static table and must not be freed.
const RecordOp* findRecordOp(std::string_view name) {
    for (const RecordOp& op : kOps)
        if (op.name == name) return &op;
    return nullptr;
}

std::optional<std::string> checkRecordCall(std::string_view name, std::size_t argc) {
    const RecordOp* op = findRecordOp(name);
    if (!op) return "unknown record operation \"" + std::string(name) + "\"";
    // For example, additem with one argument gives: record operation "additem" takes 2 arguments,
    // not 1.
    if (argc != static_cast<std::size_t>(op->arity))
        return "record operation \"" + std::string(name) + "\" takes " + std::to_string(op->arity) +
               " arguments, not " + std::to_string(argc);
    return std::nullopt;
}

std::optional<double> callRecordOp(Record& record, std::string_view name, std::span<const double> args) {
    if (auto why = checkRecordCall(name, args.size())) throw velm::Error(*why);
    for (double a : args)
        if (!std::isfinite(a))
            throw velm::Error("record operation \"" + std::string(name) +
                              "\": an argument is not a finite number");
    // The lookup cannot give null here, since checkRecordCall has already found the same name.
    return findRecordOp(name)->call(record, args.data());
}

}  // namespace game
