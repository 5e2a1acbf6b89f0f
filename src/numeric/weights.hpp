// Scenario weights and the weighted draw of one scenario, for R's .C
// interface. getWeights turns the index table of N scenarios into a
// cumulative distribution over them; pickWeight places a number in [0, 1) on
// that distribution. Both are defined in numeric/weights.cpp, an R-boundary
// file (getWeights prints through R's console).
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

// .C routine: the 1-based scenario whose cumulative weight is the first one
// strictly greater than u[0]; N[0] when none is (also for a NaN u), and N[0]
// itself when N[0] <= 0. Writes result[0] on every path.
void pickWeight(const int* N, const double* cumulative, const double* u, int* result);
}
