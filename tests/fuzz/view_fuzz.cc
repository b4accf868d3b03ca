// libFuzzer target: arbitrary bytes as a menu file for tavrell-view's readers
// and its interpreter, and as an icon file. Nothing here may crash: bad
// input is named, never fatal.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "view/interpret/rip_screen.h"
#include "view/parse/host_dialect.h"
#include "view/parse/host_text.h"
#include "view/parse/rip_icon.h"
#include "view/parse/rip_script.h"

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
  for (const std::string& page : ripPages(bytes)) {
    interpretRip(ripPageForHost(page, SampleValues{}), {},
                 [&](const std::string&) { return icon ? &*icon : nullptr; });
  }
  return 0;
}
