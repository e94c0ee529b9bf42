#include "MappedMemory.h"

#include <QtGlobal>
#include <atomic>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace db::mapped {

namespace {
// From a page up: past its first few hundred rows a result takes nothing from
// the heap while the engine steps.
constexpr std::size_t kMappedFrom = 4096;
std::atomic<std::size_t> gMapped{0};

#ifdef Q_OS_UNIX
// Buffers of up to a megabyte are kept when released and handed out again:
// a read in steps grows and drops thousands of them, and every unmapping
// stopped the reading thread on the other core to flush its address cache,
// which the engine then refilled walking its own mapped file (a read took a
// third longer). At most 32 MB are kept.
constexpr std::size_t kKeptUpTo = 1024 * 1024;
constexpr std::size_t kKeptInAll = 32 * 1024 * 1024;

struct Kept {
    std::mutex lock;
    std::map<std::size_t, std::vector<void*>> bySize;
    std::size_t bytes = 0;
};

Kept& kept() {
    // Never destroyed: buffers may be released while the program ends.
    static Kept* k = new Kept;
    return *k;
}

std::size_t pages(std::size_t bytes) {
    return (bytes + 4095) & ~std::size_t(4095);
}

void* takeKept(std::size_t size) {
    if (size > kKeptUpTo)
        return nullptr;
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    const auto it = k.bySize.find(size);
    if (it == k.bySize.end() || it->second.empty())
        return nullptr;
    void* p = it->second.back();
    it->second.pop_back();
    k.bytes -= size;
    return p;
}

bool keep(void* p, std::size_t size) {
    if (size > kKeptUpTo)
        return false;
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    if (k.bytes + size > kKeptInAll)
        return false;
    k.bySize[size].push_back(p);
    k.bytes += size;
    return true;
}
#endif
} // namespace

std::size_t bytesMapped() {
    return gMapped.load(std::memory_order_relaxed);
}

void* allocate(std::size_t bytes) {
#ifdef Q_OS_UNIX
    if (bytes >= kMappedFrom) {
        const std::size_t size = pages(bytes);
        if (void* p = takeKept(size))
            return p;
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        gMapped.fetch_add(size, std::memory_order_relaxed);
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
        const std::size_t size = pages(bytes);
        if (keep(p, size))
            return;
        munmap(p, size);
        gMapped.fetch_sub(size, std::memory_order_relaxed);
        return;
    }
#endif
    ::operator delete(p);
}

} // namespace db::mapped
