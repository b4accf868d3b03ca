/*
 * Unpacks planar 16-colour images into one palette number per pixel and finds them in a folder by
 * name. A lookup goes to the cache first, then to the folder, where the first matching file is
 * read and decoded. Misses and undecodable files are cached too, so a file added later stays
 * unseen by the same object.
 */
#include "view/parse/rip_icon.h"

#include <filesystem>

#include "base/values.h"
#include "platform/whole_file.h"
#include "view/base/view_error.h"

namespace tavrell::view {

std::optional<RipIcon> decodeIcon(std::string_view bytes) {
  if (bytes.size() < 4) return std::nullopt;
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
  RipIcon icon;
  icon.width = (byte(0) | byte(1) << 8) + 1;
  icon.height = (byte(2) | byte(3) << 8) + 1;
  const std::size_t rowBytes = (static_cast<std::size_t>(icon.width) + 7) / 8;
  // Width 10 and height 5 take 2 bytes a plane, 8 a row, 44 in all; longer input is accepted and
  // its tail ignored.
  const std::size_t need = 4 + rowBytes * 4 * static_cast<std::size_t>(icon.height);
  if (bytes.size() < need) return std::nullopt;
  icon.pixels.assign(static_cast<std::size_t>(icon.width) * icon.height, 0);
  std::size_t at = 4;
  for (int y = 0; y < icon.height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int x = 0; x < icon.width; ++x) {
        if (byte(at + static_cast<std::size_t>(x / 8)) & (0x80 >> (x % 8))) {
          // Planes 0 to 3 add 8, 4, 2 and 1: a pixel set in planes 0 and 2 is colour 10.
          icon.pixels[static_cast<std::size_t>(y) * icon.width + x] |=
              static_cast<std::uint8_t>(8 >> plane);
        }
      }
      at += rowBytes;
    }
  }
  return icon;
}

const RipIcon* IconFolder::find(const std::string& name) {
  std::string key = upperCase(name);
  if (key.find('.') == std::string::npos) key += ".ICN";
  if (const auto known = icons_.find(key); known != icons_.end()) {
    return known->second ? &*known->second : nullptr;
  }
  // The empty entry goes in before the search, so every way out below leaves the miss remembered.
  std::optional<RipIcon>& icon = icons_[key];
  if (folder_.empty()) return nullptr;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (upperCase(entry.path().filename().string()) != key) continue;
    try {
      icon = decodeIcon(readFileBytes(entry.path().string()));
    } catch (const ViewError&) {
      icon.reset();  // unreadable: named as missing with the rest
    }
    break;
  }
  return icon ? &*icon : nullptr;
}

}  // namespace tavrell::view
