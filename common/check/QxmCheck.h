// The project's one check for internal invariants. `QXM_CHECK(condition, "what")` holds in
// every build, release builds included: a false condition is a programming error, so the
// program prints where and what to the standard error and stops, instead of carrying on
// with state it can no longer trust. Bad input is never checked this way: input failures
// are answered with the operation's failure value.
#pragma once
#include <cstdio>
#include <cstdlib>

namespace qxmcheck {

[[noreturn]] inline void fail(const char* file, int line, const char* condition, const char* what) {
  std::fprintf(stderr, "%s:%d: internal check failed: %s (%s)\n", file, line, condition, what);
  std::fflush(stderr);
  std::abort();
}

} // namespace qxmcheck

#define QXM_CHECK(condition, what) \
  ((condition) ? static_cast<void>(0) : ::qxmcheck::fail(__FILE__, __LINE__, #condition, what))
