// The frame renderer. Kernel work is gathered into large batches of independent
// points: first the computed rows (every group's first pass, then the second
// pass of the groups whose two counts differ), then the derived rows, whose
// groups that cannot be copied go through the same two passes. Derived rows
// read only computed rows, and each point is counted exactly as one lane of the
// engine's pair kernel, so the frame is the same, byte for byte, as one pair
// call per step in row order. Columns never influence each other, so a wide
// frame is rendered in vertical strips with fixed scratch arrays.
#include "engine/renderer.h"

#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/renderer_tiles.h"
#include "engine/view.h"

namespace {

constexpr uint32_t QueueGroups = 1024;
constexpr uint32_t QueuePoints = 2 * QueueGroups;

// How a batch of points is counted: the batch form of the pair kernel, the
// scalar kernel one point at a time, or the pair kernel two points at a time.
// laneBatch and scalarKernel, where set, count as the pair kernel does.
struct PointCounter {
  LaneBatchKernel lanes;
  ScalarKernel scalar;
  PairKernel pair;
};

// Groups waiting for one kernel pass: their number in the strip (where listed)
// and the two points of each (x of both lanes, the row's y).
struct GroupQueue {
  uint32_t size;
  uint16_t group[QueueGroups];
  float x[QueuePoints];
  float y[QueuePoints];
  uint16_t counts[QueuePoints];
};

// Groups of one row queued together for the first pass: the row's group 0,
// its y, how many groups, and for a computed row the first of them (its groups
// are consecutive; a derived row's are listed in the queue's group numbers).
struct GroupRun {
  uint8_t* row;
  float y;
  uint32_t groups;
  uint32_t first;
};

struct Scratch {
  float firstX[2 * StripGroups];   // x(4k), x(4k + 2) of each group of the strip
  float secondX[2 * StripGroups];  // x(4k + 1), x(4k + 3)
  float cRe[QueuePoints];          // the frame's c in every lane
  float cIm[QueuePoints];
  GroupQueue first;   // groups whose first and third pixels are to be counted
  GroupQueue second;  // groups whose second and fourth pixels are to be counted
  uint8_t* secondBytes[QueueGroups];  // where the four bytes of each of them are
  uint16_t differ[QueueGroups];       // first-queue slots of groups whose counts differ
  // The first queue's groups, in order, as runs of at least one group each.
  GroupRun runs[QueueGroups];
  uint32_t runCount;
  bool listed;  // the runs' groups are listed in first.group, not consecutive
  // Slots 0 .. tiledSlots - 1 of first.x hold the strip's row of x values over
  // and over: slot s has those of group s % stripGroups. Computed rows that
  // start at a multiple of stripGroups find their x values there already.
  uint32_t tiledSlots;
  uint32_t stripGroups;
  bool cFilled;  // cRe and cIm hold some frame's c
  // The strip whose x values firstX and secondX hold, and the view they came from.
  bool xFilled;
  uint32_t xFirstGroup;
  double xMin;
  float dx;
};

struct Frame {
  const ViewWindow& view;
  uint8_t* pixels;    // row firstRow of the frame
  uint32_t pitch;
  uint32_t height;    // of the whole frame
  uint32_t firstRow;  // the rows held are firstRow .. firstRow + rows - 1
  uint32_t rows;
  uint16_t limit;
  uint8_t pixelToZ;
  PointCounter counter;
  Scratch& scratch;
};

float columnX(const ViewWindow& view, uint64_t k) {
  return static_cast<float>(view.xMin + static_cast<double>(k) * view.dx);
}

float rowY(const ViewWindow& view, uint32_t r) {
  return static_cast<float>(view.yMin + static_cast<double>(r) * view.dy);
}

void countQueue(const Frame& f, GroupQueue& q) {
  const uint32_t n = 2 * q.size;
  const Scratch& s = f.scratch;
  // Every point has the frame's c, unless the pixels give c.
  const LaneBatch batch = f.pixelToZ != 0 ? LaneBatch{q.x, q.y, s.cRe, s.cIm, q.counts, n, true}
                                          : LaneBatch{s.cRe, s.cIm, q.x, q.y, q.counts, n, false};
  if (f.counter.lanes != nullptr) {
    f.counter.lanes(batch, f.limit);
  } else if (f.counter.scalar != nullptr) {
    for (uint32_t i = 0; i < n; ++i) {
      const OrbitSeed seed{{batch.zRe[i], 0}, {batch.zIm[i], 0}, {batch.cRe[i], 0}, {batch.cIm[i], 0}};
      q.counts[i] = f.counter.scalar(&seed, 0, f.limit);
    }
  } else {
    for (uint32_t i = 0; i < n; i += 2) {
      const OrbitSeed seed{{batch.zRe[i], batch.zRe[i + 1]},
                           {batch.zIm[i], batch.zIm[i + 1]},
                           {batch.cRe[i], batch.cRe[i + 1]},
                           {batch.cIm[i], batch.cIm[i + 1]}};
      const uint32_t both = f.counter.pair(&seed, f.limit);
      q.counts[i] = static_cast<uint16_t>(both);
      q.counts[i + 1] = static_cast<uint16_t>(both >> 16);
    }
  }
}

void flushSecond(const Frame& f) {
  GroupQueue& q = f.scratch.second;
  if (q.size == 0) return;
  countQueue(f, q);
  // Locals: the byte stores could alias anything reached through f or q.
  uint8_t* const* const where = f.scratch.secondBytes;
  const uint16_t* const counts = q.counts;
  const uint32_t n = q.size;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t* const bytes = where[i];
    const uint16_t second = counts[2 * i];
    const uint16_t fourth = counts[2 * i + 1];
    bytes[1] = static_cast<uint8_t>(second);
    bytes[3] = static_cast<uint8_t>(fourth);
  }
  q.size = 0;
}

