// Max-times products for R's .C interface, and two plain products for native
// callers. In max-times algebra the sum becomes a maximum: the max-times
// product of x and y is the largest x[k] * y[k].
#pragma once

extern "C" {

// .C routine: result[0] = max(0.0, max_k x[k] * y[k]) over k < n[0]. The 0.0
// is a floor and NaN products are skipped.
void tarvexInner(const int* n, const double* x, const double* y, double* result);

// .C routine: C (m x q, column-major) accumulates the max-times product of
// t(A) (A is n x m) and B (n x q). A cell changes only when a product is
// strictly greater than it, so the incoming C is the floor of every cell.
// Each cell gets the value of the in-order loop over k; C must not share
// memory with A or B (R's .C passes copies).
void tarvexInner2(const int* n, const int* m, const int* q, const double* A, const double* B,
                  double* C);

// Ordinary inner product of x and y over n elements, summed in order.
double vectorProduct(const double* x, const double* y, int n);

// (a * b) + (c * d).
double vectorProduct2(double a, double b, double c, double d);
}
