// The version-1 layout reader: first-generation documents whose nodes carry `class` and a
// property map.
#include "velm/gameui3/ccb_converter.h"

namespace velm::gameui3::detail {

Conversion readVersion1(const Value&, ReadContext& ctx) {
    throw Error(ctx.name + ": first-generation layout documents are not read yet");
}

}  // namespace velm::gameui3::detail
