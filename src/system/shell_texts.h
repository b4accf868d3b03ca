#pragma once

// What the help and the warnings say of the shell that starts tavrell: a
// Unix shell reads "*01" as a file-name pattern and "#2" as a comment, while
// cmd and batch files pass both as they stand.

#include <string_view>

namespace tavrell {

#ifdef _WIN32
/// The help's last lines: how the door and node are written, where the files are described.
inline constexpr std::string_view SHELL_HELP[] = {
    "In cmd and batch files the door and node need no quotes: tavrell *01 #2",
    "The README beside tavrell.exe describes the files.",
};
/// How a door is written on the command line, for the warning of a door run without one.
inline constexpr std::string_view SHELL_DOOR_ADVICE = "write it as *03";
#else
inline constexpr std::string_view SHELL_HELP[] = {
    "In a Unix shell, quote the door and node: tavrell '*01' '#2'",
    "(unquoted, *01 is a file-name pattern and #2 begins a comment).",
    "The manual page tavrell(1) and the README describe the files.",
};
inline constexpr std::string_view SHELL_DOOR_ADVICE = "in a Unix shell, quote it: '*03'";
#endif

}  // namespace tavrell
