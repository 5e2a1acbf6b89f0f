// The .C routines of tarvex, each a thin adapter: it reads the values its
// pointers give, calls one native function of numeric/ and writes the
// result. R's .C hands a routine bare pointers to copies of its arguments:
// the registration table (r/init.cpp) makes R refuse a wrong type or count
// of arguments, but no length reaches the routine, so a count larger than
// its vector is outside what a raw call may do; the wrappers in R/ are the
// checked way in. Counts of zero or below write nothing (or NA where
// stated). Only R loads these: the native API (src/tarvex.h) declares the
// functions they call instead.
#pragma once

extern "C" {

// result[0] = max(0.0, max_k x[k] * y[k]) over k < n[0]; tarvex::maxTimesInner.
void tarvexInner(const int* n, const double* x, const double* y, double* result);

// C (m[0] x q[0]) accumulates the max-times product of t(A) (A is
// n[0] x m[0]) and B (n[0] x q[0]); tarvex::maxTimesInnerProduct.
void tarvexInner2(const int* n, const int* m, const int* q, const double* A, const double* B,
                  double* C);

// Cumulative weights of N[0] scenarios. Scenario j has the K[0] 1-based
// index numbers index[j*K .. j*K+K-1]; its weight is the product, from 1.0
// in table order, of one factor per index chosen by code[0]: 0: 1/z,
// 1: lambda*z*e/(1-e) with e = exp(-lambda*z), 2: alpha/(z^alpha-1), any
// other code: 1. The weights are normalised by their sum and accumulated
// into out (N cells, initialised). Prints "warning! zHat < 0!\n" once per
// table entry with a negative zHat and goes on with it. With N < 1 nothing
// is written. Index numbers are not checked: they must lie in 1 .. length of
// zHat (and of lambda or alpha for codes 1 and 2). The first argument is not
// read. tarvex::cumulativeScenarioWeights.
void getWeights(const void* unused, const double* zHat, const double* lambda, const double* alpha,
                const int* N, const int* K, const int* index, const int* code, double* out);

// result[0]: the 1-based scenario whose cumulative weight is the first one
// strictly greater than u[0]; tarvex::pickWeight.
void pickWeight(const int* N, const double* cumulative, const double* u, int* result);

// The nQ[0] x nP[0] bivariate normal kernel of the point sets P and Q;
// tarvex::gaussianKernel.
void HP2dC(const double* rho, const double* s1, const double* s2, const int* nP, const double* P,
           const int* nQ, const double* Q, double* out);

// The counts[0] x counts[1] grid points from lower over extent;
// tarvex::gridPoints.
void getGridC(const double* lower, const double* extent, const int* counts, double* out);

// The median of each of the n[0] samples of m[0] values, as the exchange
// sort of a scratch copy places them (the block is left unchanged); see
// tarvex::sampleMedian. A scratch array that cannot be allocated is an R
// error. With m <= 0 there is no median and every output cell gets R's NA;
// with n <= 0 nothing is written.
void getMedianC(const int* n, const int* m, const double* block, double* medians);

// The band-exceedance proportion of each of the n[0] samples of m[0]
// values; tarvex::bandExceedance.
void getMDPC(const int* n, const int* m, const double* block, const double* centres,
             const double* d, double* proportions);
}
