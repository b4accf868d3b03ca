#pragma once

#include <string>
#include <string_view>

namespace tavrell {

/// A path as a configuration file gives it, DOS style, and where it came
/// from, so that a diagnostic can point at the line to fix.
struct ConfiguredPath {
  std::string dosPath;
  std::string role;   // what the path is for: "the RIP menu"
  std::string place;  // where it is written: "on line 3 of trcfg.001"

  /// "the RIP menu on line 3 of trcfg.001"; empty when neither is known.
  std::string origin() const {
    if (place.empty()) return role;
    return role.empty() ? place : role + " " + place;
  }
  /// The path within its origin: "the data folder DATA on line 1 of trcfg.001".
  std::string described() const {
    std::string text = role.empty() ? dosPath : role + " " + dosPath;
    return place.empty() ? text : text + " " + place;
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
