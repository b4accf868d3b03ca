#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrell::view {

/// A picture of palette colours, row by row: an icon file or the clipboard.
struct RipIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height colours 0 to 15

  bool operator==(const RipIcon&) const = default;
};

/// An icon file (.ICN) as the BGI's getimage writes it for 16 colours: the
/// width and height less one as two little-endian 16-bit numbers, then each
/// row as four bit planes of (width + 7) / 8 bytes, the plane of colour bit
/// 3 first, the leftmost pixel in the most significant bit. Nothing when the
/// bytes are too few for the size they give.
std::optional<RipIcon> decodeIcon(std::string_view bytes);

/// The icon files of a folder, found by their DOS names in any letter case;
/// a name without an extension is an .ICN file. Each file is read once.
class IconFolder {
 public:
  /// An empty `folder` holds no icons.
  explicit IconFolder(std::string folder) : folder_(std::move(folder)) {}

  /// The icon called `name`, or nullptr when the folder has none by that
  /// name or its file is not an icon.
  const RipIcon* find(const std::string& name);

 private:
  std::string folder_;
  std::map<std::string, std::optional<RipIcon>> icons_;
};

}  // namespace tavrell::view
