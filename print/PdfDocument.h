// A PDF file loaded into the PDF engine, for showing its pages and reading
// its outline. Without a usable engine every operation fails quietly.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CDC;

class CPdfDocument {
public:
    CPdfDocument() = default;
    ~CPdfDocument();
    CPdfDocument(const CPdfDocument&) = delete;
    CPdfDocument& operator=(const CPdfDocument&) = delete;

    // Removes a loaded document first; true when the new one is loaded.
    BOOL Load(const CString& path);
    void Close();
    // As Close, for any id other than 0.
    void Release();

    // 0 when nothing is loaded.
    int GetPageCount();
    // Page 1 in points, truncated; 0 and 0 when nothing is loaded.
    void GetPageSize(int& width, int& height);
    // The same untruncated (an A4 page is 595.28 points wide).
    void GetPageSize(double& width, double& height);
    // Page n (1-based) at a resolution; draws from the engine's selected
    // document, which is the one loaded last.
    BOOL RenderPage(CDC* pDC, int page, double dpi);

    BOOL IsLoaded() const { return m_iDocumentId != 0; }
    int GetDocumentId() const { return m_iDocumentId; }
    const CString& GetPath() const { return m_strPath; }

private:
    CString m_strPath;
    int m_iDocumentId = 0;
};
