// A stop poll for tests: counts how often it is asked and says stop from the
// ask numbered stopAt on, so a test can see that a loop asks as its work
// goes by and that it ends when told to, without any clock.
#pragma once

namespace tarvex_test {

struct countingPoll {
  int asked = 0;
  int stopAt = 1 << 30;
  /// The poll function, with data pointing at the countingPoll.
  static bool ask(void* data) {
    auto* self = static_cast<countingPoll*>(data);
    return ++self->asked >= self->stopAt;
  }
};

}  // namespace tarvex_test
