#include "richtext/model/draw_line.h"

#include <mutex>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMEN_DRAW_LINE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LUMEN_DRAW_LINE_ASAN 1
#endif
#ifdef LUMEN_DRAW_LINE_ASAN
#include <sanitizer/asan_interface.h>
#define LUMEN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LUMEN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LUMEN_POISON(p, n) ((void)(p), (void)(n))
#define LUMEN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace lumen {

namespace {

// One line's room; a free one holds the next free room.
union Slot {
  Slot* next;
  alignas(TXNDrawLineInfo) unsigned char bytes[sizeof(TXNDrawLineInfo)];
};

static_assert(sizeof(Slot) == sizeof(TXNDrawLineInfo));

constexpr std::size_t kSlotsPerSlab = 4096;

// Slabs are never given back: lines freed by one layout are the next one's,
// and a line may be freed on another thread than the one that made it. The
// list is reachable for the whole run, so a leak checker sees no leak.
struct Slabs {
  std::mutex mu;
  std::vector<Slot*> all;
};

Slabs& AllSlabs() {
  static auto* slabs = new Slabs();
  return *slabs;
}

// Each thread takes and gives back rooms without a lock: first the rooms
// given back, then fresh ones from its newest slab, touched only when used.
// Only a new slab takes the lock.
thread_local Slot* free_slots = nullptr;
thread_local Slot* fresh = nullptr;
thread_local Slot* fresh_end = nullptr;

Slot* TakeSlot() {
  if (Slot* slot = free_slots) {
    LUMEN_UNPOISON(slot, sizeof(Slot));
    free_slots = slot->next;
    return slot;
  }
  if (fresh == fresh_end) {
    auto* slab = static_cast<Slot*>(::operator new(sizeof(Slot) * kSlotsPerSlab));
    LUMEN_POISON(slab, sizeof(Slot) * kSlotsPerSlab);
    Slabs& slabs = AllSlabs();
    std::lock_guard<std::mutex> lock(slabs.mu);
    slabs.all.push_back(slab);
    fresh = slab;
    fresh_end = slab + kSlotsPerSlab;
  }
  LUMEN_UNPOISON(fresh, sizeof(Slot));
  return fresh++;
}

}  // namespace

void* TXNDrawLineInfo::operator new(std::size_t size) {
  if (size != sizeof(Slot)) return ::operator new(size);
  return TakeSlot();
}

void TXNDrawLineInfo::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size != sizeof(Slot)) {
    ::operator delete(p);
    return;
  }
  auto* slot = static_cast<Slot*>(p);
  slot->next = free_slots;
  free_slots = slot;
  LUMEN_POISON(slot, sizeof(Slot));
}

}  // namespace lumen
