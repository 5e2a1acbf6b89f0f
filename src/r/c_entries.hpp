// The .C routines that need R itself: getWeights prints through R's
// console, getMedianC raises an R error when its scratch array cannot be
// allocated. The other .C routines need nothing of R and are declared in
// their own layer (numeric/max_times.hpp, numeric/samples.hpp,
// numeric/weights.hpp). No R header is needed to declare these.
#pragma once

extern "C" {

// .C routine: cumulative weights of N[0] scenarios. Scenario j has the K[0]
// 1-based index numbers index[j*K .. j*K+K-1]; its weight is the product,
// from 1.0 in table order, of one factor per index chosen by code[0]:
// 0: 1/z, 1: lambda*z*e/(1-e) with e = exp(-lambda*z), 2: alpha/(z^alpha-1),
// any other code: 1. The weights are normalised by their sum and accumulated
// into out (N cells, initialised). Prints "warning! zHat < 0!\n" once per
// table entry with a negative zHat and goes on with it. With N < 1 nothing is
// written. Index numbers are not checked: they must lie in 1 .. length of
// zHat (and of lambda or alpha for codes 1 and 2). The first argument is not
// read.
void getWeights(const void* unused, const double* zHat, const double* lambda, const double* alpha,
                const int* N, const int* K, const int* index, const int* code, double* out);

// .C routine: the median of each of the n[0] samples of m[0] values, as the
// exchange sort of a scratch copy places them (the block is left unchanged);
// see tarvex::sampleMedian.
// The scratch array may fail to allocate, which becomes an R error. With m <= 0 there is no
// median and every output cell gets R's NA; with n <= 0 nothing is written.
void getMedianC(const int* n, const int* m, const double* block, double* medians);
}
