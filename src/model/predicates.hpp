// Yes/no tests on lines, indicators and H. They change nothing; only
// alreadyHit prints. Set tests use plain integer equality and never sort, so
// they hold for any order of entries, except areTwoSetsSame, which is
// positional.
#pragma once

#include "model/lines.hpp"

namespace tarvex {

// True when the column c occurs in line (in any position); false for an
// empty line. The membership test of the reductions and set tests.
bool holdsColumn(const indexVector& line, std::int32_t c);

}  // namespace tarvex

// True when some column c of the line has J[c] == 1; false for an empty line.
// Every entry of the line must be a valid position of J.
bool isLineHit(const indexVector& line, const indexVector& J);

// isLineHit that reports, with "error!!!!" and a newline, every entry of the
// line that is not below the length of J, and goes on with the next entry; such
// an entry never counts as hit. A negative entry is not reported and never
// counts as hit either.
bool alreadyHit(const indexVector& line, const indexVector& J);

// True when J hits every line of H. An empty line is never hit; an empty H is
// covered by any J. J is the function's own copy.
bool isValidCover(const lineList& H, indexVector J);
bool isValidCover(const lineArray& H, indexVector J);

// Positional equality: same size and a[k] == b[k] for every k.
bool areTwoSetsSame(const indexVector& a, const indexVector& b);

// True when a and b share no value; an empty set is disjoint from any set.
bool areTwoSetsDisjoint(const indexVector& a, const indexVector& b);

// True when every two lines of H are disjoint.
bool isHDisjoint(const lineList& H);

// True when a holds a value that b lacks.
bool set1MinusSet2IsNonempty(const indexVector& a, const indexVector& b);

// True when a and b share a value and neither contains the other.
bool areTwoSetsStrictlyIntersecting(const indexVector& a, const indexVector& b);
