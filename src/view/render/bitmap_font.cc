/*
 * Reads a PSF1 or PSF2 console font into memory and finds glyph bitmaps by Unicode character.
 * Loading unpacks the file, takes the sizes from whichever header matches, copies the glyph bytes
 * and then builds the index from characters to glyph numbers. Lookups go through that index, so
 * load must have filled it first. Failures to read or recognise a font are thrown as ViewError.
 */
#include "view/render/bitmap_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "base/cp437.h"
#include "view/base/view_error.h"

namespace tavrell::view {
namespace {

std::vector<std::uint8_t> readCompressed(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw ViewError("cannot read the font " + path + ": " + std::strerror(errno));
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[8192];
  int got = 0;
  // gzread also passes uncompressed files through. It gives 0 at the end and a negative count on
  // failure, which is reported only after gzclose has released the file.
  while ((got = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  gzclose(file);
  if (got < 0) throw ViewError("cannot read the font " + path);
  return bytes;
}

std::uint32_t little32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// UTF-8 sequences of the PSF2 table, one at a time.
char32_t nextUtf8(const std::vector<std::uint8_t>& b, std::size_t& at) {
  const std::uint8_t lead = b[at++];
  // The lead byte gives the number of continuation bytes and how many of its own bits count. E2 82
  // AC: two follow, the mask is 0x0F, and 2, 2, 0x2C join to U+20AC.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  while (extra-- > 0 && at < b.size()) c = (c << 6) | (b[at++] & 0x3F);
  return c;
}

}  // namespace

BitmapFont BitmapFont::load(const std::string& path) {
  const std::vector<std::uint8_t> b = readCompressed(path);
  BitmapFont font;
  std::size_t glyphCount = 0;
  std::size_t glyphStart = 0;
  bool table = false;
  bool psf2 = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    glyphCount = (b[2] & 0x01) ? 512 : 256;
    table = (b[2] & 0x06) != 0;
    font.height_ = b[3];
    // At 8 pixels wide a row is one byte, so the height is also the glyph's size in bytes.
    font.bytesPerGlyph_ = b[3];
    glyphStart = 4;
  } else if (b.size() >= 32 && little32(b, 0) == 0x864AB572) {
    psf2 = true;
    glyphStart = little32(b, 8);
    table = (little32(b, 12) & 1) != 0;
    glyphCount = little32(b, 16);
    font.bytesPerGlyph_ = static_cast<int>(little32(b, 20));
    font.height_ = static_cast<int>(little32(b, 24));
    font.width_ = static_cast<int>(little32(b, 28));
  } else {
    throw ViewError(path + " is not a PSF console font");
  }
  if (font.width_ != 8) throw ViewError(path + ": only fonts 8 pixels wide are supported");
  const std::size_t glyphBytes = glyphCount * static_cast<std::size_t>(font.bytesPerGlyph_);
  if (glyphStart + glyphBytes > b.size()) throw ViewError(path + " is cut short");
  font.glyphs_.assign(b.begin() + static_cast<long>(glyphStart),
                      b.begin() + static_cast<long>(glyphStart + glyphBytes));

  if (!table) {
    // Without a table, glyph numbers are taken as CP437 codes; glyphs from 256 up get no
    // character.
    for (std::size_t g = 0; g < glyphCount && g < 256; ++g) {
      font.index_[cp437ToUnicode(static_cast<unsigned char>(g))] = static_cast<int>(g);
    }
    return font;
  }
  std::size_t at = glyphStart + glyphBytes;
  for (std::size_t g = 0; g < glyphCount && at < b.size(); ++g) {
    if (psf2) {
      while (at < b.size() && b[at] != 0xFF) {
        if (b[at] == 0xFE) {  // sequences of several characters: skip them
          while (at < b.size() && b[at] != 0xFF) ++at;
          break;
        }
        // emplace keeps the first glyph listed for a character.
        font.index_.emplace(nextUtf8(b, at), static_cast<int>(g));
      }
      // Steps over the 0xFF terminator, so the next glyph starts at its own entry.
      ++at;
    } else {
      for (; at + 1 < b.size(); at += 2) {
        const char32_t c = b[at] | (b[at + 1] << 8);
        if (c == 0xFFFF) break;
        if (c != 0xFFFE) font.index_.emplace(c, static_cast<int>(g));
      }
      at += 2;
    }
  }
  return font;
}

const std::uint8_t* BitmapFont::glyph(char32_t c) const {
  auto found = index_.find(c);
  if (found == index_.end()) found = index_.find(U'?');
  // Glyph 0 stands in when the font has no "?" either.
  const int g = found == index_.end() ? 0 : found->second;
  return glyphs_.data() + static_cast<std::size_t>(g) * static_cast<std::size_t>(bytesPerGlyph_);
}

}  // namespace tavrell::view
