// Windows-shaped handles, messages, styles and notification structures of the
// window layer. Pure constants and plain structures: the resource compiler reads
// the style names from here too, so one table serves the script and the code.
#pragma once

#include "platform/core/Types.h"
#include "platform/gui/kernel/CRect.h"

// The incomplete tag types give HWND and HMENU distinct pointer types, so one cannot be passed
// where the other is expected. HCURSOR, HICON and HINSTANCE are plain void pointers and convert
// into each other freely.
struct HWND__;
struct HMENU__;
using HWND = HWND__*;
using HMENU = HMENU__*;
using HCURSOR = void*;
using HICON = void*;
using HINSTANCE = void*;
using DWORD_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;

// A message as the message loop sees it: target window, message id, its two parameters, and the
// time and cursor position. Every field but pt starts at zero or null.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
using LPMSG = MSG*;

// Takes bits 0 to 15: LOWORD(0x00050003) is 3, and HIWORD of the same value is 5.
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Packs lo into bits 0 to 15 and hi into bits 16 to 31, the inverse of LOWORD and HIWORD:
// MAKELONG(3, 5) is 0x00050003.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
// Builds the lParam of a message from two words, for example a point sent as MAKELPARAM(x, y).
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
// The cast through short keeps the sign of coordinates left of or above the window. A low word of
// 0xFFFE reads as -2 here, where LOWORD alone would give 65534.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l))); }

// Messages.
constexpr UINT WM_NULL = 0x0000;
using SHORT = short;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCDESTROY = 0x0082;
// The wParam values of WM_GETICON and WM_SETICON, choosing the small or the large icon.
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
// The WM_CTLCOLOR ids run consecutively from 0x0132, and the CTLCOLOR_ values below number the
// same controls 0 to 6 in the same order. So a message id minus WM_CTLCOLORMSGBOX gives its
// CTLCOLOR_ code: WM_CTLCOLORSTATIC is 0x0138 - 0x0132 = 6 = CTLCOLOR_STATIC.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;
// The mouse messages fill 0x0200 to 0x0209 without gaps: move first, then down, up and
// double-click for the left, right and middle buttons. A range test from WM_LBUTTONDOWN to
// WM_MBUTTONDBLCLK therefore catches every button message.
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
// Ids from WM_USER up are private to a window class, as DM_GETDEFID below shows, and ids from
// WM_APP up are private to the application. Registered names take ids from
// REGISTERED_MESSAGE_FIRST, above both ranges.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;
// The framework's own: idle command-UI updates.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
// Both ids lie below WM_USER, so they cannot collide with control-private messages numbered from
// WM_USER.
constexpr UINT WM_KICKIDLE = 0x036A;

// Mouse-message key states.
constexpr WPARAM MK_LBUTTON = 0x0001;
// These are bit flags in the wParam of mouse messages, combined with OR. The left button held
// together with Ctrl gives MK_LBUTTON | MK_CONTROL = 0x0009.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual keys.
constexpr UINT VK_BACK = 0x08;
// Letters and digits have no constants here, because their virtual-key codes equal the uppercase
// ASCII characters 'A' to 'Z' and '0' to '9'.
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
// The mouse buttons also have virtual-key codes, for asking the state of a key rather than for key
// messages.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_SELECT = 0x29;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_HELP = 0x2F;
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
// The numpad digits run consecutively, so digit d is VK_NUMPAD0 + d, for example 7 is 0x67. In the
// same way function key n is VK_F1 + n - 1, so VK_F10 is 0x70 + 9 = 0x79.
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
// The left and right variants of Shift, Ctrl and Alt. VK_MENU (0x12) is the Alt key as a whole,
// and VK_LMENU and VK_RMENU are its two sides.
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_LMENU = 0xA4;
constexpr UINT VK_RMENU = 0xA5;
// The keys that carry punctuation; which sign each carries depends on the layout
// (the comments name the German one).
constexpr UINT VK_OEM_1 = 0xBA;      // Ü
constexpr UINT VK_OEM_PLUS = 0xBB;   // + * ~
constexpr UINT VK_OEM_COMMA = 0xBC;  // , ;
constexpr UINT VK_OEM_MINUS = 0xBD;  // - _
constexpr UINT VK_OEM_PERIOD = 0xBE; // . :
constexpr UINT VK_OEM_2 = 0xBF;      // # '
constexpr UINT VK_OEM_3 = 0xC0;      // Ö
constexpr UINT VK_OEM_4 = 0xDB;      // ß ? backslash
constexpr UINT VK_OEM_5 = 0xDC;      // ^ °
constexpr UINT VK_OEM_6 = 0xDD;      // ´ `
constexpr UINT VK_OEM_7 = 0xDE;      // Ä
constexpr UINT VK_OEM_102 = 0xE2;    // < > |

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bits choose the kind of window. WS_OVERLAPPED is zero, so a window is overlapped unless
// WS_POPUP or WS_CHILD is set, and it cannot be tested with &.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// WS_CAPTION is WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000 = 0x00C00000). A caption test
// must therefore compare (style & WS_CAPTION) == WS_CAPTION, because a nonzero test also matches a
// bare border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The two box styles share their bits with WS_GROUP and WS_TABSTOP. A style value alone cannot
// tell them apart; which reading applies depends on the kind of window that carries it.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The combined value is 0x00C00000 | 0x00080000 | 0x00040000 | 0x00020000 | 0x00010000 =
// 0x00CF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// The combined value is 0x80000000 | 0x00800000 | 0x00080000 = 0x80880000.
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended styles live in a separate word, read through GWL_EXSTYLE, so their bit values may
// repeat those of the normal styles without clashing.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;

