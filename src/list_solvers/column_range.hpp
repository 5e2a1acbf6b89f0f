// A guard shared by the list-based solvers: every column of H must name a
// position of the scenario J, since the column-hit table has one entry per
// position of J and the solvers write J at the columns they take. A column
// outside that range is refused with std::out_of_range before anything is
// built or changed, instead of reading or writing past the end of a vector.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "model/lines.hpp"

namespace tarvex_list {

// Throws std::out_of_range, naming the caller, when some column of H is
// negative or not below n. Changes nothing.
inline void requireColumnsBelow(const lineList& H, std::size_t n, const char* who) {
  for (const indexVector& line : H) {
    for (std::int32_t c : line) {
      if (c < 0 || static_cast<std::size_t>(c) >= n) {
        throw std::out_of_range(std::string(who) + ": column index outside the scenario");
      }
    }
  }
}

}  // namespace tarvex_list
