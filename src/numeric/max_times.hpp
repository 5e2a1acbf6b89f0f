// Max-times products, and two plain products for native callers. In
// max-times algebra the sum becomes a maximum: the max-times product of x
// and y is the largest x[k] * y[k]. The .C routines tarvexInner and
// tarvexInner2 of the R boundary (r/c_routines_call.cpp) hand their arguments to
// maxTimesInner and maxTimesInnerProduct below.
#pragma once

#include <functional>

namespace tarvex {

// max(0.0, max_k x[k] * y[k]) over k < n; 0.0 for n <= 0. The 0.0 is a
// floor and NaN products are skipped.
double maxTimesInner(int n, const double* x, const double* y);

// C (m x q, column-major) accumulates the max-times product of t(A) (A is
// n x m) and B (n x q). A cell changes only when a product is strictly
// greater than it, so the incoming C is the floor of every cell. Each cell
// gets the value of the in-order loop over k; C must not share memory with A
// or B. Nothing is done when n, m or q is <= 0.
void maxTimesInnerProduct(int n, int m, int q, const double* A, const double* B, double* C);

// C (m x q) accumulates the max-times analogue of A %*% B for the m x n
// block A and the n x q block B: cell (i, j) becomes the largest of its
// value and the products A[i, k] * B[k, j], as maxTimesInnerProduct gives it
// for t(A) and B (A is transposed into a scratch copy, in square tiles, so
// that both sides stay in cache). Computed in chunks of result columns of
// some tens of milliseconds; between two chunks stop() is asked, and when it
// answers true the product ends there and false is returned (the columns
// not reached keep their floors). Throws std::bad_alloc when the copy of A
// cannot be made.
bool maxTimesProductInChunks(int m, int n, int q, const double* A, const double* B, double* C,
                             const std::function<bool()>& stop);

}  // namespace tarvex

extern "C" {

// Ordinary inner product of x and y over n elements, summed in order.
double vectorProduct(const double* x, const double* y, int n);

// (a * b) + (c * d).
double vectorProduct2(double a, double b, double c, double d);
}
