/*
 * Runs a test body in a forked child, as user and group 65534 when the caller is root and as the
 * caller otherwise. The directory tree is handed to that user first so the child can reach its
 * files. The child's exit code carries the result: 0 for pass, 1 for a GoogleTest failure, 3 when
 * dropping privileges failed, and the parent returns true only for 0.
 */
#include "tests/support/AsNobody.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace synthetic {

namespace {
constexpr uid_t Nobody = 65534;
}  // namespace

bool RunAsNobody(const std::string& dir, const std::function<void()>& body) {
  const bool root = ::geteuid() == 0;
  if (root) {
    std::error_code ignored;
    ::lchown(dir.c_str(), Nobody, Nobody);
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ignored))
      ::lchown(e.path().c_str(), Nobody, Nobody);
  }
  // Flushes buffered output so that it is not written twice, once by the parent and once by the
  // child.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // Groups are dropped and the gid is set before setuid, because after setuid the process can no
    // longer change them.
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) ::_exit(3);
    try {
      body();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "as user 65534: " << e.what();
    }
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  // Retries when the wait is interrupted by a signal; any other error returns false.
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace synthetic