// Dialog styles share the low bits of the style word with the control styles below. DS_SHELLFONT
// is DS_SETFONT | DS_FIXEDSYS = 0x48.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;
constexpr DWORD DS_3DLOOK = 0x0004;

// Button.
constexpr DWORD BS_PUSHBUTTON = 0x0;
// The low four bits (BS_TYPEMASK) hold one button type as a number, not as flags. Compare the
// whole field, as in (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON, because 9 also contains bit 1,
// the value of BS_DEFPUSHBUTTON.
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_LEFTTEXT = 0x20;
constexpr DWORD BS_BITMAP = 0x80;
// The horizontal alignment is a two-bit field, and BS_CENTER (0x300) is BS_LEFT | BS_RIGHT. So
// style & BS_LEFT is also true for a centred button.
constexpr DWORD BS_LEFT = 0x100;
constexpr DWORD BS_RIGHT = 0x200;
constexpr DWORD BS_CENTER = 0x300;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_NOTIFY = 0x4000;
constexpr DWORD BS_FLAT = 0x8000;

// Static.
constexpr DWORD SS_LEFT = 0x0;
// SS_TYPEMASK (0x1F) holds the kind of a static control as one number, SS_LEFT to SS_ETCHEDFRAME,
// read as style & SS_TYPEMASK. SS_NOPREFIX and the flags after it sit above the mask.
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BLACKRECT = 0x4;
constexpr DWORD SS_GRAYRECT = 0x5;
constexpr DWORD SS_WHITERECT = 0x6;
constexpr DWORD SS_BLACKFRAME = 0x7;
constexpr DWORD SS_GRAYFRAME = 0x8;
constexpr DWORD SS_WHITEFRAME = 0x9;
constexpr DWORD SS_SIMPLE = 0xB;
constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
constexpr DWORD SS_OWNERDRAW = 0xD;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_ETCHEDHORZ = 0x10;
constexpr DWORD SS_ETCHEDVERT = 0x11;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;

// Edit.
constexpr DWORD ES_LEFT = 0x0;
// ES_LEFT, ES_CENTER and ES_RIGHT are the values 0 to 2 of one alignment field. The remaining ES_
// names are independent flags.
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOVSCROLL = 0x40;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NOHIDESEL = 0x100;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// Combo box.
constexpr DWORD CBS_SIMPLE = 0x1;
// The low two bits choose the kind of combo box: 1 simple, 2 drop-down with an edit field, 3
// drop-down list. CBS_DROPDOWNLIST contains the bits of both others, so test it with (style & 0x3)
// == CBS_DROPDOWNLIST.
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x20;
constexpr DWORD CBS_AUTOHSCROLL = 0x40;
constexpr DWORD CBS_SORT = 0x100;
constexpr DWORD CBS_HASSTRINGS = 0x200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x400;

// List box.
constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_SORT = 0x2;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_MULTIPLESEL = 0x8;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100;
constexpr DWORD LBS_EXTENDEDSEL = 0x800;
// Mixes list-box bits with the window styles WS_VSCROLL and WS_BORDER, giving the full style word
// 0x00A00003.
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// List view.
constexpr DWORD LVS_ICON = 0x0;
// The values 0 to 3 of the low two bits choose the view mode. LVS_REPORT is the view with columns.
constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SMALLICON = 0x2;
constexpr DWORD LVS_LIST = 0x3;
constexpr DWORD LVS_SINGLESEL = 0x4;
constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x400;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;

