// The dispatch table of record operations named by data.
#include "game/services/record_ops.h"

#include <cmath>

#include "velm/runtime/value.h"

namespace game {

namespace {

using A = const double*;

// Argument values are finite (callRecordOp checks); out of the int range means no such id.
int whole(double d) { return d >= -1e9 && d <= 1e9 ? static_cast<int>(d) : 0; }

// Lambdas without captures convert to the plain function pointer in RecordOp::call, so the table
// can be constexpr; a capture would break that conversion. An operation that reads a[1] must
// declare arity 2, as the argument count is checked against this number and nowhere else.
constexpr RecordOp kOps[] = {
    {"addgold", 1,
     [](Record& r, A a) -> std::optional<double> {
         r.addgold(a[0]);
         return std::nullopt;
     }},
    {"addgem", 1,
     [](Record& r, A a) -> std::optional<double> {
         r.addgem(a[0]);
         return std::nullopt;
     }},
    {"addkey", 1,
     [](Record& r, A a) -> std::optional<double> {
         r.addkey(a[0]);
         return std::nullopt;
     }},
    {"addstuff1", 1,
     [](Record& r, A a) -> std::optional<double> {
         r.addstuff1(a[0]);
         return std::nullopt;
     }},
    {"addstuff2", 1,
     [](Record& r, A a) -> std::optional<double> {
         r.addstuff2(a[0]);
         return std::nullopt;
     }},
    {"addstar", 1,
     [](Record& r, A a) -> std::optional<double> {
         r.addstar(a[0]);
         return std::nullopt;
     }},
    {"addlife", 1,
     [](Record& r, A a) -> std::optional<double> {
         r.addlife(a[0]);
         return std::nullopt;
     }},
    {"addenergy", 1,
     [](Record& r, A a) -> std::optional<double> {
         r.addenergy(a[0]);
         return std::nullopt;
     }},
    {"additem", 2,
     [](Record& r, A a) -> std::optional<double> {
         // whole drops the fraction, so an id of 2.9 becomes 2, and one beyond a thousand million
         // either way, such as 3e9, becomes 0. The limits lie inside the range of int, which keeps
         // the cast defined. The amount is passed on unrounded.
         r.additem(whole(a[0]), a[1]);
         return std::nullopt;
     }},
    {"addPet", 1,
     [](Record& r, A a) -> std::optional<double> {
         // The argument goes through as a double, without the narrowing that buyPet applies to
         // both of its own.
         r.addPet(a[0]);
         return std::nullopt;
     }},
    {"buyPet", 2,
     [](Record& r, A a) -> std::optional<double> {
         r.buyPet(whole(a[0]), whole(a[1]));
         return std::nullopt;
     }},
    {"setEnergyFull", 0,
     [](Record& r, A) -> std::optional<double> {
         r.setEnergyFull();
         return std::nullopt;
     }},
    {"getgold", 0, [](Record& r, A) -> std::optional<double> { return r.getgold(); }},
    {"getgem", 0, [](Record& r, A) -> std::optional<double> { return r.getgem(); }},
    {"getkey", 0, [](Record& r, A) -> std::optional<double> { return r.getkey(); }},
    {"getstuff1", 0, [](Record& r, A) -> std::optional<double> { return r.getstuff1(); }},
    {"getstuff2", 0, [](Record& r, A) -> std::optional<double> { return r.getstuff2(); }},
};

}  // namespace

// The span views a table of static storage, so it stays valid for the whole run.
std::span<const RecordOp> recordOps() { return kOps; }

const RecordOp* findRecordOp(std::string_view name) {
    // The scan returns the first match, so a second entry with the same name would never be
    // reached.
    for (const RecordOp& op : kOps)
        if (op.name == name) return &op;
    return nullptr;
}

std::optional<std::string> checkRecordCall(std::string_view name, std::size_t argc) {
    const RecordOp* op = findRecordOp(name);
    if (!op) return "unknown record operation \"" + std::string(name) + "\"";
    // The count must match exactly: surplus arguments are refused just as missing ones are.
    if (argc != static_cast<std::size_t>(op->arity))
        return "record operation \"" + std::string(name) + "\" takes " + std::to_string(op->arity) +
               " arguments, not " + std::to_string(argc);
    return std::nullopt;
}

std::optional<double> callRecordOp(Record& record, std::string_view name, std::span<const double> args) {
    if (auto why = checkRecordCall(name, args.size())) throw velm::Error(*why);
    // Every argument is tested before the operation runs, so a NaN in the second place cannot
    // leave the first half applied. It also keeps NaN out of whole.
    for (double a : args)
        if (!std::isfinite(a))
            throw velm::Error("record operation \"" + std::string(name) +
                              "\": an argument is not a finite number");
    // With arity 0 the data pointer may be null, which is harmless because those entries ignore
    // it.
    return findRecordOp(name)->call(record, args.data());
}

}  // namespace game
