// The program's image class, shaped like ATL's CImage: loads JPEG, GIF, PNG and
// BMP files and draws them into a DC.
//
// Depths as the files have them: 1 or 8 bits with a colour table for palette and
// grey images, 24 for colour without alpha, 32 with alpha. Pixel rows are laid
// out as device-independent bitmaps (blue, green, red[, alpha]); GetBits and
// GetPitch give them top row first with a positive pitch.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/painting/GdiTypes.h"

class CDC;

class CImage {
public:
    // Create flags.
    static constexpr DWORD createAlphaChannel = 0x01;

    CImage();
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // S_OK, or E_FAIL for a missing, unreadable or unknown file (the image is then empty).
    HRESULT Load(LPCTSTR fileName);
    // The format follows the extension (.png, .jpg/.jpeg, .bmp; anything else PNG).
    HRESULT Save(LPCTSTR fileName) const;
    // bpp 1, 8, 24 or 32; negative heights (top-down) are accepted. Palette images
    // start with a grey colour table. Cleared to black (transparent for 32 bits
    // with createAlphaChannel).
    BOOL Create(int width, int height, int bpp, DWORD flags = 0);
    void Destroy();
    bool IsNull() const;
    // Lays the picture over a solid colour once, so every device shows it alike:
    // an image with alpha becomes 24-bit, partly transparent colour-table entries
    // of a palette image become opaque. Per channel c' = (c * a + bg * (255 - a)
    // + 127) / 255 on the stored (unpremultiplied) values. Nothing changes for an
    // opaque image; FALSE for an empty one or while
    // a DC of the image is out.
    BOOL FlattenOnto(COLORREF background);

    int GetWidth() const;
    int GetHeight() const;
    int GetBPP() const;
    bool IsIndexed() const { return GetBPP() <= 8 && !IsNull(); }
    bool HasAlphaChannel() const;
    int GetPitch() const;
    void* GetBits();
    const void* GetBits() const;
    void* GetPixelAddress(int x, int y);

    int GetMaxColorTableEntries() const;
    void GetColorTable(UINT first, UINT count, RGBQUAD* colors) const;
    void SetColorTable(UINT first, UINT count, const RGBQUAD* colors);

    // CLR_INVALID outside the image.
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF color);
    // Palette index of a pixel of a palette image; -1 otherwise.
    int GetPixelIndex(int x, int y) const;
    void SetPixelIndexed(int x, int y, int index);

    // The image as a bitmap handle owned by the image (null when empty).
    operator HBITMAP() const;

    // A DC that paints into the image; ReleaseDC once for each GetDC. Painting
    // turns a palette image into a 24-bit one.
    HDC GetDC() const;
    void ReleaseDC() const;

    // Draws the image stretched to the destination; 32-bit images blend by alpha.
    BOOL Draw(HDC dest, const RECT& destRect) const;
    BOOL Draw(HDC dest, int x, int y) const;
    BOOL Draw(HDC dest, const RECT& destRect, const RECT& srcRect) const;
    BOOL Draw(HDC dest, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
              int srcHeight) const;
    BOOL BitBlt(HDC dest, int xDest, int yDest, DWORD rop = SRCCOPY) const;
    BOOL BitBlt(HDC dest, const RECT& destRect, const POINT& srcPoint, DWORD rop = SRCCOPY) const;
    BOOL BitBlt(HDC dest, int xDest, int yDest, int width, int height, int xSrc, int ySrc, DWORD rop = SRCCOPY) const;
    BOOL StretchBlt(HDC dest, const RECT& destRect, DWORD rop = SRCCOPY) const;
    BOOL StretchBlt(HDC dest, int xDest, int yDest, int destWidth, int destHeight, DWORD rop = SRCCOPY) const;
    BOOL TransparentBlt(HDC dest, const RECT& destRect, UINT transparentColor) const;

private:
    friend struct CImageAccess;
    HBITMAP m_hBitmap = nullptr;
    mutable HDC m_hDC = nullptr;
    mutable int m_dcRefs = 0;
};

// A DC over an image for the lifetime of this object, as ATL's CImageDC.
class CImageDC {
public:
    explicit CImageDC(const CImage& image) : m_image(image), m_hDC(image.GetDC()) {}
    ~CImageDC() { m_image.ReleaseDC(); }
    CImageDC(const CImageDC&) = delete;
    CImageDC& operator=(const CImageDC&) = delete;
    operator HDC() const { return m_hDC; }

private:
    const CImage& m_image;
    HDC m_hDC;
};
