// Small fixtures of the drawing tests: a temporary folder and an off-screen canvas.
#pragma once

#include "platform/core/System.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace guitest {

using ::TempFolder;

// A memory DC with a white bitmap selected, the way drawing code buffers its output.
class Canvas {
public:
    Canvas(int width, int height)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, width, height);
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
        m_width = width;
        m_height = height;
    }
    ~Canvas() { m_dc.SelectObject(m_old); }
    CDC& dc() { return m_dc; }
    bool Ink(int x, int y) const { return m_dc.GetPixel(x, y) != RGB(255, 255, 255); }
    // One row as '#' (drawn) and '.' (background).
    std::string Row(int y, int x0, int x1) const
    {
        std::string s;
        for (int x = x0; x < x1; ++x)
            s += Ink(x, y) ? '#' : '.';
        return s;
    }
    std::string Column(int x, int y0, int y1) const
    {
        std::string s;
        for (int y = y0; y < y1; ++y)
            s += Ink(x, y) ? '#' : '.';
        return s;
    }
    // Bounding box of all drawn pixels; empty when nothing was drawn.
    CRect InkBox() const
    {
        CRect box(m_width, m_height, 0, 0);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (Ink(x, y)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.IsRectEmpty() ? CRect() : box;
    }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// Sets the screen's DPI for one test.
class ScreenDpi {
public:
    explicit ScreenDpi(int dpi) { Platform::SetScreenDpiOverride([dpi] { return dpi; }); }
    ~ScreenDpi() { Platform::SetScreenDpiOverride(nullptr); }
};

} // namespace guitest
