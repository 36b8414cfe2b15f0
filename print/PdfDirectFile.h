// A PDF file opened for the PDF engine's direct access (used to print it).
// Without a usable engine every operation fails quietly.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CDC;
class CWnd;

class CPdfDirectFile {
public:
    CPdfDirectFile() = default;
    ~CPdfDirectFile();
    CPdfDirectFile(const CPdfDirectFile&) = delete;
    CPdfDirectFile& operator=(const CPdfDirectFile&) = delete;

    // True at once when a file is already open (the first one stays).
    BOOL Open(const CString& path);
    void Close();

    // 0 without a file.
    int GetPageCount();
    // Page n (1-based) in points, truncated; 0 and 0 without a file or page.
    void GetPageSize(int page, int& width, int& height);
    BOOL RenderPage(CDC* pDC, int page, double dpi);
    // The resolution at which page n fills a width in pixels; 0 when the page
    // has no width (nothing is rendered then).
    double GetFitDpi(int page, int pixelWidth);
    // Page n at its left top corner, as wide as pixelWidth: rendered into a
    // bitmap of bounded size that is stretched when the width needs more
    // pixels. FALSE when the page has no size or cannot be rendered.
    BOOL RenderPageToWidth(CDC* pDC, int page, int pixelWidth);
    // Prints the open file on a printer chosen in the print dialog, with a page
    // range for two pages or more; each page fills the printable width. FALSE
    // without a file, on cancel, when a page cannot be rendered or when the
    // printer fails.
    BOOL Print(CWnd* parent);

    BOOL IsOpen() const { return m_iHandle > 0; }
    const CString& GetPath() const { return m_strPath; }

private:
    CString m_strPath;
    int m_iHandle = 0;
};
