// Max-times products. Each cell keeps its running maximum under a strict
// comparison, so a NaN product (for which every comparison is false) never
// enters the result, and a tie keeps the value already there.
//
// The entry points take the widest instruction-set path the processor runs
// (max_times_kernels.hpp): the 256-bit path of max_times_avx2.cpp where the
// processor has AVX2, otherwise the baseline path below, which every x86-64
// processor runs (R builds packages for the baseline instruction set). Both
// give every cell the value of the in-order loop, bit for bit.
//
// The baseline matrix product runs in register blocks: a few columns of A
// against a few columns of B at once, each block over a range of A's columns
// small enough to stay in the second-level cache, with every cell's products
// taken two at a time (even k in one lane, odd k in the other). This gives
// the same value in every cell as the cell-by-cell loop over k: under the
// strict rule a cell ends with the largest of its incoming value and its
// non-NaN products, and among equal values with the one met first. Equal
// doubles have the same bits except 0.0 and -0.0, so only a cell whose
// result is a zero can depend on the order. When the incoming value is a
// zero, NaN or positive, no zero product can replace it, in any order; when
// it is negative and the result is a zero, the cell is taken again one
// product at a time, in order. Products are formed exactly as in the plain
// loop (one rounding, no fused multiply-add), so every cell agrees bit for
// bit.
#include "numeric/max_times.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "numeric/fp_contract.hpp"  // for every function defined below
#include "numeric/max_times_kernels.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if TARVEX_HAS_AVX2_PATH
#include <cpuid.h>
#endif

