/*
 * Draws rows of owner-drawn tiles and turns clicks on them into commands or drop-down menus.
 * CMetroBarCtrl holds the tiles, sizes them from the UI font in CalcLayout, paints them through an
 * off-screen bitmap, and tracks the hot and pressed tile with mouse capture. A plain tile posts
 * WM_COMMAND when the button is released, and a tile with a menu opens it when pressed. Images
 * come from bitmap strips recoloured for the bar and kept in a process-wide cache keyed by every
 * input, and the hot and disabled lists are built only when first drawn. CMetroUI lets command
 * update handlers enable, check and relabel tiles, and CMetroBar is the dialog bar that sizes the
 * main tile control and the window buttons and passes idle updates to both.
 */
#include "app/frame/MetroBar.h"

#include "app/frame/MainChildDlg.h"
#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/BitmapBits.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "ui/BitmapDC.h"
#include "ui/Theme.h"
#include "ui/menus/MetroMenu.h"

#include <algorithm>
#include <compare>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kBarColorIndex = 35;
constexpr int kThemeBorderColorIndex = 2;
constexpr int kThemeGradientSetting = 9;
constexpr int kThemeBottomLineSetting = 8;
constexpr int kVeryLightLuma = 220;
constexpr COLORREF kVeryLightDisabledText = 0x5A5A5A;
constexpr int kDropDownExtra = 20;
// The arrow strip is cut into images of this width in Attach.
constexpr int kArrowWidth = 16;
constexpr int kArrowTop = 7;
// The strip's first arrow points down.
constexpr int kDropDownArrowImage = 0;
constexpr int kCornerSize = 5;
// Dark ink of the stock pictures: a grey below this, channels within the spread.
constexpr int kDarkInk = 110;
constexpr int kNeutralSpread = 40;
constexpr int kDarkBarLuma = 128;
// Commands above this one, 0xFFFF among them, are left out of command updates.
constexpr UINT kLastUpdatedCommand = 0xFFFE;
// The window buttons of a bar without a caption: minimise, restore, exit.
constexpr UINT kWindowButtonCommands[] = {53327, 53325, 53329};
// These two gaps, right of the window buttons and between them and the main tiles, are used both
// for placement in OnInitDialog and in GetMinimumWidth.
constexpr int kWindowButtonsRightGap = 10;
constexpr int kWindowButtonsLeftGap = 31;

// The bar font's measures, taken once per process: the tiles of every bar share them.
struct FontMeasures {
    int averageWidth = 0;
    int height = 0;
};

const FontMeasures& BarFontMeasures()
{
    static const FontMeasures measures = [] {
        TEXTMETRIC tm{};
        GetPointFontMetrics(&tm, 90, GetUiFontName());
        return FontMeasures{static_cast<int>(tm.tmAveCharWidth), static_cast<int>(tm.tmHeight)};
    }();
    return measures;
}

CSize DefaultImageSize()
{
    // The 20x20 default picture size is scaled to the screen DPI.
    int width = 20;
    int height = 20;
    ScaleSizeForDpi(width, height);
    return CSize(width, height);
}

