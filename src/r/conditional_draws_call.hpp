// .Call entries of the conditional sampler of max-linear models
// X_i = max_j A[i, j] Z_j: the hitting matrix of an observation, a check of
// many observations at once, and draws of Z given X = x with R's generator.
#pragma once

#include <Rinternals.h>

// A: a d x p double matrix, nonnegative and finite; x: d positive finite
// doubles; tol: one double in [0, 1). Returns list(H = d x p logical matrix,
// zHat = p doubles, +Inf for a column of A that is all zero).
extern "C" SEXP tarvex_hittingMatrix(SEXP A, SEXP x, SEXP tol);

// A as above; X: a d x m double matrix of observations; tol as above;
// family: one integer, 0 Frechet, 1 exponential, 2 Pareto. Returns the
// integer vector c(problem, observation, index), all 0 when every
// observation can be conditioned on: problem 1 when line `index` of
// observation `observation` (both 1-based) is attained by no column,
// problem 2 when column `index` has zHat <= 1 under the Pareto law.
extern "C" SEXP tarvex_checkObservations(SEXP A, SEXP X, SEXP tol, SEXP family);

// A, x, tol and family as above; n: one whole double >= 0; rate and shape: p
// positive finite doubles; listLimit: one whole double >= 0, the most covers
// of one independent part of H that are listed and drawn from their
// cumulative weights (parts with more are drawn by the engine, without
// listing); labels: NULL or p strings, the row names of the draws.
// Draws n values of Z given X = x: a minimum-rank hitting set J of the
// hitting matrix with probability proportional to the product of the
// scenario factors of its columns, Z_j = zHat_j on J and the restricted law
// below zHat_j elsewhere. Returns the p x n double matrix of draws with the
// attribute "scenarios", the rank x n integer matrix of the 1-based
// ascending columns of each draw's J. An observation that cannot be
// conditioned on (see tarvex_checkObservations) is an R error.
extern "C" SEXP tarvex_conditionalSample(SEXP A, SEXP x, SEXP n, SEXP family, SEXP rate, SEXP shape,
                                         SEXP tol, SEXP listLimit, SEXP labels);