// The four bytes of a group after its first pass: the second and fourth
// pixels take the first's count, and keep it unless the second pass runs.
inline uint32_t firstPassWord(uint16_t a, uint16_t b) {
  const uint8_t four[4] = {static_cast<uint8_t>(a), static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                           static_cast<uint8_t>(a)};
  uint32_t word;
  std::memcpy(&word, four, 4);
  return word;
}

// The loops below that take groups as 64-bit words read and write their bytes
// in memory order.
constexpr bool LittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// For each set of eight groups (bit g: group g is kept), the numbers of the
// kept ones in order, and how many they are. Adding j to every entry gives the
// numbers of groups j .. j + 7: the slots of eight groups are noted with one
// store and no branch. The first 16 lists are those of four groups.
struct KeptLists {
  alignas(16) uint16_t groups[256][8];
  uint8_t count[256];
};

constexpr KeptLists makeKeptLists() {
  KeptLists t{};
  for (uint32_t bits = 0; bits < 256; ++bits) {
    uint8_t n = 0;
    for (uint16_t g = 0; g < 8; ++g) {
      if ((bits >> g & 1) != 0) t.groups[bits][n++] = g;
    }
    t.count[bits] = n;
  }
  return t;
}

constexpr KeptLists keptLists = makeKeptLists();
constexpr uint64_t EveryWord = 0x0001000100010001ull;

// Notes the kept ones of groups j .. j + 3 (bits below 16) at list[k]: gives
// the new length. Four entries are written; the list has room for them where it
// holds at most one entry per group before j and has a place for each of the
// four.
inline uint32_t noteKept(uint16_t* list, uint32_t k, uint32_t bits, uint32_t j) {
  uint64_t groups;
  std::memcpy(&groups, keptLists.groups[bits], 8);
  groups += j * EveryWord;
  std::memcpy(list + k, &groups, 8);
  return k + keptLists.count[bits];
}