COLORREF DarkerByTen(COLORREF color)
{
    // Each channel drops by 10 and stops at 0: RGB(5,100,200) becomes RGB(0,90,190).
    auto channel = [](int c) { return std::max(0, c - 10); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

// The command's string as the string table holds it ("prompt\nshort name").
CString CommandString(UINT command)
{
    CString text;
    // Separators (command 0) and commands without a string both give empty text, which callers
    // treat as no label and no tooltip.
    if (command == 0 || !LoadTranslatedString(text, command))
        return CString();
    return text;
}

// Disabled images from a strip in its own colours: a silhouette in the
// disabled text colour, the rest transparent.
void GreyStrip(CNewBitmapX& strip, COLORREF disabledText, COLORREF barColor)
{
    // The mask colour is made white first, so the duotone pass treats it as light; afterwards
    // every pixel that came out in the bar colour becomes the mask colour again, so it stays
    // transparent in the image list.
    strip.ReplaceTransparentColor(MASK_COLOR, 0xFFFFFF);
    strip.RecolorDuotone(disabledText, barColor);
    strip.ReplaceTransparentColor(barColor, MASK_COLOR);
}

// The stock pictures draw their outlines in a dark grey that vanishes on a
// dark bar: dark neutral pixels are lifted to a light grey.
void LiftDarkInk(CNewBitmapX& strip)
{
    BITMAP bm{};
    // Only 24-bit and 32-bit strips are handled; other depths and failed reads leave the strip as
    // it is.
    if (!strip.GetBitmap(&bm) || (bm.bmBitsPixel != 24 && bm.bmBitsPixel != 32))
        return;
    const LONG total = bm.bmWidthBytes * bm.bmHeight;
    std::vector<BYTE> bits(static_cast<size_t>(total));
    if (GetBitmapBits(static_cast<HBITMAP>(strip), total, bits.data()) != total)
        return;
    // Pixels are read in blue, green, red order, step bytes each, with rows bmWidthBytes apart.
    const int step = bm.bmBitsPixel / 8;
    for (LONG y = 0; y < bm.bmHeight; ++y) {
        for (LONG x = 0; x < bm.bmWidth; ++x) {
            BYTE* p = &bits[static_cast<size_t>(y * bm.bmWidthBytes + x * step)];
            const int b = p[0], g = p[1], r = p[2];
            if (RGB(r, g, b) == MASK_COLOR)
                continue;
            const int high = std::max({r, g, b});
            const int low = std::min({r, g, b});
            // Only dark, near-grey pixels change: their channels must lie within 40 of each other
            // and all stay below 110, so coloured ink is kept.
            if (high - low >= kNeutralSpread || high >= kDarkInk)
                continue;
            // Example: RGB(60,60,60) sums to 180, a quarter of that is 45, and the pixel becomes
            // 210 in every channel; the darker the ink, the lighter the result.
            const BYTE lifted = static_cast<BYTE>(255 - (r + g + b) / 4);
            p[0] = p[1] = p[2] = lifted;
        }
    }
    SetBitmapBits(static_cast<HBITMAP>(strip), static_cast<DWORD>(total), bits.data());
}

} // namespace

// CMetroBarCtrl ---------------------------------------------------------------

CMetroBarCtrl::CMetroBarCtrl() : m_tileBitmapId(STOCK_ICONS_RECOLORED)
{
    // Colours are derived this early, but no image list exists yet, so SetColorScheme builds none.
    SetColorScheme(GetThemeColor(kBarColorIndex));
}

CMetroBarCtrl::~CMetroBarCtrl() = default;

void CMetroBarCtrl::SetMetrics(CSize imageSize, int padding, int verticalPadding, int horizontalInset,
                               int verticalInset)
{
    m_imageSize = imageSize;
    m_padding = padding;
    m_verticalPadding = verticalPadding;
    m_horizontalInset = horizontalInset;
    m_verticalInset = verticalInset;
    m_metricsSet = TRUE;
}

void CMetroBarCtrl::EnsureMetrics()
{
    // Metrics given through SetMetrics, as the window buttons do, are kept; otherwise they follow
    // the bar font.
    if (m_metricsSet)
        return;
    const FontMeasures& font = BarFontMeasures();
    m_imageSize = DefaultImageSize();
    m_padding = font.averageWidth;
    // Vertical spacings are never below 3 pixels: with a font height of 16 the padding is 4 and
    // the inset 3.
    m_verticalPadding = std::max(3, font.height / 4);
    m_horizontalInset = font.averageWidth / 2;
    m_verticalInset = std::max(3, font.height / 6);
    m_imageGap = font.averageWidth;
    m_metricsSet = TRUE;
}

CString CMetroBarCtrl::LabelOfString(const CString& text)
{
    // The search starts at index 1, and only text after a newline that is not the last character
    // counts: "Save the list\nSave" yields "Save", and text without such a newline is returned
    // whole.
    const int newline = text.Find('\n', 1);
    if (newline > 0 && newline < text.GetLength() - 1)
        return text.Mid(newline + 1);
    return text;
}

CString CMetroBarCtrl::ToolTipOfString(const CString& text, BOOL hasLabel)
{
    // A tile that shows its label gets the longer prompt as its tooltip; a tile without a label
    // gets the short name, or the prompt when the short name is empty.
    const int newline = text.Find('\n');
    if (newline < 0)
        return text;
    if (hasLabel)
        return text.Left(newline);
    const CString shortName = text.Mid(newline + 1);
    return shortName.IsEmpty() ? text.Left(newline) : shortName;
}

void CMetroBarCtrl::SetItems(const CMyUIntArray& commands, const CMyUIntArray& styles, const CMyUIntArray& imageOnly)
{
    // Hot and pressed indices are reset because they pointed into the old tile list.
    m_items.clear();
    m_hot = -1;
    m_pressed = -1;
    for (int i = 0; i < commands.GetSize(); ++i)
        AddItem(commands[i], i < styles.GetSize() ? styles[i] : 0, i < imageOnly.GetSize() ? imageOnly[i] : 0);
    const bool ownTarget = m_commandTarget != nullptr && ::IsWindow(m_commandTarget->GetSafeHwnd());
    // Update handlers run against the command target while it is set and its window exists,
    // otherwise against the main window.
    CWnd* target = ownTarget ? m_commandTarget : MainWindow();
    UpdateCommandStates(target, FALSE);
    CalcLayout();
    int width = 0;
    // The bar width is the furthest right edge of any tile outside the right-hand group;
    // right-hand tiles are ignored because CalcLayout packs them against the window's edge.
    for (const auto& item : m_items)
        if (item->m_group != TILE_GROUP_RIGHT)
            width = std::max(width, static_cast<int>(item->m_rect.right));
    // Cleared first so that GetBarSize computes the height afresh instead of returning the size
    // cached last time.
    m_barWidth = 0;
    m_barHeight = GetBarSize().cy;
    m_barWidth = width;
    Redraw();
}

int CMetroBarCtrl::AddItem(UINT command, UINT style, UINT imageOnly)
{
    // A failed allocation gives -1 and no tile instead of an exception.
    auto item = std::unique_ptr<CMetroBarItem>(new (std::nothrow) CMetroBarItem);
    if (!item)
        return -1;
    const CString text = CommandString(command);
    item->m_label = imageOnly ? CString() : LabelOfString(text);
    item->m_kind = command != 0 ? 1 : 0;
    item->m_command = command;
    // Separators and TILE_NO_IMAGE tiles get no image index; all other tiles take the index
    // GetMenuIconIndex gives for their command.
    item->m_imageIndex = command == 0 || (style & TILE_NO_IMAGE) ? -1 : GetMenuIconIndex(command);
    // The low four bits of the style are the group, and TILE_GROUP_RIGHT places the tile at the
    // right edge in CalcLayout.
    item->m_group = static_cast<int>(style & 0xF);
    item->m_pageDrawsImage = (style & TILE_PAGE_DRAWS_IMAGE) ? 1 : 0;
    item->m_dropDownArrow = (style & TILE_DROPDOWN_ARROW) ? 1 : 0;
    m_items.push_back(std::move(item));
    return GetItemCount() - 1;
}

void CMetroBarCtrl::SetItemMenu(UINT command, UINT menuId) { GetItem(command)->m_menuId = menuId; }

void CMetroBarCtrl::EnableItem(UINT command, BOOL enable)
{
    GetItem(command)->m_enabled = enable ? 1 : 0;
    Redraw();
}

void CMetroBarCtrl::CheckItem(UINT command, BOOL check)
{
    GetItem(command)->m_checked = check ? 1 : 0;
    Redraw();
}

void CMetroBarCtrl::SetItemText(UINT command, LPCTSTR text)
{
    GetItem(command)->m_label = text != nullptr ? text : "";
    CalcLayout();
    Redraw();
}

CMetroBarItem* CMetroBarCtrl::GetItem(UINT command)
{
    for (auto& item : m_items)
        if (item->m_command == command)
            return item.get();
    // An unknown command gets the spare item, reset on each call, so writes through it are
    // discarded and callers never receive null.
    m_spare = CMetroBarItem{};
    return &m_spare;
}

int CMetroBarCtrl::HitTest(CPoint point) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        const CMetroBarItem& item = *m_items[static_cast<size_t>(i)];
        // The first tile under the point decides: separators, hidden tiles and disabled tiles give
        // -1, so they never become hot or pressed.
        if (item.m_rect.PtInRect(point))
            return item.IsCommand() && item.m_visible && item.m_enabled ? i : -1;
    }
    return -1;
}

