/*
 * Small system helpers: a cached computer name, profile string lookup by key path, the UI font
 * choice, version codes, gradient and colour arithmetic, DPI scaling, bitmap copying, and the
 * update settings flow. The update flow calls two replaceable std::function hooks kept in
 * function-local statics. Until a hook is installed, an empty dialog hook makes
 * ShowUpdateSettingsDialog return 0, and an empty check hook makes the check return 0. The
 * computer name and the UI font name are worked out once per run.
 */
#include "foundation/WinHelpers.h"

#include "foundation/ProductInfo.h"
#include "foundation/ZalStammdaten.h"
#include "platform/core/Desktop.h"
#include "platform/core/System.h"
#include "platform/core/UserProfile.h"
#include "platform/gui/kernel/Clipboard.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

namespace {

constexpr int kMaxComputerName = 15;
constexpr int kMaxRegistryString = 4095;

std::mutex g_computerNameMutex;
bool g_haveComputerName = false;
CString g_computerName;

} // namespace

CString GetLocalComputerName()
{
    // The lock covers both the flag and the name, so concurrent first calls compute the name once
    // and a reset cannot interleave with a read.
    std::lock_guard<std::mutex> lock(g_computerNameMutex);
    if (!g_haveComputerName) {
        CString name = Platform::GetComputerName();
        // A fully qualified host name carries the domain, which a Windows computer name never has.
        int dot = name.Find('.');
        if (dot >= 0)
            name = name.Left(dot);
        // A 20-character host name without a dot keeps only its first 15 characters.
        g_computerName = name.Left(kMaxComputerName);
        g_haveComputerName = true;
    }
    return g_computerName;
}

void ResetLocalComputerNameForTests()
{
    std::lock_guard<std::mutex> lock(g_computerNameMutex);
    g_computerName.Empty();
    g_haveComputerName = false;
}

CString RegGetStringByPath(const char* keyPath, const char* valueName)
{
    CString path(keyPath);
    int slash = path.Find('/');
    if (slash < 0)
        return CString();
    // Any first part other than exactly "HKEY_CURRENT_USER" reads under the machine root; for
    // example "HKEY_CLASSES_ROOT/x" is looked up there.
    CString root = path.Left(slash) == "HKEY_CURRENT_USER" ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    // The profile's key-path form skips the empty parts.
    CString value;
    // Only the root is joined with a backslash; the rest after the first "/" is passed on
    // unchanged, so "HKEY_CURRENT_USER/Software/App" becomes "HKEY_CURRENT_USER\Software/App".
    if (!Platform::ReadUserProfileString(root + "\\" + path.Mid(slash + 1), valueName, value))
        return CString();
    return value.Left(kMaxRegistryString);
}

CString GetUiFontName()
{
    // The static is initialised once on first call, so the probe font is created only once per
    // run.
    static const CString name = [] {
        CFont probe;
        return probe.CreatePointFont(80, "Segoe UI") ? CString("Segoe UI") : CString("MS Shell Dlg");
    }();
    return name;
}

int GetUiFontSize() { return 90; }

int GetWindowsVersionCode(int major, int minor)
{
    // Traced: 6.3 gives 8, 6.0 gives 6, 5.2 gives 5, 5.0 gives 4.
    if (major > 6)
        return 10;
    if (major == 6)
        return minor <= 0 ? 6 : minor == 1 ? 7 : 8;
    if (major == 5 && minor >= 1)
        return 5;
    return 4;
}

int GetWindowsVersion() { return GetWindowsVersionCode(10, 0); }

COLORREF GetGradientRowColor(COLORREF top, COLORREF bottom, int row, int rows)
{
    // For top 0 and bottom 100 over 4 rows, row 1 gives 25, row 2 gives 50, and row 3, the last,
    // returns the bottom colour 100 exactly.
    if (rows <= 0 || row >= rows - 1)
        return bottom;
    if (row <= 0)
        return top;
    auto channel = [&](int t, int b) {
        double diff = static_cast<double>(b - t);
        // diff may be negative, so a channel falls when the bottom is darker; the cast truncates
        // toward zero.
        return t + static_cast<int>(static_cast<double>(row) * diff / static_cast<double>(rows));
    };
    return RGB(channel(GetRValue(top), GetRValue(bottom)), channel(GetGValue(top), GetGValue(bottom)),
               channel(GetBValue(top), GetBValue(bottom)));
}