// The same for groups j .. j + 7, bit g for group g; eight entries are written.
#if defined(__SSE2__)
inline uint32_t noteKept8(uint16_t* list, uint32_t k, uint32_t bits, uint32_t j) {
  const __m128i groups = _mm_load_si128(reinterpret_cast<const __m128i*>(keptLists.groups[bits]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(list + k),
                   _mm_add_epi16(groups, _mm_set1_epi16(static_cast<short>(j))));
  return k + keptLists.count[bits];
}
#else
inline uint32_t noteKept8(uint16_t* list, uint32_t k, uint32_t bits, uint32_t j) {
  return noteKept(list, noteKept(list, k, bits & 0xFu, j), bits >> 4, j + 4);
}
#endif

// Bit 0 set when the low 32 bits of w are not zero, bit 1 for the high ones.
inline uint32_t nonzeroHalves(uint64_t w) {
  return (static_cast<uint32_t>(w) != 0 ? 1u : 0u) | (static_cast<uint32_t>(w >> 32) != 0 ? 2u : 0u);
}

// The first-pass bytes of four groups from their eight counts a0 b0 .. a3 b3,
// 16 bits each, into 16 bytes: a0 a0 b0 a0 a1 a1 b1 a1 and so on. Gives the
// groups whose two counts differ, bit g for group g. Little-endian builds.
inline uint32_t firstPassBytes(const uint16_t* counts, uint8_t* bytes) {
#if defined(__SSE2__)
  // A 32-bit lane per group: a | b << 16.
  const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts));
  const __m128i a = _mm_and_si128(pairs, _mm_set1_epi32(0xFFFF));
  const __m128i b = _mm_srli_epi32(pairs, 16);
  const uint32_t same = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b))));
  const __m128i lowA = _mm_and_si128(pairs, _mm_set1_epi32(0xFF));
  const __m128i lowB = _mm_and_si128(b, _mm_set1_epi32(0xFF));
  const __m128i words = _mm_or_si128(_mm_or_si128(lowA, _mm_slli_epi32(lowA, 8)),
                                     _mm_or_si128(_mm_slli_epi32(lowB, 16), _mm_slli_epi32(lowA, 24)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), words);
  return ~same & 0xFu;
#else
  uint64_t pairs[2];
  std::memcpy(pairs, counts, 16);
  uint32_t bits = 0;
  for (uint32_t h = 0; h < 2; ++h) {
    const uint64_t low = pairs[h] & 0x00FF00FF00FF00FFull;
    const uint64_t first = low & 0x000000FF000000FFull;
    const uint64_t words = low | first << 8 | first << 24;
    std::memcpy(bytes + 8 * h, &words, 8);
    // a ^ b in the low 16 bits of each half.
    bits |= nonzeroHalves((pairs[h] ^ pairs[h] >> 16) & 0x0000FFFF0000FFFFull) << (2 * h);
  }
  return bits;
#endif
}

// Copies the 16 bytes of four groups from `above` to `row`. Gives the groups
// whose bytes above and below differ, bit g for group g. Little-endian builds.
inline uint32_t copyAbove(const uint8_t* above, const uint8_t* below, uint8_t* row) {
#if defined(__SSE2__)
  const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above));
  const __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(row), up);
  return ~static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(up, down)))) & 0xFu;
#else
  uint64_t up[2];
  uint64_t down[2];
  std::memcpy(up, above, 16);
  std::memcpy(down, below, 16);
  std::memcpy(row, up, 16);
  return nonzeroHalves(up[0] ^ down[0]) | nonzeroHalves(up[1] ^ down[1]) << 2;
#endif
}

// Stores the first-pass bytes of the groups in slots i .. end - 1 of the first
// queue, which lie side by side from `bytes` on, and notes in `differ` the
// slots whose two counts differ: every slot is written there, only those are
// kept (a branch would mispredict). Gives the new number of slots noted.
uint32_t storeConsecutive(const uint16_t* counts, uint32_t i, uint32_t end, uint8_t* bytes, uint16_t* differ,
                          uint32_t k) {
  if constexpr (LittleEndian) {
    for (; i + 8 <= end; i += 8, bytes += 32) {
      const uint32_t differing = firstPassBytes(counts + 2 * i, bytes) | firstPassBytes(counts + 2 * i + 8, bytes + 16) << 4;
      k = noteKept8(differ, k, differing, i);
    }
    for (; i + 4 <= end; i += 4, bytes += 16) k = noteKept(differ, k, firstPassBytes(counts + 2 * i, bytes), i);
  }
  for (; i < end; ++i, bytes += 4) {
    const uint16_t a = counts[2 * i], b = counts[2 * i + 1];
    const uint32_t word = firstPassWord(a, b);
    std::memcpy(bytes, &word, 4);
    differ[k] = static_cast<uint16_t>(i);
    k += a != b ? 1u : 0u;
  }
  return k;
}

