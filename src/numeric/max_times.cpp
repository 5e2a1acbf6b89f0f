// Max-times products. Both keep the running maximum in a strict comparison,
// so a NaN product (for which every comparison is false) never enters the
// result, and ties keep the value already there. The loop orders are part of
// the contract: the output index runs fastest over C, the input index k over
// A and B.
#include "numeric/max_times.hpp"

extern "C" {

void tarvexInner(const int* n, const double* x, const double* y, double* result) {
  *result = 0.0;
  double best = 0.0;  // the floor: all-negative products give 0.0
  for (int k = 0; k < *n; ++k) {
    const double product = x[k] * y[k];
    if (product > best) best = product;
    *result = best;
  }
}

void tarvexInner2(const int* n, const int* m, const int* q, const double* A,
                  const double* B, double* C) {
  const int rows = *n;
  const int colsA = *m;
  const int colsB = *q;
  if (colsB <= 0) return;
  for (int i = 0; i < colsB; ++i) {
    const double* b = B + static_cast<long long>(i) * rows;
    double* c = C + static_cast<long long>(i) * colsA;
    for (int j = 0; j < colsA; ++j) {
      const double* a = A + static_cast<long long>(j) * rows;
      for (int k = 0; k < rows; ++k) {
        const double product = a[k] * b[k];
        if (product > c[j]) c[j] = product;
      }
    }
  }
}

double vectorProduct(const double* x, const double* y, int n) {
  double sum = 0.0;
  for (int k = 0; k < n; ++k) sum = sum + x[k] * y[k];
  return sum;
}

double vectorProduct2(double a, double b, double c, double d) {
  return (a * b) + (c * d);
}
}
