// The 256-bit kernels called directly, against the plain in-order kernel
// cell by cell and bit for bit: one shape for each way the product can run
// (the plain loop for tiny products, the lane kernel for long thin operands,
// packed tiles with either operand packed, with and without the broadcast
// operand packed, shallow and deep slices of k, panels on the stack and on
// the heap), on values rich in ties, signed zeros, negatives, NaN and
// infinities, under floors of every kind; the cells around C are never
// written. The inner product is checked at every length through five
// groups of eight. Skipped where the processor or the build has no AVX2.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/max_times_kernels.hpp"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

std::uint64_t bitsOf(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

#if TARVEX_HAS_AVX2_PATH

// Values drawn from a palette: 0 ties and signed zeros among small
// integers, 1 the same with NaN and infinities, 2 random reals with a rare
// special value.
class Values {
 public:
  explicit Values(std::uint64_t seed) : rng_(seed) {}

  double draw(int palette) {
    static const double ties[] = {0.0, -0.0, 1.0, 2.0, -1.0, 3.0, 2.0, -2.0};
    static const double specials[] = {0.0, -0.0, 1.0, -1.0, 2.0, kNaN, kInf, -kInf, 3.0, -3.0};
    switch (palette) {
      case 0:
        return ties[rng_() % 8];
      case 1:
        return specials[rng_() % 10];
      default:
        if (rng_() % 25 == 0) return specials[rng_() % 10];
        return std::uniform_real_distribution<double>(-1.0, 4.0)(rng_);
    }
  }

  std::vector<double> draws(long long count, int palette) {
    std::vector<double> out(static_cast<std::size_t>(count));
    for (double& x : out) x = draw(palette);
    return out;
  }

  // A floor for a cell of C: 0.0, -0.0, a negative, -Inf, NaN or a draw.
  double floor(int palette) {
    static const double floors[] = {0.0, -0.0, -1.5, -kInf, kNaN};
    const auto pick = rng_() % 7;
    return pick < 5 ? floors[pick] : draw(palette);
  }

 private:
  std::mt19937_64 rng_;
};

struct ShapeCase {
  const char* name;
  int n, m, q;
};

// Shapes for each way the 256-bit product runs.
const ShapeCase kShapes[] = {
    {"tiny product, the plain loop", 4, 4, 4},
    {"one cell", 1, 1, 1},
    {"lane kernel, few columns of A", 257, 3, 9},
    {"lane kernel, few columns of B", 100, 11, 5},
    {"lane kernel, n not a multiple of four", 67, 2, 2},
    {"packed A, broadcast B, partial tiles", 33, 19, 7},
    {"packed A, shallow slices", 9, 40, 13},
    {"packed A, deep slices across k", 600, 17, 10},
    {"packed A and B, panels on the heap", 70, 130, 9},
    {"packed B for t(C), few columns of B", 40, 64, 16},
    {"packed B for t(C), broadcast A", 20, 300, 40},
    {"packed B for t(C), A packed too", 12, 280, 64},
    {"packed A, several blocks of B's columns", 5, 12, 300},
};

void expectCellsInOrder(const ShapeCase& shape, int palette, Values& values) {
  const int n = shape.n, m = shape.m, q = shape.q;
  const std::vector<double> A = values.draws(static_cast<long long>(n) * m, palette);
  const std::vector<double> B = values.draws(static_cast<long long>(n) * q, palette);
  // C with guard cells on both sides, which no path may write.
  const int guard = 9;
  std::vector<double> C(static_cast<std::size_t>(m) * q + 2 * guard);
  for (double& c : C) c = values.floor(palette);
  std::vector<double> want = C;
  for (int i = 0; i < q; ++i) {
    for (int j = 0; j < m; ++j) {
      double& cell = want[guard + static_cast<std::size_t>(i) * m + j];
      cell = tarvex::cellInOrder(n, A.data() + static_cast<std::size_t>(j) * n,
                                 B.data() + static_cast<std::size_t>(i) * n, cell);
    }
  }
  tarvex::maxTimesProductAvx2(n, m, q, A.data(), B.data(), C.data() + guard);
  for (std::size_t k = 0; k < C.size(); ++k) {
    ASSERT_EQ(bitsOf(C[k]), bitsOf(want[k]))
        << shape.name << ", palette " << palette << ", place " << k << " (" << guard
        << " guard cells first): " << C[k] << " vs " << want[k];
  }
}

class Avx2Kernels : public testing::Test {
 protected:
  void SetUp() override {
    if (!tarvex::isAvx2Usable()) GTEST_SKIP() << "the processor has no AVX2";
  }
};

TEST_F(Avx2Kernels, EveryWayOfTheProductAgreesWithThePlainKernel) {
  Values values(31);
  for (const ShapeCase& shape : kShapes) {
    for (int palette = 0; palette < 3; ++palette) {
      for (int round = 0; round < 3; ++round) expectCellsInOrder(shape, palette, values);
    }
  }
}

TEST_F(Avx2Kernels, RandomShapesAgreeWithThePlainKernel) {
  Values values(32);
  std::mt19937_64 rng(33);
  for (int round = 0; round < 300; ++round) {
    const ShapeCase shape{"random shape", 1 + static_cast<int>(rng() % 90),
                          1 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % 20)};
    expectCellsInOrder(shape, round % 3, values);
  }
}

