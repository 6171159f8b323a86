// The command line's heap, set up for one short run: large blocks come from
// the heap and freed memory stays there for reuse, and the heap is backed by
// 2 MiB pages where the system gives them on request. A run touches a few
// megabytes once; touching each 4 KiB page the first time costs more than
// the work done on it, on virtual machines most of all (about 10 us a page
// on the development machine, where a 12 KiB program touched 800 of them).
#pragma once

namespace kestrel {

// Call first thing in main. Without glibc it does nothing.
void prepareHeapPages();

}  // namespace kestrel
