#pragma once

#include <stdexcept>

namespace tavrell::view {

/// What ends the viewer's run: a bad option, a file that is not a menu or
/// lacks the page asked for, a file or font that cannot be read, a picture
/// that cannot be made or written. main prints the message; the one other
/// catch is the icon folder's, which names an unreadable icon file as
/// missing and draws the rest.
class ViewError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavrell::view
