// R boundary of the hitting-set file reader. A file name is read natively
// from start to end; a connection is read by R in pieces that are fed to a
// reader held in an external pointer, so neither path holds a whole line as
// an R string. Each entry checks its arguments before any C++ object exists,
// runs the reader inside callGuarded with the stop poll installed, builds
// the R list under buildProtected, and raises R errors (the refusal naming
// its line, an interrupt, a time limit) only after the C++ scope has closed.
#include "r/hitting_sets_call.hpp"

#include <R_ext/GraphicsEngine.h>

#include <cstdio>
#include <cstring>

#include "control/search_control.hpp"
#include "driver/hitting_sets_reader.hpp"
#include "r/boundary.hpp"

namespace {

// Sets built between two looks at the stop poll: millions of small vectors
// take R a good part of a second.
constexpr R_xlen_t kSetsPerPoll = 1 << 16;

// The sets as R sees them: a list of ascending integer vectors with the
// column count as attribute "p". A stop request ends the building early; the
// caller then drops the part built.
SEXP buildSets(void* data) {
  const auto& sets = *static_cast<const hittingSets*>(data);
  const auto count = static_cast<R_xlen_t>(sets.setCount());
  SEXP out = PROTECT(Rf_allocVector(VECSXP, count));
  for (R_xlen_t k = 0; k < count; ++k) {
    if (k % kSetsPerPoll == kSetsPerPoll - 1 && tarvex::searchShouldStopNow()) break;
    const std::size_t from = sets.starts[static_cast<std::size_t>(k)];
    const std::size_t to = sets.starts[static_cast<std::size_t>(k) + 1];
    SEXP set = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(to - from));
    SET_VECTOR_ELT(out, k, set);
    if (to > from) std::memcpy(INTEGER(set), sets.members.data() + from, (to - from) * sizeof(int));
  }
  Rf_setAttrib(out, Rf_install("p"), Rf_ScalarInteger(sets.columns));
  UNPROTECT(1);
  return out;
}

// Holds back R's handling of interrupts while alive; a pending interrupt is
// only read (userInterruptPending), never taken, until it ends.
class heldInterrupts {
 public:
  heldInterrupts() : previous_(R_interrupts_suspended) { R_interrupts_suspended = TRUE; }
  ~heldInterrupts() { R_interrupts_suspended = previous_; }
  heldInterrupts(const heldInterrupts&) = delete;
  heldInterrupts& operator=(const heldInterrupts&) = delete;

 private:
  Rboolean previous_;
};

// What one entry's C++ scope leaves for the R side of it.
struct readOutcome {
  SEXP built = R_NilValue;
  bool stopped = false;
  char refusal[tarvex::kErrorBufferSize] = "";
};

// Builds the sets, or keeps the refusal or the stop, for after the scope.
void takeSets(hittingSets& sets, readOutcome& outcome) {
  outcome.stopped = sets.stopped || tarvex::stopPending();
  if (outcome.stopped) return;
  if (!sets.refusal.empty()) {
    std::snprintf(outcome.refusal, sizeof outcome.refusal, "%s", sets.refusal.c_str());
    return;
  }
  {
    // R would take an interrupt inside the build's top-level context and
    // report it as a failed allocation; held back, it stays pending for the
    // build's own poll and for raisePendingCondition.
    const heldInterrupts held;
    outcome.built = tarvex::buildProtected(buildSets, &sets);
  }
  outcome.stopped = tarvex::stopRequested();
}

// After the C++ scope: R's condition for a stop, the refusal as an error, or
// the built list (protected once).
SEXP endRead(readOutcome& outcome) {
  if (outcome.stopped && outcome.built != R_NilValue) R_ReleaseObject(outcome.built);
  tarvex::raisePendingCondition();
  if (outcome.stopped) Rf_errorcall(R_NilValue, "interrupted");
  if (outcome.refusal[0] != '\0') Rf_errorcall(R_NilValue, "%s", outcome.refusal);
  return tarvex::releaseBuilt(outcome.built);
}

SEXP readerTag() { return Rf_install("tarvex_hittingSetsReader"); }

void deleteReader(SEXP reader) {
  delete static_cast<hittingSetsParser*>(R_ExternalPtrAddr(reader));
  R_ClearExternalPtr(reader);
}

}  // namespace

SEXP tarvex_readHittingSetsFile(SEXP path) {
  if (TYPEOF(path) != STRSXP || XLENGTH(path) != 1 || STRING_ELT(path, 0) == NA_STRING) {
    Rf_errorcall(R_NilValue, "Argument 'file' must be a file name or a connection");
  }
  const char* name = R_ExpandFileName(Rf_translateChar(STRING_ELT(path, 0)));
  readOutcome outcome;
  bool compressed = false;
  tarvex::callGuarded("readHittingSets", [&] {
    const tarvex::scopedStopPoll poll;
    hittingSets sets;
    compressed = readHittingSetsFile(name, sets) == hittingSetsFileKind::compressed;
    if (!compressed) takeSets(sets, outcome);
  });
  if (compressed) return R_NilValue;
  SEXP out = endRead(outcome);
  UNPROTECT(1);
  return out;
}

SEXP tarvex_newHittingSetsReader(void) {
  SEXP reader = PROTECT(R_MakeExternalPtr(nullptr, readerTag(), R_NilValue));
  R_RegisterCFinalizerEx(reader, deleteReader, TRUE);
  tarvex::callGuarded("readHittingSets",
                      [&] { R_SetExternalPtrAddr(reader, new hittingSetsParser()); });
  UNPROTECT(1);
  return reader;
}

SEXP tarvex_feedHittingSetsReader(SEXP reader, SEXP chunk) {
  if (TYPEOF(reader) != EXTPTRSXP || R_ExternalPtrTag(reader) != readerTag() ||
      R_ExternalPtrAddr(reader) == nullptr) {
    Rf_errorcall(R_NilValue, "Argument 'reader' must be an open hitting-set reader");
  }
  if (TYPEOF(chunk) != RAWSXP && TYPEOF(chunk) != STRSXP && chunk != R_NilValue) {
    Rf_errorcall(R_NilValue, "Argument 'chunk' must be a raw vector, a character vector or NULL");
  }
  auto* parser = static_cast<hittingSetsParser*>(R_ExternalPtrAddr(reader));
  readOutcome outcome;
  tarvex::callGuarded("readHittingSets", [&] {
    const tarvex::scopedStopPoll poll;
    if (TYPEOF(chunk) == RAWSXP) {
      parser->feed(reinterpret_cast<const char*>(RAW(chunk)),
                   static_cast<std::size_t>(XLENGTH(chunk)));
    } else if (TYPEOF(chunk) == STRSXP) {
      for (R_xlen_t k = 0; k < XLENGTH(chunk) && parser->refusal().empty(); ++k) {
        SEXP line = STRING_ELT(chunk, k);
        parser->feed(CHAR(line), static_cast<std::size_t>(LENGTH(line)));
        parser->feed("\n", 1);
        if (tarvex::searchShouldStop()) break;
      }
    }
    if (chunk != R_NilValue && parser->refusal().empty()) return;
    hittingSets sets = parser->finish();
    takeSets(sets, outcome);
  });
  if (chunk != R_NilValue && outcome.refusal[0] == '\0' && !outcome.stopped &&
      !tarvex::stopPending()) {
    return R_NilValue;
  }
  deleteReader(reader);
  SEXP out = endRead(outcome);
  UNPROTECT(1);
  return out;
}
