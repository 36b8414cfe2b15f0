// Windows-shaped handles, structures and constants of the drawing layer.
#pragma once

#include "platform/core/Types.h"
#include "platform/gui/kernel/CRect.h"

// Handles. Each kind is a distinct pointer type; every GDI object handle also
// converts to HGDIOBJ, as with the system's strict handle types.
struct HDC__;
// These tags are never completed, so an HFONT cannot be dereferenced or passed as an HPEN; HGDIOBJ
// is void*, so each converts to it implicitly but needs a cast back.
struct HFONT__;
struct HPEN__;
struct HBRUSH__;
struct HBITMAP__;
struct HRGN__;
using HDC = HDC__*;
using HFONT = HFONT__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HGDIOBJ = void*;

using HRESULT = std::int32_t;
// SUCCEEDED tests only the sign, so S_FALSE (1) counts as success just as S_OK does.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// These codes have the high bit set, so as a signed 32-bit HRESULT each is negative and FAILED
// returns true for it.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Both set all 32 bits, so neither can be confused with a COLORREF whose top byte is zero.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

// number * numerator / denominator, rounded half away from zero; -1 when denominator is 0.
inline int MulDiv(int number, int numerator, int denominator)
{
    // A zero denominator returns -1 before any division takes place.
    if (denominator == 0)
        return -1;
    // The product is formed in 64 bits, so 100000 * 100000 does not overflow before the division.
    long long p = static_cast<long long>(number) * numerator;
    long long d = denominator;
    // The sign is settled first and only magnitudes are rounded, so rounding is symmetric:
    // MulDiv(7, 1, 2) gives 4 and MulDiv(-7, 1, 2) gives -4.
    bool negative = (p < 0) != (d < 0);
    if (p < 0)
        p = -p;
    if (d < 0)
        d = -d;
    // Adding half the divisor before truncating rounds halves away from zero: 5 / 4 gives (5 + 2)
    // / 4 = 1, and 6 / 4 gives (6 + 2) / 4 = 2.
    long long q = (p + d / 2) / d;
    return static_cast<int>(negative ? -q : q);
}

// Fonts.
constexpr int LF_FACESIZE = 32;

// Every field starts at zero. That matches FW_DONTCARE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
// CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY and DEFAULT_PITCH | FF_DONTCARE, so a default LOGFONT asks
// for nothing specific.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    // The face name is a fixed 32-byte char array, so it holds at most 31 characters plus the
    // terminating zero.
    char lfFaceName[LF_FACESIZE] = {};
};
using LOGFONTA = LOGFONT;
using PLOGFONT = LOGFONT*;
using LPLOGFONT = LOGFONT*;

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
using TEXTMETRICA = TEXTMETRIC;
using LPTEXTMETRIC = TEXTMETRIC*;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_LIGHT = 300;
// FW_NORMAL and FW_REGULAR are the same weight, 400; the named weights step by 100 from FW_THIN to
// FW_HEAVY.
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_REGULAR = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_EXTRABOLD = 800;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
// DEFAULT_CHARSET is 1, while the zero that a default LOGFONT holds in lfCharSet is ANSI_CHARSET.
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE MAC_CHARSET = 77;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGUL_CHARSET = 129;
constexpr BYTE JOHAB_CHARSET = 130;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE VIETNAMESE_CHARSET = 163;
constexpr BYTE HEBREW_CHARSET = 177;
constexpr BYTE ARABIC_CHARSET = 178;
constexpr BYTE BALTIC_CHARSET = 186;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE THAI_CHARSET = 222;
constexpr BYTE EASTEUROPE_CHARSET = 238;
constexpr BYTE OEM_CHARSET = 255;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_DEVICE_PRECIS = 5;
constexpr BYTE OUT_RASTER_PRECIS = 6;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE OUT_OUTLINE_PRECIS = 8;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
// Pitch takes the low bits and family the high nibble, so they combine by OR. For example,
// FIXED_PITCH | FF_MODERN is 0x31; masking with 0x0F gives back the pitch and masking with 0xF0
// gives the family.
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// Pens and brushes.
struct LOGPEN {
    // The PS_* values below are int, so they are converted when stored in this UINT.
    UINT lopnStyle = 0;
    POINT lopnWidth{};
    COLORREF lopnColor = 0;
};
struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    // lbHatch is pointer-sized, so it can carry more than an HS_* index.
    UINT_PTR lbHatch = 0;
};

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_USERSTYLE = 7;
constexpr int PS_ALTERNATE = 8;
// Style, end cap and join occupy separate bit fields. PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH is
// 0x10201: masking with PS_STYLE_MASK gives PS_DASH (1), and masking with PS_ENDCAP_MASK gives
// PS_ENDCAP_FLAT.
constexpr int PS_STYLE_MASK = 0x0000000F;
// Round caps and round joins are 0, so a style that names neither gets round ends and joins.
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;

// BS_NULL and BS_HOLLOW share the value 1 and name the same brush style.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = 1;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Stock objects (GetStockObject, CDC::SelectStockObject).
constexpr int WHITE_BRUSH = 0;
// NULL_BRUSH and HOLLOW_BRUSH are the same index, 5, and the indexes 9 and 15 have no name here.
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// GetObjectType results.
constexpr DWORD OBJ_PEN = 1;
// GetObjectType answers 0 for anything that is not a live handle, so every kind listed here is
// nonzero.
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;

// Bitmaps and colour tables.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    LPVOID bmBits = nullptr;
};
// The bytes run blue, green, red, then an unused byte.
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
// A default blend has SourceConstantAlpha 255 and AlphaFormat 0, so the source is taken at full
// constant opacity without per-pixel alpha; AC_SRC_ALPHA asks for the source's own alpha.
struct BLENDFUNCTION {
    BYTE BlendOp = 0;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;
};
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

