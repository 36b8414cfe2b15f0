// The commands of the receipt program: menu items, tiles and links all send
// these as WM_COMMAND. The texts of those with a tile are in the string table
// under the same id ("prompt\nshort name").
#pragma once

#include "platform/core/Types.h"

// Receipts and the list.
constexpr UINT ID_RECEIPT_NEW = 32774;
constexpr UINT ID_RECEIPT_EDIT = 32776;
constexpr UINT ID_RECEIPT_DELETE = 32778;
constexpr UINT ID_RECEIPT_PRINT = 32794;
constexpr UINT ID_LIST_PRINT = 32798;
constexpr UINT ID_BLANK_FORM = 32799;
constexpr UINT ID_BLANK_FORM_DEFAULTS = 32800;
constexpr UINT ID_LIST_EXPORT = 32802;
constexpr UINT ID_CHOOSE_PERIOD = 32805;
constexpr UINT ID_OUTPUT_MENU = 32806;
constexpr UINT ID_SEARCH = 32816;
constexpr UINT ID_RECEIPT_COPY = 32819;
constexpr UINT ID_RECEIPT_PDF = 32823;
constexpr UINT ID_RECEIPT_PDF_MAIL = 32824;
constexpr UINT ID_RECEIPT_SHOW = 32844;
constexpr UINT ID_OPTIONS_MENU = 32865;

// The settings the options page opens, one tile each.
constexpr UINT ID_OPTIONS_LANGUAGE = 32821;
constexpr UINT ID_OPTIONS_STAMPS = 32849;
constexpr UINT ID_OPTIONS_DEFAULTS = 32851;
constexpr UINT ID_OPTIONS_PROGRAM = 32853;
constexpr UINT ID_OPTIONS_TITLES = 32855;
constexpr UINT ID_OPTIONS_PDFMAIL = 32857;
constexpr UINT ID_OPTIONS_BACKUP = 32859;
constexpr UINT ID_OPTIONS_TAKEOVER = 32861;
constexpr UINT ID_OPTIONS_UPDATE = 32863;

// Pages.
constexpr UINT ID_SHOW_OPTIONS = 32780;
constexpr UINT ID_PREVIEW = 32833;
constexpr UINT ID_SIDEBAR_SEARCH = 32840;
constexpr UINT ID_SHOW_LIST = 32869;

// The library's frame.
constexpr UINT ID_CHOOSE_LANGUAGE = 53252;
constexpr UINT ID_ZAL_EXIT = 53256;
constexpr UINT ID_ZAL_MANUAL = 53258;
constexpr UINT ID_CHANGELANGUAGE = 53260;
constexpr UINT ID_ZAL_BACK = 53262;
constexpr UINT ID_ZAL_HOMEPAGE = 53265;
constexpr UINT ID_ZAL_ABOUT_TILE = 53301;
constexpr UINT ID_ZAL_TOGGLE_TILEBAR = 53302;
constexpr UINT ID_ZAL_TOGGLE_STATUSBAR = 53304;
constexpr UINT ID_ZAL_ONLINE_INDICATOR = 53318;
constexpr UINT ID_APP_EXIT_RESTART = 53333;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_TILE_BAR = 0xE800;
