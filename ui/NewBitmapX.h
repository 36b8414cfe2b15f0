// A bitmap that loads itself in the colours of the current theme, recolours,
// scales and blits itself. Pixels of the mask colour are transparent.
#pragma once

#include "platform/gui/painting/CGdiObject.h"

#include <functional>
#include <initializer_list>

class CDC;

// Red 128, green 0, blue 128: transparent in every bitmap of the user interface.
constexpr COLORREF MASK_COLOR = 0x800080;
// Requests for a theme's stock icon strip instead of a resource id.
constexpr UINT STOCK_ICONS_PLAIN = 0xFFF0;
constexpr UINT STOCK_ICONS_RECOLORED = 0xFFF1;
constexpr UINT STOCK_ICONS_FOR_COLOR = 0xFFF2; // recoloured for a dark colour, else plain
// A second colour of 1 lets the load choose it.
constexpr COLORREF AUTO_COLOR = 1;

class CNewBitmapX : public CBitmap {
public:
    // Where resource bitmaps come from: fills bitmap for id, FALSE when missing.
    // The default is CBitmap::LoadBitmap; tests hand in bitmaps they draw.
    using ResourceLoader = std::function<BOOL(UINT id, CBitmap& bitmap)>;
    // Installs a loader and returns the previous one; empty restores the default.
    static ResourceLoader SetResourceLoader(ResourceLoader loader);
    // Counts the loaders installed: bitmaps made from resources and kept stay
    // current while it does not change.
    static unsigned GetResourceLoaderGeneration();

    // Nonzero on success; 0 for a missing resource or a bitmap without a handle.
    BOOL LoadThemedBitmap(UINT id, COLORREF first, COLORREF second = AUTO_COLOR);
    BOOL LoadRecolored(UINT id, COLORREF first, COLORREF second);
    // The bitmaps side by side, as high as the first.
    BOOL LoadStrip(const UINT* ids, int count);
    BOOL LoadStrip(std::initializer_list<UINT> ids) { return LoadStrip(ids.begin(), static_cast<int>(ids.size())); }
    BOOL LoadStripRecolored(const UINT* ids, int count, COLORREF first, COLORREF second);
    BOOL LoadStripRecolored(std::initializer_list<UINT> ids, COLORREF first, COLORREF second)
    {
        return LoadStripRecolored(ids.begin(), static_cast<int>(ids.size()), first, second);
    }
    UINT GetResourceId() const { return m_resourceId; }

    CSize GetSize() const;
    // Transparent colour 0 draws opaque.
    BOOL Draw(CDC* dc, COLORREF transparent, int x, int y);
    BOOL StretchDraw(CDC* dc, int left, int top, int right, int bottom);
    // Smoothly scaled into rc; mask-coloured pixels stay transparent (rc is first
    // filled with the mask colour, the picture blends into background at its edges).
    BOOL DrawScaled(CDC* dc, COLORREF background, const RECT& rc);
    // A width or height of 0, or one larger than the bitmap, copies the whole size.
    BOOL CopyTo(CBitmap* dest, COLORREF transparent, int x, int y, int width, int height, int destX, int destY);
    // A destination without a bitmap gets one of the rectangle's size (copy at 0, 0).
    BOOL CopyRectTo(CBitmap* dest, int left, int top, int right, int bottom, int destX, int destY);
    // A negative width or height follows from the other by the aspect ratio.
    BOOL ScaleTo(COLORREF background, int width, int height);
    // As ScaleTo, into target (which gets a new bitmap); this one stays as it is.
    BOOL ScaleInto(CNewBitmapX& target, COLORREF background, int width, int height);
    BOOL ScaleOnWhite(int width, int height);

    // Black becomes first, white second, greys in between (grey = mean of the channels).
    BOOL RecolorDuotone(COLORREF first, COLORREF second);
    // Mask pixels become white, then duotone from white to color.
    BOOL RecolorFromWhite(COLORREF color);
    BOOL MakeColorTransparent(COLORREF color);
    BOOL ReplaceTransparentColor(COLORREF color, COLORREF replacement);

    // The duotone colour of one pixel.
    static COLORREF DuotoneColor(COLORREF pixel, COLORREF first, COLORREF second);

private:
    BOOL LoadResource(UINT id);
    // Every pixel through map: on the raw rows for 24 and 32 bits, else pixel by pixel.
    template <class Map> BOOL MapPixels(Map map);
    // Replaces the handle by the one of replacement.
    void Replace(CBitmap& replacement);

    UINT m_resourceId = 0;
};

// Screen-compatible helpers shared by the bitmap classes.
namespace BitmapHelpers {
// A new bitmap of the size filled with color.
BOOL CreateFilled(CBitmap& bitmap, int width, int height, COLORREF color);
} // namespace BitmapHelpers
