// The 256-bit (AVX2) path of the max-times products, compiled function by
// function for AVX2 with the target attribute while the rest of the library
// stays baseline x86-64; max_times.cpp calls it only after checking the
// processor. Only this file's own functions carry the attribute, so no
// inline library function is ever compiled for AVX2 and shared with
// baseline code.
//
// The matrix product runs like a matrix-multiply micro-kernel: a tile of 8
// rows (two vectors of four cells along j) by 4 columns of C stays in eight
// registers while k runs over a packed panel of t(A) (for each k, the 8
// values of the tile's rows side by side) and a packed panel of B (for each
// k, the tile's 4 values, broadcast one by one). Each lane of a register is
// one cell, and each cell meets its products in the order of k, so the
// tile needs no correction at all: VMAXPD(p, c) returns p only when p > c
// is true, and c on a tie, on a NaN in either operand and for two zeros of
// either sign, which is the cell's strict rule itself. Products are single
// multiplications (no fused multiply-add), rounded as in the plain loop. k
// runs in slices that keep a panel of t(A) in the first-level cache and a
// block of B's panels in the second-level one; a cell carries its running
// maximum in C from one slice to the next, so the order of k is kept
// across slices too.
//
// Packing costs about as much per value as a tile's work on a few columns:
// when A has fewer columns than a tile has rows, or A or B has only a few
// columns and they are long, the products run with four consecutive k of
// one cell in the four lanes instead, reading A and B where they are, and
// the lanes are merged as in the baseline path (a cell whose zero result
// could depend on the order is taken again in order). Products of a few
// dozen triples run as the plain loop.
#include "numeric/max_times_kernels.hpp"

#if TARVEX_HAS_AVX2_PATH

#include <immintrin.h>

#include <cstddef>
#include <new>

#include "numeric/fp_contract.hpp"  // for every function defined below

#define TARVEX_AVX2 __attribute__((target("avx2")))