void DrawGradientRect(CDC* dc, COLORREF top, COLORREF bottom, const RECT& rc)
{
    int width = rc.right - rc.left;
    int height = rc.bottom - rc.top;
    if (dc == nullptr || width <= 0 || height <= 0)
        return;
    // Each row is filled into an off-screen bitmap first, so dc receives the finished gradient in
    // one BitBlt.
    CDC memDC;
    CBitmap bitmap;
    if (!memDC.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, width, height))
        return;
    CBitmap* old = memDC.SelectObject(&bitmap);
    for (int y = 0; y < height; ++y)
        memDC.FillSolidRect(0, y, width, 1, GetGradientRowColor(top, bottom, y, height));
    dc->BitBlt(rc.left, rc.top, width, height, &memDC, 0, 0, SRCCOPY);
    // The old bitmap goes back into memDC before both objects are destroyed, so the bitmap is
    // never destroyed while it is selected.
    memDC.SelectObject(old);
}

int ShellOpen(const char* target)
{
    if (target == nullptr || target[0] == '\0')
        return 0;
    return Platform::OpenWithDesktop(CString(target)) ? 1 : 0;
}

BOOL CopyTextToClipboard(const char* text)
{
    // A null text is put on the clipboard as an empty text.
    return Platform::SetClipboardText(CString(text ? text : "")) ? TRUE : FALSE;
}

int CopyBitmap(CDC* dc, CBitmap* source, CBitmap* target)
{
    BITMAP bm{};
    if (source == nullptr || target == nullptr || source->GetSafeHandle() == nullptr || !source->GetBitmap(&bm))
        return 0;
    CDC screen;
    CDC* like = dc;
    if (like == nullptr) {
        // Without a DC, a display DC serves as the model for the compatible bitmap and DCs.
        if (!screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr))
            return 0;
        like = &screen;
    }
    CBitmap copy;
    CDC srcDC;
    CDC dstDC;
    if (!copy.CreateCompatibleBitmap(like, bm.bmWidth, bm.bmHeight) || !srcDC.CreateCompatibleDC(like) ||
        !dstDC.CreateCompatibleDC(like))
        return 0;
    CBitmap* oldSrc = srcDC.SelectObject(source);
    CBitmap* oldDst = dstDC.SelectObject(&copy);
    dstDC.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &srcDC, 0, 0, SRCCOPY);
    srcDC.SelectObject(oldSrc);
    dstDC.SelectObject(oldDst);
    // Every earlier failure returns before this line, so the target keeps its old bitmap unless
    // the copy was made.
    target->DeleteObject();
    // Detach takes the handle out of the local copy, so its destructor does not delete what the
    // target now holds.
    return target->Attach(copy.Detach()) ? 1 : 0;
}

COLORREF ShiftColor(COLORREF color, int delta)
{
    // The sum is clamped in long long, so a huge delta cannot overflow: 200 + 100 gives 255, and
    // 30 - 50 gives 0.
    auto shift = [delta](int c) { return static_cast<int>(std::clamp(static_cast<long long>(c) + delta, 0LL, 255LL)); };
    return RGB(shift(GetRValue(color)), shift(GetGValue(color)), shift(GetBValue(color)));
}

COLORREF ShiftColorForContrast(COLORREF color, int delta)
{
    // A luma of 160 is lightened; 161 is darkened.
    return ShiftColor(color, GetColorLuma(color) <= 160 ? delta : -delta);
}

int GetColorLuma(COLORREF color)
{
    double luma = static_cast<double>(GetGValue(color)) / 255.0 * 0.7152 +
                  static_cast<double>(GetRValue(color)) / 255.0 * 0.2126 +
                  static_cast<double>(GetBValue(color)) / 255.0 * 0.0722;
    // Pure green (0, 255, 0) gives 182, and pure red gives 54.
    return static_cast<int>(luma * 255.0);
}

