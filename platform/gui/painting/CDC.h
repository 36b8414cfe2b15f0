// Device contexts, MFC-shaped, with GDI's geometry: half-open rectangles,
// LineTo without its end point, the DrawText flags.
//
// A CDC is a front over one back end behind its HDC: an information-only screen
// DC, a memory DC that paints into the selected bitmap, a DC over an image, and
// (added by the window and printing layers) a widget paint DC or a printer.
// Drawing on a DC without a surface (the screen DC) does nothing and succeeds;
// measuring works on every DC. The primary form of each drawing operation is
// virtual, so a subclass can record or redirect drawing (the other overloads
// forward to it).
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/CGdiObject.h"
#include "platform/gui/painting/GdiTypes.h"

class CWnd;

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // Wrapper of a handle: the CDC attached to it, else a temporary wrapper that
    // lives as long as the handle. Null for a null or unknown handle.
    static CDC* FromHandle(HDC h);
    BOOL Attach(HDC h);
    HDC Detach();
    // Releases the attached back end (the destructor does the same, as MFC's does;
    // Detach first to keep a DC that belongs to someone else).
    BOOL DeleteDC();

    // A memory DC with the resolution of dc (of the screen when null). It paints
    // into the bitmap selected into it; before that it holds a 1x1 bitmap.
    BOOL CreateCompatibleDC(CDC* dc);
    // "DISPLAY" (or null driver and device) gives a screen information DC; other
    // devices are printers, made by the printing layer's factory.
    BOOL CreateDC(LPCTSTR driverName, LPCTSTR deviceName, LPCTSTR output, const void* initData);
    BOOL CreateIC(LPCTSTR driverName, LPCTSTR deviceName, LPCTSTR output, const void* initData)
    {
        return CreateDC(driverName, deviceName, output, initData);
    }

    BOOL IsPrinting() const { return m_bPrinting; }
    virtual int StartDoc(LPDOCINFO docInfo);
    int StartDoc(LPCTSTR docName);
    virtual int StartPage();
    virtual int EndPage();
    virtual int EndDoc();
    virtual int AbortDoc();

    // Objects. Each returns the object selected before (a temporary wrapper when
    // no permanent one owns it), null on failure.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    virtual CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // The region is copied into the clip region; SIMPLEREGION and so on.
    int SelectObject(CRgn* region);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    virtual CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    virtual int GetDeviceCaps(int index) const;

    // Attributes.
    virtual COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    virtual COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    virtual int SetBkMode(int mode);
    int GetBkMode() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetROP2(int mode);
    int GetROP2() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const;

    // Coordinates (MM_TEXT only: other modes are refused and return 0).
    virtual int SetMapMode(int mode);
    int GetMapMode() const;
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    virtual CPoint OffsetViewportOrg(int dx, int dy);
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rc) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rc) const;

    // Clipping; the clip region is kept in device coordinates, as GDI does.
    virtual int GetClipBox(LPRECT rc) const;
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rc);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rc);
    // Null removes the clip region.
    virtual int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    virtual BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
    virtual BOOL RectVisible(LPCRECT rc) const;

    // State.
    virtual int SaveDC();
    // A positive level returns to that SaveDC; a negative one counts back from the latest.
    virtual BOOL RestoreDC(int savedDC);

    // Text.
    virtual CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetOutputTextExtent(LPCTSTR text, int count) const { return GetTextExtent(text, count); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    CSize GetTabbedTextExtent(LPCTSTR text, int count, int tabPositions, LPINT tabStops) const;
    CSize GetTabbedTextExtent(const CString& text, int tabPositions, LPINT tabStops) const;
    virtual BOOL GetTextMetrics(LPTEXTMETRIC tm) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRIC tm) const { return GetTextMetrics(tm); }
    int GetTextFace(int count, LPTSTR faceName) const;
    int GetTextFace(CString& faceName) const;
    BOOL GetCharWidth(UINT firstChar, UINT lastChar, LPINT buffer) const;
    // How many characters fit into maxExtent (fit) and the extent after each
    // character (dx, count entries); either may be null.
    BOOL GetTextExtentExPoint(LPCTSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) const;

    virtual BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rc, LPCTSTR text, UINT count, LPINT dxWidths);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rc, const CString& text, LPINT dxWidths);
    virtual CSize TabbedTextOut(int x, int y, LPCTSTR text, int count, int tabPositions, LPINT tabStops, int tabOrigin);
    CSize TabbedTextOut(int x, int y, const CString& text, int tabPositions, LPINT tabStops, int tabOrigin);
    // GDI's DrawText; count -1 means up to the terminating zero. Returns the text
    // height (with DT_VCENTER or DT_BOTTOM the offset from rc->top to the bottom of
    // the text), 0 on failure. DT_CALCRECT only measures and sets rc's right and bottom.
    virtual int DrawText(LPCTSTR text, int count, LPRECT rc, UINT format);
    int DrawText(const CString& text, LPRECT rc, UINT format);

    // Lines and shapes, with the selected pen and brush.
    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    virtual BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    virtual BOOL Polyline(const POINT* points, int count);
    virtual BOOL Polygon(const POINT* points, int count);
    virtual BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rc);
    virtual BOOL RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL RoundRect(LPCRECT rc, POINT ellipse);
    virtual BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rc);
    // The pie of the ellipse in the rectangle, counterclockwise from the radial
    // through (x3, y3) to the radial through (x4, y4).
    virtual BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT rc, POINT start, POINT end);
    virtual BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT rc, POINT start, POINT end);

    // Fills, without the pen.
    virtual void FillRect(LPCRECT rc, CBrush* brush);
    virtual void FillSolidRect(LPCRECT rc, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    virtual void FrameRect(LPCRECT rc, CBrush* brush);
    virtual void InvertRect(LPCRECT rc);
    void Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight);
    virtual void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    virtual void DrawFocusRect(LPCRECT rc);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    BOOL PaintRgn(CRgn* region);

    // Pixels and blocks.
    virtual COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color);
    BOOL SetPixelV(POINT p, COLORREF color) { return SetPixelV(p.x, p.y, color); }
    // CLR_INVALID outside the surface or the clip region, or without a surface.
    virtual COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    virtual BOOL BitBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, DWORD rop);
    virtual BOOL StretchBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                            int srcHeight, DWORD rop);
    virtual BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // Source pixels of the transparent colour are left out.
    virtual BOOL TransparentBlt(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                                int srcHeight, UINT transparentColor);
    virtual BOOL AlphaBlend(int x, int y, int width, int height, CDC* srcDC, int xSrc, int ySrc, int srcWidth,
                            int srcHeight, BLENDFUNCTION blend);
    // Rectangles shaded between their two vertices' colours (GRADIENT_FILL_RECT_H
    // or _V); a vertex colour belongs to its coordinate, so the half-open
    // rectangle's last pixel stops one step short of the far colour.
    virtual BOOL GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, DWORD mode);

    // Paths. Between BeginPath and EndPath the lines and shapes (MoveTo, LineTo,
    // Polyline, Polygon, Rectangle, RoundRect, Ellipse) are recorded instead of
    // drawn; the closed path then becomes the clip (RGN_AND, RGN_COPY, ...) or is
    // filled. Shapes cover the pixels they cover when filled without a pen.
    virtual BOOL BeginPath();
    virtual BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    virtual BOOL SelectClipPath(int mode);
    // Fills the path with the selected brush and discards it.
    BOOL FillPath();

};

// A DC of a window's client area, or of the screen for a null window.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    CWnd* m_pWnd = nullptr;
};

// A DC of a whole window, or of the screen for a null window.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    CWnd* m_pWnd = nullptr;
};