namespace tarvex {
namespace {

// Rows (cells along j) of a tile: two 4-lane registers per column.
constexpr int kTileRows = 8;
// Columns of a tile (broadcast values per k): 8 running maxima, 2 panel
// values and a broadcast leave room in the 16 vector registers for the
// products.
constexpr int kTileCols = 4;
// Values of k in one slice: an 8-row panel of the packed operand over the
// slice (16 KiB) stays in the 32 KiB first-level cache while the columns
// of the broadcast operand pass it.
constexpr int kDepth = 256;
// Columns of the packed operand packed at once (256 KiB over a slice),
// panel by panel used against every column of the broadcast block.
constexpr int kRowBlock = 128;
// Columns of the broadcast operand in one block: 128 columns by kDepth are
// 256 KiB, half of a 512 KiB second-level cache, from where every panel
// reads them.
constexpr int kColBlock = 128;
// Slices of fewer values of k than this run their tiles down the columns
// of C rather than panel by panel.
constexpr int kShallow = 64;
// Products of at most this many triples (i, j, k) run as the plain loop,
// cheaper than setting up registers for so few values.
constexpr long long kTinyProduct = 64;
// Packed values (16 KiB) that small products keep on the stack.
constexpr long long kStackValues = 2048;
// Alignment of the packed panels, one cache line.
constexpr std::size_t kPanelAlignment = 64;
// When A or B has fewer columns than a tile has rows and the columns have
// at least kLongColumns values, the lane kernel runs instead of packed
// tiles: there packing costs about as much per value as a tile's work,
// while the lane kernel reads A and B where they are.
constexpr int kLongColumns = 64;
// The packed tiles take B's columns for the packed panels (and t(C)) when
// B has at most 1/kTransposeRatio of A's columns and they fill the panels
// (a multiple of kTileRows, or many): packing costs per value, but padded
// panel rows and the local tiles for the cells of t(C) cost too.
constexpr long long kTransposeRatio = 4;
// The broadcast operand is packed too when at least this many packed
// columns reuse it; below, broadcasts come from its columns directly, at
// 80 to 95 % of the speed from a panel (measured).
constexpr int kPackedRowsForQ = 64;
// Bytes of A's columns swept by one group of the lane kernel, to stay in
// the second-level cache while every column of B passes.
constexpr long long kGroupBytes = 256 * 1024;

int smaller(int a, int b) { return a < b ? a : b; }
int roundUp(int x, int step) { return (x + step - 1) / step * step; }

// The step that splits `total` into as few parts of at most `limit` as
// possible, all of nearly equal size and a multiple of `unit` (but the
// last).
int evenStep(int total, int limit, int unit) {
  const long long parts = (static_cast<long long>(total) + limit - 1) / limit;
  const long long share = (total + parts - 1) / parts;
  const long long step = (share + unit - 1) / unit * unit;
  return step < limit ? static_cast<int>(step) : limit;
}

// The tile's cells from c (kTileRows rows 1 apart, NC columns ldc apart)
// accumulate the products of the packed panel a (kTileRows values per k)
// and the broadcast values b: a packed panel of kTileCols values per k
// (kPacked) or NC columns ldb apart.
template <int NC, bool kPacked>
TARVEX_AVX2 void runTile(int depth, const double* a, const double* b, long long ldb, double* c,
                         long long ldc) {
  __m256d low[NC], high[NC];
#pragma GCC unroll 4
  for (int i = 0; i < NC; ++i) {
    low[i] = _mm256_loadu_pd(c + i * ldc);
    high[i] = _mm256_loadu_pd(c + i * ldc + 4);
  }
  for (int k = 0; k < depth; ++k) {
    const __m256d a0 = _mm256_load_pd(a + kTileRows * k);
    const __m256d a1 = _mm256_load_pd(a + kTileRows * k + 4);
#pragma GCC unroll 4
    for (int i = 0; i < NC; ++i) {
      const __m256d bk = _mm256_broadcast_sd(kPacked ? b + kTileCols * k + i : b + i * ldb + k);
      // The product first: VMAXPD keeps its second operand unless the
      // first is strictly greater.
      low[i] = _mm256_max_pd(_mm256_mul_pd(a0, bk), low[i]);
      high[i] = _mm256_max_pd(_mm256_mul_pd(a1, bk), high[i]);
    }
  }
#pragma GCC unroll 4
  for (int i = 0; i < NC; ++i) {
    _mm256_storeu_pd(c + i * ldc, low[i]);
    _mm256_storeu_pd(c + i * ldc + 4, high[i]);
  }
}

// runTile for `rows` rows of cells at c + r * rowStride + i * colStride:
// unless they are a full tile of consecutive rows, the cells go through a
// local tile and back (the panel's padding rows fill the rest).
template <int NC, bool kPacked>
TARVEX_AVX2 void runTileCells(int rows, int depth, const double* a, const double* b, long long ldb,
                              double* c, long long rowStride, long long colStride) {
  if (rowStride == 1 && rows == kTileRows) {
    runTile<NC, kPacked>(depth, a, b, ldb, c, colStride);
    return;
  }
  alignas(32) double local[NC * kTileRows] = {};
  for (int i = 0; i < NC; ++i) {
    for (int r = 0; r < rows; ++r) local[i * kTileRows + r] = c[r * rowStride + i * colStride];
  }
  runTile<NC, kPacked>(depth, a, b, ldb, local, kTileRows);
  for (int i = 0; i < NC; ++i) {
    for (int r = 0; r < rows; ++r) c[r * rowStride + i * colStride] = local[i * kTileRows + r];
  }
}

template <bool kPacked>
TARVEX_AVX2 void runTileShape(int cols, int rows, int depth, const double* a, const double* b,
                              long long ldb, double* c, long long rowStride, long long colStride) {
  switch (cols) {
    case 4:
      runTileCells<4, kPacked>(rows, depth, a, b, ldb, c, rowStride, colStride);
      break;
    case 3:
      runTileCells<3, kPacked>(rows, depth, a, b, ldb, c, rowStride, colStride);
      break;
    case 2:
      runTileCells<2, kPacked>(rows, depth, a, b, ldb, c, rowStride, colStride);
      break;
    default:
      runTileCells<1, kPacked>(rows, depth, a, b, ldb, c, rowStride, colStride);
      break;
  }
}

// Four values of k from each of four columns, written as four rows of a
// panel `width` values wide: a 4 x 4 transpose in registers. The values
// are moved, never computed on, so every bit is kept.
TARVEX_AVX2 void transposeFour(__m256d c0, __m256d c1, __m256d c2, __m256d c3, int width,
                               double* panel) {
  const __m256d t0 = _mm256_unpacklo_pd(c0, c1);
  const __m256d t1 = _mm256_unpackhi_pd(c0, c1);
  const __m256d t2 = _mm256_unpacklo_pd(c2, c3);
  const __m256d t3 = _mm256_unpackhi_pd(c2, c3);
  _mm256_storeu_pd(panel, _mm256_permute2f128_pd(t0, t2, 0x20));
  _mm256_storeu_pd(panel + width, _mm256_permute2f128_pd(t1, t3, 0x20));
  _mm256_storeu_pd(panel + 2 * width, _mm256_permute2f128_pd(t0, t2, 0x31));
  _mm256_storeu_pd(panel + 3 * width, _mm256_permute2f128_pd(t1, t3, 0x31));
}

// Columns 0 .. count-1 (count <= 4) of a matrix X from x (columns n apart),
// values k < depth, into places 0 .. 3 of the rows of a panel `width`
// values wide, zeros in the places of missing columns.
TARVEX_AVX2 void packFourColumns(const double* x, long long n, int count, int depth, int width,
                                 double* panel) {
  int k = 0;
  if (count == 4) {
    const double* x1 = x + n;
    const double* x2 = x + 2 * n;
    const double* x3 = x + 3 * n;
    for (; k + 4 <= depth; k += 4) {
      transposeFour(_mm256_loadu_pd(x + k), _mm256_loadu_pd(x1 + k), _mm256_loadu_pd(x2 + k),
                    _mm256_loadu_pd(x3 + k), width, panel + k * width);
    }
  }
  for (; k < depth; ++k) {
    for (int c = 0; c < 4; ++c) panel[k * width + c] = c < count ? x[c * n + k] : 0.0;
  }
}

// Packs columns j0 .. j0+count-1 of a matrix X (columns n apart), values
// k0 .. k0+depth-1, into panels of `width` (a multiple of 4) columns: panel
// p holds at [p*width*depth + k*width + r] the value of column j0 + p*width
// + r at k0 + k, and zeros for the places past the last column.
TARVEX_AVX2 void packPanels(const double* X, long long n, int j0, int count, int k0, int depth,
                            int width, double* panels) {
  for (int p = 0; p * width < count; ++p) {
    double* panel = panels + static_cast<long long>(p) * width * depth;
    for (int r = 0; r < width; r += 4) {
      const int first = p * width + r;
      const int real = first < count ? smaller(4, count - first) : 0;
      packFourColumns(X + (j0 + first) * n + k0, n, real, depth, width, panel + r);
    }
  }
}

// The packed product as the tiles see it: C's cell (r, c) of
// t(P) Q at C[r * rowStride + c * colStride], P's `rows` columns packed into
// panels and Q's `cols` columns broadcast, packed too when packQ. Either
// (P, Q) = (A, B), C as it is, or (P, Q) = (B, A) for t(C): the cells and
// their order of k are the same.
struct packedView {
  int n, rows, cols;
  const double* P;
  const double* Q;
  double* C;
  long long rowStride, colStride;
  bool packQ;
};

// Where the packed product is: one slice of k and one block of Q's columns
// (packed in qPanels when the view packs Q), the block of P's columns
// packed in pPanels.
struct packedSlice {
  int k0, depth;  ///< the slice of k
  int i0, cols;   ///< the block of Q's columns
  double* pPanels;
  double* qPanels;
};

// The tile of packed rows from r and Q's columns from i of the slice.
TARVEX_AVX2 void runPackedTile(const packedView& view, const packedSlice& slice, int j0, int rows,
                               int r, int i) {
  const int cols = smaller(kTileCols, slice.cols - i);
  const double* a = slice.pPanels + r * slice.depth;
  double* c = view.C + (j0 + r) * view.rowStride + (slice.i0 + i) * view.colStride;
  if (view.packQ) {
    runTileShape<true>(cols, smaller(kTileRows, rows - r), slice.depth, a,
                       slice.qPanels + static_cast<long long>(i) * slice.depth, 0, c,
                       view.rowStride, view.colStride);
  } else {
    runTileShape<false>(cols, smaller(kTileRows, rows - r), slice.depth, a,
                        view.Q + static_cast<long long>(slice.i0 + i) * view.n + slice.k0, view.n,
                        c, view.rowStride, view.colStride);
  }
}

// One block of P's columns j0 .. j0+rows-1 against the slice's block of
// Q's columns: the block is packed, then every tile of it runs.
TARVEX_AVX2 void productRows(const packedView& view, const packedSlice& slice, int j0, int rows) {
  packPanels(view.P, view.n, j0, rows, slice.k0, slice.depth, kTileRows, slice.pPanels);
  if (slice.depth < kShallow) {
    // Few products per cell: the loads and stores of C weigh most, so C is
    // walked in the order of memory.
    for (int i = 0; i < slice.cols; i += kTileCols) {
      for (int r = 0; r < rows; r += kTileRows) runPackedTile(view, slice, j0, rows, r, i);
    }
    return;
  }
  for (int r = 0; r < rows; r += kTileRows) {
    for (int i = 0; i < slice.cols; i += kTileCols) runPackedTile(view, slice, j0, rows, r, i);
  }
}

// The packed product; false (C untouched) when the panels cannot be
// allocated.
TARVEX_AVX2 bool packedProduct(const packedView& view) {
  // Slices and blocks of equal size, so that none is left nearly empty.
  const int depthStep = evenStep(view.n, kDepth, 4);
  const int rowStep = evenStep(view.rows, kRowBlock, kTileRows);
  const int colStep = evenStep(view.cols, kColBlock, kTileCols);
  const long long pValues = static_cast<long long>(depthStep) * roundUp(rowStep, kTileRows);
  const long long qValues =
      view.packQ ? static_cast<long long>(depthStep) * roundUp(colStep, kTileCols) : 0;
  // Small products pack on the stack: an allocation would cost more than
  // their whole work.
  alignas(kPanelAlignment) double onStack[kStackValues];
  void* memory = nullptr;
  double* panels = onStack;
  if (pValues + qValues > kStackValues) {
    const std::size_t bytes = static_cast<std::size_t>(pValues + qValues) * sizeof(double);
    memory = ::operator new[](bytes, std::align_val_t(kPanelAlignment), std::nothrow);
    if (memory == nullptr) return false;
    panels = static_cast<double*>(memory);
  }
  packedSlice slice{};
  slice.pPanels = panels;
  slice.qPanels = panels + pValues;
  for (slice.k0 = 0; slice.k0 < view.n; slice.k0 += depthStep) {
    slice.depth = smaller(depthStep, view.n - slice.k0);
    for (slice.i0 = 0; slice.i0 < view.cols; slice.i0 += colStep) {
      slice.cols = smaller(colStep, view.cols - slice.i0);
      if (view.packQ) {
        packPanels(view.Q, view.n, slice.i0, slice.cols, slice.k0, slice.depth, kTileCols,
                   slice.qPanels);
      }
      for (int j0 = 0; j0 < view.rows; j0 += rowStep) {
        productRows(view, slice, j0, smaller(rowStep, view.rows - j0));
      }
    }
  }
  if (memory != nullptr) ::operator delete[](memory, std::align_val_t(kPanelAlignment));
  return true;
}

// x, held in a register: each operand of the lane kernel is loaded once and
// used by every cell of its row or column of the block, where the compiler
// would otherwise fold the load into each multiplication and so load from
// memory twice or four times as often.
TARVEX_AVX2 __m256d inRegister(__m256d x) {
  __asm__("" : "+x"(x));
  return x;
}

// The lane kernel: lanes l of a register hold the running maximum of one
// cell over k = l mod 4.
TARVEX_AVX2 __m256d raiseLanes(__m256d lanes, const double* a, const double* b) {
  return _mm256_max_pd(_mm256_mul_pd(_mm256_loadu_pd(a), _mm256_loadu_pd(b)), lanes);
}

// A cell's result from its four lanes and the products past the last full
// group of four. Under the strict rule a cell ends with the largest of its
// floor and its non-NaN products, the one met first among equals; equal
// doubles have equal bits except the two zeros, and a zero result can come
// from a product only under a negative floor: that cell is taken again in
// order.
TARVEX_AVX2 double finishCell(__m256d lanes, int n, const double* a, const double* b,
                              double floor) {
  alignas(32) double lane[4];
  _mm256_store_pd(lane, lanes);
  double best = lane[0];
  for (int l = 1; l < 4; ++l) {
    if (lane[l] > best) best = lane[l];
  }
  for (int k = n / 4 * 4; k < n; ++k) {
    const double product = a[k] * b[k];
    if (product > best) best = product;
  }
  if (best == 0.0 && floor < 0.0) return cellInOrder(n, a, b, floor);
  return best;
}

// The cells of JA columns of A (from a, n apart) times JB columns of B
// (from b), accumulated into C from c (rows 1 apart, columns m apart).
template <int JA, int JB>
TARVEX_AVX2 void laneBlock(int n, long long m, const double* a, const double* b, double* c) {
  __m256d lanes[JB][JA];
#pragma GCC unroll 4
  for (int ib = 0; ib < JB; ++ib) {
#pragma GCC unroll 4
    for (int ja = 0; ja < JA; ++ja) lanes[ib][ja] = _mm256_set1_pd(c[ib * m + ja]);
  }
  for (int k = 0; k + 3 < n; k += 4) {
    // Each operand is loaded once and used by every cell of its row or
    // column of the block.
    __m256d av[JA], bv[JB];
#pragma GCC unroll 4
    for (int ja = 0; ja < JA; ++ja)
      av[ja] = inRegister(_mm256_loadu_pd(a + static_cast<long long>(ja) * n + k));
#pragma GCC unroll 4
    for (int ib = 0; ib < JB; ++ib)
      bv[ib] = inRegister(_mm256_loadu_pd(b + static_cast<long long>(ib) * n + k));
#pragma GCC unroll 4
    for (int ib = 0; ib < JB; ++ib) {
#pragma GCC unroll 4
      for (int ja = 0; ja < JA; ++ja) {
        lanes[ib][ja] = _mm256_max_pd(_mm256_mul_pd(av[ja], bv[ib]), lanes[ib][ja]);
      }
    }
  }
#pragma GCC unroll 4
  for (int ib = 0; ib < JB; ++ib) {
#pragma GCC unroll 4
    for (int ja = 0; ja < JA; ++ja) {
      double* cell = c + ib * m + ja;
      *cell = finishCell(lanes[ib][ja], n, a + static_cast<long long>(ja) * n,
                         b + static_cast<long long>(ib) * n, *cell);
    }
  }
}

template <int JB>
TARVEX_AVX2 void laneColumns(int n, long long m, int cols, const double* a, const double* b,
                             double* c) {
  switch (cols) {
    case 4:
      laneBlock<4, JB>(n, m, a, b, c);
      break;
    case 3:
      laneBlock<3, JB>(n, m, a, b, c);
      break;
    case 2:
      laneBlock<2, JB>(n, m, a, b, c);
      break;
    default:
      laneBlock<1, JB>(n, m, a, b, c);
      break;
  }
}

// The lane product, in groups of A's columns that stay in the second-level
// cache while every column of B passes, two columns of B at a time.
TARVEX_AVX2 void laneProduct(int n, int m, int q, const double* A, const double* B, double* C) {
  const long long columnBytes = static_cast<long long>(n) * sizeof(double);
  long long groupColumns = kGroupBytes / columnBytes / 4 * 4;
  if (groupColumns < 4) groupColumns = 4;
  for (long long j0 = 0; j0 < m; j0 += groupColumns) {
    const int j1 = static_cast<int>(j0 + groupColumns < m ? j0 + groupColumns : m);
    for (int i = 0; i < q; i += 2) {
      const double* b = B + static_cast<long long>(i) * n;
      double* c = C + static_cast<long long>(i) * m;
      for (int j = static_cast<int>(j0); j < j1; j += 4) {
        const double* a = A + static_cast<long long>(j) * n;
        if (i + 1 < q) {
          laneColumns<2>(n, m, smaller(4, j1 - j), a, b, c + j);
        } else {
          laneColumns<1>(n, m, smaller(4, j1 - j), a, b, c + j);
        }
      }
    }
  }
}

TARVEX_AVX2 double innerProduct(int n, const double* x, const double* y) {
  // With the 0.0 floor no zero product enters a lane, so the lanes merge
  // in any order to the in-order value.
  __m256d even = _mm256_setzero_pd();
  __m256d odd = _mm256_setzero_pd();
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    even = raiseLanes(even, x + k, y + k);
    odd = raiseLanes(odd, x + k + 4, y + k + 4);
  }
  if (k + 4 <= n) even = raiseLanes(even, x + k, y + k);
  return finishCell(_mm256_max_pd(odd, even), n, x, y, 0.0);
}

TARVEX_AVX2 void product(int n, int m, int q, const double* A, const double* B, double* C) {
  if (static_cast<long long>(n) * m * q <= kTinyProduct) {
    for (int i = 0; i < q; ++i) {
      for (int j = 0; j < m; ++j) {
        double* cell = C + static_cast<long long>(i) * m + j;
        *cell = cellInOrder(n, A + static_cast<long long>(j) * n, B + static_cast<long long>(i) * n,
                            *cell);
      }
    }
    return;
  }
  if (smaller(m, q) < kTileRows && n >= kLongColumns) {
    laneProduct(n, m, q, A, B, C);
    return;
  }
  // A's columns are packed, or B's when they are far fewer and fill the
  // panels; the other operand is broadcast from where it is unless enough
  // packed columns reuse it.
  packedView view{n, m, q, A, B, C, 1, m, false};
  const bool fullPanels = q % kTileRows == 0 || q >= kTransposeRatio * kTileRows;
  if (static_cast<long long>(q) * kTransposeRatio <= m && fullPanels) {
    view = packedView{n, q, m, B, A, C, m, 1, false};
  }
  view.packQ = view.rows >= kPackedRowsForQ;
  if (packedProduct(view)) return;
  laneProduct(n, m, q, A, B, C);
}

}  // namespace

void maxTimesProductAvx2(int n, int m, int q, const double* A, const double* B, double* C) {
  product(n, m, q, A, B, C);
}

double maxTimesInnerAvx2(int n, const double* x, const double* y) { return innerProduct(n, x, y); }

}  // namespace tarvex

#endif  // TARVEX_HAS_AVX2_PATH
