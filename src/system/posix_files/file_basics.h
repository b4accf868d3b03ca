#pragma once

// What every file job of the POSIX platform says and does alike.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tavrell::posix {

/// The system's reason for the failure that `errno` holds.
std::string systemReason();

/// A file as diagnostics name it: as this system names it, then, where the
/// configuration writes it otherwise (DOS style, another letter case), as
/// written: "data/tavrell.dat (from DATA\tavrell.dat)".
std::string shownName(std::string_view path, std::string_view mapped);

/// What a file is when it is not a regular one: "a directory", "a FIFO"...
std::string kindOf(mode_t mode);

/// Why a file that opens is refused: it is no regular one.
std::string notRegularReason(mode_t mode);
/// How a run refuses a file of records that is no regular one; `shown`
/// with its origin.
std::string notRegularRecordFailure(const std::string& shown, mode_t mode);

/// The folder that `mapped`, a mapped path, stands in.
FolderState folderStateOf(const std::string& mapped);

/// Writes every byte of `bytes` to `fd`; throws std::system_error.
void writeAll(int fd, std::string_view bytes);

/// The process's file creation mask, which stays as the run found it.
mode_t fileCreationMask();

}  // namespace tavrell::posix
