#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace tavrell {

/// A path as a configuration file gives it, DOS style, and where it came
/// from, so that a diagnostic can point at the line to fix.
struct ConfiguredPath {
  ConfiguredPath() = default;
  /// A path alone converts: it has no known origin.
  ConfiguredPath(std::string path, std::string pathRole = {}, std::string pathPlace = {})
      : dosPath(std::move(path)), role(std::move(pathRole)), place(std::move(pathPlace)) {}
  ConfiguredPath(const char* path) : dosPath(path) {}

  std::string dosPath;
  std::string role;   // what the path is for: "the RIP menu"
  std::string place;  // where it is written: "on line 3 of trcfg.001"

  /// "the RIP menu on line 3 of trcfg.001"; empty when neither is known.
  std::string origin() const { return joined({role, place}); }
  /// The path within its origin: "the data folder DATA on line 1 of trcfg.001".
  std::string described() const { return joined({role, dosPath, place}); }

 private:
  // The non-empty parts, one blank between them. Appended one by one: GCC 12
  // warns falsely of overlapping copies in chains of operator+.
  static std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
      if (part.empty()) continue;
      if (!text.empty()) text.push_back(' ');
      text.append(part);
    }
    return text;
  }
};

/// `text`, then ", " and `origin` when there is one: how a diagnostic names
/// a file and where it came from.
inline std::string withOrigin(std::string text, std::string_view origin) {
  if (!origin.empty()) {
    text += ", ";
    text += origin;
  }
  return text;
}

}  // namespace tavrell
