// How the process's allocator treats large blocks.
#pragma once

namespace host {

/// Has blocks of a megabyte or more (decoded images, glyph atlases, files read whole) mapped on
/// their own and given back to the system when freed. By default the C library raises that
/// threshold as such blocks are freed and serves the next ones from its heap, where the holes
/// they leave stay resident: over a long session the resident set then grows with the heap's
/// holes, not with what the game holds. Call once at start; nothing where the C library has no
/// such setting.
void mapLargeBlocksApart();

}  // namespace host
