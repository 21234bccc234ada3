#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace lumen {

// An allocator whose first single-element block lies inside the container
// that holds it: a list that mostly keeps one element (a table cell's
// items) then costs no allocation of its own. Larger blocks come from the
// heap as usual. The container holding it must never be moved or swapped;
// copies of the allocator share no block.
template <typename T>
class TXnFirstInlineAllocator {
 public:
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = TXnFirstInlineAllocator<U>;
  };
  TXnFirstInlineAllocator() = default;
  TXnFirstInlineAllocator(const TXnFirstInlineAllocator&) noexcept {}
  template <typename U>
  TXnFirstInlineAllocator(const TXnFirstInlineAllocator<U>&) noexcept {}
  TXnFirstInlineAllocator& operator=(const TXnFirstInlineAllocator&) = delete;

  T* allocate(size_t n) {
    if (n == 1 && !used_) {
      used_ = true;
      return reinterpret_cast<T*>(inline_);
    }
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (p == reinterpret_cast<T*>(inline_)) {
      used_ = false;
      return;
    }
    std::allocator<T>().deallocate(p, n);
  }
  // Blocks of another copy are never freed here.
  friend bool operator==(const TXnFirstInlineAllocator& a, const TXnFirstInlineAllocator& b) { return &a == &b; }

 private:
  alignas(T) unsigned char inline_[sizeof(T)];
  bool used_ = false;
};

// An ordered list of T addressed by 0-based index, for a document's items.
// Inserting or erasing one element costs the same whether the list holds a
// thousand elements or a million: past kChunkMax elements they live in
// chunks of at most kChunkMax, and only the touched chunk moves (within it,
// only what lies between its gap and the edit). Reading by
// index is O(1) while consecutive reads stay in one chunk or step into the
// next (the loops of every caller), O(log chunks) otherwise.
//
// Short lists (every table cell is one) stay one plain vector whose first
// element lives inside the store, as before. Indexes are trusted; a
// reference to an element lives until the next insert or erase. Not
// copyable, not movable (the inline element). One thread.
template <typename T>
class TXnItemStore {
 public:
  // A full chunk splits in two; a chunk falling under kChunkMin joins a
  // neighbour when both fit in three quarters of a chunk. The list goes back
  // to one vector when it falls under kChunkMin elements.
  static constexpr int kChunkMax = 128;
  static constexpr int kChunkMin = 16;

  TXnItemStore() = default;
  TXnItemStore(const TXnItemStore&) = delete;
  TXnItemStore& operator=(const TXnItemStore&) = delete;

  int size() const { return big_ ? big_->count : static_cast<int>(small_.size()); }
  bool empty() const { return size() == 0; }
  // Whether the elements live in chunks (for tests of the switch-over).
  bool chunked() const { return big_ != nullptr; }

  T& operator[](int Index) { return big_ ? big_->At(Index) : small_[static_cast<size_t>(Index)]; }
  const T& operator[](int Index) const { return big_ ? big_->At(Index) : small_[static_cast<size_t>(Index)]; }
  T& back() { return (*this)[size() - 1]; }
  const T& back() const { return (*this)[size() - 1]; }

  void push_back(T Value) { insert(size(), std::move(Value)); }

  // Index in [0, size()].
  void insert(int Index, T Value) {
    if (!big_) {
      if (small_.size() < static_cast<size_t>(kChunkMax)) {
        small_.insert(small_.begin() + Index, std::move(Value));
        return;
      }
      Promote();
    }
    big_->Insert(Index, std::move(Value));
  }

  void erase(int Index) {
    if (!big_) {
      small_.erase(small_.begin() + Index);
      return;
    }
    big_->Erase(Index);
    if (big_->count < kChunkMin) Demote();
  }

  // Erases Count elements from First on; the range must lie in the list.
  void erase(int First, int Count) {
    if (Count <= 0) return;
    if (!big_) {
      small_.erase(small_.begin() + First, small_.begin() + First + Count);
      return;
    }
    big_->EraseRange(First, Count);
    if (big_->count < kChunkMin) Demote();
  }

  void clear() {
    big_.reset();
    small_.clear();
  }

  // Calls Fn(T&) for every element in order.
  template <typename F>
  void ForEach(F&& Fn) {
    if (!big_) {
      for (T& v : small_) Fn(v);
      return;
    }
    for (Chunk& chunk : big_->chunks) chunk.ForEach(Fn);
  }

 private:
  // A chunk is a gap buffer over a fixed row of kChunkMax slots: its
  // elements lie before and after the gap, and an edit first moves the gap
  // to its place. Edits at one place (typing, deleting, a paste, Replace All
  // walking forward) then move nothing; an edit elsewhere in the chunk moves
  // at most the chunk's elements. Gap slots hold empty (default or
  // moved-from) elements.
  class Chunk {
   public:
    Chunk() : slots_(static_cast<size_t>(kChunkMax)) {}

