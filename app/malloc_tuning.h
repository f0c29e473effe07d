// How the window's allocator gives memory back. glibc serves a block of
// 128 KiB or more from fresh pages, but once such a block is freed it raises
// that threshold to the block's size (up to 32 MiB): the 1 MiB blocks of
// lines that a search reads then come from the threads' heaps, and their
// pages stay with the process after they are freed (a query over a large
// corpus kept 130 MB more at its peak that way).
#pragma once

namespace velmora {

// Keeps blocks of 128 KiB and more on pages of their own, handed back to
// the system as soon as they are freed. Call once, before any command runs;
// does nothing where the C library is not glibc.
void keepLargeBlocksOnTheirOwnPages();

}  // namespace velmora
