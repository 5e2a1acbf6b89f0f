// The native API of tarvex: the one header a C++ caller includes. Each group
// names the file that defines it.
#pragma once

// model/lines.cpp: containers and conversions
#include "model/lines.hpp"
// model/predicates.cpp: set and line tests
#include "model/predicates.hpp"
// model/reductions.cpp: in-place reductions, pruning, concatenation
#include "model/reductions.hpp"
// model/dumps.cpp: console and text dumps
#include "model/dumps.hpp"
// driver/hitting_scenarios.cpp: the result record and its files
#include "driver/hitting_scenarios.hpp"
// numeric/max_times.cpp: max-times products and plain products
#include "numeric/max_times.hpp"
