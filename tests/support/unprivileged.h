// Permission checks tested as root: root writes into read-only folders and
// reads any file, so such a test runs its body as the user nobody instead.
#pragma once

#ifndef _WIN32

#include <functional>
#include <string>

namespace kw::test {

// Runs `body` as nobody when the tests run as root: `tree` is handed over
// to nobody, then a child process gives up root and runs `body`, whose
// failures fail the calling test. Without root `body` runs in this process.
// Returns "" once `body` ran, or why it could not run (the test then skips).
std::string AsUnprivileged(const std::string& tree, const std::function<void()>& body);

}  // namespace kw::test

#endif
