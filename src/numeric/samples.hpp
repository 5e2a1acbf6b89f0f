// Points of the plane and summaries of simulated samples, for R's .C
// interface: a bivariate Gaussian kernel between two point sets, a
// rectangular grid, per-sample medians and band-exceedance proportions.
// A point set holds x then y for each point (an R matrix with 2 rows); a
// sample block holds m values per sample (an R matrix with m rows).
#pragma once

extern "C" {

// .C routine: out[i*nQ + j] (j fastest; an nQ x nP matrix in R) is the
// bivariate normal density with correlation rho at the scaled differences
// d1 = (P[i].x - Q[j].x)*s1, d2 = (P[i].y - Q[j].y)*s2, times s1*s2, with 2*pi
// taken as 6.28318530717958. Writes nothing when nP or nQ <= 0. |rho| >= 1
// gives the IEEE results (infinities, NaN) unreported. Runs
// tarvex::gaussianKernel.
void HP2dC(const double* rho, const double* s1, const double* s2, const int* nP, const double* P,
           const int* nQ, const double* Q, double* out);

// .C routine: the nx*ny grid points (x fastest) from the lower corner
// (x0, y0) in steps of wx/nx and wy/ny, written as a point set into out
// (initialised). It covers the right-open ranges [x0, x0+wx) x [y0, y0+wy).
// Writes nothing when nx or ny <= 0. Runs tarvex::gridPoints.
void getGridC(const double* lower, const double* extent, const int* counts, double* out);

// .C routine: for each of the n[0] samples, the share of its m[0] values x
// with x - c[i] > d or -d > x - c[i] (strict, so the band's edges are inside
// and NaN is never counted), as count / m. m = 0 gives NaN, m < 0 gives -0.0;
// n <= 0 writes nothing.
void getMDPC(const int* n, const int* m, const double* block, const double* centres,
             const double* d, double* proportions);
}

namespace tarvex {

// The kernel values of HP2dC for the nP points of P against the nQ points of
// Q, written into out (nP * nQ cells, Q fastest). Asks the stop poll every
// kWorkPerPoll values; returns false when it said stop, out then written in
// part. Writes nothing and returns true when nP or nQ <= 0.
bool gaussianKernel(double rho, double s1, double s2, long long nP, const double* P, long long nQ,
                    const double* Q, double* out);

// The grid of getGridC with lower corner (x0, y0), extent (wx, wy) and
// nx * ny points into out (2 * nx * ny cells, x fastest). Asks the stop poll
// every kWorkPerPoll points; returns false when it said stop, out then
// written in part. Writes nothing and returns true when nx or ny <= 0.
bool gridPoints(double x0, double y0, double wx, double wy, int nx, int ny, double* out);

// The median of the m >= 1 values of sample as the exchange sort defines it:
// sorted ascending by swapping the value at each position l with every later
// one that is strictly smaller, the middle value, or for an even m (middle
// pair summed) * 0.5. Computed in O(m) without sorting, with the bits the
// exchange sort gives, the order it leaves among 0.0 and -0.0 and the places
// of NaN (which it never moves) included. scratch (m cells) is overwritten;
// sample is not modified; m <= 0 is not handled (there is no middle value).
// Asks the stop poll like sampleMedians; the result is unspecified when it
// said stop (searchWasStopped() then tells).
double sampleMedian(const double* sample, int m, double* scratch);

// The medians of the n samples of m >= 1 values each in block (sample i at
// block + i*m) into medians, as sampleMedian gives them, with one scratch
// array of m cells. Asks the stop poll every kWorkPerPoll values read;
// returns false when it said stop, medians then written in part.
bool sampleMedians(const double* block, int m, long long n, double* scratch, double* medians);

}  // namespace tarvex
