/*
 * Loads bitmap resources into CNewBitmapX and reshapes them: single images, side-by-side strips
 * and themed icon sets, then scaling, copying and recolouring. Resource loads go through a
 * process-wide loader that SetResourceLoader swaps and counts, and LoadBitmap is used when none is
 * set. Nearly every drawing step selects a bitmap into a temporary screen-compatible memory DC
 * through SelectedDC, which deselects it again at scope exit. Transparency is the key colour
 * MASK_COLOR, carried through smoothing by flattening onto a background and keying that background
 * back out. Pixel edits go through MapPixels, which rewrites raw bits when it can and single
 * pixels otherwise.
 */
#include "ui/NewBitmapX.h"

#include "platform/gui/painting/BitmapBits.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

// A function-local static, so it is constructed on first use; SetResourceLoader replaces it in
// place.
CNewBitmapX::ResourceLoader& Loader()
{
    static CNewBitmapX::ResourceLoader loader;
    return loader;
}

// The luminance the themed loads decide by, summed red first.
int Luminance(COLORREF c)
{
    // The weights sum to 1, so white gives 255 and RGB(0,255,0) gives 182; the result stays within
    // 0..255.
    double l = static_cast<double>(GetRValue(c)) / 255.0 * 0.2126 + static_cast<double>(GetGValue(c)) / 255.0 * 0.7152 +
               static_cast<double>(GetBValue(c)) / 255.0 * 0.0722;
    return static_cast<int>(l * 255.0);
}

// A memory DC compatible with the screen with a bitmap selected, deselected again
// when it goes.
class SelectedDC {
public:
    // m_ok is set only when the DC exists and the selection returned the previous object, so a
    // null or empty bitmap, or one GDI refuses to select, leaves ok() false.
    explicit SelectedDC(CBitmap* bitmap)
    {
        if (bitmap != nullptr && bitmap->GetSafeHandle() != nullptr && m_dc.CreateCompatibleDC(nullptr)) {
            m_old = m_dc.SelectObject(bitmap);
            m_ok = m_old != nullptr;
        }
    }
    // Putting the old object back frees the bitmap, since GDI will not delete it or select it
    // elsewhere while it is selected here.
    ~SelectedDC()
    {
        if (m_ok)
            m_dc.SelectObject(m_old);
    }
    SelectedDC(const SelectedDC&) = delete;
    SelectedDC& operator=(const SelectedDC&) = delete;
    bool ok() const { return m_ok; }
    CDC* operator->() { return &m_dc; }
    CDC* get() { return &m_dc; }

private:
    CDC m_dc;
    CBitmap* m_old = nullptr;
    bool m_ok = false;
};

// Zero by zero for a null or handle-less bitmap, which callers take as empty.
CSize SizeOf(const CBitmap* bitmap)
{
    BITMAP bm{};
    if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr || !bitmap->GetBitmap(&bm))
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

} // namespace

namespace BitmapHelpers {

// Compatible with the display, so the bitmap gets the screen's colour format rather than the
// one-bit format of a fresh memory DC; nonpositive sizes fail before anything is created.
BOOL CreateFilled(CBitmap& bitmap, int width, int height, COLORREF color)
{
    if (width <= 0 || height <= 0)
        return FALSE;
    CDC screen;
    if (!screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr) ||
        !bitmap.CreateCompatibleBitmap(&screen, width, height))
        return FALSE;
    SelectedDC dc(&bitmap);
    if (!dc.ok())
        return FALSE;
    dc->FillSolidRect(0, 0, width, height, color);
    return TRUE;
}

} // namespace BitmapHelpers

namespace {
// Bumped on every SetResourceLoader, so a caller can compare it against a value it stored earlier;
// it wraps after the largest unsigned.
unsigned g_loaderGeneration = 0;
} // namespace

CNewBitmapX::ResourceLoader CNewBitmapX::SetResourceLoader(ResourceLoader loader)
{
    ++g_loaderGeneration;
    // Returns the previous loader so a caller can put it back.
    return std::exchange(Loader(), std::move(loader));
}

unsigned CNewBitmapX::GetResourceLoaderGeneration()
{
    return g_loaderGeneration;
}

