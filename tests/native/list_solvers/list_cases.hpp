// Builders shared by the list-solver tests: lines and scenarios are written
// as column sets, and each scenario is checked as a cover of its lines by a
// scan of its own rather than by the library's predicates.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tarvex.h"

namespace list_cases {

using Columns = std::vector<int>;
using ColumnSets = std::vector<Columns>;

// H (or any list of lines) with the given lines, in order.
inline lineList lines(const ColumnSets& sets) {
  lineList H;
  for (const Columns& s : sets) H.push_back(indexVector(s.begin(), s.end()));
  return H;
}

// The dense 0/1 scenario of length p with 1 at the given columns.
inline indexVector dense(int p, const Columns& columns) {
  indexVector J(static_cast<std::size_t>(p), 0);
  for (int c : columns) J[static_cast<std::size_t>(c)] = 1;
  return J;
}

// The list of dense scenarios of length p for the given column sets.
inline lineList scenarios(int p, const ColumnSets& sets) {
  lineList Js;
  for (const Columns& s : sets) Js.push_back(dense(p, s));
  return Js;
}

// Whether J holds 1 at some column of every line.
inline bool coversEveryLine(const ColumnSets& H, const indexVector& J) {
  for (const Columns& line : H) {
    bool hit = false;
    for (int c : line) hit = hit || J[static_cast<std::size_t>(c)] == 1;
    if (!hit) return false;
  }
  return true;
}

// n copies of text, run together.
inline std::string repeat(const std::string& text, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += text;
  return out;
}

// A line of n consecutive columns starting at first.
inline Columns run(int first, int n) {
  Columns line;
  for (int k = 0; k < n; ++k) line.push_back(first + k);
  return line;
}

}  // namespace list_cases
