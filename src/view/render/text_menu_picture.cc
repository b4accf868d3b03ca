#include "view/render/text_menu_picture.h"

#include <ansilove.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/whole_file.h"
#include "view/base/view_error.h"

namespace tavrell::view {
namespace {

// libansilove reads its input from a file: one of the system's temporary
// files, never a name beside the picture that might be someone's file.
class InputFile {
 public:
  explicit InputFile(const std::string& bytes) {
    std::error_code error;
    name_ = (std::filesystem::temp_directory_path(error) / "tavrell-view-XXXXXX").string();
    const int fd = ::mkstemp(name_.data());
    if (fd < 0)
      throw ViewError("cannot make a temporary file: " + std::string(std::strerror(errno)));
    ::close(fd);
    made_ = true;
    writeFileBytes(name_, bytes);
  }
  ~InputFile() {
    if (made_) ::unlink(name_.c_str());
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  bool made_ = false;
};

}  // namespace

void writeTextMenuPng(const std::string& pcBoardPage, const std::string& path) {
  const InputFile input(pcBoardPage);
  ansilove_ctx context{};
  ansilove_options options{};
  const auto fail = [&](const std::string& what) {
    const std::string reason = ansilove_error(&context);
    ansilove_clean(&context);
    throw ViewError(what + ": " + reason);
  };
  ansilove_init(&context, &options);
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 8;
  options.columns = 80;
  if (ansilove_loadfile(&context, input.name().c_str()) != 0) fail("cannot read " + input.name());
  if (ansilove_pcboard(&context, &options) != 0) fail("cannot draw the text menu");
  // The picture is written as every output is: complete, or not at all.
  const std::string png(reinterpret_cast<const char*>(context.png.buffer),
                        static_cast<std::size_t>(context.png.length));
  ansilove_clean(&context);
  writeFileBytes(path, png);
}

}  // namespace tavrell::view
