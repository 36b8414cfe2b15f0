// Drawing objects: fonts, pens, brushes, bitmaps and regions, MFC-shaped.
//
// A wrapper owns its handle: DeleteObject or the destructor releases it. The
// object behind a handle lives on while a DC still has it selected, so deleting
// a selected object never leaves the DC with a dangling one.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/GdiTypes.h"

class CDC;
class CBitmap;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    // Wrapper of a handle: the object that owns it, else a temporary wrapper that
    // lives as long as the handle. Null for a null or unknown handle.
    static CGdiObject* FromHandle(HGDIOBJ h);

    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    int GetObject(int bufferSize, LPVOID buffer) const;
    UINT GetObjectType() const;
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    bool operator==(const CGdiObject& o) const { return m_hObject == o.m_hObject; }
    bool operator!=(const CGdiObject& o) const { return m_hObject != o.m_hObject; }
};

class CFont : public CGdiObject {
public:
    static CFont* FromHandle(HFONT h);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName);
    // Size in tenths of a point; lfHeight becomes -MulDiv(tenths, LOGPIXELSY, 720)
    // for the DC, or for the screen when dc is null.
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    // lfHeight of the LOGFONT is taken as tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* lf) const;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int penStyle, int width, COLORREF color) { CreatePen(penStyle, width, color); }
    static CPen* FromHandle(HPEN h);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }

    BOOL CreatePen(int penStyle, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    int GetLogPen(LOGPEN* lp) const;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatchIndex, COLORREF color) { CreateHatchBrush(hatchIndex, color); }
    static CBrush* FromHandle(HBRUSH h);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }

    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int index, COLORREF color);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    // Tiles the bitmap's current content.
    BOOL CreatePatternBrush(CBitmap* bitmap);
    int GetLogBrush(LOGBRUSH* lb) const;
};

class CBitmap : public CGdiObject {
public:
    static CBitmap* FromHandle(HBITMAP h);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    // A bitmap in the DC's format (32 bits per pixel), cleared to black.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
    // bits (may be null) are rows of bitsPerPixel (1, 8, 24 or 32) padded to 16 bits,
    // as the system's device-dependent bitmaps; one plane only.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(const BITMAP* bm);
    // From the program's bitmap resources; fails until a resource provides it.
    BOOL LoadBitmap(UINT resourceId);
    BOOL LoadBitmap(LPCTSTR resourceName);

    int GetBitmap(BITMAP* bm) const;
    CSize GetBitmapDimension() const;
    CSize SetBitmapDimension(int width, int height);
};

class CRgn : public CGdiObject {
public:
    static CRgn* FromHandle(HRGN h);
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }

    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rc);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateEllipticRgnIndirect(LPCRECT rc);
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    void SetRectRgn(int left, int top, int right, int bottom);
    void SetRectRgn(LPCRECT rc);
    // RGN_AND/OR/XOR/DIFF/COPY of the two sources into this region; NULLREGION,
    // SIMPLEREGION, COMPLEXREGION or ERROR.
    int CombineRgn(const CRgn* src1, const CRgn* src2, int mode);
    int CopyRgn(const CRgn* src);
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    int GetRgnBox(LPRECT rc) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT rc) const;
};

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