// Gradient fills: vertex colours carry 16 bits per channel (value x 256).
using COLOR16 = WORD;
// An 8-bit channel value of 0x80 is given as 0x8000, and full intensity 255 as 0xFF00 rather than
// 0xFFFF.
struct TRIVERTEX {
    LONG x = 0;
    LONG y = 0;
    COLOR16 Red = 0;
    COLOR16 Green = 0;
    COLOR16 Blue = 0;
    COLOR16 Alpha = 0;
};
using PTRIVERTEX = TRIVERTEX*;
// Both fields are indexes into the TRIVERTEX array supplied with the rectangles, not coordinates.
struct GRADIENT_RECT {
    ULONG UpperLeft = 0;
    ULONG LowerRight = 0;
};
constexpr DWORD GRADIENT_FILL_RECT_H = 0x00;
constexpr DWORD GRADIENT_FILL_RECT_V = 0x01;
constexpr DWORD GRADIENT_FILL_TRIANGLE = 0x02;

// Regions.
constexpr int RGN_AND = 1;
// RGN_* select how two regions combine. The results below are separate codes, and because ERROR is
// 0, a failed call tests false.
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// GetDeviceCaps indexes.
constexpr int DRIVERVERSION = 0;
// These are the index arguments of GetDeviceCaps; the gaps between them are indexes that have no
// name here.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int CURVECAPS = 28;
constexpr int LINECAPS = 30;
constexpr int POLYGONALCAPS = 32;
constexpr int TEXTCAPS = 34;
constexpr int CLIPCAPS = 36;
constexpr int RASTERCAPS = 38;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int SCALINGFACTORX = 114;
constexpr int SCALINGFACTORY = 115;
constexpr int VREFRESH = 116;
constexpr int DESKTOPVERTRES = 117;
constexpr int DESKTOPHORZRES = 118;

// TECHNOLOGY values.
constexpr int DT_PLOTTER = 0;
// These share the DT_ prefix with the DrawText flags below but are int answers to TECHNOLOGY.
// DT_RASDISPLAY and DT_CENTER are both 1, so only the call decides which is meant.
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_RASCAMERA = 3;
constexpr int DT_CHARSTREAM = 4;
constexpr int DT_METAFILE = 5;
constexpr int DT_DISPFILE = 6;

// RASTERCAPS bits.
constexpr int RC_BITBLT = 0x0001;
// Each capability is a single bit, so an answer is these values ORed together and is tested as
// caps & RC_STRETCHBLT.
constexpr int RC_BANDING = 0x0002;
constexpr int RC_SCALING = 0x0004;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_BIGFONT = 0x0400;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_FLOODFILL = 0x1000;
constexpr int RC_STRETCHDIB = 0x2000;

// DrawText format flags.
constexpr UINT DT_TOP = 0x00000000;
// DT_TOP and DT_LEFT are 0, so flags & DT_LEFT is 0 whatever the flags hold. Left alignment
// therefore shows as neither DT_CENTER nor DT_RIGHT being set.
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
// The options are single bits and can be ORed: ETO_OPAQUE | ETO_CLIPPED is 6.
constexpr UINT ETO_CLIPPED = 0x0004;

// Text alignment (SetTextAlign).
constexpr UINT TA_NOUPDATECP = 0;
// TA_NOUPDATECP, TA_LEFT and TA_TOP are all 0, which is also the textAlign that a DC State starts
// with.
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// TA_CENTER (6) contains TA_RIGHT's bit, and TA_BASELINE (24) contains TA_BOTTOM's, so fields must
// be read by masking. For TA_CENTER | TA_BASELINE = 30, 30 & 6 gives 6 (centre) and 30 & 24 gives
// 24 (baseline); a bare & TA_RIGHT test would also match the centred value.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// Raster operations of BitBlt/StretchBlt/PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Per DrawImage's contract, a rop takes effect only for Copy blits on raster surfaces.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Binary raster operations of pens (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
// R2_COPYPEN is the rop2 a fresh DC State starts with; the 16 codes run from 1 to 16 without gaps.
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Background modes.
constexpr int TRANSPARENT = 1;
// OPAQUE is the bkMode a DC State starts with.
constexpr int OPAQUE = 2;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
// The STRETCH_ names are aliases of the four modes, and BLACKONWHITE is a DC State's default
// stretchMode.
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

// Mapping modes; only MM_TEXT is carried out.
constexpr int MM_TEXT = 1;
// A DC State keeps only viewport and window origins and no extents, so no mode here has anything
// to scale by.
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// Document information for printing DCs.
struct DOCINFO {
    // cbSize starts as sizeof(DOCINFO), so a default-constructed DOCINFO already has its size
    // field set, and its string pointers start null.
    int cbSize = sizeof(DOCINFO);
    LPCTSTR lpszDocName = nullptr;
    LPCTSTR lpszOutput = nullptr;
    LPCTSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using LPDOCINFO = DOCINFO*;

// Global GDI object functions over handles.
HGDIOBJ GetStockObject(int index);
// Per the object layer, deleting a stock or unknown object fails. An object deleted while selected
// into a DC stays alive through that DC's reference until the DC lets go of it.
BOOL DeleteObject(HGDIOBJ object);
// OBJ_* kind of a live handle, 0 for anything else.
DWORD GetObjectType(HGDIOBJ object);
// Copies the LOGFONT, LOGPEN, LOGBRUSH or BITMAP of a handle; bytes copied, 0 on failure.
int GetObject(HGDIOBJ object, int bufferSize, LPVOID buffer);
