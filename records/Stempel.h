// A company stamp printed on receipts: an image from the image folder or a few
// lines of text in a chosen font.
#pragma once

#include "records/VarData.h"

#include "platform/core/CString.h"

class CWnd;

class CStempel : public CVarData {
public:
    enum : int { kindImage = 0, kindText = 1 };
    static constexpr int kDefaultFontSize = 10;
    static constexpr const char* kDefaultFontName = "Arial";
    static constexpr int kDefaultReserved = 4;

    CStempel();

    void Clear() override;
    void Serialize(CVarBuffer& buffer) override;

    // The stamp dialog with kind, name, image file, text, auto size, font size
    // and font name; on OK these seven are taken over and the result is 1.
    BOOL Edit(CWnd* parent);

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    CString GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    // File name inside the image folder.
    CString GetImageFile() const { return m_imageFile; }
    void SetImageFile(const char* fileName) { m_imageFile = fileName; }
    // Lines separated by line feeds.
    CString GetText() const { return m_text; }
    void SetText(const char* text) { m_text = text; }
    int GetAutoSize() const { return m_autoSize; }
    void SetAutoSize(int autoSize) { m_autoSize = autoSize; }
    int GetFontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    // 0x00BBGGRR.
    int GetTextColor() const { return m_textColor; }
    void SetTextColor(int color) { m_textColor = color; }
    CString GetFontName() const { return m_fontName; }
    void SetFontName(const char* name) { m_fontName = name; }
    int GetReserved() const { return m_reserved; }

private:
    int m_kind = kindImage;
    CString m_name;
    CString m_imageFile;
    CString m_text;
    int m_autoSize = 1;
    int m_fontSize = kDefaultFontSize;
    int m_textColor = 0;
    CString m_fontName;
    // Stored and loaded for the file's sake; nothing reads it.
    int m_reserved = kDefaultReserved;
};
