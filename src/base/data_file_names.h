#pragma once

namespace tavrell {

/// The door list's name in the data folder.
inline constexpr char DOOR_LIST_FILE_NAME[] = "tavrell.dat";
/// The history's name in the data folder, where the configuration names no
/// other.
inline constexpr char HISTORY_FILE_NAME[] = "history.csv";
/// The door list's lock file beside it.
inline constexpr char DOOR_LIST_LOCK_FILE_NAME[] = "tavrell.lck";

}  // namespace tavrell
