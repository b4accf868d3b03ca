#pragma once

#include <stdexcept>

namespace tavrell::view {

/// Bad input for the viewer: not a menu file, a file that cannot be read, a
/// bad option. The message says where. Caught only in main.
class ViewError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavrell::view