COLORREF GetContrastTextColor(COLORREF background)
{
    // Pure red (luma 54) gets white text; pure green (luma 182) gets the dark grey.
    return GetColorLuma(background) <= 150 ? RGB(255, 255, 255) : RGB(20, 20, 20);
}

namespace {

double ScreenScale(double most)
{
    // 144 dpi gives 1.5 and 96 dpi gives 1.0; 72 dpi is raised to 1.0, and the ceiling is the
    // caller's most.
    return std::clamp(static_cast<double>(Platform::GetScreenDpi()) / 96.0, 1.0, most);
}

} // namespace

void ScaleSizeForDpi(int& width, int& height)
{
    double s = ScreenScale(2.0);
    // At 120 dpi the scale is exactly 1.25, so nothing changes; at 144 dpi a width of 100 becomes
    // 150.
    if (s <= 1.25)
        return;
    auto grow = [s](int& v) {
        // Only a result larger than the value is taken, so zero and negative values never change:
        // -10 × 1.5 gives -15, which is not larger.
        double scaled = std::trunc(static_cast<double>(v) * s);
        // A value that would not fit stays as it is.
        if (scaled > v && scaled <= static_cast<double>(std::numeric_limits<int>::max()))
            v = static_cast<int>(scaled);
    };
    grow(width);
    grow(height);
}

int ScaleForDpi(int value)
{
    // Unused partner for the pair-based scaler.
    int height = 0;
    ScaleSizeForDpi(value, height);
    return value;
}

int UnscaleForDpi(int value) { return value; }

int UnscaleFontSize(int size, int minimum)
{
    // With no minimum given, a size of 90 gets a floor of 80, while 85 gets a floor of 8.
    if (minimum <= 0)
        minimum = (size % 10 == 0 && size >= 80) ? 80 : 8;
    // At 144 dpi a size of 90 gives 90 / 1.5 + 0.5, cut to 60, and is then raised to the minimum
    // of 80.
    int scaled = static_cast<int>(static_cast<double>(size) / ScreenScale(1.5) + 0.5);
    return std::max(scaled, minimum);
}

namespace {

UpdateSettingsDialogHook& UpdateDialogHook()
{
    static UpdateSettingsDialogHook hook;
    return hook;
}

ManualUpdateCheckHook& UpdateCheckHook()
{
    static ManualUpdateCheckHook hook;
    return hook;
}

} // namespace

UpdateSettingsDialogHook SetUpdateSettingsDialogHook(UpdateSettingsDialogHook hook)
{
    // Returns the previous hook, so a caller can put it back later.
    return std::exchange(UpdateDialogHook(), std::move(hook));
}

ManualUpdateCheckHook SetManualUpdateCheckHook(ManualUpdateCheckHook hook)
{
    return std::exchange(UpdateCheckHook(), std::move(hook));
}

int ShowUpdateSettingsDialog(CWnd* parent)
{
    CZalStammdaten settings;
    int autoUpdate = settings.GetInt("AutoUpdateService", 1);
    bool checkNow = false;
    const UpdateSettingsDialogHook& dialog = UpdateDialogHook();
    if (!dialog || !dialog(parent, autoUpdate, checkNow))
        return 0;
    CProductInfo& info = GetProductInfo();
    // The choice is compared with the product information, not with the stored setting, and is
    // written only when it differs from that.
    if (autoUpdate != info.m_onlineUpdateAllowed)
        settings.WriteInt("AutoUpdateService", autoUpdate);
    info.m_onlineUpdateAllowed = autoUpdate;
    if (!checkNow || info.m_installerFileName.IsEmpty())
        return 0;
    const ManualUpdateCheckHook& check = UpdateCheckHook();
    // Without an installed check hook, the result is 0.
    return check ? check(info.m_installerFileName.GetString(), parent) : 0;
}