// Products whose every cell is decided by a tie, a NaN or a negative: the
// first of equal zeros keeps its sign, a NaN product or floor stays as the
// strict rule leaves it, negatives never rise above a larger floor.
TEST_F(Avx2Kernels, TiesNaNAndNegativesInEveryLane) {
  struct CellCase {
    const char* name;
    std::vector<double> a;  // every column of A; B is all ones
    double floor;
    double expected;
  };
  const CellCase cases[] = {
      {"all negative under a zero floor", {-1, -2, -3, -4, -5, -6, -7, -8, -9}, 0.0, 0.0},
      {"all negative under -0.0", {-1, -2, -3, -4, -5, -6, -7, -8, -9}, -0.0, -0.0},
      {"the largest negative above the floor", {-4, -3, -2, -5, -9, -8, -7, -6, -5}, -10, -2},
      {"-0.0 product first of the zeros", {-1, -1, -1, -1, -1, -0.0, 0.0, -1, -1}, -1.0, -0.0},
      {"0.0 product first of the zeros", {-1, -1, 0.0, -1, -1, -0.0, -0.0, -1, -1}, -1.0, 0.0},
      {"NaN products are skipped", {kNaN, 1, kNaN, 2, kNaN, 1, kNaN, 2, kNaN}, -1.0, 2.0},
      {"a NaN floor is kept", {1, 2, 3, 4, 5, 6, 7, 8, 9}, kNaN, kNaN},
      {"infinity", {1, kInf, 3, kNaN, 5, 6, -kInf, 8, 9}, 0.0, kInf},
      {"ties of the largest value", {3, 1, 3, 2, 3, 0, 3, 1, 3}, 0.0, 3.0},
  };
  // Columns long enough for the lane kernel (n >= 64) and shapes for the
  // packed tiles: each case's column repeated along k, then down the
  // columns of A.
  const ShapeCase shapes[] = {{"lanes", 72, 3, 5}, {"tiles", 18, 17, 6}, {"tiny", 9, 2, 2}};
  for (const CellCase& c : cases) {
    for (const ShapeCase& shape : shapes) {
      std::vector<double> column;
      while (static_cast<int>(column.size()) < shape.n) {
        column.insert(column.end(), c.a.begin(), c.a.end());
      }
      column.resize(shape.n);
      std::vector<double> A;
      for (int j = 0; j < shape.m; ++j) A.insert(A.end(), column.begin(), column.end());
      const std::vector<double> B(static_cast<std::size_t>(shape.n) * shape.q, 1.0);
      std::vector<double> C(static_cast<std::size_t>(shape.m) * shape.q, c.floor);
      tarvex::maxTimesProductAvx2(shape.n, shape.m, shape.q, A.data(), B.data(), C.data());
      const double want = tarvex::cellInOrder(shape.n, column.data(), B.data(), c.floor);
      ASSERT_EQ(bitsOf(want), bitsOf(c.expected)) << c.name << ", " << shape.name;
      for (double cell : C) {
        ASSERT_EQ(bitsOf(cell), bitsOf(c.expected)) << c.name << ", " << shape.name;
      }
    }
  }
}

TEST_F(Avx2Kernels, InnerProductAgreesWithThePlainKernelAtEveryLength) {
  Values values(34);
  for (int n = 1; n <= 41; ++n) {
    for (int round = 0; round < 30; ++round) {
      const std::vector<double> x = values.draws(n, round % 3);
      const std::vector<double> y = values.draws(n, (round + 1) % 3);
      const double want = tarvex::cellInOrder(n, x.data(), y.data(), 0.0);
      ASSERT_EQ(bitsOf(tarvex::maxTimesInnerAvx2(n, x.data(), y.data())), bitsOf(want))
          << "n=" << n << " round " << round;
    }
  }
}

// The inner product's floor is +0.0: zero and negative products, of either
// sign, never replace it, and NaN products are skipped.
TEST_F(Avx2Kernels, InnerProductKeepsThePositiveZeroFloor) {
  struct InnerCase {
    const char* name;
    std::vector<double> x;
    double expected;
  };
  const InnerCase cases[] = {
      {"negative products", {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10}, 0.0},
      {"negative zeros", {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0}, 0.0},
      {"NaN only", {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}, 0.0},
      {"NaN beside the largest", {kNaN, 5, kNaN, 4, kNaN, 3, kNaN, 2, kNaN}, 5.0},
      {"the largest in the tail", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7}, 7.0},
  };
  for (const InnerCase& c : cases) {
    const int n = static_cast<int>(c.x.size());
    const std::vector<double> ones(c.x.size(), 1.0);
    EXPECT_EQ(bitsOf(tarvex::maxTimesInnerAvx2(n, c.x.data(), ones.data())), bitsOf(c.expected))
        << c.name;
  }
}

#else

TEST(Avx2Kernels, NotInThisBuild) {
  EXPECT_FALSE(tarvex::isAvx2Usable());
  GTEST_SKIP() << "this build has no 256-bit path";
}

#endif

}  // namespace
