#include "cli/heap_pages.h"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kestrel {

#if defined(__GLIBC__)

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kSmallPage = 4096;
constexpr int kHeapAhead = 16 << 20;  // more than the largest run needs (about 10 MiB)

// Address space below the first large page: never touched, never freed.
void* volatile belowLargePages = nullptr;

std::uintptr_t heapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

}  // namespace

void prepareHeapPages() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, kHeapAhead);
    // The heap's free top runs from keepcost bytes below the break up to it.
    // A block that takes the top up to one small page below the next 2 MiB
    // boundary makes the heap grow by kHeapAhead and writes only below the
    // boundary; what lies past it is untouched, so it can still be backed
    // by large pages, and the next blocks are carved from there.
    const std::uintptr_t end = heapEnd();
    const std::uintptr_t freeTop = end - mallinfo2().keepcost;
    std::uintptr_t boundary = (end + kLargePage - 1) & ~(kLargePage - 1);
    if (boundary - end < 2 * kSmallPage) boundary += kLargePage;
    belowLargePages = malloc(boundary - freeTop - kSmallPage);
    if (const std::uintptr_t grown = heapEnd(); grown > boundary)
        madvise(reinterpret_cast<void*>(boundary), grown - boundary, MADV_HUGEPAGE);
}

#else

void prepareHeapPages() {}

#endif

}  // namespace kestrel
