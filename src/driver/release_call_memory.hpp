#pragma once
// Hands the heap memory that a call of q freed back to the system. The model and the tree of a
// large vault take tens of megabytes for the length of one call; the allocator would otherwise
// keep those pages for the life of the process, which a notebook keeps for hours.

namespace kiv {

// Called once everything the call built has been released.
void release_call_memory();

}  // namespace kiv