// The same for slots whose groups are listed in the queue's group numbers.
uint32_t storeListed(const uint16_t* counts, const uint16_t* group, uint32_t i, uint32_t end, uint8_t* row,
                     uint16_t* differ, uint32_t k) {
  if constexpr (LittleEndian) {
    for (; i + 4 <= end; i += 4) {
      uint8_t bytes[16];
      const uint32_t bits = firstPassBytes(counts + 2 * i, bytes);
      for (uint32_t g = 0; g < 4; ++g) std::memcpy(row + 4 * group[i + g], bytes + 4 * g, 4);
      k = noteKept(differ, k, bits, i);
    }
  }
  for (; i < end; ++i) {
    const uint16_t a = counts[2 * i], b = counts[2 * i + 1];
    const uint32_t word = firstPassWord(a, b);
    std::memcpy(row + 4 * group[i], &word, 4);
    differ[k] = static_cast<uint16_t>(i);
    k += a != b ? 1u : 0u;
  }
  return k;
}

// Stores each group's first-pass counts; the groups whose two counts differ
// go on to the second queue, which is counted whenever it is full.
void flushFirst(const Frame& f) {
  Scratch& s = f.scratch;
  GroupQueue& q = s.first;
  if (q.size == 0) return;
  countQueue(f, q);
  uint16_t* const differ = s.differ;
  uint32_t k = 0;
  uint32_t i = 0;
  for (uint32_t r = 0; r < s.runCount; ++r) {
    const GroupRun& run = s.runs[r];
    const uint32_t end = i + run.groups;
    k = s.listed ? storeListed(q.counts, q.group, i, end, run.row, differ, k)
                 : storeConsecutive(q.counts, i, end, run.row + 4 * run.first, differ, k);
    i = end;
  }

  // The queue's size and the run are held in locals: the stores below could
  // otherwise alias them and force a reload per group.
  GroupQueue& next = s.second;
  const bool listed = s.listed;
  uint32_t n = next.size;
  uint32_t d = 0;
  uint32_t runStart = 0;
  for (uint32_t r = 0; r < s.runCount && d < k; ++r) {
    const GroupRun run = s.runs[r];
    const uint32_t runEnd = runStart + run.groups;
    for (; d < k && differ[d] < runEnd; ++d) {
      const uint32_t slot = differ[d];
      const uint32_t j = listed ? q.group[slot] : run.first + (slot - runStart);
      s.secondBytes[n] = run.row + 4 * j;
      next.x[2 * n] = s.secondX[2 * j];
      next.x[2 * n + 1] = s.secondX[2 * j + 1];
      next.y[2 * n] = run.y;
      next.y[2 * n + 1] = run.y;
      if (++n == QueueGroups) {
        next.size = n;
        flushSecond(f);
        n = 0;
      }
    }
    runStart = runEnd;
  }
  next.size = n;
  s.runCount = 0;
  q.size = 0;
}

void flushBoth(const Frame& f) {
  flushFirst(f);
  flushSecond(f);
}

// Queues every group of a row, as many at a time as the queue has room for. A
// row that fits the queue is not split: the rows of a batch then start at
// multiples of the strip's groups, where the x values are tiled.
void computeRow(const Frame& f, uint8_t* row, uint32_t groups, float y) {
  Scratch& s = f.scratch;
  GroupQueue& q = s.first;
  if (groups <= QueueGroups && q.size + groups > QueueGroups) flushFirst(f);
  for (uint32_t j = 0; j < groups;) {
    const uint32_t room = QueueGroups - q.size;
    const uint32_t take = groups - j < room ? groups - j : room;
    const bool inPhase = q.size % s.stripGroups == j;
    if (!inPhase || q.size + take > s.tiledSlots) {
      std::memcpy(&q.x[2 * q.size], &s.firstX[2 * j], 2 * take * sizeof(float));
      if (inPhase && q.size <= s.tiledSlots) {
        s.tiledSlots = q.size + take;
      } else if (q.size < s.tiledSlots) {
        s.tiledSlots = q.size;
      }
    }
    s.runs[s.runCount++] = GroupRun{row, y, take, j};
    for (uint32_t i = 2 * q.size; i < 2 * (q.size + take); ++i) q.y[i] = y;
    q.size += take;
    j += take;
    if (q.size == QueueGroups) flushFirst(f);
  }
}