BOOL CNewBitmapX::LoadResource(UINT id)
{
    // Emptied first, so a failed load never leaves the previous image behind.
    DeleteObject();
    const ResourceLoader& loader = Loader();
    BOOL ok = loader ? loader(id, *this) : LoadBitmap(id);
    // A loader can report success without attaching a bitmap, so the handle is checked too;
    // m_resourceId changes only on success.
    if (!ok || GetSafeHandle() == nullptr) {
        DeleteObject();
        return FALSE;
    }
    m_resourceId = id;
    return TRUE;
}

void CNewBitmapX::Replace(CBitmap& replacement)
{
    DeleteObject();
    // Takes the replacement's handle, leaving replacement empty; this object's old image is
    // deleted first.
    Attach(replacement.Detach());
}

BOOL CNewBitmapX::LoadThemedBitmap(UINT id, COLORREF first, COLORREF second)
{
    m_resourceId = id;
    int luminance = Luminance(first);
    // A first colour of luminance up to 230 gets white as second colour; a brighter one, such as
    // kWhite at 255, gets theme colour 35.
    if (second == AUTO_COLOR)
        second = luminance <= 230 ? kWhite : GetThemeColor(35);
    UINT request = id;
    // The colour-dependent stock id resolves by the first colour: luminance up to 128 loads the
    // recoloured strip, brighter colours the plain one.
    if (request == STOCK_ICONS_FOR_COLOR)
        request = luminance <= 128 ? STOCK_ICONS_RECOLORED : STOCK_ICONS_PLAIN;
    // UI mode 2 switches both stock strips to their alternative pairs of resources.
    bool secondSet = GetThemeValue(THEME_VALUE_UI_MODE) == 2;

    BOOL ok = FALSE;
    if (request == STOCK_ICONS_RECOLORED) {
        ok = secondSet ? LoadStripRecolored({24696, 24698}, first, second)
                       : LoadStripRecolored({24671, 24692}, first, second);
    } else if (request == STOCK_ICONS_PLAIN) {
        UINT stripLeft = static_cast<UINT>(GetThemeResourceId(17));
        UINT stripRight = static_cast<UINT>(GetThemeResourceId(18));
        ok = secondSet ? LoadStrip({stripLeft, stripRight}) : LoadStrip({24676, 24693});
    } else if (LoadResource(request)) {
        ok = TRUE;
        CSize size = GetSize();
        COLORREF middle = CLR_INVALID;
        // A bitmap twice as wide as high with a black top pixel in the middle column holds two
        // variants side by side; the check on cy keeps GetPixel off an empty bitmap.
        if (size.cx == 2 * size.cy && size.cy > 0) {
            SelectedDC dc(this);
            if (dc.ok())
                middle = dc->GetPixel(size.cx / 2, 0);
        }
        if (middle == kBlack) {
            int half = size.cx / 2;
            CNewBitmapX part;
            // The left half is used as is for UI mode 0 or less or a white first colour; otherwise
            // the right half is recoloured. For 32 by 16 the halves start at x 0 and 16, each 16
            // wide.
            bool left = GetThemeValue(THEME_VALUE_UI_MODE) <= 0 || first == kWhite;
            int from = left ? 0 : half;
            if (CopyRectTo(&part, from, 0, from + half, size.cy, 0, 0)) {
                Replace(part);
                if (!left)
                    RecolorDuotone(first, second);
            }
        } else {
            // Any other bitmap is recoloured only when its top-left pixel is black; the inner
            // scope deselects it before RecolorDuotone may select it again.
            COLORREF corner = CLR_INVALID;
            {
                SelectedDC dc(this);
                if (dc.ok())
                    corner = dc->GetPixel(0, 0);
            }
            if (corner == kBlack)
                RecolorDuotone(first, second);
        }
    }
    // Set again because LoadResource and LoadStrip store the id they actually loaded; the
    // requested id is kept even when loading failed.
    m_resourceId = id;
    return ok;
}

BOOL CNewBitmapX::LoadRecolored(UINT id, COLORREF first, COLORREF second)
{
    // Plain stock icons take the automatic second colour, recoloured ones the caller's; any other
    // id is loaded and then recoloured whole.
    if (id == STOCK_ICONS_PLAIN)
        return LoadThemedBitmap(id, first, AUTO_COLOR);
    if (id == STOCK_ICONS_RECOLORED)
        return LoadThemedBitmap(id, first, second);
    if (!LoadResource(id))
        return FALSE;
    return RecolorDuotone(first, second);
}

