// Image lists: images of one size kept side by side, each with an optional mask,
// drawn transparently, on a background colour or blended with the selection colour.
#pragma once

#include "platform/gui/painting/CGdiObject.h"
#include "platform/gui/painting/GdiTypes.h"

#include <memory>

class CDC;

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

// Creation flags: the colour depth and whether images carry a mask.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// Draw styles.
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_BLEND = ILD_BLEND50;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;

// Colours of the background and blend arguments.
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

struct IMAGEINFO {
    HBITMAP hbmImage = nullptr;
    HBITMAP hbmMask = nullptr;
    int Unused1 = 0;
    int Unused2 = 0;
    RECT rcImage{};
};

class CImageList {
public:
    CImageList();
    virtual ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    // An empty list of cx by cy images (an existing list is replaced). The counts
    // are hints: the list grows as images are added.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // A masked list from a bitmap resource cut into images cx wide.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();

    int GetImageCount() const;
    // The list's image and mask bitmaps (owned by the list, current until it
    // changes) and where the image lies in them.
    BOOL GetImageInfo(int index, IMAGEINFO* info) const;

    // Appends the images the bitmap holds side by side; the index of the first,
    // -1 on failure. With ILC_MASK, pixels of the mask colour become transparent
    // (CLR_DEFAULT: the colour of the top left pixel). The colours under the mask
    // are kept, so ILD_IMAGE shows them.
    int Add(CBitmap* bitmap, COLORREF mask);
    // The same with a mask bitmap: its white pixels are transparent.
    int Add(CBitmap* bitmap, CBitmap* mask);
    BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
    // -1 removes every image.
    BOOL Remove(int index);

    // CLR_NONE (the initial colour) draws ILD_NORMAL transparently.
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;

    BOOL Draw(CDC* dc, int index, POINT pt, UINT style);
    // size (0, 0) draws the whole image; background CLR_DEFAULT takes the list's
    // colour; foreground is the blend colour, CLR_DEFAULT the selection colour.
    BOOL DrawEx(CDC* dc, int index, POINT pt, SIZE size, COLORREF background, COLORREF foreground, UINT style);

    // Platform-internal: what the handle points to.
    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
int ImageList_GetImageCount(HIMAGELIST list);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
