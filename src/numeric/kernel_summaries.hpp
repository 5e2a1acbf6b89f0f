// Points of the plane and summaries of simulated samples, behind the .C
// routines of r/c_routines_call.cpp and the .Call entries of the R wrappers: a
// bivariate Gaussian kernel between two point sets, a rectangular grid,
// per-sample medians and band-exceedance proportions.
// A point set holds x then y for each point (an R matrix with 2 rows); a
// sample block holds m values per sample (an R matrix with m rows).
#pragma once

namespace tarvex {

// out[i*nQ + j] (j fastest; an nQ x nP matrix in R) is the bivariate normal
// density with correlation rho at the scaled differences
// d1 = (P[i].x - Q[j].x)*s1, d2 = (P[i].y - Q[j].y)*s2, times s1*s2, with 2*pi
// taken as 6.28318530717958; |rho| >= 1 gives the IEEE results (infinities,
// NaN) unreported. The .C routine HP2dC. Asks the stop poll every
// kWorkPerPoll values; returns false when it said stop, out then written in
// part. Writes nothing and returns true when nP or nQ <= 0.
bool gaussianKernel(double rho, double s1, double s2, long long nP, const double* P, long long nQ,
                    const double* Q, double* out);

// The nx*ny grid points (x fastest) from the lower corner (x0, y0) in steps
// of wx/nx and wy/ny, written as a point set into out: the right-open ranges
// [x0, x0+wx) x [y0, y0+wy). The .C routine getGridC. Asks the stop poll
// every kWorkPerPoll points; returns false when it said stop, out then
// written in part. Writes nothing and returns true when nx or ny <= 0.
bool gridPoints(double x0, double y0, double wx, double wy, int nx, int ny, double* out);

// For each of the n samples, the share of its m values x with x - c[i] > d
// or -d > x - c[i] (strict, so the band's edges are inside and NaN is never
// counted), as count / m. m = 0 gives NaN, m < 0 gives -0.0; n <= 0 writes
// nothing. The .C routine getMDPC.
void bandExceedance(long long n, int m, const double* block, const double* centres, double d,
                    double* proportions);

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
