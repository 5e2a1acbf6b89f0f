// Reductions of one part of H that keep every minimum cover countable,
// applied once before the search of the cover engine.
//
// - Contained lines: repeated columns and repeated lines go, and so does
//   every line that contains another line, since a set that hits the
//   smaller line hits it too. The minimum covers, their number and their
//   weights are unchanged.
// - Twin columns: columns that lie in exactly the same lines (after the
//   lines above are gone) form one class. A minimum cover holds at most one
//   column of a class (a second one hits nothing new), and exchanging it for
//   another member gives another minimum cover; so the minimum covers of H
//   are those of the lines over classes, each class column replaced by any
//   one of its members. The engine searches the classes and multiplies:
//   a class counts as many covers as it has members and weighs the sum of
//   their weights. Two lines that share 10^5 columns become two lines over
//   three classes. A column left in no line is in no minimum cover and
//   belongs to no class.
//
// Dominated columns are not removed: a dominated column can be in a minimum
// cover, and dropping it would lose covers from the count and the listing.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvex {

// The lines with their columns sorted and unique, without repeated lines
// and without lines that contain another line; takes its own copy. Columns
// are 0..columns-1.
std::vector<std::vector<std::int32_t>> reduceLines(std::vector<std::vector<std::int32_t>> lines,
                                                   std::int32_t columns);

/// Lines over classes of twin columns, and the members of each class.
struct columnClasses {
  /// The lines over class numbers, each ascending; class k's smallest member
  /// is smaller than class k+1's.
  std::vector<std::vector<std::int32_t>> lines;
  /// Members of class k: members[memberStart[k] .. memberStart[k+1]), ascending.
  std::vector<std::int32_t> memberStart, members;
};

// The twin classes of `lines` (sorted, unique columns in 0..columns-1, as
// reduceLines leaves them); only reads them. Line order is kept.
columnClasses mergeTwinColumns(const std::vector<std::vector<std::int32_t>>& lines,
                               std::int32_t columns);

}  // namespace tarvex
