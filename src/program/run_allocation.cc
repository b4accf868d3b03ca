// Memory for one short run of tavrell. A run makes a few hundred small
// allocations (paths, values, the memo of names) and ends: handing them out
// from one block, and letting the exit take them back, spares the general
// allocator's bookkeeping, which was a tenth of a run's instructions. What
// does not fit in the block comes from malloc as usual. Linked into the
// tavrell program alone (see CMakeLists.txt); tests and tools keep the
// standard allocator.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// A 100-door run asks for some 200 KB in all; a page is not touched before
// it is handed out.
constexpr std::size_t BLOCK_BYTES = std::size_t{4} << 20;
constexpr std::size_t ALIGNMENT = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

alignas(ALIGNMENT) unsigned char block[BLOCK_BYTES];
std::size_t used = 0;  // a run has one thread

bool inBlock(const void* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  return at >= start && at < start + BLOCK_BYTES;
}

// Every allocation, even of no bytes, has an address of its own.
std::size_t roundedUp(std::size_t size) {
  return size == 0 ? ALIGNMENT : (size + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
}

void* allocate(std::size_t size) {
  const std::size_t rounded = roundedUp(size);
  if (rounded < size) throw std::bad_alloc();  // no memory has that size
  if (rounded <= BLOCK_BYTES - used) {
    void* p = block + used;
    used += rounded;
    return p;
  }
  if (void* p = std::malloc(rounded)) return p;
  throw std::bad_alloc();
}

void release(void* p) noexcept {
  if (!inBlock(p)) std::free(p);  // the block's memory goes with the process
}

// The last allocation made, given back, is used again: a text that grows
// or a short-lived one touches no new page.
void release(void* p, std::size_t size) noexcept {
  if (!inBlock(p)) return std::free(p);
  const std::size_t rounded = roundedUp(size);
  if (static_cast<unsigned char*>(p) + rounded == block + used) used -= rounded;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t size) noexcept { release(p, size); }
void operator delete[](void* p, std::size_t size) noexcept { release(p, size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
