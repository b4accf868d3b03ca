#pragma once

#include <string_view>

#include "menu/menu_templates.h"

namespace tavrell {

// The fixed lines that head and end each page of both menus, in the order
// they stand; the RIPscrip lines rely on the drawing state the lines before
// them set.

/// Heads every page where the configuration asks for a clear screen.
inline constexpr std::string_view CLEAR_SCREEN[] = {"@0B@ @CLS@"};

inline constexpr std::string_view RIP_PAGE_HEADER[] = {
    "@NOPAUSE@",    RIP_SCREEN_RESET,  RIP_TITLE,           RIP_NOGRAPHICS_LABEL,
    RIP_ANSI_LABEL, RIP_COLUMN_HEADER, RIP_ROW_BUTTON_STYLE};
inline constexpr std::string_view TXT_PAGE_HEADER[] = {
    "@NOPAUSE@",    TXT_TOP,           TXT_TITLE,    TXT_NOGRAPHICS_LABEL,
    TXT_ANSI_LABEL, TXT_COLUMN_HEADER, TXT_SEPARATOR};

/// The ends of a full page that more pages follow, of the last full page,
/// and of a last page that is not full.
inline constexpr std::string_view RIP_MORE_PAGES_END[] = {RIP_EXIT_MORE, RIP_RELIST, RIP_NEXT_PAGE,
                                                          RIP_TIME_LEFT, RIP_END,    "@PAUSE@"};
inline constexpr std::string_view RIP_LAST_PAGE_END[] = {RIP_EXIT_LAST, RIP_RELIST, RIP_TIME_LEFT,
                                                         RIP_END, "@PAUSE@"};
inline constexpr std::string_view RIP_PARTIAL_PAGE_END[] = {RIP_ROW_BUTTON_STYLE, RIP_TIME_LEFT,
                                                            RIP_EXIT_LAST, RIP_RELIST};
inline constexpr std::string_view TXT_FULL_PAGE_END[] = {TXT_BOTTOM, TXT_TIME_LEFT, "@PAUSE@"};
inline constexpr std::string_view TXT_PARTIAL_PAGE_END[] = {TXT_BOTTOM, TXT_TIME_LEFT};

}  // namespace tavrell
