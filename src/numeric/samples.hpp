// Points of the plane and summaries of simulated samples, behind the .C
// routines of r/c_entries.cpp and the .Call entries of the R wrappers: a
// bivariate Gaussian kernel between two point sets, a
// rectangular grid, per-sample medians and band-exceedance proportions.
// A point set holds x then y for each point (an R matrix with 2 rows); a
// sample block holds m values per sample (an R matrix with m rows).
#pragma once

namespace tarvex {

// out[i*nQ + j] (j fastest; an nQ x nP matrix in R) is the bivariate normal
// density with correlation rho at the scaled differences
// d1 = (P[i].x - Q[j].x)*s1, d2 = (P[i].y - Q[j].y)*s2, times s1*s2, with 2*pi
// taken as 6.28318530717958. Writes nothing when nP or nQ <= 0. |rho| >= 1
// gives the IEEE results (infinities, NaN) unreported. The .C routine HP2dC.
void gaussianKernel(double rho, double s1, double s2, long long nP, const double* P, long long nQ,
                    const double* Q, double* out);

// The nx*ny grid points (x fastest) from the lower corner (x0, y0) in steps
// of wx/nx and wy/ny, written as a point set into out (initialised). It
// covers the right-open ranges [x0, x0+wx) x [y0, y0+wy). Writes nothing
// when nx or ny <= 0. The .C routine getGridC.
void gridPoints(const double* lower, const double* extent, int nx, int ny, double* out);

// For each of the n samples, the share of its m values x with x - c[i] > d
// or -d > x - c[i] (strict, so the band's edges are inside and NaN is never
// counted), as count / m. m = 0 gives NaN, m < 0 gives -0.0; n <= 0 writes
// nothing. The .C routine getMDPC.
void bandExceedance(long long n, int m, const double* block, const double* centres, double d,
                    double* proportions);

}  // namespace tarvex

namespace tarvex {

// The median of the m >= 1 values of sample as the exchange sort defines it:
// sorted ascending by swapping the value at each position l with every later
// one that is strictly smaller, the middle value, or for an even m (middle
// pair summed) * 0.5. The middle values are found by selection, in linear
// time; a sample with a NaN, or with zeros of both signs where a middle value
// is a zero, is sorted by the exchange sort itself, whose order of those
// values decides the result. scratch (m cells) receives a copy of the sample
// and is left reordered; sample is not modified; m <= 0 is not handled
// (there is no middle value).
double sampleMedian(const double* sample, int m, double* scratch);

}  // namespace tarvex