BOOL CNewBitmapX::LoadStrip(const UINT* ids, int count)
{
    // Emptied first, so any failure below leaves no bitmap.
    DeleteObject();
    if (ids == nullptr || count <= 0)
        return FALSE;
    std::vector<CNewBitmapX> parts(static_cast<size_t>(count));
    int width = 0;
    int height = 0;
    for (int i = 0; i < count; ++i) {
        if (!parts[static_cast<size_t>(i)].LoadResource(ids[i]))
            return FALSE;
        CSize size = parts[static_cast<size_t>(i)].GetSize();
        width += size.cx;
        // The width is the sum of all parts, the height that of the first part alone.
        if (i == 0)
            height = size.cy;
    }
    CBitmap strip;
    if (!BitmapHelpers::CreateFilled(strip, width, height, kBlack))
        return FALSE;
    int x = 0;
    for (CNewBitmapX& part : parts) {
        CSize size = part.GetSize();
        // Taller parts are clipped to the strip's height and shorter ones leave the black fill
        // below them: parts 16x16 and 24x20 give a 40x16 strip, the second copied 24 by 16 at x
        // 16.
        part.CopyTo(&strip, 0, 0, 0, size.cx, std::min<int>(size.cy, height), x, 0);
        x += size.cx;
    }
    Replace(strip);
    // The strip is known by its first part's id.
    m_resourceId = ids[0];
    return TRUE;
}

BOOL CNewBitmapX::LoadStripRecolored(const UINT* ids, int count, COLORREF first, COLORREF second)
{
    // Recolours only once the strip has loaded.
    return LoadStrip(ids, count) && RecolorDuotone(first, second);
}

CSize CNewBitmapX::GetSize() const { return SizeOf(this); }

BOOL CNewBitmapX::Draw(CDC* dc, COLORREF transparent, int x, int y)
{
    CSize size = GetSize();
    SelectedDC src(this);
    if (dc == nullptr || !src.ok())
        return FALSE;
    // A transparent value of 0 means a plain copy, so black cannot serve as the key colour here.
    if (transparent == 0)
        return dc->BitBlt(x, y, size.cx, size.cy, src.get(), 0, 0, SRCCOPY);
    return dc->TransparentBlt(x, y, size.cx, size.cy, src.get(), 0, 0, size.cx, size.cy, transparent);
}

BOOL CNewBitmapX::StretchDraw(CDC* dc, int left, int top, int right, int bottom)
{
    CSize size = GetSize();
    SelectedDC src(this);
    if (dc == nullptr || !src.ok())
        return FALSE;
    // COLORONCOLOR scales without blending, so pixel colours, the key colour included, stay exact.
    int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    BOOL ok = dc->StretchBlt(left, top, right - left, bottom - top, src.get(), 0, 0, size.cx, size.cy, SRCCOPY);
    if (oldMode != 0)
        dc->SetStretchBltMode(oldMode);
    return ok;
}

// Draws with smoothing yet keeps MASK_COLOR transparency: the flat copy is stretched with
// HALFTONE, then rc is filled with MASK_COLOR and the result copied with background as the key, so
// exact background pixels come out as MASK_COLOR in dc while blended edge pixels stay.
BOOL CNewBitmapX::DrawScaled(CDC* dc, COLORREF background, const RECT& rc)
{
    CSize size = GetSize();
    int width = rc.right - rc.left;
    int height = rc.bottom - rc.top;
    if (dc == nullptr || size.cx <= 0 || width <= 0 || height <= 0)
        return FALSE;
    // Transparent pixels take the background first, so the smoothing blends into it.
    CNewBitmapX flat;
    if (!BitmapHelpers::CreateFilled(flat, size.cx, size.cy, background))
        return FALSE;
    {
        SelectedDC src(this);
        SelectedDC dst(&flat);
        if (!src.ok() || !dst.ok())
            return FALSE;
        dst->TransparentBlt(0, 0, size.cx, size.cy, src.get(), 0, 0, size.cx, size.cy, MASK_COLOR);
    }
    CNewBitmapX scaled;
    if (!BitmapHelpers::CreateFilled(scaled, width, height, background))
        return FALSE;
    {
        SelectedDC src(&flat);
        SelectedDC dst(&scaled);
        if (!src.ok() || !dst.ok())
            return FALSE;
        dst->SetStretchBltMode(HALFTONE);
        dst->StretchBlt(0, 0, width, height, src.get(), 0, 0, size.cx, size.cy, SRCCOPY);
    }
    dc->FillSolidRect(&rc, MASK_COLOR);
    SelectedDC src(&scaled);
    if (!src.ok())
        return FALSE;
    return dc->TransparentBlt(rc.left, rc.top, width, height, src.get(), 0, 0, width, height, background);
}

