// Native checks of the weighted draw: the binary search of pickWeights picks
// what the linear scan of pickWeight picks, for sorted weights, for weights
// that decrease somewhere or hold NaN (searched in their running maximum),
// for u on a weight, between weights, beyond the last, negative and NaN.
#include <cmath>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

struct pickCase {
  std::string name;
  std::vector<double> cumulative;
  bool sorted;
};

TEST(pickWeights, PicksWhatTheLinearScanPicks) {
  const double nan = std::nan("");
  const std::vector<pickCase> cases = {
      {"sorted", {0.25, 0.5, 0.5, 1.0}, true},
      {"a decrease", {0.5, 0.25, 0.75, 1.0}, false},
      {"a NaN weight", {0.25, nan, 0.75, 1.0}, false},
      {"NaN first", {nan, 0.5, 1.0}, false},
      {"only NaN", {nan, nan}, false},
      {"one weight", {1.0}, true},
      {"no weights", {}, true},
  };
  const std::vector<double> u = {0.0, 0.25, 0.3, 0.5, 0.74, 0.75, 0.99, 1.0, 2.0, -1.0, nan};
  for (const pickCase& c : cases) {
    std::vector<int> picks(u.size(), -7);
    const auto count = static_cast<std::ptrdiff_t>(c.cumulative.size());
    tarvex::pickWeights(c.cumulative.data(), count, c.sorted, u.data(),
                        static_cast<std::ptrdiff_t>(u.size()), picks.data());
    for (std::size_t k = 0; k < u.size(); ++k) {
      EXPECT_EQ(picks[k], tarvex::pickWeight(static_cast<int>(count), c.cumulative.data(), u[k]))
          << c.name << ", u = " << u[k];
    }
  }
}

}  // namespace
