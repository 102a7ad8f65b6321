// How the process's allocator treats large blocks, and giving its free pages back.
#pragma once

namespace host {

/// Has blocks of a megabyte or more (decoded images, glyph atlases, files read whole) mapped on
/// their own and given back to the system when freed. By default the C library raises that
/// threshold as such blocks are freed and serves the next ones from its heap, where the holes
/// they leave stay resident: over a long session the resident set then grows with the heap's
/// holes, not with what the game holds. Call once at start; nothing where the C library has no
/// such setting.
void mapLargeBlocksApart();

/// Asks the frame loop to give the allocator's free memory back on one of its next light frames:
/// a scene change asks once its new scene stands built and the cloud transition has parted.
void returnFreeMemorySoon();
/// Whether a return was asked and has not run since.
bool freeMemoryWanted();
/// Gives the pages of the allocator's free blocks back to the system, those between blocks in use
/// too (which the C library otherwise keeps resident for reuse), and clears the request. It takes
/// milliseconds, so the frame loop runs it on a light frame. Only the request is cleared where the
/// C library has no such call.
void returnFreeMemory();

}  // namespace host
