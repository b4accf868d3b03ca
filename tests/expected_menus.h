#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/host_codes.h"
#include "records/door_list.h"

namespace tavrell::testing {

/// The two menu files as they must be, built from the layout rules alone and
/// not by the menu writer, so the tests compare two independent makings.
struct ExpectedMenus {
  std::string rip;
  std::string text;
};

ExpectedMenus expectedMenus(const std::vector<DoorEntry>& doors, bool clearScreen);

std::string crlf(std::string_view text);

/// Each dialect's codes for what the text menu uses, as the hosts' own tables
/// give them, written apart from the program's tables.
struct DialectTable {
  HostDialect dialect;
  std::string kind;
  std::string colour0A, colour0B, colour0C, colour0E, colour0F;
  std::string clearScreen, noPause, pause;
  std::string firstName, minutesLeft;  // empty: the sentence is left out
  bool colourEachLine;
};
extern const std::vector<DialectTable> DIALECT_TABLES;
const DialectTable& dialectTable(HostDialect dialect);

/// The copy of the text menu `text` that `table` asks for, made line by line
/// with the table's codes in place of the text menu's.
std::string expectedCopy(const std::string& text, const DialectTable& table);

/// The text menu with its sentence under the frame emptied.
std::string withoutTimeLeft(const std::string& text);

/// `text`, kept for the rest of the test program: a door entry only views
/// its texts.
std::string_view keptText(std::string text);
/// `table`, kept for the rest of the test program, so that its entries, and
/// copies of them, may be used after the call that read it.
const DoorTable& keptTable(DoorTable table);

/// Doors of every kind for whole-menu tests: long names, off line, negative
/// and wrapped counts, never used.
std::vector<DoorEntry> sampleDoors(int count);

}  // namespace tavrell::testing
