// tavrell-view as a program: the terminal view's pauses, host macros in
// pictures, icon folders.

#include <fcntl.h>
#include <gd.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "scratch.h"

namespace {

// tavrell-view run with a pseudo-terminal as its standard input and output,
// as a sysop runs it at a console.
class OnATerminal {
 public:
  OnATerminal(const std::vector<std::string>& arguments, const std::filesystem::path& directory) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const std::string slave = ::ptsname(master_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      const int terminal = ::open(slave.c_str(), O_RDWR);
      ::dup2(terminal, 0);
      ::dup2(terminal, 1);
      ::dup2(terminal, 2);
      if (::chdir(directory.c_str()) != 0) ::_exit(127);
      std::vector<char*> argv{const_cast<char*>(TAVRELL_VIEW_EXE)};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(TAVRELL_VIEW_EXE, argv.data());
      ::_exit(127);
    }
  }
  ~OnATerminal() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0; }

  /// What the program writes until `text` appears, the program ends or
  /// `wait` passes.
  std::string readUntil(const std::string& text,
                        std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) break;  // the program has ended
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    return output_;
  }

  void type(char key) { ASSERT_EQ(::write(master_, &key, 1), 1); }

  int exitStatus() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
};

TEST(TerminalView, APausePageWaitsForAKeyAtATerminal) {
  const tavrell::testing::ScratchDir dir;
  dir.write("menu.txt", "@0F@page one\r\n@PAUSE@\r\n@0F@page two\r\n");
  OnATerminal view({"--no-color", "menu.txt"}, dir.path());
  ASSERT_TRUE(view.started());
  const std::string first = view.readUntil("press a key");
  EXPECT_NE(first.find("page one"), std::string::npos) << first;
  EXPECT_NE(first.find("-- page 1 of 2: press a key --"), std::string::npos) << first;
  // Nothing of page two until a key is pressed.
  EXPECT_EQ(view.readUntil("page two", std::chrono::milliseconds(300)).find("page two"),
            std::string::npos);
  view.type(' ');
  const std::string all = view.readUntil("page two");
  EXPECT_NE(all.find("page two"), std::string::npos) << all;
  EXPECT_EQ(view.exitStatus(), 0);
}

TEST(TerminalView, WithoutATerminalThePagesFollowEachOther) {
  const tavrell::testing::ScratchDir dir;
  dir.write("menu.txt", "@0F@page one\r\n@PAUSE@\r\n@0F@page two\r\n");
  const auto result = tavrell::testing::runProgram(TAVRELL_VIEW_EXE, {"menu.txt"}, dir.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "page one\n-- page 1 ends: the host waits for a key --\npage two\n");
}

// The colour of the picture's pixel (x, y), as 0xRRGGBB.
int pixelOf(const std::string& png, int x, int y) {
  gdImagePtr image =
      gdImageCreateFromPngPtr(static_cast<int>(png.size()), const_cast<char*>(png.data()));
  if (image == nullptr) return -1;
  const int c = gdImageGetPixel(image, x, y);
  const int rgb = gdImageRed(image, c) << 16 | gdImageGreen(image, c) << 8 | gdImageBlue(image, c);
  gdImageDestroy(image);
  return rgb;
}

TEST(PictureView, FirstAndLeftFillTheHostMacrosOfARipPicture) {
  const tavrell::testing::ScratchDir dir;
  // A solid block for each character of the caller's name: its width shows
  // how many characters the macro became.
  dir.write("menu.rip", "!|*|c0F|@0000@FIRST@\r\n");
  const auto named = tavrell::testing::runProgram(
      TAVRELL_VIEW_EXE, {"--png", "named.png", "--first", "\xDB\xDB\xDB", "menu.rip"}, dir.path());
  EXPECT_EQ(named.exitStatus, 0) << named.err;
  const std::string png = dir.read("named.png");
  EXPECT_EQ(pixelOf(png, 23, 4), 0xFFFFFF);
  EXPECT_EQ(pixelOf(png, 24, 4), 0x000000);
}

TEST(PictureView, IconsComeFromTheIconFolderByTheirDosNames) {
  const tavrell::testing::ScratchDir dir;
  // A 2 x 1 icon: bit planes 3 to 0 of one row, the first pixel colour 12
  // (planes 3 and 2), the second colour 1 (plane 0).
  dir.write("icons/logo.icn", std::string("\x01\x00\x00\x00\x80\x80\x00\x40", 8));
  dir.write("art.rip", "!|*|1I0A0A00010LOGO|1I0A0B00010GONE.ICN\r\n");
  const auto result = tavrell::testing::runProgram(
      TAVRELL_VIEW_EXE, {"--png", "art.png", "--icons", "icons", "art.rip"}, dir.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "tavrell-view: art.rip: not drawn: icon GONE.ICN is missing\n");
  const std::string png = dir.read("art.png");
  EXPECT_EQ(pixelOf(png, 10, 10), 0xFF5555);
  EXPECT_EQ(pixelOf(png, 11, 10), 0x0000AA);
  EXPECT_EQ(pixelOf(png, 12, 10), 0x000000);
}

// Every RIP file of the seed folder (the menus, every command, shapes,
// buttons of each kind) becomes a picture, whatever it holds.
TEST(PictureView, AFolderOfRipFilesDrawsWithoutStopping) {
  const tavrell::testing::ScratchDir dir;
  int drawn = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(TAVRELL_SOURCE_DIR) / "tests" / "fuzz" / "view-corpus")) {
    if (entry.path().extension() != ".rip") continue;
    const auto result = tavrell::testing::runProgram(
        TAVRELL_VIEW_EXE, {"--png", "out.png", entry.path().string()}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << entry.path() << ": " << result.err;
    EXPECT_EQ(dir.read("out.png").substr(1, 3), "PNG") << entry.path();
    std::filesystem::remove(dir.path() / "out.png");
    ++drawn;
  }
  EXPECT_GE(drawn, 4);
}

}  // namespace