namespace {

using tarvex::cellInOrder;

// The register block: 4 columns of A times 2 columns of B are 8 cells of two
// lanes each, which with their operands fit the 16 vector registers of the
// baseline x86-64 instruction set.
constexpr int kBlockA = 4;
constexpr int kBlockB = 2;
// The columns of A swept by one group are at most this many bytes, so that
// they stay in the second-level cache while every column of B passes.
constexpr long long kGroupBytes = 256 * 1024;

#if defined(__SSE2__)
// Two running maxima, one per lane.
struct lanePair {
  __m128d v;
};

lanePair broadcast(double x) { return {_mm_set1_pd(x)}; }

// Lanes are products of a[0]*b[0] and a[1]*b[1], compared with acc: MAXPD
// returns its first operand only when it is strictly greater, its second on
// a tie or a NaN, which is exactly the rule of the cell.
lanePair raise(lanePair acc, const double* a, const double* b) {
  return {_mm_max_pd(_mm_mul_pd(_mm_loadu_pd(a), _mm_loadu_pd(b)), acc.v)};
}

double evenLane(lanePair x) { return _mm_cvtsd_f64(x.v); }
double oddLane(lanePair x) { return _mm_cvtsd_f64(_mm_unpackhi_pd(x.v, x.v)); }
#else
// Two running maxima, one per lane (portable form).
struct lanePair {
  double even, odd;
};

lanePair broadcast(double x) { return {x, x}; }

lanePair raise(lanePair acc, const double* a, const double* b) {
  const double p0 = a[0] * b[0];
  const double p1 = a[1] * b[1];
  return {p0 > acc.even ? p0 : acc.even, p1 > acc.odd ? p1 : acc.odd};
}

double evenLane(lanePair x) { return x.even; }
double oddLane(lanePair x) { return x.odd; }
#endif

// The cell's result from its two lanes: merged by the strict rule, the odd
// last product added, and a zero result under a negative floor recomputed
// in order (its sign depends on which zero product came first).
double finishCell(lanePair lanes, int n, const double* a, const double* b, double floor) {
  double best = evenLane(lanes);
  const double odd = oddLane(lanes);
  if (odd > best) best = odd;
  if (n % 2 == 1) {
    const double product = a[n - 1] * b[n - 1];
    if (product > best) best = product;
  }
  if (best == 0.0 && floor < 0.0) return cellInOrder(n, a, b, floor);
  return best;
}

// The cells of JA columns of A (from a, n apart) times JB columns of B (from
// b), accumulated into C from c (rows 1 apart, columns m apart).
template <int JA, int JB>
void productBlock(int n, long long m, const double* a, const double* b, double* c) {
  lanePair lanes[JB][JA];
  for (int ib = 0; ib < JB; ++ib) {
    for (int ja = 0; ja < JA; ++ja) lanes[ib][ja] = broadcast(c[ib * m + ja]);
  }
  for (int k = 0; k + 1 < n; k += 2) {
#pragma GCC unroll 8
    for (int ib = 0; ib < JB; ++ib) {
#pragma GCC unroll 8
      for (int ja = 0; ja < JA; ++ja) {
        lanes[ib][ja] = raise(lanes[ib][ja], a + static_cast<long long>(ja) * n + k,
                              b + static_cast<long long>(ib) * n + k);
      }
    }
  }
  for (int ib = 0; ib < JB; ++ib) {
    for (int ja = 0; ja < JA; ++ja) {
      double* cell = c + ib * m + ja;
      *cell = finishCell(lanes[ib][ja], n, a + static_cast<long long>(ja) * n,
                         b + static_cast<long long>(ib) * n, *cell);
    }
  }
}

// Columns j0 .. j1-1 of A against column block i (kBlockB columns from i, or
// a single column when single is set).
void sweepColumns(int n, int m, int j0, int j1, const double* A, const double* b, double* c,
                  bool single) {
  int j = j0;
  for (; j + kBlockA <= j1; j += kBlockA) {
    const double* a = A + static_cast<long long>(j) * n;
    if (single) {
      productBlock<kBlockA, 1>(n, m, a, b, c + j);
    } else {
      productBlock<kBlockA, kBlockB>(n, m, a, b, c + j);
    }
  }
  for (; j < j1; ++j) {
    const double* a = A + static_cast<long long>(j) * n;
    if (single) {
      productBlock<1, 1>(n, m, a, b, c + j);
    } else {
      productBlock<1, kBlockB>(n, m, a, b, c + j);
    }
  }
}

// The baseline max-times inner product, n >= 1.
double baselineInner(int n, const double* x, const double* y) {
  // The floor is 0.0, so no zero product can change the result: the two
  // lanes give the value of the in-order loop.
  lanePair lanes = broadcast(0.0);
  for (int k = 0; k + 1 < n; k += 2) lanes = raise(lanes, x + k, y + k);
  return finishCell(lanes, n, x, y, 0.0);
}

// The baseline max-times matrix product, n, m, q >= 1.
void baselineProduct(int rows, int colsA, int colsB, const double* A, const double* B, double* C) {
  const long long columnBytes = static_cast<long long>(rows) * sizeof(double);
  long long groupColumns = kGroupBytes / columnBytes / kBlockA * kBlockA;
  if (groupColumns < kBlockA) groupColumns = kBlockA;
  for (long long j0 = 0; j0 < colsA; j0 += groupColumns) {
    const int j1 = static_cast<int>(j0 + groupColumns < colsA ? j0 + groupColumns : colsA);
    for (int i = 0; i < colsB; i += kBlockB) {
      const double* b = B + static_cast<long long>(i) * rows;
      double* c = C + static_cast<long long>(i) * colsA;
      sweepColumns(rows, colsA, static_cast<int>(j0), j1, A, b, c, i + kBlockB > colsB);
    }
  }
}

#if TARVEX_HAS_AVX2_PATH
// Whether the processor has AVX2 and the operating system saves the 256-bit
// registers on a context switch (XCR0 bits 1 and 2), from the processor's
// own identification.
bool hasAvx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid(1, eax, ebx, ecx, edx);
  if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return false;
  unsigned xcr0 = 0, xcr0High = 0;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  if ((xcr0 & 0x6) != 0x6) return false;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  return (ebx & bit_AVX2) != 0;
}
#endif

}  // namespace

