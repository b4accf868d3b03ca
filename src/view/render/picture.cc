/*
 * Paints RIP pages and text menus into PNG files. A console font is unpacked into glyph rows and a
 * map from character to glyph number, and paintRip looks characters up there for text in font 0,
 * while other fonts reach it as line strokes. Both kinds of text and the fills go through one plot
 * step that clips and combines colours. The finished picture is encoded in memory by writePng.
 * Text menus take a separate path through libansilove and a temporary input file.
 */
#include "view/render/picture.h"

#include <ansilove.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "view/base/cp437.h"
#include "view/base/file_bytes.h"

namespace tavrell::view {
namespace {

// gzread hands over data without a gzip header unchanged, so plain and compressed fonts both come
// through here.
std::vector<std::uint8_t> readCompressed(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw ViewError("cannot read the font " + path + ": " + std::strerror(errno));
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[8192];
  int got = 0;
  // gzread gives 0 at the end and a negative number on failure; `got` outlives the loop so that
  // the file is closed before the error is thrown.
  while ((got = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  gzclose(file);
  if (got < 0) throw ViewError("cannot read the font " + path);
  return bytes;
}

// The caller makes sure that four bytes exist at `at`. The last byte is widened before its shift,
// as a set top bit would not fit a signed int.
std::uint32_t little32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// UTF-8 sequences of the PSF2 table, one at a time.
char32_t nextUtf8(const std::vector<std::uint8_t>& b, std::size_t& at) {
  const std::uint8_t lead = b[at++];
  // The mask keeps the lead byte's payload: C3 A9 has one extra byte, so C3 & 1F gives 3, and 3 <<
  // 6 | 29 gives E9. `at` is left after the sequence, and input that ends early ends the
  // character.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  while (extra-- > 0 && at < b.size()) c = (c << 6) | (b[at++] & 0x3F);
  return c;
}

}  // namespace

const std::array<int, 16> RIP_PALETTE = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

BitmapFont BitmapFont::load(const std::string& path) {
  const std::vector<std::uint8_t> b = readCompressed(path);
  BitmapFont font;
  std::size_t glyphCount = 0;
  std::size_t glyphStart = 0;
  bool table = false;
  bool psf2 = false;
  // PSF1 has a four-byte header and no width field, so width_ keeps its default of 8 and a glyph
  // takes one byte a row.
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    glyphCount = (b[2] & 0x01) ? 512 : 256;
    table = (b[2] & 0x06) != 0;
    font.height_ = b[3];
    font.bytesPerGlyph_ = b[3];
    glyphStart = 4;
  } else if (b.size() >= 32 && little32(b, 0) == 0x864AB572) {
    psf2 = true;
    // The glyphs start where the header says it ends, not at a fixed 32.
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

  // Without a table the glyph number is taken as the CP437 code, so glyphs from 256 on stay
  // unreachable.
  if (!table) {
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
          // This leaves `at` on the 0xFF, which the step after the loop passes over to reach the
          // next glyph's entry.
          break;
        }
        // emplace keeps the first glyph that claims a character; later claims are ignored.
        font.index_.emplace(nextUtf8(b, at), static_cast<int>(g));
      }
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
  // A font without "?" falls back to glyph 0. The pointer returned leads into glyphs_, so it must
  // not outlive the font's data.
  if (found == index_.end()) found = index_.find(U'?');
  const int g = found == index_.end() ? 0 : found->second;
  return glyphs_.data() + static_cast<std::size_t>(g) * static_cast<std::size_t>(bytesPerGlyph_);
}

Image paintRip(const RipScreen& screen, const BitmapFont& font, StrokedFonts& strokedFonts) {
  Image image(gdImageCreate(SCREEN_WIDTH, SCREEN_HEIGHT));
  if (!image) throw ViewError("cannot make a picture");
  // gd numbers a new palette picture's colours from 0 in order of allocation, which makes index i
  // RIP colour i and the background colour 0.
  for (const int rgb : RIP_PALETTE) {
    gdImageColorAllocate(image.get(), (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  auto plot = [&](int x, int y, const Primitive& p) {
    if (x < p.clip.x0 || x > p.clip.x1 || y < p.clip.y0 || y > p.clip.y1) return;
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return;
    // Exclusive-or works on palette indices: 4 over 15 gives 11, and plotting 4 there again brings
    // back 15.
    const int colour = p.exclusiveOr ? (gdImageGetPixel(image.get(), x, y) ^ p.colour) : p.colour;
    gdImageSetPixel(image.get(), x, y, colour);
  };
  for (const Primitive& p : screen.primitives) {
    if (p.kind == Primitive::Kind::Fill) {
      for (int y = p.rect.y0; y <= p.rect.y1; ++y) {
        for (int x = p.rect.x0; x <= p.rect.x1; ++x) plot(x, y, p);
      }
      continue;
    }
    if (p.font == 0) {
      // The 8 x 8 font, scaled by whole pixels.
      for (std::size_t i = 0; i < p.text.size(); ++i) {
        // With x0 600, size 2 and clip.x1 639, the third character starts at 632 and is drawn in
        // part; the fourth would start at 648 and ends the text.
        if (p.rect.x0 + static_cast<long>(i) * 8 * p.size > p.clip.x1) break;  // off the screen
        const std::uint8_t* rows =
            font.glyph(cp437ToUnicode(static_cast<unsigned char>(p.text[i])));
        for (int row = 0; row < 8 * p.size; ++row) {
          // The font's height is squeezed into 8 rows before scaling: at size 2 with a 16-row
          // font, row 5 gives 5 / 2 = 2, then 2 * 16 / 8 = source row 4.
          const int sourceRow = row / p.size * font.height() / 8;
          for (int column = 0; column < 8 * p.size; ++column) {
            if (rows[sourceRow] & (0x80 >> (column / p.size))) {
              plot(p.rect.x0 + static_cast<int>(i) * 8 * p.size + column, p.rect.y0 + row, p);
            }
          }
        }
      }
      continue;
    }
    // Stroked fonts: the Hershey strokes, one pixel wide.
    strokedFonts.draw(p.font, p.size, p.vertical, p.text, p.rect.x0,
                      p.vertical ? p.rect.y1 : p.rect.y0, [&](int x0, int y0, int x1, int y1) {
                        // Bresenham, every pixel once, ends included.
                        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
                        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
                        for (int error = dx + dy;;) {
                          plot(x0, y0, p);
                          if (x0 == x1 && y0 == y1) break;
                          // Both tests use the value from before either step. From (0, 0) to (3,
                          // 1) error starts at 2, and the pixels are (0, 0), (1, 0), (2, 1) and
                          // (3, 1).
                          const int twice = 2 * error;
                          if (twice >= dy) error += dy, x0 += sx;
                          if (twice <= dx) error += dx, y0 += sy;
                        }
                      });
  }
  return image;
}

void writePng(const Image& image, const std::string& path) {
  int size = 0;
  void* png = gdImagePngPtr(image.get(), &size);
  if (png == nullptr) throw ViewError("cannot encode the picture");
  // gd owns the buffer's allocation, so the bytes are copied out before gdFree releases it.
  const std::string bytes(static_cast<const char*>(png), static_cast<std::size_t>(size));
  gdFree(png);
  writeFileBytes(path, bytes);
}

void writeTextMenuPng(const std::string& pcBoardPage, const std::string& path) {
  // libansilove reads its input from a file.
  const std::string input = path + ".pcb";
  writeFileBytes(input, pcBoardPage);
  ansilove_ctx context{};
  ansilove_options options{};
  // Reads the reason before the context is cleaned, then removes the temporary file. It always
  // throws, so each step below runs only if the one before succeeded.
  const auto fail = [&](const std::string& what) {
    const std::string reason = ansilove_error(&context);
    ansilove_clean(&context);
    std::filesystem::remove(input);
    throw ViewError(what + ": " + reason);
  };
  // Sets up both structs, so it must come before the options are filled in.
  ansilove_init(&context, &options);
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 8;
  options.columns = 80;
  if (ansilove_loadfile(&context, input.c_str()) != 0) fail("cannot read " + input);
  if (ansilove_pcboard(&context, &options) != 0) fail("cannot draw the text menu");
  if (ansilove_savefile(&context, path.c_str()) != 0) fail("cannot write " + path);
  ansilove_clean(&context);
  std::filesystem::remove(input);
}

}  // namespace tavrell::view