CSize CMetroBarCtrl::GetBarSize() const
{
    // After SetItems the cached size is returned; before that only a height is computed and the
    // width is 0.
    if (m_barWidth > 0)
        return CSize(m_barWidth, m_barHeight);
    int imageHeight = m_imageSize.cy;
    int verticalInset = m_verticalInset;
    int verticalPadding = m_verticalPadding;
    if (!m_metricsSet) {
        const FontMeasures& font = BarFontMeasures();
        imageHeight = DefaultImageSize().cy;
        verticalInset = std::max(3, font.height / 6);
        verticalPadding = std::max(3, font.height / 4);
    }
    // Example: a font height of 16 and an image height of 20 give content max(20, 21) = 21, inset
    // 3 and padding 4, so the bar is 21 + 2 x 7 = 35 high.
    const int content = std::max(imageHeight, BarFontMeasures().height * 4 / 3);
    return CSize(0, content + 2 * (verticalInset + verticalPadding));
}

void CMetroBarCtrl::CalcLayout()
{
    EnsureMetrics();
    CDC measure;
    CClientDC* client = nullptr;
    CDC* dc = nullptr;
    // Text is measured with the window's client DC, or with a screen-compatible memory DC before
    // the window exists; with neither, labels add no width.
    if (::IsWindow(m_hWnd)) {
        client = new (std::nothrow) CClientDC(this);
        dc = client;
    } else if (measure.CreateCompatibleDC(nullptr)) {
        dc = &measure;
    }
    CXFont font;
    font.CreateLocalizedPointFont(m_fontSize, GetUiFontName(), dc);
    CFont* oldFont = dc != nullptr ? dc->SelectObject(&font) : nullptr;
    TEXTMETRIC tm{};
    if (dc != nullptr)
        dc->GetTextMetrics(&tm);
    for (auto& item : m_items) {
        if (!item->m_visible) {
            item->m_width = 0;
        } else if (item->m_kind == 0 && item->m_command == 0) {
            // A separator is one average character wide.
            item->m_width = tm.tmAveCharWidth;
        } else {
            const bool label = m_showLabels && !item->m_label.IsEmpty();
            const bool image = item->HasImage();
            // Example: inset 3, padding 7, a 40-pixel label, a 20-pixel image and a 7-pixel gap
            // give 2 x 10 + 40 + 20 + 7 = 87, and a drop-down arrow adds 20 for 107.
            int width = 2 * (m_horizontalInset + m_padding);
            if (label && dc != nullptr)
                width += dc->GetTextExtent(item->m_label).cx;
            if (image)
                width += m_imageSize.cx;
            if (label && image)
                width += m_imageGap;
            if (item->m_dropDownArrow)
                width += kDropDownExtra;
            item->m_width = width;
        }
    }
    if (dc != nullptr)
        dc->SelectObject(oldFont);
    delete client;

    const int height = GetBarSize().cy;
    CRect clientRect;
    if (::IsWindow(m_hWnd))
        GetClientRect(&clientRect);
    int rightWidth = 0;
    for (const auto& item : m_items)
        if (item->m_group == TILE_GROUP_RIGHT)
            rightWidth += item->m_width;
    int left = 0;
    // Left-group tiles are packed from x 0; right-group tiles start at the client width less their
    // total width, so they end flush with the right edge, in list order.
    int right = clientRect.Width() - rightWidth;
    for (auto& item : m_items) {
        int& x = item->m_group == TILE_GROUP_RIGHT ? right : left;
        item->m_rect = CRect(x, 0, x + item->m_width, height);
        x += item->m_width;
    }
    // Tooltips take the tile rectangles when they are added, so they are rebuilt after every
    // layout.
    RebuildToolTips();
    TellFrameOfWidth();
}

int CMetroBarCtrl::GetTilesWidth() const
{
    int width = 0;
    for (const auto& item : m_items)
        width += item->m_width;
    return width;
}