// Copies each group whose bytes agree in the rows above and below, and queues
// the others at the row's own y, as many at a time as the queue has room for.
void deriveRow(const Frame& f, uint8_t* row, const uint8_t* above, const uint8_t* below, uint32_t groups,
               float y) {
  GroupQueue& q = f.scratch.first;
  const float* const firstX = f.scratch.firstX;
  for (uint32_t j = 0; j < groups;) {
    const uint32_t room = QueueGroups - q.size;
    const uint32_t end = groups - j < room ? groups : j + room;
    uint32_t k = q.size;
    // Every group takes the bytes above; the slot of one whose bytes above and
    // below differ is kept, and its first pass overwrites them. Eight, then
    // four groups at a time; most groups are copied, so the branch on the
    // kept ones is cheaper than noting every time.
    for (; LittleEndian && j + 8 <= end; j += 8) {
      const uint32_t kept = copyAbove(above + 4 * j, below + 4 * j, row + 4 * j) |
                            copyAbove(above + 4 * j + 16, below + 4 * j + 16, row + 4 * j + 16) << 4;
      if (kept != 0) k = noteKept8(q.group, k, kept, j);
    }
    for (; LittleEndian && j + 4 <= end; j += 4) {
      const uint32_t kept = copyAbove(above + 4 * j, below + 4 * j, row + 4 * j);
      if (kept != 0) k = noteKept(q.group, k, kept, j);
    }
    for (; j < end; ++j) {
      uint32_t wordAbove;
      uint32_t wordBelow;
      std::memcpy(&wordAbove, above + 4 * j, 4);
      std::memcpy(&wordBelow, below + 4 * j, 4);
      std::memcpy(row + 4 * j, &wordAbove, 4);
      q.group[k] = static_cast<uint16_t>(j);
      k += wordAbove != wordBelow ? 1u : 0u;
    }
    if (k > q.size && q.size < f.scratch.tiledSlots) f.scratch.tiledSlots = q.size;
    for (uint32_t m = q.size; m < k; ++m) {
      const uint32_t g = q.group[m];
      q.x[2 * m] = firstX[2 * g];
      q.x[2 * m + 1] = firstX[2 * g + 1];
      q.y[2 * m] = y;
      q.y[2 * m + 1] = y;
    }
    if (k != q.size) f.scratch.runs[f.scratch.runCount++] = GroupRun{row, y, k - q.size, 0};
    q.size = k;
    if (k == QueueGroups) flushFirst(f);
  }
}

// Row r of the frame is computed when it is even, or the bottom row of an even
// height (at yMax); the others are derived from the rows above and below.
bool isComputedRow(uint32_t r, uint32_t height) { return r % 2 == 0 || r + 1 == height; }

// Row 0 lies at yMin, the bottom row of an even height at yMax.
float computedRowY(const ViewWindow& view, uint32_t r) {
  if (r == 0) return static_cast<float>(view.yMin);
  if (r % 2 != 0) return static_cast<float>(view.yMax);
  return rowY(view, r);
}

// The strip's x values and the frame's c, where the scratch does not hold them yet.
void prepareStrip(const Frame& f, float cRe, float cIm, uint32_t firstGroup, uint32_t groups) {
  Scratch& s = f.scratch;
  const ViewWindow& view = f.view;
  const bool sameX = s.xFilled && s.xFirstGroup == firstGroup && s.stripGroups >= groups &&
                     std::memcmp(&s.xMin, &view.xMin, sizeof view.xMin) == 0 &&
                     std::memcmp(&s.dx, &view.dx, sizeof view.dx) == 0;
  if (!sameX) {
    for (uint32_t j = 0; j < groups; ++j) {
      const uint64_t col = 4 * static_cast<uint64_t>(firstGroup + j);
      s.firstX[2 * j] = columnX(view, col);
      s.firstX[2 * j + 1] = columnX(view, col + 2);
      s.secondX[2 * j] = columnX(view, col + 1);
      s.secondX[2 * j + 1] = columnX(view, col + 3);
    }
    s.xFilled = true;
    s.xFirstGroup = firstGroup;
    s.xMin = view.xMin;
    s.dx = view.dx;
  }
  s.tiledSlots = 0;
  s.stripGroups = groups;
  s.first.size = 0;
  s.second.size = 0;
  s.runCount = 0;
  s.listed = false;
  if (std::memcmp(&s.cRe[0], &cRe, sizeof cRe) != 0 || std::memcmp(&s.cIm[0], &cIm, sizeof cIm) != 0 ||
      !s.cFilled) {
    for (uint32_t i = 0; i < QueuePoints; ++i) {
      s.cRe[i] = cRe;
      s.cIm[i] = cIm;
    }
    s.cFilled = true;
  }
}

