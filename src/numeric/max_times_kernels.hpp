// The instruction-set paths of the max-times products, for the entry points
// in max_times.cpp and for tests that run every path the machine offers.
// Each path gives every cell the value of the in-order loop over k, bit for
// bit, so the choice between them is invisible to callers; the entry points
// take the widest path the processor supports.
#pragma once

// The 256-bit path needs x86 and a compiler that compiles single functions
// for a wider instruction set than the rest of the build (GCC or clang).
// Windows is left out: GCC there does not align the stack for 256-bit
// registers it spills.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(_WIN32)
#define TARVEX_HAS_AVX2_PATH 1
#else
#define TARVEX_HAS_AVX2_PATH 0
#endif

namespace tarvex {

// One cell the plain way, shared by every path for its edges: from the floor,
// each product in order of k, taken only when strictly greater.
inline double cellInOrder(int n, const double* a, const double* b, double floor) {
  double best = floor;
  for (int k = 0; k < n; ++k) {
    const double product = a[k] * b[k];
    if (product > best) best = product;
  }
  return best;
}

// An instruction-set path: baseline is what every x86-64 (or any other)
// processor runs, avx2 the 256-bit path chosen at run time.
enum class maxTimesPath { baseline, avx2 };

// Whether this build holds the path and the processor can run it. baseline
// always can.
bool isMaxTimesPathAvailable(maxTimesPath path);

// The widest available path; what tarvexInner and tarvexInner2 use.
maxTimesPath widestMaxTimesPath();

// tarvexInner2's product on the given path: C (m x q) accumulates
// max_k A[j*n+k] * B[i*n+k] under the strict rule. The path must be
// available; n, m and q are at least 1.
void maxTimesProductOn(maxTimesPath path, int n, int m, int q, const double* A, const double* B,
                       double* C);

// tarvexInner's value on the given path: max(0.0, max_k x[k] * y[k]) with
// NaN products skipped. The path must be available; n is at least 1.
double maxTimesInnerOn(maxTimesPath path, int n, const double* x, const double* y);

// Whether the processor and the operating system run AVX2 instructions
// (false where the build has no 256-bit path).
bool isAvx2Usable();

#if TARVEX_HAS_AVX2_PATH
// The 256-bit path, defined in max_times_avx2.cpp, called only when
// isAvx2Usable() holds.
void maxTimesProductAvx2(int n, int m, int q, const double* A, const double* B, double* C);
double maxTimesInnerAvx2(int n, const double* x, const double* y);
#endif

}  // namespace tarvex