    int size() const { return kChunkMax - (ge_ - gs_); }
    bool empty() const { return size() == 0; }
    // The elements before the gap are [0, Front()); those after it start at
    // Back() in the slots.
    int Front() const { return gs_; }
    T* Slots() { return slots_.data(); }
    int Back() const { return ge_; }

    template <typename F>
    void ForEach(F&& Fn) {
      for (int j = 0; j < gs_; ++j) Fn(Slot(j));
      for (int j = ge_; j < kChunkMax; ++j) Fn(Slot(j));
    }

    // Off in [0, size()]; the chunk must not be full.
    void Insert(int Off, T Value) {
      MoveGap(Off);
      Slot(gs_++) = std::move(Value);
    }

    // Erases Count elements from Off on (all inside the chunk); they die
    // now, not when their slot is reused.
    void Erase(int Off, int Count) {
      MoveGap(Off);
      for (int j = ge_; j < ge_ + Count; ++j) Slot(j) = T();
      ge_ += Count;
    }

    // Appends Count elements taken from First on.
    void Fill(T* First, int Count) {
      MoveGap(size());
      for (int i = 0; i < Count; ++i) Slot(gs_++) = std::move(First[i]);
    }

    // The elements from Off on move to a new chunk.
    Chunk SplitAt(int Off) {
      MoveGap(size());
      Chunk tail;
      tail.Fill(Slots() + Off, gs_ - Off);
      gs_ = Off;
      return tail;
    }

   private:
    T& Slot(int j) { return slots_[static_cast<size_t>(j)]; }
    void MoveGap(int Off) {
      const int gap = ge_ - gs_;
      if (gap == 0) {  // a full chunk: nothing to move (and no element moved onto itself)
        gs_ = ge_ = Off;
        return;
      }
      if (Off < gs_) {
        for (int j = gs_ - 1; j >= Off; --j) Slot(j + gap) = std::move(Slot(j));
      } else if (Off > gs_) {
        for (int j = gs_; j < Off; ++j) Slot(j) = std::move(Slot(j + gap));
      }
      gs_ = Off;
      ge_ = Off + gap;
    }

    std::vector<T> slots_;
    int gs_ = 0;  // the gap: [gs_, ge_)
    int ge_ = kChunkMax;
  };

  // The chunked form. starts holds the index of each chunk's first element,
  // except that the entries after `step` lack `delta`: an edit adds to delta
  // and moves the step to its chunk, so repeated edits in one region touch
  // no other start (a step-and-gap list of starts).
  struct Chunked {
    std::vector<Chunk> chunks;  // never empty ones
    std::vector<int> starts;
    int count = 0;
    int step = 0;
    int delta = 0;
    mutable int hint = 0;  // chunk of the last look-up
    mutable T* hot_base = nullptr;  // that chunk's elements on one side of its gap, until the next change
    mutable int hot_start = 0;
    mutable int hot_size = 0;

    int Start(int k) const { return starts[static_cast<size_t>(k)] + (k > step ? delta : 0); }
    int Chunks() const { return static_cast<int>(chunks.size()); }
    int SizeOf(int k) const { return chunks[static_cast<size_t>(k)].size(); }

    // The chunk holding Index (0 <= Index < count).
    int Find(int Index) const {
      int k = hint;
      if (k < Chunks()) {
        const int s = Start(k);
        if (Index >= s) {
          if (Index < s + SizeOf(k)) return k;
          // The next chunk: a loop walking forward.
          if (k + 1 < Chunks() && Index < s + SizeOf(k) + SizeOf(k + 1)) return hint = k + 1;
        }
      }
      int lo = 0, hi = Chunks() - 1;  // last chunk whose start is <= Index
      while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (Start(mid) <= Index)
          lo = mid;
        else
          hi = mid - 1;
      }
      return hint = lo;
    }

    // Reads inside the chunk of the last look-up cost one compare: layout
    // reads every item many times over.
    T& At(int Index) const {
      const unsigned off = static_cast<unsigned>(Index - hot_start);
      if (off < static_cast<unsigned>(hot_size)) return hot_base[off];
      const int k = Find(Index);
      Chunk& chunk = const_cast<Chunk&>(chunks[static_cast<size_t>(k)]);
      const int start = Start(k);
      if (Index - start < chunk.Front()) {
        hot_base = chunk.Slots();
        hot_start = start;
        hot_size = chunk.Front();
      } else {
        hot_base = chunk.Slots() + chunk.Back();
        hot_start = start + chunk.Front();
        hot_size = chunk.size() - chunk.Front();
      }
      return hot_base[Index - hot_start];
    }
    // Before any change to a chunk or to the starts.
    void Cool() { hot_size = 0; }