BOOL CNewBitmapX::CopyTo(CBitmap* dest, COLORREF transparent, int x, int y, int width, int height, int destX,
                         int destY)
{
    CSize size = GetSize();
    // Copying into itself is refused, as one bitmap cannot be selected into both DCs.
    if (dest == nullptr || dest == this || size.cx <= 0 || dest->GetSafeHandle() == nullptr)
        return FALSE;
    // A zero or oversized width or height falls back to the whole bitmap's size, still read from
    // (x, y).
    if (width == 0 || height == 0 || width > size.cx || height > size.cy) {
        width = size.cx;
        height = size.cy;
    }
    SelectedDC src(this);
    SelectedDC dst(dest);
    if (!src.ok() || !dst.ok())
        return FALSE;
    if (transparent == 0)
        return dst->BitBlt(destX, destY, width, height, src.get(), x, y, SRCCOPY);
    return dst->TransparentBlt(destX, destY, width, height, src.get(), x, y, width, height, transparent);
}

BOOL CNewBitmapX::CopyRectTo(CBitmap* dest, int left, int top, int right, int bottom, int destX, int destY)
{
    if (dest == nullptr || dest == this || GetSafeHandle() == nullptr || right <= left || bottom <= top)
        return FALSE;
    // An empty dest is created black at the rectangle's size, and the copy then lands at its
    // origin whatever destX and destY were.
    if (dest->GetSafeHandle() == nullptr) {
        if (!BitmapHelpers::CreateFilled(*dest, right - left, bottom - top, kBlack))
            return FALSE;
        destX = destY = 0;
    }
    SelectedDC src(this);
    SelectedDC dst(dest);
    if (!src.ok() || !dst.ok())
        return FALSE;
    return dst->BitBlt(destX, destY, right - left, bottom - top, src.get(), left, top, SRCCOPY);
}

namespace {

// The missing side of a size from the other by the bitmap's aspect ratio.
bool CompleteSize(CSize size, int& width, int& height)
{
    // A negative side is derived from the other: for a 64x32 bitmap, width 32 with height -1 gives
    // height 16. A derived side of 2^20 or more becomes 0 and fails, as do a zero side or two
    // negative ones.
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    // Far beyond any bitmap that can be created; keeps the conversions defined.
    constexpr double kLargest = 1 << 20;
    auto side = [&](double v) { return v < kLargest ? static_cast<int>(v) : 0; };
    if (width > 0 && height < 0)
        height = side(static_cast<double>(width) / size.cx * size.cy);
    else if (width < 0 && height > 0)
        width = side(static_cast<double>(height) / size.cy * size.cx);
    return width > 0 && height > 0;
}

} // namespace

BOOL CNewBitmapX::ScaleTo(COLORREF background, int width, int height)
{
    CNewBitmapX scaled;
    // Scales into a temporary, since ScaleInto refuses this object as its target, then takes it
    // over.
    if (!ScaleInto(scaled, background, width, height))
        return FALSE;
    Replace(scaled);
    return TRUE;
}

BOOL CNewBitmapX::ScaleInto(CNewBitmapX& target, COLORREF background, int width, int height)
{
    if (&target == this || !CompleteSize(GetSize(), width, height))
        return FALSE;
    CNewBitmapX scaled;
    if (!BitmapHelpers::CreateFilled(scaled, width, height, background))
        return FALSE;
    {
        SelectedDC dst(&scaled);
        RECT rc{0, 0, width, height};
        // DrawScaled refills the whole target with MASK_COLOR before copying, so
        // background-coloured pixels end up as the key colour.
        if (!dst.ok() || !DrawScaled(dst.get(), background, rc))
            return FALSE;
    }
    target.Replace(scaled);
    return TRUE;
}

