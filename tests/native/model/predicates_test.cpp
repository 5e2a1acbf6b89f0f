// Checks of the yes/no tests on lines, indicators and H: membership by the
// exact value 1, positional equality, strict intersection, and the range
// report of alreadyHit.
#include <string>

#include "test_support.hpp"

namespace {

using tarvex_test::captureStdout;

// One input shared by isLineHit and alreadyHit. The line lists column indices, while J is indexed
// by column and marks a member with exactly 1, so {0, 2} is hit by {0, 0, 1} through J[2].
struct HitCase {
  const char* name;
  indexVector line;
  indexVector J;
  bool hit;
};

TEST(IsLineHit, Table) {
  const HitCase cases[] = {
      {"empty line is never hit", {}, {1, 1, 1}, false},
      {"member column", {0, 2}, {0, 0, 1}, true},
      {"2 is not membership", {0, 1}, {2, 0, 1}, false},
      {"-1 is not membership", {1}, {0, -1}, false},
      {"first entry hits", {1, 0}, {0, 1}, true},
  };
  for (const HitCase& c : cases) {
    EXPECT_EQ(isLineHit(c.line, c.J), c.hit) << c.name;
    std::string out;
    bool viaAlready = false;
    out = captureStdout([&] { viaAlready = alreadyHit(c.line, c.J); });
    EXPECT_EQ(viaAlready, c.hit) << c.name;
    // Every column in this table lies inside its J, so alreadyHit must agree with isLineHit and
    // print nothing. A case with a column at or past J.size() belongs in the next test, where the
    // output is part of the expectation.
    EXPECT_EQ(out, "") << c.name;
  }
}

TEST(AlreadyHit, ReportsEachEntryBeyondJAndGoesOn) {
  struct Case {
    const char* name;
    indexVector line;
    indexVector J;
    bool hit;
    const char* printed;
  };
  // The bound is J.size(), so with J of length 2 the entry 2 is already beyond it. For {4, 7, 0}
  // the entries 4 and 7 print one report each, then J[0] is 0 and the line stays unhit. For {1, 9}
  // the hit at J[1] ends the scan before 9 is looked at, hence no output.
  const Case cases[] = {
      {"one entry beyond the end", {3}, {0, 1}, false, "error!!!!\n"},
      {"entry at the length itself", {2}, {0, 1}, false, "error!!!!\n"},
      {"goes on to a later member", {5, 1}, {0, 1}, true, "error!!!!\n"},
      {"once per entry beyond", {4, 7, 0}, {0, 1}, false, "error!!!!\nerror!!!!\n"},
      {"stops at a member before the bad entry", {1, 9}, {0, 1}, true, ""},
      {"negative entries are not reported, not hit", {-1, -5}, {1, 1}, false, ""},
      {"empty J reports every entry", {0}, {}, false, "error!!!!\n"},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the check fails unless the lambda really
    // assigns the result.
    bool hit = !c.hit;
    const std::string out = captureStdout([&] { hit = alreadyHit(c.line, c.J); });
    EXPECT_EQ(hit, c.hit) << c.name;
    EXPECT_EQ(out, c.printed) << c.name;
  }
}

TEST(IsValidCover, BothFormsAgree) {
  struct Case {
    const char* name;
    lineArray H;
    indexVector J;
    bool covered;
  };
  // A cover needs at least one member column in each line. An empty H therefore passes even with
  // an empty J, while a single empty line makes any J fail, as in {{0}, {}} where {0} is hit but
  // {} has nothing to hit.
  const Case cases[] = {
      {"empty H covered by all zeros", {}, {0, 0, 0}, true},
      {"empty H covered by empty J", {}, {}, true},
      {"empty line is never covered", {{0}, {}}, {1, 1}, false},
      {"every line hit", {{0, 1}, {2}, {1, 2}}, {0, 1, 1}, true},
      {"one line missed", {{0, 1}, {2}}, {1, 0, 0}, false},
      {"2 does not cover", {{0}}, {2}, false},
  };
  for (const Case& c : cases) {
    const lineList L(c.H.begin(), c.H.end());
    indexVector J = c.J;
    EXPECT_EQ(isValidCover(c.H, J), c.covered) << c.name;
    EXPECT_EQ(isValidCover(L, J), c.covered) << c.name;
    // J went through both forms above without being restored, so this one comparison shows that
    // neither of them changed it.
    EXPECT_EQ(J, c.J) << c.name;
  }
}

// Shared by the four tests on pairs below. The order of a and b matters for
// set1MinusSet2IsNonempty, which looks for an element of a that b lacks.
struct PairCase {
  const char* name;
  indexVector a;
  indexVector b;
  bool expected;
};

TEST(AreTwoSetsSame, Positional) {
  // Despite the word set in the function's name, order counts here: {1, 2} and {2, 1} are
  // different.
  const PairCase cases[] = {
      {"both empty", {}, {}, true},
      {"same order", {1, 2}, {1, 2}, true},
      {"other order differs", {1, 2}, {2, 1}, false},
      {"sizes differ", {1}, {1, 1}, false},
      {"empty and non-empty", {}, {0}, false},
      {"last position differs", {0, 1, 0}, {0, 1, 1}, false},
  };
  for (const PairCase& c : cases) EXPECT_EQ(areTwoSetsSame(c.a, c.b), c.expected) << c.name;
}

TEST(AreTwoSetsDisjoint, Table) {
  const PairCase cases[] = {
      {"empty first", {}, {1}, true},
      {"empty second", {1}, {}, true},
      {"both empty", {}, {}, true},
      {"shared value in other position", {1, 2}, {3, 2}, false},
      {"nothing shared", {0, 4}, {1, 3}, true},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(areTwoSetsDisjoint(c.a, c.b), c.expected) << c.name;
  }
}

TEST(Set1MinusSet2IsNonempty, Table) {
  // Only membership counts, not multiplicity: {1, 1} minus {1} is empty, because both copies of 1
  // are found in b.
  const PairCase cases[] = {
      {"empty minus empty", {}, {}, false},
      {"non-empty minus empty", {1}, {}, true},
      {"repeats inside b", {1, 1}, {1}, false},
      {"subset", {2}, {1, 2, 3}, false},
      {"one element missing from b", {1, 4}, {4, 2}, true},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(set1MinusSet2IsNonempty(c.a, c.b), c.expected) << c.name;
  }
}

TEST(AreTwoSetsStrictlyIntersecting, Table) {
  // Three things must hold at once: a shared value, a value only in a, and a value only in b. {1,
  // 2} and {2, 3} share 2 and keep 1 and 3 to themselves; a subset or an equal set fails for want
  // of a private value.
  const PairCase cases[] = {
      {"overlap, neither contains the other", {1, 2}, {2, 3}, true},
      {"subset", {1, 2}, {1, 2, 3}, false},
      {"superset", {1, 2, 3}, {2, 3}, false},
      {"equal sets", {1, 2}, {1, 2}, false},
      {"equal sets in other order", {2, 1}, {1, 2}, false},
      {"disjoint", {1}, {2}, false},
      {"empty", {}, {1}, false},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(areTwoSetsStrictlyIntersecting(c.a, c.b), c.expected) << c.name;
    // The relation is symmetric, so swapping the arguments must give the same answer, which also
    // runs each containment case in both directions.
    EXPECT_EQ(areTwoSetsStrictlyIntersecting(c.b, c.a), c.expected) << c.name << " (swapped)";
  }
}

TEST(IsHDisjoint, Table) {
  struct Case {
    const char* name;
    lineList H;
    bool disjoint;
  };
  // Every pair of lines counts, not just neighbours: {0, 1} and {1, 3} share column 1 with {2}
  // between them. Lines are told apart by position, so a repeated {2} overlaps its copy, whereas
  // two empty lines share nothing.
  const Case cases[] = {
      {"empty H", {}, true},
      {"one line", {{0, 1}}, true},
      {"first and last overlap", {{0, 1}, {2}, {1, 3}}, false},
      {"empty line disjoint from all", {{0}, {}, {1}}, true},
      {"two empty lines", {{}, {}}, true},
      {"repeated line", {{2}, {2}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isHDisjoint(c.H), c.disjoint) << c.name;
}

}  // namespace