namespace tarvex {

bool isAvx2Usable() {
#if TARVEX_HAS_AVX2_PATH
  // Asked once, on the first call: the answer cannot change while the
  // process runs, and asking costs a trip to the hypervisor on a virtual
  // machine. Nothing runs when the library is loaded.
  static const bool usable = hasAvx2();
  return usable;
#else
  return false;
#endif
}

bool isMaxTimesPathAvailable(maxTimesPath path) {
  return path == maxTimesPath::baseline || isAvx2Usable();
}

maxTimesPath widestMaxTimesPath() {
  return isAvx2Usable() ? maxTimesPath::avx2 : maxTimesPath::baseline;
}

void maxTimesProductOn(maxTimesPath path, int n, int m, int q, const double* A, const double* B,
                       double* C) {
#if TARVEX_HAS_AVX2_PATH
  if (path == maxTimesPath::avx2) {
    maxTimesProductAvx2(n, m, q, A, B, C);
    return;
  }
#endif
  (void)path;
  baselineProduct(n, m, q, A, B, C);
}

double maxTimesInnerOn(maxTimesPath path, int n, const double* x, const double* y) {
#if TARVEX_HAS_AVX2_PATH
  if (path == maxTimesPath::avx2) return maxTimesInnerAvx2(n, x, y);
#endif
  (void)path;
  return baselineInner(n, x, y);
}

}  // namespace tarvex

namespace {

// Result columns of one chunk of the max-times product are chosen so that a
// chunk is about this many products (some tens of milliseconds), short
// enough for an interrupt or a time limit to feel immediate and long enough
// that the check costs nothing measurable.
constexpr double kChunkProducts = 1 << 26;

// Side of the square tiles of the transpose: two tiles of doubles fit the
// first-level cache.
constexpr long long kTile = 32;

// The transpose of the m x n block a into the n x m block t, in square tiles
// so that both sides stay in cache.
void transposeBlock(const double* a, long long m, long long n, double* t) {
  for (long long i0 = 0; i0 < m; i0 += kTile) {
    const long long i1 = std::min(i0 + kTile, m);
    for (long long k0 = 0; k0 < n; k0 += kTile) {
      const long long k1 = std::min(k0 + kTile, n);
      for (long long i = i0; i < i1; ++i) {
        for (long long k = k0; k < k1; ++k) t[k + i * n] = a[i + k * m];
      }
    }
  }
}

// Result columns per chunk: even (the kernel pairs columns of B) and at
// least 2.
int chunkColumns(int n, int m) {
  const double perColumn = static_cast<double>(n) * static_cast<double>(m);
  const double columns = perColumn > 0 ? kChunkProducts / perColumn : kChunkProducts;
  if (columns >= 1 << 30) return 1 << 30;
  const int even = static_cast<int>(columns) / 2 * 2;
  return even < 2 ? 2 : even;
}

}  // namespace

namespace tarvex {

double maxTimesInner(int n, const double* x, const double* y) {
  if (n <= 0) return 0.0;
  return maxTimesInnerOn(widestMaxTimesPath(), n, x, y);
}

void maxTimesInnerProduct(int n, int m, int q, const double* A, const double* B, double* C) {
  if (q <= 0 || m <= 0 || n <= 0) return;
  maxTimesProductOn(widestMaxTimesPath(), n, m, q, A, B, C);
}

bool maxTimesProductInChunks(int m, int n, int q, const double* A, const double* B, double* C,
                             const std::function<bool()>& stop) {
  std::vector<double> At(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
  transposeBlock(A, m, n, At.data());
  const int chunk = chunkColumns(n, m);
  for (int i0 = 0; i0 < q; i0 += chunk) {
    const int width = std::min(chunk, q - i0);
    maxTimesInnerProduct(n, m, width, At.data(), B + static_cast<long long>(i0) * n,
                         C + static_cast<long long>(i0) * m);
    if (i0 + width < q && stop()) return false;
  }
  return true;
}

}  // namespace tarvex

extern "C" {

double vectorProduct(const double* x, const double* y, int n) {
  double sum = 0.0;
  for (int k = 0; k < n; ++k) sum = sum + x[k] * y[k];
  return sum;
}

double vectorProduct2(double a, double b, double c, double d) { return (a * b) + (c * d); }
}
