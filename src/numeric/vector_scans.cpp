// The scans of numeric/vector_scans.hpp. The SSE2 loops keep their partial
// results in one register and test it once at the end, so the loop body
// holds no branch; the tail of fewer than eight values runs in plain code.
#include "numeric/vector_scans.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "numeric/fp_contract.hpp"  // for every function defined below

namespace tarvex {

#if defined(__SSE2__)
bool holdsNaN(const double* x, std::ptrdiff_t n) {
  std::ptrdiff_t k = 0;
  __m128d found = _mm_setzero_pd();
  for (; k + 8 <= n; k += 8) {
    for (int j = 0; j < 8; j += 2) {
      const __m128d v = _mm_loadu_pd(x + k + j);
      found = _mm_or_pd(found, _mm_cmpunord_pd(v, v));
    }
  }
  bool any = _mm_movemask_pd(found) != 0;
  for (; k < n; ++k) any |= x[k] != x[k];
  return any;
}

// Every comparison with a NaN is false, so "not c[i] >= c[i-1]" catches a
// NaN and a decrease alike.
bool isSortedNumbers(const double* c, std::ptrdiff_t n) {
  if (c[0] != c[0]) return false;
  std::ptrdiff_t i = 1;
  __m128d bad = _mm_setzero_pd();
  for (; i + 8 <= n; i += 8) {
    for (int j = 0; j < 8; j += 2) {
      bad = _mm_or_pd(bad, _mm_cmpnge_pd(_mm_loadu_pd(c + i + j), _mm_loadu_pd(c + i + j - 1)));
    }
  }
  bool sorted = _mm_movemask_pd(bad) == 0;
  for (; i < n; ++i) sorted &= c[i] >= c[i - 1];
  return sorted;
}
#else
bool holdsNaN(const double* x, std::ptrdiff_t n) {
  bool found = false;
  for (std::ptrdiff_t k = 0; k < n; ++k) found |= x[k] != x[k];
  return found;
}

bool isSortedNumbers(const double* c, std::ptrdiff_t n) {
  bool sorted = !(c[0] != c[0]);
  for (std::ptrdiff_t i = 1; i < n; ++i) sorted &= c[i] >= c[i - 1];
  return sorted;
}
#endif

namespace {

template <typename Cell>
void markRows(const Cell* cells, int nr, int nc, unsigned char* hit) {
  for (std::ptrdiff_t j = 0; j < nc; ++j) {
    const Cell* column = cells + j * static_cast<std::ptrdiff_t>(nr);
    for (int i = 0; i < nr; ++i) hit[i] |= column[i] != 0;
  }
}

}  // namespace

void markNonzeroRows(const int* cells, int nr, int nc, unsigned char* hit) {
  markRows(cells, nr, nc, hit);
}

void markNonzeroRows(const double* cells, int nr, int nc, unsigned char* hit) {
  markRows(cells, nr, nc, hit);
}

}  // namespace tarvex
