#pragma once
// The vector batch driver. Groups vectors of Lanes lanes are iterated side by
// side: independent chains that hide the latency of each operation. Every
// vector (a "group") has its own life: it takes Lanes consecutive points, runs
// them until all have escaped or its step budget is spent, writes the counts
// of the escaped ones, sets the others aside with their whole state, and takes
// the next points. The points set aside come back later, again Lanes at a time,
// with longer budgets. Neighbouring pixels mostly escape together, so a group
// rarely waits long for its slowest lane, and taking or setting aside points
// costs a few vector operations per group instead of work per lane.
//
// F is a vector record of a SIMD translation unit. Besides +, - and * it needs:
//   F escapeMask(F m)                  all bits set where m >= 4 (NaN: clear)
//   F operator|(F, F), F equalMask(F, F)
//   F countWhere(F count, F mask)      count + 1 (as integers) in the lanes of mask
//   F wholeToFloat(F count)            integer lanes to float
//   uint32_t laneBits(F mask)          bit j set when lane j of the mask is set
//   uint32_t countLanes(uint32_t bits) number of bits set
//   bool allSet(F mask)                every lane of the mask set
//   void loadVector(F&, const float*), void storeVector(float*, F), void splat(F&, float)
//   F selectLanes(uint32_t bits, F taken, F kept)
//   void storeCounts(uint16_t*, F)     Lanes whole floats below 32768 to u16
//   void compressVector(float* to, F v, uint32_t bits)
//   void compressIndices(uint32_t* to, const uint32_t* from, uint32_t bits, uint32_t lanes)
//        the lanes of `bits` stored packed, in lane order; `to` has room for Lanes
//   void indexRun(uint32_t* to, uint32_t first, uint32_t lanes)
//        first, first + 1, ... (Lanes of them)
//
// How a group notes its escaped lanes and how it steps are the unit's choice
// too: LaneTraits<F> names a tally record (VectorTally below, two vectors) and
// the step, unless the unit specializes the traits after including this file.
//
// Internal linkage, like the step itself: each SIMD unit gets its own copy.
#include <cstdint>
#include <cstring>

#include "engine/lane_batch.h"
#include "engine/lane_recurrences.h"

