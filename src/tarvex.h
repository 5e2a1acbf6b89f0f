// The native API of tarvex: the one header a C++ caller includes (C++17;
// the ".h" name is the one R's package checks accept at the top of src/).
// Each group names the file that defines it. It declares only what links
// without R: the .C and .Call entries of src/r/ are R's alone.
#pragma once

// model/console.cpp: the console writer every printed text goes through
#include "model/console.hpp"
// model/lines.cpp: containers and conversions
#include "model/lines.hpp"
// model/predicates.cpp: set and line tests
#include "model/predicates.hpp"
// model/reductions.cpp: in-place reductions, pruning, concatenation
#include "model/reductions.hpp"
// model/dumps.cpp: console and text dumps
#include "model/dumps.hpp"
// model/hitting_scenarios.cpp: the result record, its console report and files
#include "model/hitting_scenarios.hpp"
// solver/projection.cpp: column-hit table and projection onto most-hit columns
#include "solver/projection.hpp"
// solver/type_two.cpp: type-II must-hit detection and reordering of H
#include "solver/type_two.hpp"
// solver/disjoint_blocks.cpp: enumeration of blocks of disjoint lines
#include "solver/disjoint_blocks.hpp"
// solver/decomposition.cpp: recursive decomposition with a shared best rank
#include "solver/decomposition.hpp"
// solver/validation.cpp: scenario check and removal of repeats, list form
#include "solver/validation.hpp"
// solver/solve.cpp: the top-level solver solveH2
#include "solver/solve.hpp"
// covers/minimum_covers.cpp: every minimum cover of H itself, counted, listed and drawn
#include "covers/minimum_covers.hpp"
// solver/exact_projection.cpp: exact mode, every minimum cover of the shared lines
#include "solver/exact_projection.hpp"
// driver/matrix_reader.cpp: the matrix file reader
#include "driver/matrix_reader.hpp"
// driver/file_driver.cpp: the end-to-end driver run behind `tests`
#include "driver/file_driver.hpp"
// driver/hitting_sets_reader.cpp: the hitting-set file reader
#include "driver/hitting_sets_reader.hpp"
// list_solvers/type_two_list.cpp: type-II must-hit detection, list form
#include "list_solvers/type_two_list.hpp"
// list_solvers/decompose_list.cpp: recursive decompositions, list forms
#include "list_solvers/decompose_list.hpp"
// list_solvers/nice_h.cpp: the test and solver for a nice H
#include "list_solvers/nice_h.hpp"
// array_solvers/greedy_covers.cpp: iterative greedy cover enumerations
#include "array_solvers/greedy_covers.hpp"
// array_solvers/type_two_array.cpp: type-II must-hit detection, array form
#include "array_solvers/type_two_array.hpp"
// array_solvers/decomposition_array.cpp: recursive decomposition, array form
#include "array_solvers/decomposition_array.hpp"
// array_solvers/validation_array.cpp: scenario validation, array form
#include "array_solvers/validation_array.hpp"
// numeric/max_times.cpp: max-times products, in chunks too, and plain products
#include "numeric/max_times.hpp"
// numeric/weights.cpp: scenario weights and the weighted draw
#include "numeric/weights.hpp"
// numeric/kernel_summaries.cpp: kernel, grid, sample summaries
#include "numeric/kernel_summaries.hpp"
// numeric/hitting_matrix.cpp: zHat and the hitting lines of a max-linear observation
#include "numeric/hitting_matrix.hpp"
// numeric/truncated_draws.cpp: latent laws restricted below a bound, scenario factors
#include "numeric/truncated_draws.hpp"
// sampler/conditional_sampler.cpp: draws of a max-linear model's factors given one observation
#include "sampler/conditional_sampler.hpp"
// numeric/vector_scans.cpp: NaN and sortedness scans of whole vectors
#include "numeric/vector_scans.hpp"
