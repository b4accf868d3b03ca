#pragma once

#include <string>
#include <string_view>

namespace tavrell {

/// What the command line asks of this run.
struct RunOptions {
  std::string commandLine;   // the tail, without leading blanks, in upper case
  bool initMode = true;      // no parameters: rebuild the menus only
  float nodeNumber = 1;      // the two (or three) digits after the first "#"
  float doorNumber = 0;      // the two (or three) digits after the first "*"
  bool notRip = false;       // "/NR": turn a RIP drop file into GR
  bool limitSpeed = false;   // "/BD": speeds above 14400 become 19200
  bool showHelp = false;     // "--help" and its other spellings: the usage, and nothing else
  bool showVersion = false;  // "--version", "-version", "/VERSION": the version, and nothing else
  bool check = false;        // "--check", "-check", "/CHECK": report, change nothing
  bool checkJson = false;    // with it, "--json", "-json", "/JSON": the report for a script
  /// The word after "--user" or "/USER", as written: the host's user, whom
  /// the check looks as. Empty for the user who runs it.
  std::string checkUser;
  bool checkUserMissing = false;  // "--user" is the last word, with no name after it
  /// Why the command line is refused, read nothing and write nothing: a
  /// word that looks like an option but is none. Empty for a command line
  /// the run takes.
  std::string refusal;
};

/// The parameters are found by searching the command line, so they may stand
/// in any order and need no separators.
RunOptions deriveRunOptions(std::string_view commandTail);

/// The arguments of `main` joined by single blanks, as DOS passed its tail.
std::string commandTail(int argc, const char* const argv[]);

}  // namespace tavrell
