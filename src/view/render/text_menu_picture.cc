/*
 * Renders a PCBoard text page to PNG by passing it through a temporary file to libansilove, which
 * loads, draws and saves in that order.
 */
#include "view/render/text_menu_picture.h"

#include <ansilove.h>

#include <filesystem>

#include "platform/whole_file.h"
#include "view/base/view_error.h"

namespace tavrell::view {

void writeTextMenuPng(const std::string& pcBoardPage, const std::string& path) {
  // libansilove reads its input from a file.
  const std::string input = path + ".pcb";
  writeFileBytes(input, pcBoardPage);
  ansilove_ctx context{};
  ansilove_options options{};
  // Ends in a throw on every call, after fetching the reason, cleaning the context and removing
  // the temporary file.
  const auto fail = [&](const std::string& what) {
    const std::string reason = ansilove_error(&context);
    ansilove_clean(&context);
    std::filesystem::remove(input);
    throw ViewError(what + ": " + reason);
  };
  // Initialises both structs, so the options are set only afterwards.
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
