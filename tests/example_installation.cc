/*
 * Copies the example folder into a scratch folder and runs tavrell there without arguments, so
 * tests start from menus the program itself made.
 */
#include "example_installation.h"

#include <stdexcept>

namespace tavrell::testing {

ExampleInstallation::ExampleInstallation() {
  std::filesystem::copy(std::filesystem::path(TAVRELL_SOURCE_DIR) / "examples" / "bbs", dir.path(),
                        std::filesystem::copy_options::recursive);
  const ProcessResult made = runProgram(TAVRELL_EXE, {}, dir.path());
  // Failing here stops tests from running on missing menus.
  if (made.exitStatus != 0) throw std::runtime_error("tavrell made no menus: " + made.err);
}

std::map<std::string, std::string> ExampleInstallation::files() const {
  std::map<std::string, std::string> all;
  for (const std::string& name : dir.listing()) all[name] = dir.read(name);
  return all;
}

}  // namespace tavrell::testing
