// Small bitmaps drawn pixel by pixel, and a resource source that serves them.
#pragma once

#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"
#include "ui/NewBitmapX.h"

#include <functional>
#include <map>

namespace BitmapTest {

using Painter = std::function<COLORREF(int x, int y)>;

// A memory DC is made first so the bitmap matches its format; each pixel comes from paint, and the
// bitmap is selected out again before returning so a caller can select it elsewhere. Returns false
// if either creation fails.
inline bool Make(CBitmap& bitmap, int width, int height, const Painter& paint)
{
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&dc, width, height))
        return false;
    CBitmap* old = dc.SelectObject(&bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dc.SetPixelV(x, y, paint(x, y));
    dc.SelectObject(old);
    return true;
}

inline COLORREF Pixel(CBitmap& bitmap, int x, int y)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    COLORREF c = dc.GetPixel(x, y);
    dc.SelectObject(old);
    return c;
}

// A bitmap whose GetBitmap fails, such as one without a handle, measures 0 by 0.
inline CSize Size(const CBitmap& bitmap)
{
    BITMAP bm{};
    return bitmap.GetBitmap(&bm) ? CSize(bm.bmWidth, bm.bmHeight) : CSize(0, 0);
}

// Serves the registered bitmaps as resources while it lives.
class Resources {
public:
    Resources()
    {
        // Ids never added, or a bitmap that cannot be made, load as FALSE; the lambda holds this,
        // so the object must stay where it is while installed, and copying is deleted.
        m_old = CNewBitmapX::SetResourceLoader([this](UINT id, CBitmap& bitmap) -> BOOL {
            auto it = m_bitmaps.find(id);
            return it != m_bitmaps.end() && Make(bitmap, it->second.width, it->second.height, it->second.paint);
        });
    }
    // The loader installed before is put back, so nested instances restore in reverse order.
    ~Resources() { CNewBitmapX::SetResourceLoader(m_old); }
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    // Adding an id again replaces its entry.
    void Add(UINT id, int width, int height, Painter paint) { m_bitmaps[id] = {width, height, std::move(paint)}; }

private:
    struct Entry {
        int width = 0;
        int height = 0;
        Painter paint;
    };
    std::map<UINT, Entry> m_bitmaps;
    CNewBitmapX::ResourceLoader m_old;
};

} // namespace BitmapTest
