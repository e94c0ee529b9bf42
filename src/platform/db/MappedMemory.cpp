#include "MappedMemory.h"

#include <QtGlobal>
#include <atomic>
#include <new>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace db::mapped {

namespace {
// From a page up: past its first few hundred rows a result takes nothing from
// the heap while the engine steps.
constexpr std::size_t kMappedFrom = 4096;
std::atomic<std::size_t> gMapped{0};
} // namespace

std::size_t bytesMapped() {
    return gMapped.load(std::memory_order_relaxed);
}

void* allocate(std::size_t bytes) {
#ifdef Q_OS_UNIX
    if (bytes >= kMappedFrom) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        gMapped.fetch_add(bytes, std::memory_order_relaxed);
        return p;
    }
#endif
    return ::operator new(bytes);
}

void release(void* p, std::size_t bytes) {
    if (!p)
        return;
#ifdef Q_OS_UNIX
    if (bytes >= kMappedFrom) {
        munmap(p, bytes);
        gMapped.fetch_sub(bytes, std::memory_order_relaxed);
        return;
    }
#endif
    ::operator delete(p);
}

} // namespace db::mapped