void CMetroBarCtrl::TellFrameOfWidth()
{
    const int width = GetTilesWidth();
    // The frame is told only when the total tile width changes and the window exists;
    // SWP_FRAMECHANGED lets it recalculate its limits without being moved.
    if (width == m_toldTilesWidth || !::IsWindow(m_hWnd))
        return;
    m_toldTilesWidth = width;
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowPos(nullptr, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CMetroBarCtrl::RebuildToolTips()
{
    if (!::IsWindow(m_toolTip.GetSafeHwnd()))
        return;
    // Tool IDs run from 1 to m_toolCount, so the old tools are removed by those IDs before the new
    // ones are numbered the same way.
    for (int id = 1; id <= m_toolCount; ++id)
        m_toolTip.DelTool(this, static_cast<UINT_PTR>(id));
    m_toolCount = 0;
    for (const auto& item : m_items) {
        if (!item->IsCommand())
            continue;
        const CString text = CommandString(item->m_command);
        if (text.IsEmpty())
            continue;
        const CString tip = ToolTipOfString(text, !item->m_label.IsEmpty());
        ++m_toolCount;
        m_toolTip.AddTool(this, tip.GetString(), &item->m_rect, static_cast<UINT_PTR>(m_toolCount));
    }
}

void CMetroBarCtrl::SetColorScheme(COLORREF barColor)
{
    m_barColor = barColor;
    const int luma = GetColorLuma(barColor);
    m_textColor = GetContrastTextColor(barColor);
    // Bars with a luma up to 220 derive their shades from the bar colour; lighter bars take fixed
    // theme colours instead.
    if (luma <= kVeryLightLuma) {
        m_disabledTextColor = ShiftColor(barColor, 70);
        m_hotColor = ShiftColor(barColor, 50);
        m_frameColor = ShiftColor(barColor, 50);
        m_pressedFrameColor = DarkerByTen(barColor);
    } else {
        m_disabledTextColor = kVeryLightDisabledText;
        m_hotColor = GetThemeColor(kBarColorIndex);
        m_frameColor = GetThemeColor(kThemeBorderColorIndex);
        m_pressedFrameColor = ShiftColor(m_frameColor, -20);
    }
    // Image lists are rebuilt only once they exist or are pending, so the first call, from the
    // constructor, builds nothing.
    if (!m_images.IsEmpty() || !m_hotImages.IsEmpty() || !m_disabledImages.IsEmpty() || m_hotPending.pending
        || m_disabledPending.pending)
        BuildImageLists();
}

void CMetroBarCtrl::BuildImageLists()
{
    EnsureMetrics();
    // The normal list is built at once; the hot and disabled lists are only recorded here, and
    // StripListFor builds them when a tile first needs them.
    BuildStripList(m_images, m_tileBitmapId, m_barColor, AUTO_COLOR, StripUse::Themed);
    if (!m_images.IsEmpty()) {
        DeferStripList(m_hotImages, m_hotPending, {m_tileBitmapId, m_hotColor, AUTO_COLOR, StripUse::Themed});
        // The template's black is the background: the bar colour, left out; its ink
        // takes the disabled text colour.
        DeferStripList(m_disabledImages, m_disabledPending,
                       {m_tileBitmapId, m_barColor, m_disabledTextColor, StripUse::Disabled});
        return;
    }
    // Without the recoloured strip among the resources the tiles take the
    // stock strip in its own colours, adapted to the bar.
    BuildStripList(m_images, STOCK_ICONS_PLAIN, m_barColor, AUTO_COLOR, StripUse::Plain);
    DeferStripList(m_hotImages, m_hotPending, {STOCK_ICONS_PLAIN, m_hotColor, AUTO_COLOR, StripUse::Plain});
    DeferStripList(m_disabledImages, m_disabledPending,
                   {STOCK_ICONS_PLAIN, m_disabledTextColor, m_barColor, StripUse::PlainDisabled});
}

void CMetroBarCtrl::DeferStripList(CNewImageList& list, PendingStrip& pending, PendingStrip strip)
{
    // The old list is deleted at once, so no image in outdated colours is drawn while the new one
    // waits.
    list.DeleteImageList();
    pending = strip;
    pending.pending = true;
}

CNewImageList& CMetroBarCtrl::StripListFor(CNewImageList& list, PendingStrip& pending)
{
    if (pending.pending) {
        // The flag drops before the build, so a failed build is not retried until the next
        // DeferStripList.
        pending.pending = false;
        BuildStripList(list, pending.id, pending.first, pending.second, pending.use);
    }
    return list;
}

BOOL CMetroBarCtrl::HasMadeStateImages() const
{
    return !m_hotImages.IsEmpty() || !m_disabledImages.IsEmpty();
}

namespace {

// What a strip of a bar's image list is made of: the bitmap, its colours and
// use, the bar's colours, the image height, and the theme settings and
// resources that loading it reads.
struct StripKey {
    UINT id = 0;
    int use = 0;
    COLORREF first = 0;
    COLORREF second = 0;
    COLORREF barColor = 0;
    COLORREF disabledTextColor = 0;
    int size = 0;
    int uiMode = 0;
    int plainLeft = 0;
    int plainRight = 0;
    COLORREF accent = 0;
    unsigned loader = 0;
    // The defaulted comparison orders keys member by member, which the map needs.
    auto operator<=>(const StripKey&) const = default;
};

// Every bar of the run, and every page's, recolours the same few strips pixel
// by pixel: each is made once and kept. A new colour or theme is a new key;
// the strips of earlier ones are let go once there are many.
constexpr size_t kKeptStrips = 36;

std::map<StripKey, std::unique_ptr<CNewBitmapX>>& KeptStrips()
{
    // Never destroyed: the bitmaps must not outlive the drawing system at exit.
    static auto* strips = new std::map<StripKey, std::unique_ptr<CNewBitmapX>>;
    return *strips;
}

} // namespace

CNewBitmapX* CMetroBarCtrl::StripOf(UINT id, COLORREF first, COLORREF second, StripUse use, int size) const
{
    if (size <= 0)
        return nullptr;
    StripKey key{id,
                 static_cast<int>(use),
                 first,
                 second,
                 m_barColor,
                 m_disabledTextColor,
                 size,
                 GetThemeValue(THEME_VALUE_UI_MODE),
                 GetThemeResourceId(17),
                 GetThemeResourceId(18),
                 GetThemeColor(kBarColorIndex),
                 CNewBitmapX::GetResourceLoaderGeneration()};
    auto& strips = KeptStrips();
    if (auto it = strips.find(key); it != strips.end())
        return it->second.get();
    // The cache is emptied as a whole when adding the loaded and the scaled entries could pass 36:
    // with 35 kept, 35 + 2 = 37 clears it. A strip returned earlier is then gone, so callers use a
    // strip before the next StripOf call.
    if (strips.size() + 2 > kKeptStrips)
        strips.clear();
    // The recoloured strip at its own size (size 0) serves the bars of every
    // image size: the window buttons' smaller ones too.
    StripKey loadedKey = key;
    loadedKey.size = 0;
    auto loaded = strips.find(loadedKey);
    // A failed load is kept as a null entry, so the same key is not loaded again and every size
    // made from it yields null.
    if (loaded == strips.end()) {
        auto strip = std::make_unique<CNewBitmapX>();
        if (!LoadStrip(*strip, id, first, second, use))
            strip.reset();
        loaded = strips.emplace(loadedKey, std::move(strip)).first;
    }
    std::unique_ptr<CNewBitmapX> scaled;
    if (CNewBitmapX* source = loaded->second.get()) {
        // The background the scaled pictures blend into.
        const COLORREF background = use == StripUse::Disabled || use == StripUse::PlainDisabled ? m_barColor : first;
        const CSize whole = source->GetSize();
        scaled = std::make_unique<CNewBitmapX>();
        // Scaled straight from the kept strip, without a copy of it first.
        if (whole.cy != size ? !source->ScaleInto(*scaled, background, -1, size)
                             : !source->CopyRectTo(scaled.get(), 0, 0, whole.cx, whole.cy, 0, 0))
            scaled.reset();
    }
    // The returned bitmap belongs to the cache.
    return strips.emplace(key, std::move(scaled)).first->second.get();
}

bool CMetroBarCtrl::LoadStrip(CNewBitmapX& strip, UINT id, COLORREF first, COLORREF second, StripUse use) const
{
    if (!strip.LoadThemedBitmap(id, first, second))
        return false;
    // Plain strips on a bar with a luma of 128 or less get their dark ink lifted, and disabled
    // plain strips are greyed into the bar.
    if (use == StripUse::Plain && GetColorLuma(first) <= kDarkBarLuma)
        LiftDarkInk(strip);
    if (use == StripUse::PlainDisabled)
        GreyStrip(strip, m_disabledTextColor, m_barColor);
    return true;
}

void CMetroBarCtrl::BuildStripList(CNewImageList& list, UINT id, COLORREF first, COLORREF second, StripUse use)
{
    list.DeleteImageList();
    const int size = m_imageSize.cy;
    // The list takes a copy of the pixels; the kept strip stays as it is.
    CNewBitmapX* strip = StripOf(id, first, second, use, size);
    if (strip == nullptr)
        return;
    // Example: a strip 640 wide at size 20 gives 32 images; a strip narrower than one image leaves
    // the list empty, and a failed Add deletes the list.
    const int count = strip->GetSize().cx / size;
    if (count > 0 && list.Create(size, size, ILC_COLOR24 | ILC_MASK, count, 1) && list.Add(strip, MASK_COLOR) < 0)
        list.DeleteImageList();
}

BOOL CMetroBarCtrl::Attach(UINT id, CWnd* parent)
{
    // The control takes over an existing dialog item; without a parent or that item nothing is set
    // up and FALSE is returned.
    if (parent == nullptr || !SubclassDlgItem(id, parent))
        return FALSE;
    EnsureMetrics();
    SetColorScheme(GetThemeColor(kBarColorIndex));
    // The arrow's light parts only: the strip's black becomes the bar colour,
    // which is then left out.
    CNewBitmapX arrows;
    m_arrows.DeleteImageList();
    if (arrows.LoadRecolored(IDB_METRO_BAR_ARROWS, m_barColor, 0xFFFFFF)) {
        const CSize size = arrows.GetSize();
        // The bar colour left in the arrow strip serves as the mask.
        const int count = size.cx / kArrowWidth;
        if (count > 0 && m_arrows.Create(kArrowWidth, size.cy, ILC_COLOR24 | ILC_MASK, count, 1))
            m_arrows.Add(&arrows, m_barColor);
    }
    BuildImageLists();
    if (!::IsWindow(m_toolTip.GetSafeHwnd()))
        m_toolTip.Create(this, TTS_ALWAYSTIP);
    // The tooltip exists before CalcLayout so that RebuildToolTips can register the tiles.
    CalcLayout();
    return TRUE;
}

void CMetroBarCtrl::UpdateCommandStates(CCmdTarget* target, BOOL /*disableIfNoHandler*/)
{
    // Copies of the commands: an update handler may change the tiles.
    std::vector<UINT> commands;
    for (const auto& item : m_items)
        if (item->m_kind == 1 && item->m_command >= 1 && item->m_command <= kLastUpdatedCommand)
            commands.push_back(item->m_command);
    for (UINT command : commands) {
        CMetroUI ui(this, command);
        // The control's own command map answers first; the disableIfNoHandler argument is not
        // used.
        if (OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &ui, nullptr))
            continue;
        // Commands nobody updates keep their state: the tiles are not disabled.
        ui.DoUpdate(target, FALSE);
    }
}

CWnd* CMetroBarCtrl::MainWindow() const
{
    // Falls back to the top-level parent when the application has no main window.
    if (CWnd* main = AfxGetMainWnd())
        return main;
    return ::IsWindow(m_hWnd) ? GetTopLevelParent() : nullptr;
}

CWnd* CMetroBarCtrl::CommandTarget() const
{
    // Commands go to the explicit target while its window exists, then to the parent frame, then
    // to the main window.
    if (m_commandTarget != nullptr && ::IsWindow(m_commandTarget->GetSafeHwnd()))
        return m_commandTarget;
    if (CFrameWnd* frame = GetParentFrame())
        return frame;
    return MainWindow();
}

void CMetroBarCtrl::Redraw()
{
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CMetroBarCtrl::UpdateCapture()
{
    // The mouse is captured while any tile is hot or pressed, so moving off the control still
    // reaches OnMouseMove, which finds no tile and releases the capture.
    const bool want = m_hot >= 0 || m_pressed >= 0;
    if (want && !m_captured) {
        SetCapture();
        m_captured = TRUE;
    } else if (!want && m_captured) {
        if (GetCapture() == this)
            ReleaseCapture();
        m_captured = FALSE;
    }
}

BOOL CMetroBarCtrl::PreTranslateMessage(MSG* msg)
{
    // Every message passes the tooltip first, so the tooltip sees mouse movement over the tiles.
    if (::IsWindow(m_toolTip.GetSafeHwnd()))
        m_toolTip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

BOOL CMetroBarCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CMetroBarCtrl::OnSize(UINT type, int cx, int cy)
{
    CButton::OnSize(type, cx, cy);
    // A new size moves the right-hand group, so the layout is done again.
    CalcLayout();
    Redraw();
}

void CMetroBarCtrl::OnMouseMove(UINT flags, CPoint point)
{
    // The click that closed a menu has ended when the pointer moves without the button.
    if (!(flags & MK_LBUTTON))
        m_menuOpenCommand = 0;
    const int hit = HitTest(point);
    // Only a change of hot tile repaints.
    if (hit != m_hot) {
        m_hot = hit;
        Redraw();
    }
    UpdateCapture();
}

void CMetroBarCtrl::OnLButtonDown(UINT, CPoint point)
{
    const int hit = HitTest(point);
    if (hit < 0)
        return;
    CMetroBarItem& item = *m_items[static_cast<size_t>(hit)];
    // A tile without a menu is pressed now and fires on release in OnLButtonUp.
    if (item.m_menuId == 0) {
        m_pressed = hit;
        m_hot = hit;
        Redraw();
        UpdateCapture();
        return;
    }
    // The press that closed this tile's menu opens nothing.
    if (m_menuOpenCommand != 0)
        return;
    // Hot and pressed states are cleared and the capture released before any menu takes over the
    // mouse.
    m_hot = -1;
    m_pressed = -1;
    Redraw();
    UpdateCapture();
    const UINT command = item.m_command;
    // The main tile control reports the press as TBN_DROPDOWN to the main window, with the command
    // in iItem, and opens no menu itself; other bars, such as the window buttons, open the menu
    // themselves.
    if (GetDlgCtrlID() == IDC_METRO_BAR_TILES) {
        CWnd* main = MainWindow();
        if (main == nullptr)
            return;
        NMTOOLBAR notify;
        notify.hdr.hwndFrom = m_hWnd;
        notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        notify.hdr.code = TBN_DROPDOWN;
        notify.iItem = static_cast<int>(command);
        main->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
    } else {
        ShowItemMenu(command, MainWindow());
    }
}

// A double click counts as a second press, so fast clicks are not lost.
void CMetroBarCtrl::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CMetroBarCtrl::OnLButtonUp(UINT, CPoint point)
{
    m_menuOpenCommand = 0;
    const int pressed = m_pressed;
    const int hit = HitTest(point);
    m_pressed = -1;
    m_hot = hit;
    // A command fires only when the button is released over the same tile that was pressed; it is
    // posted, so its handler runs after this mouse handling has finished.
    if (pressed >= 0 && pressed == hit) {
        const CMetroBarItem& item = *m_items[static_cast<size_t>(pressed)];
        if (item.m_command != 0 && item.m_menuId == 0)
            if (CWnd* target = CommandTarget())
                target->PostMessage(WM_COMMAND, item.m_command, 0);
    }
    Redraw();
    UpdateCapture();
}

void CMetroBarCtrl::ShowItemMenu(UINT command, CWnd* target)
{
    CMetroBarItem* item = GetItem(command);
    if (item->m_menuId == 0 || !::IsWindow(m_hWnd))
        return;
    const UINT menuId = item->m_menuId;
    const bool right = item->m_group == TILE_GROUP_RIGHT;
    CRect screen = item->m_rect;
    ClientToScreen(&screen);
    m_menuOpenCommand = command;
    // The tile is checked, and so drawn pressed, while its menu is open; UpdateWindow paints that
    // before the menu loop starts.
    item->m_checked = 1;
    m_hot = -1;
    m_pressed = -1;
    UpdateCapture();
    Invalidate(FALSE);
    UpdateWindow();
    if (target == nullptr)
        target = MainWindow();

    // Right-hand tiles align the menu's right edge with their own and other tiles its left edge,
    // both just below the tile.
    const CPoint at(right ? screen.right : screen.left, screen.bottom);
    const UINT align = right ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    // The window handle is kept so the code can check afterwards whether the bar still exists,
    // since a menu command may destroy it.
    HWND self = m_hWnd;
    if (menuId == TILE_MENU_FROM_PAGE) {
        if (CMainChildDlg* page = GetCurrentMainPage())
            page->ShowBarItemMenu(at, align, item);
    } else {
        CMetroMenu menu;
        if (menu.LoadOwnerDrawn(menuId)) {
            // The menu becomes the active flat menu while it is tracked, so owner-draw messages
            // reach it, and the previous one is restored afterwards.
            CMetroMenu* previous = SetActiveMetroMenu(&menu, TRUE);
            if (CMenu* popup = menu.GetSubMenu(0))
                popup->TrackPopupMenu(align | TPM_LEFTBUTTON, at.x, at.y, target);
            SetActiveMetroMenu(previous, TRUE);
        }
    }
    if (!::IsWindow(self))
        return;
    // The menu's command may have replaced the tiles: look the tile up again.
    // A press on the tile that closed the menu may still be on its way to the
    // tile; it must not open the menu again. Once the button is up there is none.
    CMetroBarItem* after = GetItem(command);
    CPoint pointer = GetMessagePos();
    ScreenToClient(&pointer);
    if (!after->m_rect.PtInRect(pointer) || GetKeyState(VK_LBUTTON) >= 0)
        m_menuOpenCommand = 0;
    after->m_checked = 0;
    Redraw();
}

void CMetroBarCtrl::OnDestroy()
{
    if (m_captured && GetCapture() == this)
        ReleaseCapture();
    m_captured = FALSE;
    if (::IsWindow(m_toolTip.GetSafeHwnd()))
        m_toolTip.DestroyWindow();
    m_toolCount = 0;
    m_images.DeleteImageList();
    m_hotImages.DeleteImageList();
    m_disabledImages.DeleteImageList();
    // Pending strips are dropped along with the lists, so no build is attempted for a destroyed
    // control.
    m_hotPending.pending = m_disabledPending.pending = false;
    m_arrows.DeleteImageList();
    CButton::OnDestroy();
}

void CMetroBarCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    // The whole control is drawn into an off-screen bitmap, each tile over the bar fill, and
    // copied with one BitBlt.
    CBitmapDC mem(dc, client.Width(), client.Height());
    if (GetThemeValue(kThemeGradientSetting) != 0)
        FillGradientV(&mem, 0, 0, client.Width(), client.Height(), m_barColor, 1);
    else
        mem.FillSolidRect(&client, m_barColor);
    CXFont font;
    font.CreateLocalizedPointFont(m_fontSize, GetUiFontName(), &mem);
    CFont* oldFont = mem.SelectObject(&font);
    mem.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetItemCount(); ++i)
        DrawTile(&mem, i);
    mem.SelectObject(oldFont);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
}

void CMetroBarCtrl::DrawTile(CDC* dc, int index)
{
    CMetroBarItem& item = *m_items[static_cast<size_t>(index)];
    if (!item.m_visible || item.m_width <= 0)
        return;
    const CRect& rc = item.m_rect;
    // A separator is a vertical line in the frame colour, inset from top and bottom.
    if (item.m_kind == 0 && item.m_command == 0) {
        const int x = rc.left + rc.Width() / 2;
        CPen pen(PS_SOLID, 1, m_frameColor);
        CPen* oldPen = dc->SelectObject(&pen);
        dc->MoveTo(x, rc.top + m_verticalInset + 1);
        dc->LineTo(x, rc.bottom - m_verticalInset - 1);
        dc->SelectObject(oldPen);
        return;
    }
    // A tile is down while pressed or checked, and hot only while no tile is pressed.
    const bool down = index == m_pressed || item.m_checked;
    const bool hot = !down && m_pressed < 0 && index == m_hot;
    const COLORREF fill = down || hot ? m_hotColor : m_barColor;
    CRect inner = rc;
    inner.DeflateRect(m_horizontalInset, m_verticalInset);
    if (down || hot) {
        CBrush brush(fill);
        CBrush* oldBrush = dc->SelectObject(&brush);
        // A down tile gets a rounded rectangle in the pressed frame colour one pixel down and
        // right, then an unfilled outline in the frame colour over it.
        if (down) {
            CPen pressedPen(PS_SOLID, 1, m_pressedFrameColor);
            CPen* oldPen = dc->SelectObject(&pressedPen);
            CRect shifted = inner;
            shifted.OffsetRect(1, 1);
            dc->RoundRect(&shifted, CPoint(kCornerSize, kCornerSize));
            CPen framePen(PS_SOLID, 1, m_frameColor);
            dc->SelectObject(&framePen);
            dc->SelectStockObject(NULL_BRUSH);
            dc->RoundRect(&inner, CPoint(kCornerSize, kCornerSize));
            dc->SelectObject(oldPen);
        } else {
            CPen framePen(PS_SOLID, 1, m_frameColor);
            CPen* oldPen = dc->SelectObject(&framePen);
            dc->RoundRect(&inner, CPoint(kCornerSize, kCornerSize));
            dc->SelectObject(oldPen);
        }
        dc->SelectObject(oldBrush);
    }

    // The content moves one pixel right while the tile is down.
    int x = rc.left + (down ? 1 : 0) + m_horizontalInset + m_padding;
    if (item.HasImage()) {
        const int y = std::max(static_cast<int>(rc.top), static_cast<int>(rc.top + (rc.Height() - m_imageSize.cy) / 2));
        BOOL drawn = FALSE;
        if (item.m_pageDrawsImage) {
            if (CMainChildDlg* page = GetCurrentMainPage()) {
                const CRect imageRect(x, y, x + m_imageSize.cx, y + m_imageSize.cy);
                const UINT state =
                    (down ? ODS_SELECTED : 0u) | (hot ? ODS_HOTLIGHT : 0u) | (item.m_enabled ? 0u : ODS_DISABLED);
                // The page may draw the picture itself; if it returns 0, or there is no page, the
                // image list draws it.
                drawn = page->DrawBarItem(dc, imageRect, state, &item);
            }
        }
        if (!drawn && item.m_imageIndex >= 0) {
            // Down or hot tiles use the hot list and disabled tiles the disabled list, both built
            // on first use; all others use the normal list.
            CNewImageList& list = down || hot      ? StripListFor(m_hotImages, m_hotPending)
                                  : item.m_enabled ? m_images
                                                   : StripListFor(m_disabledImages, m_disabledPending);
            // An index beyond the list, as with an empty list, draws no picture.
            if (item.m_imageIndex < list.GetImageCount()) {
                list.SetBkColor(fill);
                list.Draw(dc, item.m_imageIndex, x, y);
            }
        }
        x += m_imageSize.cx;
        if (m_showLabels && !item.m_label.IsEmpty())
            x += m_imageGap;
    }
    if (m_showLabels && !item.m_label.IsEmpty()) {
        dc->SetTextColor(item.m_enabled ? m_textColor : m_disabledTextColor);
        CRect text(x, rc.top, rc.right, rc.bottom);
        dc->DrawText(item.m_label, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // The arrow sits in the extra 20 pixels CalcLayout added, right-aligned inside the padding.
    if (item.m_dropDownArrow && !m_arrows.IsEmpty())
        m_arrows.Draw(dc, kDropDownArrowImage, rc.right - m_horizontalInset - m_padding - kArrowWidth,
                      rc.top + m_verticalInset + m_verticalPadding + kArrowTop);
}

// CMetroUI --------------------------------------------------------------------

CMetroUI::CMetroUI(CMetroBarCtrl* ctrl, UINT command) : m_ctrl(ctrl) { m_nID = command; }

void CMetroUI::Repaint()
{
    if (m_ctrl != nullptr && ::IsWindow(m_ctrl->GetSafeHwnd()))
        m_ctrl->Invalidate(FALSE);
}

void CMetroUI::Enable(BOOL on)
{
    // m_bEnableChanged records that a handler answered, even when the state does not change.
    m_bEnableChanged = TRUE;
    CMetroBarItem* item = m_ctrl->GetItem(m_nID);
    const int enabled = on ? 1 : 0;
    // Only a real change repaints, since update handlers run again and again.
    if (item->m_enabled == enabled)
        return;
    item->m_enabled = enabled;
    Repaint();
}

void CMetroUI::SetCheck(int check)
{
    CMetroBarItem* item = m_ctrl->GetItem(m_nID);
    const int checked = check ? 1 : 0;
    if (item->m_checked == checked)
        return;
    item->m_checked = checked;
    Repaint();
}

void CMetroUI::SetText(LPCTSTR text)
{
    CMetroBarItem* item = m_ctrl->GetItem(m_nID);
    const CString label = text != nullptr ? text : "";
    // A tile that has an image refreshes its index for the command, and a tile without one keeps
    // none.
    if (item->m_imageIndex >= 0)
        item->m_imageIndex = GetMenuIconIndex(m_nID);
    if (item->m_label == label)
        return;
    item->m_label = label;
    // A new label needs a new width.
    m_ctrl->CalcLayout();
    Repaint();
}

// CMetroBar -------------------------------------------------------------------

CMetroBar::CMetroBar() = default;
CMetroBar::~CMetroBar() = default;

BOOL CMetroBar::OnInitDialog()
{
    CDialogBar::OnInitDialog();
    // The bar is one pixel taller than its content and margins, which leaves the bottom row for
    // the line OnEraseBkgnd may draw.
    m_barHeight = m_ctrl.GetBarSize().cy + m_topMargin + m_bottomMargin;
    CRect parentClient;
    if (CWnd* parent = GetParent())
        parent->GetClientRect(&parentClient);
    m_barWidth = parentClient.Width();
    m_sizeDefault = CSize(m_barWidth, m_barHeight + 1);
    MoveWindow(0, 0, m_barWidth, m_barHeight + 1, FALSE);

    int mainRight = m_barWidth - m_rightMargin;
    // Window buttons use 16x16 pictures and are centred vertically: a bar 35 high gives an inset
    // of (35 - 18) / 2 = 8.
    m_windowButtons.SetMetrics(CSize(16, 16), 1, 1, 2, (m_barHeight - 18) / 2);
    m_windowButtons.ShowLabels(FALSE);
    if (m_windowButtons.Attach(IDC_METRO_BAR_WINDOW_BUTTONS, this)) {
        CMyUIntArray commands, none;
        for (UINT command : kWindowButtonCommands)
            commands.Add(command);
        m_windowButtons.SetItems(commands, none, none);
        const int width = m_windowButtons.GetBarSize().cx;
        m_windowButtons.MoveWindow(m_barWidth - kWindowButtonsRightGap - width, m_topMargin, width, m_barHeight, FALSE);
        // Hidden window buttons leave the main tiles the full width up to the right margin.
        if (m_windowButtonsShown)
            mainRight = m_barWidth - kWindowButtonsRightGap - width - kWindowButtonsLeftGap;
        else
            m_windowButtons.ShowWindow(SW_HIDE);
    }
    if (m_ctrl.Attach(IDC_METRO_BAR_TILES, this))
        m_ctrl.MoveWindow(m_leftMargin, m_topMargin, std::max(0, mainRight - m_leftMargin), m_barHeight, FALSE);
    return TRUE;
}

int CMetroBar::GetMinimumWidth() const
{
    // Example: margins of 10 and 10 with tiles 300 wide need 320; shown window buttons 60 wide add
    // 31 + 60 + 10 = 101.
    int width = m_leftMargin + m_ctrl.GetTilesWidth() + m_rightMargin;
    if (m_windowButtonsShown)
        width += kWindowButtonsLeftGap + m_windowButtons.GetTilesWidth() + kWindowButtonsRightGap;
    return width;
}

void CMetroBar::OnSize(UINT type, int cx, int cy)
{
    CDialogBar::OnSize(type, cx, cy);
    m_barWidth = cx;
    // cy - 1 keeps the tiles off the bottom row, where the line may be drawn.
    if (::IsWindow(m_ctrl.GetSafeHwnd()))
        m_ctrl.MoveWindow(m_leftMargin, m_topMargin, std::max(0, cx - m_leftMargin - m_rightMargin),
                          std::max(0, cy - 1));
}

BOOL CMetroBar::OnEraseBkgnd(CDC* dc)
{
    if (dc == nullptr)
        return TRUE;
    CRect client;
    GetClientRect(&client);
    if (GetThemeValue(kThemeGradientSetting) != 0)
        FillGradientV(dc, client.left, client.top, client.right, client.bottom, m_ctrl.GetBarColor(), 1);
    else
        dc->FillSolidRect(&client, m_ctrl.GetBarColor());
    if (GetThemeValue(kThemeBottomLineSetting) != 0)
        dc->FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, GetThemeColor(kThemeBorderColorIndex));
    return TRUE;
}

void CMetroBar::OnDestroy()
{
    if (::IsWindow(m_ctrl.GetSafeHwnd()))
        m_ctrl.DestroyWindow();
    if (::IsWindow(m_windowButtons.GetSafeHwnd()))
        m_windowButtons.DestroyWindow();
    CDialogBar::OnDestroy();
}

void CMetroBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    // Both tile controls get the frame's idle command update.
    m_ctrl.UpdateCommandStates(target, disableIfNoHandler);
    m_windowButtons.UpdateCommandStates(target, disableIfNoHandler);
}
