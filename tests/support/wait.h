// Waiting for what another process or thread does.
#pragma once

#include <chrono>
#include <thread>

namespace kw::test {

// Polls `done` until it holds or `limit` has passed on the clock; the result
// of the last poll. Time is measured, not counted in sleeps: on a busy machine
// each poll and sleep lasts longer than asked. The limit is generous because
// it only decides how long a failing test takes.
template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace kw::test