// Scroll bar, progress bar, month calendar.
constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;
// The progress-bar and month-calendar styles are flags and can be combined with OR.
constexpr DWORD PBS_SMOOTH = 0x1;
constexpr DWORD PBS_VERTICAL = 0x4;
constexpr DWORD MCS_NOTODAY = 0x10;

// Control ids.
constexpr int IDC_STATIC = -1;
// A text that its owner is asked for each time it is needed (tooltips, list items).
inline LPSTR const LPSTR_TEXTCALLBACK = reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1));

// Notification codes.
constexpr UINT BN_CLICKED = 0;
// Notification codes arrive in the high word of WM_COMMAND's wParam, with the control id in the
// low word, as built by MAKEWPARAM(id, BN_CLICKED). The numbering restarts for each control type:
// 1 is CBN_SELCHANGE for a combo box, LBN_SELCHANGE for a list box and STN_DBLCLK for a static, so
// the kind of sender decides the meaning.
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;

// WM_NOTIFY codes (unsigned forms of the negative system codes).
constexpr UINT NM_FIRST = 0u;
// Unsigned wrap-around: with a 32-bit UINT, NM_CLICK is 0u - 2u = 0xFFFFFFFE, the same value the
// code field of NMHDR holds for -2.
constexpr UINT NM_CLICK = NM_FIRST - 2u;
constexpr UINT NM_DBLCLK = NM_FIRST - 3u;
constexpr UINT NM_RCLICK = NM_FIRST - 5u;
// Each control family counts down from its own FIRST value. LVN_ITEMCHANGED is -101 and
// LVN_COLUMNCLICK is -108, both kept as unsigned values.
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1u;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8u;
// MCN_SELCHANGE is -749. MCN_SELECT, further down, equals MCN_FIRST itself (-746).
constexpr UINT MCN_FIRST = 0u - 746u;
constexpr UINT MCN_SELCHANGE = MCN_FIRST - 3u;
constexpr UINT TBN_FIRST = 0u - 700u;
// A toolbar button with a drop-down menu was pressed (NMTOOLBAR, iItem = its command).
constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10u;

// The common head of every WM_NOTIFY structure. NMTOOLBAR, NMLISTVIEW and NMITEMACTIVATE begin
// with it, so the LPNMHDR taken from lParam is cast to the larger type after its code is checked.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

// dwData and iString are pointer-sized, so each can carry a pointer as well as a number.
struct TBBUTTON {
    int iBitmap = 0;
    int idCommand = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    DWORD_PTR dwData = 0;
    INT_PTR iString = 0;
};

struct NMTOOLBAR {
    NMHDR hdr;
    int iItem = 0;
    TBBUTTON tbButton;
    int cchText = 0;
    LPSTR pszText = nullptr;
    RECT rcButton{};
};
using LPNMTOOLBAR = NMTOOLBAR*;

// The LVIF_ bits choose which item fields a get or set uses, and the LVIS_ bits are item states.
// The LVNI_ bits filter searches for the next item, where LVNI_ALL is zero and so applies no
// filter.
constexpr UINT LVIF_TEXT = 0x1;
constexpr UINT LVIF_PARAM = 0x4;
constexpr UINT LVIF_STATE = 0x8;
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr UINT LVNI_ALL = 0x0;
constexpr UINT LVNI_FOCUSED = 0x1;
constexpr UINT LVNI_SELECTED = 0x2;
// The alignment values of a list-view column: a number from 0 to 2, not flags.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// iItem defaults to -1, meaning no item. uChanged says which parts changed; for states, uOldState
// and uNewState hold the values before and after.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

// The same fields in the same order as NMLISTVIEW, plus uKeyFlags. Code that reads only the shared
// fields can therefore treat both types alike.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// Owner drawing.
constexpr UINT ODT_MENU = 1;
// These are the CtlType values of DRAWITEMSTRUCT and MEASUREITEMSTRUCT. ODA_ says what must be
// drawn, and ODS_ gives the item's state as flags.
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODT_LISTVIEW = 102;
constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;
// The ODS_ flags are combined with OR: a selected item that also has the focus has itemState
// ODS_SELECTED | ODS_FOCUS = 0x11.
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_GRAYED = 0x2;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_CHECKED = 0x8;
constexpr UINT ODS_FOCUS = 0x10;
constexpr UINT ODS_DEFAULT = 0x20;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
constexpr UINT ODS_HOTLIGHT = 0x40;
constexpr UINT ODS_NOACCEL = 0x100;

struct HDC__;
// hDC points to the incomplete HDC__, so this header needs no device-context type. itemID and
// rcItem say which item to draw and where.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC__* hDC = nullptr;
    RECT rcItem;
    UINT_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// The owner fills in itemWidth and itemHeight in reply to WM_MEASUREITEM. itemData carries the
