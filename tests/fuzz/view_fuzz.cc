// libFuzzer target: arbitrary bytes as a menu file for tavrell-view's readers,
// its interpreter and its painter, and as an icon file. Nothing here may
// crash: bad input is named, never fatal.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "view/host_codes/host_dialect.h"
#include "view/host_codes/host_text.h"
#include "view/interpret/rip_screen.h"
#include "view/parse/rip_icon.h"
#include "view/parse/rip_script.h"
#include "view/render/bitmap_font.h"
#include "view/render/painter.h"
#include "view/render/stroked_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace tavrell::view;
  checkRip(bytes);
  textForTerminal(bytes, SampleValues{}, true);
  for (const std::string& page : hostPages(bytes)) textForPcBoard(page, SampleValues{});
  // A copy in any host's codes, read back into the text menu's.
  for (const tavrell::DialectCodes& codes : tavrell::HOST_DIALECTS) {
    for (const std::string& page : screenPages(wildcatFromDialect(codes.dialect, bytes))) {
      textForPcBoard(page, SampleValues{});
    }
  }
  dialectOfText(bytes);
  // Every icon name finds the bytes themselves as an icon, when they are one.
  const std::optional<RipIcon> icon = decodeIcon(bytes);
  static const BitmapFont font = BitmapFont::load(TAVRELL_VIEW_BITMAP_FONT);
  static StrokedFonts strokedFonts(TAVRELL_VIEW_HERSHEY_DIR);
  for (const std::string& page : ripPages(bytes)) {
    const RipScreen screen = interpretRip(
        ripPageForHost(page, SampleValues{}),
        [](int f, int s, std::string_view t) { return strokedFonts.width(f, s, t); },
        [&](const std::string&) { return icon ? &*icon : nullptr; });
    paintRip(screen, font, strokedFonts);
  }
  return 0;
}
