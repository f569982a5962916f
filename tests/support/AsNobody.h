#pragma once
// Runs a check as an ordinary user, so that file modes hold as they do for a player (root ignores
// them): in a forked child that drops to the unprivileged user and group 65534.

#include <functional>
#include <string>

namespace synthetic {

// Gives `dir` and everything below it to user and group 65534, then runs `body` in a child that has
// dropped to them (as it is when not run as root). GoogleTest checks inside `body` report as usual;
// returns false when the child failed a check or did not end normally.
[[nodiscard]] bool RunAsNobody(const std::string& dir, const std::function<void()>& body);

}  // namespace synthetic