// value stored with the item.
struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    UINT_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// WM_GETMINMAXINFO: the sizes a window may take, in window (not client) pixels.
struct MINMAXINFO {
    // Each POINT holds a width in x and a height in y. ptMinTrackSize and ptMaxTrackSize bound
    // resizing by the user.
    POINT ptReserved{};
    POINT ptMaxSize{};
    POINT ptMaxPosition{};
    POINT ptMinTrackSize{};
    POINT ptMaxTrackSize{};
};
using LPMINMAXINFO = MINMAXINFO*;

// Control messages.
constexpr UINT BM_GETCHECK = 0x00F0;
// BM_GETCHECK answers with one of the BST_ values. BST_INDETERMINATE applies only to three-state
// buttons.
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// Both names are the same message, 0x00C5.
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
// The combo-box ids (0x014x) and list-box ids (0x018x to 0x01Ax) are separate ranges. Failures
// return CB_ERR or LB_ERR, both -1.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
// The progress-bar ids lie in the WM_USER range (0x0402 is WM_USER + 2). They mean something only
// when sent to a progress bar.
constexpr UINT PBM_SETRANGE32 = 0x0406;
constexpr UINT PBM_SETPOS = 0x0402;
constexpr UINT PBM_GETPOS = 0x0408;
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

// ShowWindow and SetWindowPos.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;
constexpr int SW_MINIMIZE = 6;
// SW_MAXIMIZE and SW_SHOWMAXIMIZED are the same value, 3.
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_RESTORE = 9;
// The SWP_ flags combine with OR. SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER (0x7) keeps the position,
// size and Z order, leaving only what the other flags ask for, such as SWP_FRAMECHANGED.
constexpr UINT SWP_NOSIZE = 0x1;
constexpr UINT SWP_NOMOVE = 0x2;
constexpr UINT SWP_NOZORDER = 0x4;
constexpr UINT SWP_NOREDRAW = 0x8;
constexpr UINT SWP_NOACTIVATE = 0x10;
constexpr UINT SWP_FRAMECHANGED = 0x20;
constexpr UINT SWP_SHOWWINDOW = 0x40;
constexpr UINT SWP_HIDEWINDOW = 0x80;
// The values in WM_SIZE's wParam, telling a plain resize from minimising and maximising.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// Negative indices name the built-in window longs. WindowClass.cpp answers GWL_STYLE, GWL_EXSTYLE,
// GWL_ID and GWL_USERDATA, and returns 0 for any other index.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
// These flags choose between a colour key and constant alpha for windows with WS_EX_LAYERED, and
// both may be set at once.
constexpr DWORD LWA_COLORKEY = 0x1;
constexpr DWORD LWA_ALPHA = 0x2;

// System metrics of the non-client parts we draw ourselves.
constexpr int SM_CXVSCROLL = 2;
// These are indices passed to GetSystemMetrics, not pixel sizes.
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CYMENU = 15;
int GetSystemMetrics(int index);

// Menus.
constexpr UINT MF_STRING = 0x0;
// MF_STRING, MF_ENABLED, MF_UNCHECKED and MF_BYCOMMAND are zero: they are defaults and cannot be
// tested with &. MF_BYPOSITION makes the item argument a position instead of a command id.
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_MENUBARBREAK = 0x20;
constexpr UINT MF_MENUBREAK = 0x40;
constexpr UINT MF_OWNERDRAW = 0x100;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_BYPOSITION = 0x400;
// The horizontal TPM_ values 0x0, 0x4 and 0x8 form one field. The zero names are its defaults.
constexpr UINT TPM_LEFTALIGN = 0x0;
constexpr UINT TPM_CENTERALIGN = 0x4;
constexpr UINT TPM_RIGHTALIGN = 0x8;
constexpr UINT TPM_TOPALIGN = 0x0;
constexpr UINT TPM_LEFTBUTTON = 0x0;
constexpr UINT TPM_RIGHTBUTTON = 0x2;
constexpr UINT TPM_NONOTIFY = 0x80;
constexpr UINT TPM_RETURNCMD = 0x100;

// CWnd::RedrawWindow flags (the layer always invalidates, erases and updates).
constexpr UINT RDW_INVALIDATE = 0x1;
constexpr UINT RDW_ERASE = 0x4;
constexpr UINT RDW_UPDATENOW = 0x100;

