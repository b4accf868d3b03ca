#include "config/run_options.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/values.h"
#include "config/word_slips.h"

namespace tavrell {
namespace {

bool isDigitAt(std::string_view text, std::size_t index) {
  return index < text.size() && text[index] >= '0' && text[index] <= '9';
}

// The number in the two characters after a marker at 1-based `position`, or
// in three when those two are digits and a digit follows them: node 123 and
// door 100 exist, and reading them as 12 and 10 would use another node's
// files or record another door. Position 0 (marker absent) takes the first
// two characters.
float numberAfter(std::string_view commandLine, std::size_t position) {
  const bool threeDigits = position != 0 && isDigitAt(commandLine, position) &&
                           isDigitAt(commandLine, position + 1) &&
                           isDigitAt(commandLine, position + 2);
  return static_cast<float>(numberValue(commandLine.substr(position, threeDigits ? 3 : 2)));
}

// The words a sysop types, in every spelling the run takes; "/" for DOS
// habits, one "-" for Windows ones. "/NR" and "/BD" are the host's.
enum class Switch { HELP, VERSION, CHECK, JSON, USER, HOST };

struct SwitchWord {
  std::string_view word;
  Switch meaning;
};

constexpr SwitchWord SWITCH_WORDS[] = {
    {"--HELP", Switch::HELP},       {"-HELP", Switch::HELP},       {"/HELP", Switch::HELP},
    {"-H", Switch::HELP},           {"-?", Switch::HELP},          {"/?", Switch::HELP},
    {"--VERSION", Switch::VERSION}, {"-VERSION", Switch::VERSION}, {"/VERSION", Switch::VERSION},
    {"--CHECK", Switch::CHECK},     {"-CHECK", Switch::CHECK},     {"/CHECK", Switch::CHECK},
    {"--JSON", Switch::JSON},       {"-JSON", Switch::JSON},       {"/JSON", Switch::JSON},
    {"--USER", Switch::USER},       {"-USER", Switch::USER},       {"/USER", Switch::USER},
    {"/NR", Switch::HOST},          {"/BD", Switch::HOST},
};

// What a misspelt word most likely meant, as --help shows it.
constexpr std::string_view SUGGESTIONS[] = {"--help", "--version", "--check", "--json",
                                            "--user", "/NR",       "/BD"};

const SwitchWord* switchWord(std::string_view word) {
  for (const SwitchWord& known : SWITCH_WORDS) {
    if (known.word == word) return &known;
  }
  return nullptr;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A word the sysop meant as an option: "--" and anything, or "/" or "-" and
// letters (or "?") alone. Words of the host ("*03", "#2", "/N2", "-12",
// "/BD/NR") keep the meaning the search gives them.
bool looksLikeSwitch(std::string_view word) {
  if (word.find_first_of("*#") != std::string_view::npos) return false;
  if (word.starts_with("--")) return true;
  if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) return false;
  return std::all_of(word.begin() + 1, word.end(), [](char c) { return isLetter(c) || c == '?'; });
}

// The option an unknown word is a slip of, or empty: in the DOS form for a
// word that begins with "/", as --help shows it otherwise.
std::string suggestionFor(std::string_view upperWord) {
  const std::size_t start = upperWord.find_first_not_of("-/");
  if (start == std::string_view::npos) return {};
  const std::string_view letters = upperWord.substr(start);
  for (const std::string_view suggestion : SUGGESTIONS) {
    const std::string name = upperCase(suggestion.substr(suggestion.find_first_not_of("-/")));
    if (editDistance(letters, name) > std::max<std::size_t>(1, name.size() / 3)) continue;
    if (upperWord.front() == '/') return "/" + name;
    return std::string(suggestion);
  }
  return {};
}

constexpr std::string_view REFUSED = "; --help lists every option. Nothing was read or written.";

// `word` in double quotes and `why`, appended one by one: GCC 12 warns
// falsely of overlapping copies in chains of operator+.
std::string quotedWord(std::string_view word, std::string_view why) {
  std::string text = "\"";
  text += word;
  text += "\" ";
  text += why;
  return text;
}

std::string refusalOf(std::string_view word, std::string_view upperWord) {
  std::string refusal = quotedWord(word, "is not an option of tavrell");
  if (const std::string suggestion = suggestionFor(upperWord); !suggestion.empty()) {
    refusal += " (did you mean ";
    refusal += suggestion;
    refusal += "?)";
  }
  refusal += REFUSED;
  return refusal;
}

// The sysop's words of the command line, each as the run takes it; the
// first word that looks like an option but is none refuses the whole line.
void readSwitches(std::string_view line, std::string_view asTyped, RunOptions& options) {
  bool json = false;
  std::string_view jsonWord;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view word = line.substr(at, end - at);
    const std::string_view typed = asTyped.substr(at, end - at);
    at = end + 1;
    const SwitchWord* known = switchWord(word);
    if (known == nullptr) {
      if (looksLikeSwitch(word) && options.refusal.empty()) {
        options.refusal = refusalOf(typed, word);
      }
      continue;
    }
    switch (known->meaning) {
      case Switch::HELP:
        options.showHelp = true;
        break;
      case Switch::VERSION:
        options.showVersion = true;
        break;
      case Switch::CHECK:
        options.check = true;
        break;
      case Switch::JSON:
        json = true;
        jsonWord = typed;
        break;
      case Switch::USER:
        // The next word is the host user's name, read by readCheckUser, and
        // no option even where it begins with "-".
        at = std::min(line.find(' ', at), line.size()) + 1;
        break;
      case Switch::HOST:
        break;
    }
  }
  options.checkJson = options.check && json;
  if (json && !options.check && !options.showHelp && !options.showVersion &&
      options.refusal.empty()) {
    options.refusal =
        quotedWord(jsonWord, "asks for the check's report as JSON and goes with --check");
    options.refusal += REFUSED;
  }
}

// The word after "--user" or "/USER" in `tail`, whose words stand where
// they do in `line`, its upper-case form: a user's name keeps its letters.
void readCheckUser(std::string_view line, std::string_view tail, RunOptions& options) {
  const std::size_t offset = tail.find_first_not_of(' ');
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::string_view word = line.substr(at, end - at);
    at = end + 1;
    if (word != "--USER" && word != "-USER" && word != "/USER") continue;
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t nameEnd = std::min(line.find(' ', at), line.size());
    if (at >= line.size()) {
      options.checkUserMissing = true;
      return;
    }
    options.checkUser = std::string(tail.substr(offset + at, nameEnd - at));
    return;
  }
}

}  // namespace

RunOptions deriveRunOptions(std::string_view commandTail) {
  RunOptions options;
  options.commandLine = commandLineFrom(commandTail);
  const std::string_view line = options.commandLine;
  options.initMode = line.empty();
  // Every sysop's word begins with "-" or "/"; a door run's "*01" has neither.
  if (line.find('-') != std::string_view::npos || line.find('/') != std::string_view::npos) {
    const std::size_t first = std::min(commandTail.find_first_not_of(' '), commandTail.size());
    readSwitches(line, commandTail.substr(first, line.size()), options);
    readCheckUser(line, commandTail, options);
  }

  if (const std::size_t hash = findText(line, "#"); hash != 0) {
    options.nodeNumber = numberAfter(line, hash);
  }
  if (options.initMode) return options;

  options.notRip = containsText(line, "/NR");
  options.limitSpeed = containsText(line, "/BD");
  options.doorNumber = numberAfter(line, findText(line, "*"));
  return options;
}

std::string commandTail(int argc, const char* const argv[]) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace tavrell
