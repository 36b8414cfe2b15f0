// MFC-shaped point, size and rectangle values over the plain POINT/SIZE/RECT.
// Rectangles are half-open: left and top inside, right and bottom outside.
#pragma once

#include "platform/core/Types.h"

#include <algorithm>

using LPPOINT = POINT*;
using LPCPOINT = const POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPINT = int*;

// The RECT functions of the system.
inline BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom)
{
    // A null target gives FALSE and writes nothing, as every function here does with null
    // pointers.
    if (rc == nullptr)
        return FALSE;
    *rc = RECT{left, top, right, bottom};
    return TRUE;
}
inline BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }
inline BOOL CopyRect(LPRECT dst, LPCRECT src)
{
    if (dst == nullptr || src == nullptr)
        return FALSE;
    *dst = *src;
    return TRUE;
}
// Null, zero-width and inverted rectangles all count as empty. For example {5,0,5,10} is empty
// because the right edge is outside.
inline BOOL IsRectEmpty(LPCRECT rc) { return rc == nullptr || rc->right <= rc->left || rc->bottom <= rc->top; }
inline BOOL EqualRect(LPCRECT a, LPCRECT b)
{
    // Either pointer being null gives FALSE, even when both are null.
    return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
inline BOOL OffsetRect(LPRECT rc, int dx, int dy)
{
    if (rc == nullptr)
        return FALSE;
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
    return TRUE;
}
// Each side moves outward, so the width grows by twice dx. For example {10,10,20,20} with (2,3)
// becomes {8,7,22,23}; negative amounts shrink it.
inline BOOL InflateRect(LPRECT rc, int dx, int dy)
{
    if (rc == nullptr)
        return FALSE;
    rc->left -= dx;
    rc->right += dx;
    rc->top -= dy;
    rc->bottom += dy;
    return TRUE;
}
// Empty intersections give the all-zero rectangle, as the system does.
inline BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (dst == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    // The overlap is built in a local first, so dst may be a or b. With a={0,0,10,10}:
    // b={5,5,20,20} gives {5,5,10,10}, but b={10,0,20,10} gives left=right=10. That result is
    // empty, because touching edges do not overlap.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
// Empty rectangles do not take part in a union.
inline BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (dst == nullptr || a == nullptr || b == nullptr)
        return FALSE;
    // An inverted rectangle counts as empty here and is dropped, not used as a bound.
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{};
        return FALSE;
    }
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return TRUE;
}

class CSize;
class CPoint;

class CSize : public SIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(int x, int y) { cx = x, cy = y; }
    CSize(SIZE s) { cx = s.cx, cy = s.cy; }
    // Explicit, so a POINT becomes a size only when written out; a SIZE converts to CSize
    // implicitly.
    explicit CSize(POINT p) { cx = p.x, cy = p.y; }

    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
    void operator+=(SIZE s) { cx += s.cx, cy += s.cy; }
    void operator-=(SIZE s) { cx -= s.cx, cy -= s.cy; }
    void SetSize(int x, int y) { cx = x, cy = y; }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
public:
    CPoint() { x = y = 0; }
    CPoint(int ix, int iy) { x = ix, y = iy; }
    // Implicit, so any POINT works where a CPoint is expected.
    CPoint(POINT p) { x = p.x, y = p.y; }
    explicit CPoint(SIZE s) { x = s.cx, y = s.cy; }

    void Offset(int dx, int dy) { x += dx, y += dy; }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void Offset(SIZE s) { Offset(s.cx, s.cy); }
    void SetPoint(int ix, int iy) { x = ix, y = iy; }
    bool operator==(POINT p) const { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const { return !(*this == p); }
    void operator+=(SIZE s) { x += s.cx, y += s.cy; }
    void operator-=(SIZE s) { x -= s.cx, y -= s.cy; }
    void operator+=(POINT p) { x += p.x, y += p.y; }
    void operator-=(POINT p) { x -= p.x, y -= p.y; }
    CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // Two points subtract to the size between them, not to a point.
    CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& r) { left = r.left, top = r.top, right = r.right, bottom = r.bottom; }
    // A null pointer gives the all-zero rectangle.
    CRect(LPCRECT r) : CRect(r != nullptr ? *r : RECT{}) {}
    CRect(POINT p, SIZE s) : CRect(p.x, p.y, p.x + s.cx, p.y + s.cy) {}
    CRect(POINT topLeft, POINT bottomRight) : CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y) {}

    // Width and Height are negative for an inverted rectangle; NormalizeRect first if that
    // matters.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // By value: the corners are not separate objects here.
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates toward zero: {0,0,5,5} centers at (2,2), and {-5,-5,0,0} at
    // (-2,-2).
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // These conversions let a CRect go straight into the RECT-pointer functions above.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Unlike IsRectEmpty, only all four zero counts: {3,3,3,3} is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // A null source leaves the rectangle unchanged.
    void CopyRect(LPCRECT src)
    {
        if (src != nullptr)
            *static_cast<RECT*>(this) = *src;
    }
    BOOL EqualRect(LPCRECT r) const { return ::EqualRect(this, r); }

    void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // The four fields of r are per-side amounts, not a rectangle.
    void InflateRect(LPCRECT r)
    {
        if (r != nullptr)
            InflateRect(r->left, r->top, r->right, r->bottom);
    }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    void DeflateRect(int x, int y) { ::InflateRect(this, -x, -y); }
    void DeflateRect(SIZE s) { DeflateRect(s.cx, s.cy); }
    void DeflateRect(LPCRECT r)
    {
        if (r != nullptr)
            DeflateRect(r->left, r->top, r->right, r->bottom);
    }
    void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
    void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // The right edge is shifted using the old left before left changes, keeping the width:
    // {10,0,30,5} with MoveToX(0) becomes {0,0,20,5}.
    void MoveToX(int x) { right += x - left, left = x; }
    void MoveToY(int y) { bottom += y - top, top = y; }
    void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
    // Swaps edges so Width and Height are not negative and the empty test judges true size.
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // This rectangle may also be a or b, since the intersection reads both before writing.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

    bool operator==(const RECT& r) const { return ::EqualRect(this, &r) != FALSE; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    void operator+=(POINT p) { OffsetRect(p.x, p.y); }
    void operator+=(SIZE s) { OffsetRect(s.cx, s.cy); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
    // On no overlap this becomes the all-zero rectangle.
    void operator&=(const RECT& r) { ::IntersectRect(this, this, &r); }
    // If both are empty this becomes all-zero; if one is empty the result is the other.
    void operator|=(const RECT& r) { ::UnionRect(this, this, &r); }
    CRect operator+(POINT p) const
    {
        CRect r(*this);
        r += p;
        return r;
    }
    CRect operator-(POINT p) const
    {
        CRect r(*this);
        r -= p;
        return r;
    }
    CRect operator&(const RECT& o) const
    {
        CRect r;
        ::IntersectRect(&r, this, &o);
        return r;
    }
    CRect operator|(const RECT& o) const
    {
        CRect r;
        ::UnionRect(&r, this, &o);
        return r;
    }
};