    void MoveStep(int k) {
      if (delta != 0) {
        if (k > step) {
          for (int j = step + 1; j <= k; ++j) starts[static_cast<size_t>(j)] += delta;
        } else {
          for (int j = k + 1; j <= step; ++j) starts[static_cast<size_t>(j)] -= delta;
        }
      }
      step = k;
    }
    // Chunk k grew by N (or shrank, N < 0).
    void Grew(int k, int N) {
      MoveStep(k);
      delta += N;
      count += N;
    }
    // Every start made exact, before chunks come or go.
    void Settle() {
      MoveStep(Chunks() - 1);
      delta = 0;
    }

    void Insert(int Index, T Value) {
      Cool();
      int k = Index == count ? Chunks() - 1 : Find(Index);
      int off = Index - Start(k);
      if (SizeOf(k) >= kChunkMax) {
        Split(k);
        if (off > SizeOf(k)) {
          off -= SizeOf(k);
          ++k;
        }
      }
      chunks[static_cast<size_t>(k)].Insert(off, std::move(Value));
      Grew(k, 1);
      hint = k;
    }

    void Split(int k) {
      Settle();
      const int half = SizeOf(k) / 2;
      const int tail_start = Start(k) + half;
      Chunk tail = chunks[static_cast<size_t>(k)].SplitAt(half);
      chunks.insert(chunks.begin() + k + 1, std::move(tail));
      starts.insert(starts.begin() + k + 1, tail_start);
    }

    void Erase(int Index) {
      Cool();
      int k = Find(Index);
      chunks[static_cast<size_t>(k)].Erase(Index - Start(k), 1);
      Grew(k, -1);
      if (SizeOf(k) < kChunkMin) Join(k);
    }

    // Chunk k has become small: it goes when empty, else joins a neighbour
    // when the two fit comfortably in one.
    void Join(int k) {
      const int fits = kChunkMax * 3 / 4;
      if (SizeOf(k) == 0) {
        if (Chunks() == 1) return;
        Settle();
        chunks.erase(chunks.begin() + k);
        starts.erase(starts.begin() + k);
      } else if (k + 1 < Chunks() && SizeOf(k) + SizeOf(k + 1) <= fits) {
        Settle();
        Append(k, k + 1);
      } else if (k > 0 && SizeOf(k - 1) + SizeOf(k) <= fits) {
        Settle();
        Append(k - 1, k);
      } else {
        return;
      }
      step = std::min(step, Chunks() - 1);
      hint = 0;
    }
    // Chunk Next's elements go to the end of chunk Into (Next == Into + 1).
    void Append(int Into, int Next) {
      Chunk& next = chunks[static_cast<size_t>(Next)];
      Chunk& into = chunks[static_cast<size_t>(Into)];
      next.ForEach([&](T& v) { into.Fill(&v, 1); });
      chunks.erase(chunks.begin() + Next);
      starts.erase(starts.begin() + Next);
    }

    void EraseRange(int First, int Count) {
      Cool();
      int k = Find(First);
      int off = First - Start(k);
      if (off + Count < SizeOf(k)) {
        // Inside one chunk, the common case: no other chunk moves.
        chunks[static_cast<size_t>(k)].Erase(off, Count);
        Grew(k, -Count);
        if (SizeOf(k) < kChunkMin) Join(k);
        return;
      }
      Settle();
      int left = Count;
      while (left > 0) {
        Chunk& chunk = chunks[static_cast<size_t>(k)];
        const int n = std::min(left, chunk.size() - off);
        chunk.Erase(off, n);
        left -= n;
        off = 0;
        if (chunk.empty() && Chunks() > 1) {
          chunks.erase(chunks.begin() + k);
        } else {
          ++k;
        }
      }
      count -= Count;
      Restart();
    }
    // Starts recomputed from the chunk sizes.
    void Restart() {
      starts.resize(chunks.size());
      int at = 0;
      for (size_t k = 0; k < chunks.size(); ++k) {
        starts[k] = at;
        at += chunks[k].size();
      }
      step = 0;
      delta = 0;
      hint = 0;
    }
  };

  void Promote() {
    auto big = std::make_unique<Chunked>();
    const size_t per = kChunkMax / 2;
    for (size_t at = 0; at < small_.size(); at += per) {
      const size_t end = std::min(small_.size(), at + per);
      big->chunks.emplace_back().Fill(small_.data() + at, static_cast<int>(end - at));
    }
    big->count = static_cast<int>(small_.size());
    big->Restart();
    small_.clear();
    big_ = std::move(big);
  }

  void Demote() {
    small_.clear();
    small_.reserve(static_cast<size_t>(big_->count));
    for (Chunk& chunk : big_->chunks) chunk.ForEach([&](T& v) { small_.push_back(std::move(v)); });
    big_.reset();
  }

  std::vector<T, TXnFirstInlineAllocator<T>> small_;
  std::unique_ptr<Chunked> big_;
};

}  // namespace lumen