BOOL CNewBitmapX::ScaleOnWhite(int width, int height)
{
    CSize size = GetSize();
    if (width == 0 || height == 0 || !CompleteSize(size, width, height))
        return FALSE;
    COLORREF corner = CLR_INVALID;
    CNewBitmapX scaled;
    if (!BitmapHelpers::CreateFilled(scaled, width, height, kWhite))
        return FALSE;
    {
        SelectedDC src(this);
        SelectedDC dst(&scaled);
        if (!src.ok() || !dst.ok())
            return FALSE;
        // The source's top-left pixel decides afterwards whether white is keyed back out.
        corner = src->GetPixel(0, 0);
        dst->SetStretchBltMode(HALFTONE);
        // Key pixels are skipped and so show the white fill.
        dst->TransparentBlt(0, 0, width, height, src.get(), 0, 0, size.cx, size.cy, MASK_COLOR);
    }
    Replace(scaled);
    // Every pure white pixel turns to MASK_COLOR, white from the image as well as from the fill.
    if (corner == MASK_COLOR)
        ReplaceTransparentColor(kWhite, MASK_COLOR);
    return TRUE;
}

COLORREF CNewBitmapX::DuotoneColor(COLORREF pixel, COLORREF first, COLORREF second)
{
    // Grey is the integer mean of the channels, 0..255: 0 gives first, 255 gives second, and
    // values between mix linearly, so grey 100 between a channel of 0 and one of 200 gives 78.
    int grey = (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3;
    if (grey == 0)
        return first;
    if (grey == 255)
        return second;
    double share = grey / 255.0;
    auto mix = [share](int a, int b) {
        return std::min(255, static_cast<int>(a * (1.0 - share) + b * share));
    };
    return RGB(mix(GetRValue(first), GetRValue(second)), mix(GetGValue(first), GetGValue(second)),
               mix(GetBValue(first), GetBValue(second)));
}

template <class Map> BOOL CNewBitmapX::MapPixels(Map map)
{
    BITMAP bm{};
    if (GetSafeHandle() == nullptr || !GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return FALSE;
    // Row bytes over width; 3 or more means 24- or 32-bit pixels stored blue, green, red, edited
    // in one buffer, while lower depths go through GetPixel and SetPixelV.
    int bytesPerPixel = bm.bmWidthBytes / bm.bmWidth;
    if (bytesPerPixel >= 3) {
        // Left uninitialised: GetBitmapBits writes every byte.
        const size_t total = static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight);
        std::unique_ptr<BYTE[]> bits(new (std::nothrow) BYTE[total]);
        if (!bits)
            return FALSE;
        LONG size = static_cast<LONG>(total);
        // A short read falls through to the per-pixel path below; a failed write returns FALSE.
        if (GetBitmapBits(*this, size, bits.get()) == size) {
            for (LONG y = 0; y < bm.bmHeight; ++y) {
                BYTE* row = bits.get() + static_cast<size_t>(y) * static_cast<size_t>(bm.bmWidthBytes);
                for (LONG x = 0; x < bm.bmWidth; ++x) {
                    BYTE* p = row + static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel);
                    COLORREF c = map(RGB(p[2], p[1], p[0]));
                    p[0] = static_cast<BYTE>(GetBValue(c));
                    p[1] = static_cast<BYTE>(GetGValue(c));
                    p[2] = static_cast<BYTE>(GetRValue(c));
                }
            }
            return SetBitmapBits(*this, static_cast<DWORD>(size), bits.get()) == size;
        }
    }
    SelectedDC dc(this);
    if (!dc.ok())
        return FALSE;
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x)
            dc->SetPixelV(x, y, map(dc->GetPixel(x, y)));
    return TRUE;
}

BOOL CNewBitmapX::RecolorDuotone(COLORREF first, COLORREF second)
{
    // The colour follows from the grey alone: one table instead of the sums per pixel.
    COLORREF byGrey[256];
    for (int grey = 0; grey < 256; ++grey)
        byGrey[grey] = DuotoneColor(RGB(grey, grey, grey), first, second);
    // The largest index is 765 / 3 = 255, so every lookup stays inside the table.
    return MapPixels(
        [&byGrey](COLORREF c) { return byGrey[(GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3]; });
}

BOOL CNewBitmapX::RecolorFromWhite(COLORREF color)
{
    // Key pixels turn white first; with white as the first colour, black pixels become white and
    // white ones, former key pixels included, become color.
    return ReplaceTransparentColor(MASK_COLOR, kWhite) && RecolorDuotone(kWhite, color);
}

BOOL CNewBitmapX::MakeColorTransparent(COLORREF color) { return ReplaceTransparentColor(color, MASK_COLOR); }

BOOL CNewBitmapX::ReplaceTransparentColor(COLORREF color, COLORREF replacement)
{
    // Matches exact colours only; near colours left by smoothing are kept.
    return MapPixels([color, replacement](COLORREF c) { return c == color ? replacement : c; });
}