uint8_t* windowRow(const Frame& f, uint32_t firstGroup, uint32_t r) {
  return f.pixels + static_cast<size_t>(r - f.firstRow) * f.pitch + 4 * static_cast<size_t>(firstGroup);
}

// The computed rows among rows begin .. end - 1 of the frame, in one strip.
void computeRows(const Frame& f, uint32_t firstGroup, uint32_t groups, uint32_t begin, uint32_t end) {
  for (uint32_t r = begin; r < end; ++r) {
    if (isComputedRow(r, f.height)) computeRow(f, windowRow(f, firstGroup, r), groups, computedRowY(f.view, r));
  }
  flushBoth(f);
}

// The derived rows among rows begin .. end - 1 whose rows above and below are
// held, in one strip. Reads computed rows only.
void deriveRows(const Frame& f, uint32_t firstGroup, uint32_t groups, uint32_t begin, uint32_t end) {
  Scratch& s = f.scratch;
  s.listed = true;
  const uint32_t held = f.firstRow + f.rows;
  for (uint32_t r = begin | 1u; r < end; r += 2) {
    if (isComputedRow(r, f.height) || r == f.firstRow || r + 1 >= held) continue;
    deriveRow(f, windowRow(f, firstGroup, r), windowRow(f, firstGroup, r - 1), windowRow(f, firstGroup, r + 1),
              groups, rowY(f.view, r));
  }
  flushBoth(f);
  s.listed = false;
}

}  // namespace

RenderScratch* newRenderScratch() { return reinterpret_cast<RenderScratch*>(new Scratch{}); }

void deleteRenderScratch(RenderScratch* scratch) { delete reinterpret_cast<Scratch*>(scratch); }

bool frameRenderable(const EngineState& e) {
  return e.width != 0 && e.height != 0 &&
         (e.kernels.lanes != nullptr || e.kernels.scalar != nullptr || e.kernels.pair != nullptr);
}

void renderTile(const EngineState& e, const FrameWindow& w, RenderScratch& scratch, TilePass pass,
                uint32_t firstGroup, uint32_t groups, uint32_t rowBegin, uint32_t rowEnd) {
  Scratch& s = *reinterpret_cast<Scratch*>(&scratch);
  const Frame f{e.view,
                w.pixels,
                w.pitch,
                e.height,
                w.firstRow,
                w.rows,
                static_cast<uint16_t>(e.limit),
                e.pixelToZ,
                PointCounter{e.kernels.lanes, e.kernels.scalar, e.kernels.pair},
                s};
  prepareStrip(f, w.cRe, w.cIm, firstGroup, groups);
  if (pass == TilePass::Computed) {
    computeRows(f, firstGroup, groups, rowBegin, rowEnd);
  } else {
    deriveRows(f, firstGroup, groups, rowBegin, rowEnd);
  }
}

void renderFrame(const EngineState& e, uint8_t* pixels, uint32_t pitch, float cRe, float cIm) {
  if (!frameRenderable(e)) return;
  const FrameWindow w{pixels, pitch, cRe, cIm, 0, e.height};
  // The caller's stack holds the scratch (about 100 KB): nothing is allocated
  // and nothing outlives the call.
  Scratch local;
  local.cFilled = false;
  local.xFilled = false;
  RenderScratch& scratch = *reinterpret_cast<RenderScratch*>(&local);
  const uint64_t groups = (static_cast<uint64_t>(e.width) + 3) / 4;
  for (uint64_t g = 0; g < groups; g += StripGroups) {
    const uint32_t count = static_cast<uint32_t>(groups - g < StripGroups ? groups - g : StripGroups);
    renderTile(e, w, scratch, TilePass::Computed, static_cast<uint32_t>(g), count, 0, e.height);
    renderTile(e, w, scratch, TilePass::Derived, static_cast<uint32_t>(g), count, 0, e.height);
  }
}
