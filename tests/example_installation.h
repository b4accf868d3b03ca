#pragma once

#include <map>
#include <string>

#include "scratch.h"

namespace tavrell::testing {

/// A copy of the example installation with its menus made by a run of
/// tavrell, as a sysop's folder stands once set up.
class ExampleInstallation {
 public:
  ExampleInstallation();
  const std::filesystem::path& path() const { return dir.path(); }
  /// Every file below the folder, by its relative name, with its bytes.
  std::map<std::string, std::string> files() const;

  ScratchDir dir;
};

}  // namespace tavrell::testing
