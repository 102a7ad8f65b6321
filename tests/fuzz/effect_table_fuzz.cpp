// Fuzz target for the keyframe player: no effect table text crashes the section preparation or a play.
#include <cstdint>
#include <string_view>

#include "../velm/runtime/serializer_support.h"
#include "host/agent.h"
#include "host/console.h"
#include "velm/gfx/action.h"
#include "velm/runtime/serializer.h"

namespace {

// A node for every track symbol the table names, so the setters run too.
std::shared_ptr<velm::KeyframeTargets> symbolsFor(const velm::Value& table) {
    auto symbols = std::make_shared<velm::KeyframeTargets>();
    for (auto& [key, section] : table.asTable()->entries()) {
        if (!section.isTable()) continue;
        for (auto& track : section.asTable()->listPart()) {
            // The count is tested before each insert, so the map stops at 32 nodes however many
            // tracks the table lists; a repeated symbol replaces its earlier node and adds nothing
            // to the count.
            if (symbols->size() >= 32) return symbols;
            if (track["symbol"].isString()) (*symbols)[track["symbol"].asString()] = {host::Node::create()};
        }
    }
    return symbols;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    velm::EvalLimits limits;
    limits.maxDepth = 64;
    velm::Values values;
    try {
        values = velm::eval(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    } catch (const velm::Error&) {
        // Nothing needs releasing here, because a throw from eval leaves `values` empty.
        return 0;
    }
    if (!values.empty() && values[0].isTable()) {
        host::ManualLoop loop;
        host::ConsoleCapture quiet;
        velm::Value table = values[0];
        try {
            auto symbols = symbolsFor(table);
            velm::setSymbols(table, symbols);
            auto action = velm::Action::create(loop.root(), nullptr, table);
            for (auto& [key, section] : table.asTable()->entries()) {
                if (!key.isString() || !section.isTable()) continue;
                // Errors are caught per section, so one that fails to play does not stop the later
                // sections from running on the same action.
                try {
                    action->playAction(key.asString());
                    loop.run(40);
                } catch (const velm::Error&) {
                }
            }
            action->remove();
        } catch (const velm::Error&) {
        }
    }
    // This comes after the block above, so the loop, the action and the symbol map are already
    // destroyed when the tables are released. It also runs when the outer catch was taken.
    velm::testing::releaseTables(values);
    return 0;
}