// Cursors (the standard shapes).
constexpr int IDC_ARROW = 32512;
// Standard cursor ids for LoadStandardCursor. They share the IDC_ prefix with IDC_STATIC, but they
// are a separate set of numbers.
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_HAND = 32649;
HCURSOR LoadStandardCursor(int id);
// An icon of the resource script (ICON); null when there is none. The handle
// stays valid for the whole run.
HICON LoadResourceIcon(UINT id);

// The window class names of the standard controls.
#define WC_BUTTON "Button"
#define WC_STATIC "Static"
#define WC_EDIT "Edit"
#define WC_COMBOBOX "ComboBox"
#define WC_LISTBOX "ListBox"
#define WC_LISTVIEW "SysListView32"
#define WC_SCROLLBAR "ScrollBar"
#define MONTHCAL_CLASS "SysMonthCal32"
#define PROGRESS_CLASS "msctls_progress32"

// Frames, dialogs and registered messages.
constexpr UINT ID_APP_EXIT = 0xE141;
// ID_VIEW_TOOLBAR and AFX_IDW_TOOLBAR are both 0xE800, the first id of the control-bar range
// 0xE800 to 0xE8FF. So one number serves as both the toolbar's window id and the toolbar command.
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
// The control-bar alignment bits; CBRS_ALIGN_ANY is all four of them (0x1000 | 0x2000 | 0x4000 |
// 0x8000 = 0xF000).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT;
// DM_GETDEFID answers with DC_HASDEFID in the high word and the default button's id in the low
// word. So HIWORD(result) == DC_HASDEFID tells a real id apart from none.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
// A second month-calendar notification, equal to MCN_FIRST itself.
constexpr UINT MCN_SELECT = MCN_FIRST;
constexpr int GWL_ID = -12;
constexpr int GWL_USERDATA = -21;
// The GWLP_ names are aliases with the same values, so either spelling works with
// GetWindowLongPtr.
constexpr int GWLP_ID = GWL_ID;
constexpr int GWLP_USERDATA = GWL_USERDATA;
// Registered window messages take ids from this range, one per name.
constexpr UINT REGISTERED_MESSAGE_FIRST = 0xC000;
// 0xFFFF - 0xC000 + 1 gives room for at most 16384 distinct names.
constexpr UINT REGISTERED_MESSAGE_LAST = 0xFFFF;
// Posting to it reaches every top-level window, those of the user's other copies too.
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xFFFF)))

// Scroll bars: the window's own ones (SB_HORZ, SB_VERT) and scroll bar controls (SB_CTL).
constexpr int SB_HORZ = 0;
// SB_HORZ and SB_VERT name a window's own bars, SB_CTL names a scroll-bar control, and SB_BOTH
// names both bars of a window.
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
// The request codes in the low word of WM_HSCROLL and WM_VSCROLL's wParam. The two axes share
// values (SB_LINEUP = SB_LINELEFT = 0). For SB_THUMBPOSITION and SB_THUMBTRACK the high word holds
// the position, so a position above 65535 must be read through SIF_TRACKPOS.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;
// SIF_ALL (0x17) leaves out SIF_DISABLENOSCROLL, which asks for a behaviour rather than naming a
// field.
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// ESB_DISABLE_BOTH is 1 | 2. The left/up and right/down names alias the same bits on both axes.
constexpr UINT ESB_ENABLE_BOTH = 0x0;
constexpr UINT ESB_DISABLE_LTUP = 0x1;
constexpr UINT ESB_DISABLE_LEFT = 0x1;
constexpr UINT ESB_DISABLE_UP = 0x1;
constexpr UINT ESB_DISABLE_RTDN = 0x2;
constexpr UINT ESB_DISABLE_RIGHT = 0x2;
constexpr UINT ESB_DISABLE_DOWN = 0x2;
constexpr UINT ESB_DISABLE_BOTH = 0x3;
// Positions are 32-bit here; WM_HSCROLL/WM_VSCROLL carry only their low 16 bits.
struct SCROLLINFO {
    // cbSize is preset to the structure's size, so callers need not fill it in.
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;
// Hit-test codes of the non-client parts (WM_SETCURSOR's low word of lParam).
constexpr UINT HTNOWHERE = 0;
// HTHSCROLL and HTVSCROLL mark the window's own scroll bars.
constexpr UINT HTCLIENT = 1;
constexpr UINT HTHSCROLL = 6;
constexpr UINT HTVSCROLL = 7;
// Arrow and thumb sizes of the window scroll bars.
constexpr int SM_CYVSCROLL = 20;
// Further GetSystemMetrics indices, kept apart from the SM_ set above.
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
// One wheel notch. The high word of WM_MOUSEWHEEL's wParam, read as a short, is a signed multiple
// of it: -240 means two notches turned toward the user.
constexpr short WHEEL_DELTA = 120;
