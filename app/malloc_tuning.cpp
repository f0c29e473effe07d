#include "malloc_tuning.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's first header

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora {

void keepLargeBlocksOnTheirOwnPages() {
#if defined(__GLIBC__)
  // Setting the threshold turns its adjustment off.
  constexpr int kMappedFrom = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
}

}  // namespace velmora
