#pragma once

#include <stdexcept>
#include <string>

namespace tavrell {

/// The one failure that ends a run. Thrown where the failure is found, with a
/// line that says what failed and why. It ends the run in `main`; on the way
/// only PendingFiles catches it, to add which files are already replaced, and
/// throws it on. tavrell-view throws it for its own bad input too.
class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(const std::string& diagnostic) : std::runtime_error(diagnostic) {}
};

}  // namespace tavrell
