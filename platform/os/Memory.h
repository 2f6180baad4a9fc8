#pragma once

#include <malloc.h>

namespace platform::os {

// A process start-up choice of the program, not of a library: memory freed by one
// large result is kept for the next instead of going back to the system after every
// statement (and being faulted in again), which makes long scans cost more per row.
inline void KeepFreedMemory()
{
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

}
