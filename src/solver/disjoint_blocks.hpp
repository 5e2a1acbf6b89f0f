// Direct enumeration of the scenarios of a block of pairwise disjoint lines.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/lines.hpp"

// Largest number of combinations one block may enumerate: each is appended as
// a full-length scenario, so this bounds both the time and the memory that one
// block can take (100000 scenarios of a few hundred columns stay in the tens
// of megabytes).
constexpr std::int64_t kDisjointEnumerationLimit = 100000;

// The number of combinations of one column per line: the exact product of
// the line sizes, 0 when a line is empty, and INT64_MAX when the product lies
// beyond the range of a 64-bit signed integer (it then is far above the
// limit, which is all the refusal needs).
std::int64_t disjointSizeProduct(const lineList& H);

// Appends to Js, for every way of taking one column from each line of H, J
// plus those columns, in lexicographic order of the chosen positions (the
// last line varying fastest). H and J are read only. When the combinations
// exceed kDisjointEnumerationLimit nothing is appended: the line sizes and a
// refusal are printed and the product is written to "Js.txt". The lines must
// be pairwise disjoint and J 0 at their columns; neither is checked.
void solveDisjointH(const lineList& H, const indexVector& J, lineList& Js);

// The pieces of solveDisjointH on lines given by address, in this order; the
// decomposition keeps its lines in place and passes the ones still to be hit
// this way, and a search that runs twice uses the pieces apart.

// disjointSizeProduct of the lines.
std::int64_t disjointLinesProduct(const std::vector<const indexVector*>& lines);

// The refusal of solveDisjointH for lines whose product is given: the sizes
// and the message on the console, the product in "Js.txt".
void refuseDisjointLines(const std::vector<const indexVector*>& lines, std::int64_t product);

// The enumeration of solveDisjointH, whatever the product: hands take J plus
// each combination of one column per line, last line fastest (the working
// scenario, valid during the call only). There must be at least one line.
void enumerateDisjointLines(const std::vector<const indexVector*>& lines, const indexVector& J,
                            const std::function<void(const indexVector&)>& take);

// solveDisjointH on these lines: the same scenarios, refusal text and file.
void solveDisjointLines(const std::vector<const indexVector*>& lines, const indexVector& J,
                        lineList& Js);