namespace {

// First budget of a group, in steps: long enough that most exterior points end
// within it, short enough that a vector does not wait long for its slowest
// lane. Points set aside get budgets as long as the iterates they already have.
constexpr uint32_t FirstBudget = 24;
// While this many points wait, groups take waiting points before new ones from
// the batch: bounds the stack space of the points set aside.
constexpr uint32_t WaitingLimit = 256;
constexpr uint64_t NeverEnds = ~uint64_t{0};

// Points set aside with everything needed to go on: iterate, history, c, and
// the iterates computed so far. Read at `read`, appended at `write`.
// Entries are appended while write + Lanes <= Capacity; the arrays have Lanes
// more, so a vector load at any read position stays inside. Only a group that
// takes new points from the batch adds to the waiting ones, and only while
// fewer than WaitingLimit wait, so fewer than WaitingLimit + Lanes ever wait:
// moving them to the front always leaves room.
template <uint32_t Lanes>
struct WaitingPoints {
  static constexpr uint32_t Capacity = 2 * WaitingLimit + 8 * Lanes;
  static constexpr uint32_t Size = Capacity + Lanes;
  float x[Size], y[Size];
  float h1x[Size], h1y[Size];
  float h2x[Size], h2y[Size];
  float cx[Size], cy[Size];
  float before[Size];
  uint32_t point[Size];
  uint32_t read, write;
};

template <typename F>
F vectorOf(float v) {
  F out;
  splat(out, v);
  return out;
}

// The plain tally: lanes done (escaped, or empty) and the steps each has run
// since it escaped, as two vectors.
template <typename F>
struct VectorTally {
  F done;   // all bits set where done
  F after;  // whole numbers in integer form
};

template <typename F>
__attribute__((always_inline)) inline void clearTally(VectorTally<F>& t, uint32_t emptyBits) {
  const F zero = vectorOf<F>(0.0f);
  t.done = emptyBits == 0 ? zero : selectLanes(emptyBits, escapeMask(vectorOf<F>(4.0f)), zero);
  t.after = zero;
}

// After a step: lanes already done count it as a step after; `escaped` join them.
template <typename F>
__attribute__((always_inline)) inline void noteStep(VectorTally<F>& t, F escaped) {
  t.after = countWhere(t.after, t.done);
  t.done = t.done | escaped;
}

template <typename F>
__attribute__((always_inline)) inline bool allDone(const VectorTally<F>& t) {
  return allSet(t.done);
}

template <typename F>
__attribute__((always_inline)) inline uint32_t doneBits(const VectorTally<F>& t) {
  return laneBits(t.done);
}

template <typename F>
__attribute__((always_inline)) inline F stepsAfter(const VectorTally<F>& t) {
  return wholeToFloat(t.after);
}

template <typename F>
struct LaneTraits {
  using Tally = VectorTally<F>;
  // Steps a group may run between taking points: as many as the tally counts.
  static constexpr uint32_t LongestRun = ~0u;
  // One step of the group's lanes, each with its own c; all bits set in the
  // lanes that escape.
  template <uint32_t Model>
  __attribute__((always_inline)) static F step(LaneState<F>& s) {
    return escapeMask(advanceLaneSquaring<Model>(s, s.cx, s.cy));
  }
  // The same where every point has the c of the queue's splat (held in
  // registers), which is also every value of the batch's cRe and cIm.
  template <uint32_t Model>
  __attribute__((always_inline)) static F stepShared(LaneState<F>& s, const F& cx, const F& cy,
                                                     const LaneBatch& batch) {
    (void)batch;
    return escapeMask(advanceLaneSquaring<Model>(s, cx, cy));
  }
};

// One vector of lanes in flight.
template <typename F>
struct LaneGroup {
  LaneState<F> s;
  typename LaneTraits<F>::Tally tally;
};

template <uint32_t Lanes>
struct GroupBook {
  // Iterates computed before the group took its points; kept here rather than
  // with the group, which the step loop holds in registers.
  float before[Lanes];
  uint32_t point[Lanes];  // batch index of each lane's point, unless consecutive
  uint32_t present;       // bits of the lanes that hold a point
  uint32_t first;         // batch index of lane 0 when the points are consecutive
  bool consecutive;       // taken straight from the batch: lane j holds first + j
  uint64_t start;         // step at which the group took its points
  uint64_t end;           // step at which the budget is spent; NeverEnds when empty
};

// SharedC: every point of the batch has the same c, held once in cx, cy
// instead of in every group: fewer live vectors in the step loop.
template <typename F, uint32_t Lanes, uint32_t Groups, bool SharedC>
struct LaneQueue {
  static_assert(Lanes < 32);
  const LaneBatch* batch;
  F cx, cy;
  uint16_t limit;
  uint32_t limitSteps;  // iterates after which a point stops at the limit: L - 1
  uint32_t next;        // first point of the batch not yet taken
  uint32_t busy;        // groups holding points
  GroupBook<Lanes> book[Groups];
  WaitingPoints<Lanes> waiting;
};

// The first `count` lanes from `from`; the others zero. A whole vector is read
// only when all of it is there: the arrays may end right after the points.
template <uint32_t Lanes, typename F>
__attribute__((always_inline)) inline void loadLanes(F& to, const float* from, uint32_t count) {
  if (count == Lanes) {
    loadVector(to, from);
  } else {
    alignas(64) float part[Lanes] = {};
    std::memcpy(part, from, count * sizeof(float));
    loadVector(to, part);
  }
}

// Budget of a group whose points have up to `most` iterates: never past the
// limit of that point.
inline uint32_t budgetFor(uint32_t most, uint32_t limitSteps, uint32_t longestRun) {
  uint32_t wanted = most < FirstBudget ? FirstBudget : most;
  wanted = wanted < longestRun ? wanted : longestRun;
  const uint32_t left = limitSteps - most;
  return wanted < left ? wanted : left;
}

// Gives group g its next points: consecutive points of the batch, or points
// set aside when many wait or the batch has none left; empty when there are
// none. Inlined, like finishGroup, so the groups in flight stay in registers.
template <uint32_t Model, typename F, uint32_t Lanes, uint32_t Groups, bool SharedC>
__attribute__((always_inline)) inline void takePoints(LaneQueue<F, Lanes, Groups, SharedC>& q, uint32_t g,
                                                      LaneGroup<F>& group, uint64_t step) {
  constexpr uint32_t AllLanes = (1u << Lanes) - 1u;
  GroupBook<Lanes>& book = q.book[g];
  const LaneBatch& batch = *q.batch;
  WaitingPoints<Lanes>& w = q.waiting;
  const F zero = vectorOf<F>(0.0f);
  uint32_t most = 0;
  uint32_t count;
  if (q.next < batch.n && w.write - w.read < WaitingLimit) {
    const uint32_t first = q.next;
    count = batch.n - first < Lanes ? batch.n - first : Lanes;
    q.next += count;
    // The lanes past `count` start at zero and are marked empty below.
    F zr, zi, cr = zero, ci = zero;
    loadLanes<Lanes>(zr, batch.zRe + first, count);
    loadLanes<Lanes>(zi, batch.zIm + first, count);
    if constexpr (!SharedC) {
      loadLanes<Lanes>(cr, batch.cRe + first, count);
      loadLanes<Lanes>(ci, batch.cIm + first, count);
    }
    group.s = startLane(zr, zi, cr, ci);
    storeVector(book.before, zero);
    book.first = first;
    book.consecutive = true;
  } else if (w.read < w.write) {
    const uint32_t r = w.read;
    count = w.write - r < Lanes ? w.write - r : Lanes;
    w.read += count;
    LaneState<F>& s = group.s;
    s.h2x = s.h2y = s.cx = s.cy = zero;
    loadLanes<Lanes>(s.x, w.x + r, count);
    loadLanes<Lanes>(s.y, w.y + r, count);
    loadLanes<Lanes>(s.h1x, w.h1x + r, count);
    loadLanes<Lanes>(s.h1y, w.h1y + r, count);
    if constexpr (addsScaledHistory(Model)) {
      loadLanes<Lanes>(s.h2x, w.h2x + r, count);
      loadLanes<Lanes>(s.h2y, w.h2y + r, count);
    }
    if constexpr (!SharedC) {
      loadLanes<Lanes>(s.cx, w.cx + r, count);
      loadLanes<Lanes>(s.cy, w.cy + r, count);
    }
    F before;
    loadLanes<Lanes>(before, w.before + r, count);
    storeVector(book.before, before);
    s.xx = s.x * s.x;
    s.yy = s.y * s.y;
    for (uint32_t j = 0; j < count; ++j) {
      book.point[j] = w.point[r + j];
      const uint32_t b = static_cast<uint32_t>(w.before[r + j]);
      if (b > most) most = b;
    }
    book.consecutive = false;
  } else {
    // Nothing to do: z = c = 0 stays at 0 in every model and never escapes.
    group.s = startLane(zero, zero, zero, zero);
    clearTally(group.tally, 0);
    book.present = 0;
    book.end = NeverEnds;
    return;
  }
  const uint32_t present = (1u << count) - 1u;
  clearTally(group.tally, AllLanes & ~present);
  book.present = present;
  book.start = step;
  book.end = step + budgetFor(most, q.limitSteps, LaneTraits<F>::LongestRun);
  ++q.busy;
}

// Group g is done or out of budget after `step`: writes the counts of the
// points that escaped or reached the limit, sets the others aside, and takes
// new points.
template <uint32_t Model, typename F, uint32_t Lanes, uint32_t Groups, bool SharedC>
__attribute__((always_inline)) inline void finishGroup(LaneQueue<F, Lanes, Groups, SharedC>& q, uint32_t g,
                                                       LaneGroup<F>& group, uint64_t step) {
  constexpr uint32_t AllLanes = (1u << Lanes) - 1u;
  GroupBook<Lanes>& book = q.book[g];
  const LaneBatch& batch = *q.batch;
  --q.busy;

  // A lane that escaped at step k of the group's s steps has s - k steps after.
  const float run = static_cast<float>(step - book.start);
  F before;
  loadVector(before, book.before);
  const F total = before + (vectorOf<F>(run) - stepsAfter(group.tally));
  const uint32_t escaped = doneBits(group.tally) & book.present;
  const uint32_t running = book.present & ~escaped;
  const uint32_t atLimit = running & laneBits(equalMask(total, vectorOf<F>(static_cast<float>(q.limitSteps))));
  const uint32_t aside = running & ~atLimit;
  const F counts = selectLanes(atLimit, vectorOf<F>(static_cast<float>(q.limit)), total);

  if (book.consecutive && book.present == AllLanes) {
    // Straight from the batch, every count is at most FirstBudget + 1. Lanes
    // set aside get a provisional count, replaced when they finish.
    storeCounts(batch.counts + book.first, counts);
  } else {
    if (book.consecutive) indexRun(book.point, book.first, Lanes);
    // Every lane holding a point, in a loop of fixed length where the group is
    // full: a count written for a point set aside is replaced when it finishes.
    alignas(64) float c[Lanes];
    storeVector(c, counts);
    const uint32_t held = countLanes(book.present);
    for (uint32_t lane = 0; lane < held; ++lane) {
      batch.counts[book.point[lane]] = static_cast<uint16_t>(static_cast<uint32_t>(c[lane]));
    }
  }

  if (aside != 0) {
    WaitingPoints<Lanes>& w = q.waiting;
    if (w.write + Lanes > WaitingPoints<Lanes>::Capacity) {
      const uint32_t n = w.write - w.read;
      const size_t bytes = n * sizeof(float);
      std::memmove(w.x, w.x + w.read, bytes);
      std::memmove(w.y, w.y + w.read, bytes);
      std::memmove(w.h1x, w.h1x + w.read, bytes);
      std::memmove(w.h1y, w.h1y + w.read, bytes);
      std::memmove(w.h2x, w.h2x + w.read, bytes);
      std::memmove(w.h2y, w.h2y + w.read, bytes);
      std::memmove(w.cx, w.cx + w.read, bytes);
      std::memmove(w.cy, w.cy + w.read, bytes);
      std::memmove(w.before, w.before + w.read, bytes);
      std::memmove(w.point, w.point + w.read, n * sizeof(uint32_t));
      w.read = 0;
      w.write = n;
    }
    const uint32_t at = w.write;
    compressVector(w.x + at, group.s.x, aside);
    compressVector(w.y + at, group.s.y, aside);
    compressVector(w.h1x + at, group.s.h1x, aside);
    compressVector(w.h1y + at, group.s.h1y, aside);
    if constexpr (addsScaledHistory(Model)) {
      compressVector(w.h2x + at, group.s.h2x, aside);
      compressVector(w.h2y + at, group.s.h2y, aside);
    }
    if constexpr (!SharedC) {
      compressVector(w.cx + at, group.s.cx, aside);
      compressVector(w.cy + at, group.s.cy, aside);
    }
    compressVector(w.before + at, total, aside);
    if (book.consecutive) indexRun(book.point, book.first, Lanes);
    compressIndices(w.point + at, book.point, aside, Lanes);
    w.write = at + countLanes(aside);
  }
  takePoints<Model>(q, g, group, step);
}

// Counts every point of the batch.
template <uint32_t Model, typename F, uint32_t Lanes, uint32_t Groups, bool SharedC>
void runQueue(LaneQueue<F, Lanes, Groups, SharedC>& q) {
  q.next = 0;
  q.busy = 0;
  q.waiting.read = 0;
  q.waiting.write = 0;

  // The groups in flight are locals whose address is never taken, and every
  // step on them is inlined, so they stay in registers: a call would make the
  // compiler save and restore all of them.
  LaneGroup<F> group[Groups];
  const LaneBatch& batch = *q.batch;
  uint64_t step = 0;
#pragma GCC unroll 8
  for (uint32_t g = 0; g < Groups; ++g) takePoints<Model>(q, g, group[g], step);

  while (q.busy != 0) {
    uint64_t nextEnd = NeverEnds;
#pragma GCC unroll 8
    for (uint32_t g = 0; g < Groups; ++g) nextEnd = q.book[g].end < nextEnd ? q.book[g].end : nextEnd;
    bool finished;
    do {
      ++step;
      finished = step == nextEnd;
#pragma GCC unroll 8
      for (uint32_t g = 0; g < Groups; ++g) {
        LaneState<F>& s = group[g].s;
        const auto escaped = SharedC ? LaneTraits<F>::template stepShared<Model>(s, q.cx, q.cy, batch)
                                     : LaneTraits<F>::template step<Model>(s);
        noteStep(group[g].tally, escaped);
        finished |= allDone(group[g].tally);
      }
    } while (!finished);

    bool tookNothing = false;
#pragma GCC unroll 8
    for (uint32_t g = 0; g < Groups; ++g) {
      if (q.book[g].present != 0 && (allDone(group[g].tally) || step == q.book[g].end)) {
        finishGroup<Model>(q, g, group[g], step);
        tookNothing |= q.book[g].present == 0;
      }
    }
    // Groups left empty take the points just set aside.
    if (tookNothing || q.waiting.read < q.waiting.write) {
#pragma GCC unroll 8
      for (uint32_t g = 0; g < Groups; ++g) {
        if (q.book[g].present == 0 && q.waiting.read < q.waiting.write) {
          takePoints<Model>(q, g, group[g], step);
        }
      }
    }
  }
}

template <uint32_t Model, typename F, uint32_t Lanes, uint32_t Groups, bool SharedC>
void countWith(const LaneBatch& batch, uint16_t limit) {
  LaneQueue<F, Lanes, Groups, SharedC> q;
  q.batch = &batch;
  q.limit = limit;
  q.limitSteps = (limit == 0 ? 65536u : limit) - 1u;
  splat(q.cx, batch.n != 0 ? batch.cRe[0] : 0.0f);
  splat(q.cy, batch.n != 0 ? batch.cIm[0] : 0.0f);
  runQueue<Model>(q);
}

// Whether every point has the c of the first, bit for bit.
inline bool sharesOneC(const LaneBatch& batch) {
  if (batch.n == 0) return true;
  uint32_t re0, im0, differ = 0;
  std::memcpy(&re0, batch.cRe, 4);
  std::memcpy(&im0, batch.cIm, 4);
  for (uint32_t i = 0; i < batch.n; ++i) {
    uint32_t re, im;
    std::memcpy(&re, batch.cRe + i, 4);
    std::memcpy(&im, batch.cIm + i, 4);
    differ |= (re ^ re0) | (im ^ im0);
  }
  return differ == 0;
}

// The vector record, its lanes and the groups in flight of one queue.
template <typename F, uint32_t Lanes, uint32_t Groups>
struct QueueShape {
  using Vector = F;
  static constexpr uint32_t lanes = Lanes;
  static constexpr uint32_t groups = Groups;
};

// Counts every point of the batch exactly as the plain lane loop does: in the
// Shared shape where the points share c, in the Own shape where each has its own.
template <uint32_t Model, typename Shared, typename Own = Shared>
void countQueued(const LaneBatch& batch, uint16_t limit) {
  if (limit == 1) {
    for (uint32_t i = 0; i < batch.n; ++i) batch.counts[i] = 1;
    return;
  }
  if (batch.oneC || sharesOneC(batch)) {
    countWith<Model, typename Shared::Vector, Shared::lanes, Shared::groups, true>(batch, limit);
  } else {
    countWith<Model, typename Own::Vector, Own::lanes, Own::groups, false>(batch, limit);
  }
}

}  // namespace
