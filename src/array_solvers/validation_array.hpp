// Scenario validation for H in array form: every scenario that does not cover
// H is reported, and the scenarios come back without repeats.
#pragma once

#include "model/lines.hpp"

// Tests every scenario of Js, repeats included, as a cover of H and prints
// "invalid cover detected!" and a newline for each one that fails; a failure
// neither stops the walk nor removes the scenario. H and Js are the function's
// own copies. Returns a new array: the scenarios of Js in their order, each
// kept at its first occurrence only (equal means the same length and the
// same value at every position).
// Throws std::out_of_range, before printing anything, when a column of H is
// negative or not below the length of some scenario (model/column_range.hpp).
lineArray checkJs(lineArray H, lineArray Js);
