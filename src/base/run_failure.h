#pragma once

#include <stdexcept>
#include <string>

namespace tavrell {

/// The one failure that ends a run. Thrown where the failure is found, with a
/// line that says what failed and why; only `main` catches it.
class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(const std::string& diagnostic) : std::runtime_error(diagnostic) {}
};

}  // namespace tavrell
