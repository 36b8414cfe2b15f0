// The library's owner-drawn drop-down list: items with a small image from an
// image strip and markers in their text that indent, grey, embolden or turn the
// item into a separator line. A capital letter typed into the closed box selects
// the next item that starts with it.
#pragma once

#include "foundation/XFont.h"
#include "platform/core/CString.h"
#include "platform/gui/widgets/CComboBox.h"
#include "ui/NewImageList.h"

#include <functional>

// Item data of the library's bitmap combo and bitmap list: the image index in
// the low byte, the caller's value above it.
DWORD_PTR MakeBitmapItemData(int image, int value);
int BitmapItemImage(DWORD_PTR data);
int BitmapItemValue(DWORD_PTR data);
// An image index beyond every strip: the item is drawn without an image.
constexpr int kNoBitmapImage = 255;

// What the markers of an item text ask for.
struct BitmapItemText {
    CString text;        // the text with the markers applied
    bool gray = false;   // "<gray>" anywhere
    bool indent = false; // "<tab>" at the start
    bool bold = false;   // "<b>" at the start, after "<tab>"
    bool line = false;   // "<line>" at the start, after the above: a separator
};

// Type-ahead: the next item after current (wrapping round, current itself never)
// whose text without "<b>", "<tab>" and "<n>" starts with the capital letter key
// ('A' to 'Z'); no selection (-1) counts as item 0 selected. -1 when none matches
// or the key is no letter. Only items 0 to count - 1 are read.
int FindTypeAheadItem(int count, int current, UINT key, const std::function<CString(int index)>& textOf);

// Drawing shared by the bitmap combo and the bitmap list. The 9-point
// user-interface font of an item, made on first use in regular or bold; null
// when it cannot be made.
CFont* GetBitmapItemFont(CXFont& regular, CXFont& bold, bool wantBold);
// The item's image (from its item data) at x, centred in the row's height;
// nothing for an index beyond the list's images.
void DrawBitmapItemImage(CDC* dc, CNewImageList& images, DWORD_PTR data, int x, const CRect& row, int size);
// One line of text in the rectangle, vertically centred, transparent, with the
// font (null: the DC's) and colour; the DC's state is given back.
void DrawBitmapItemText(CDC* dc, const CString& text, CRect rect, CFont* font, COLORREF color);

class CBitmapCombo : public CComboBox {
public:
    // Measures the icon size on the screen: the character height of the 9-point
    // user-interface font; the item height is one and a half of it.
    CBitmapCombo();
    ~CBitmapCombo() override;

    // Square images of the icon size from the bitmap (scaled to that height on
    // white first unless it already has it); the list items get the item height.
    // FALSE, and nothing changes, when the bitmap cannot be loaded.
    BOOL LoadImageStrip(UINT bitmapId);
    // Items are drawn without images from now on.
    void DeleteImages();
    bool HasImages() const { return m_images.GetSafeHandle() != nullptr; }
    const CNewImageList& GetImages() const { return m_images; }

    // Inserts text at index with the item data of image and value and the height
    // of the selection field; the index, or CB_ERR.
    int InsertItem(int index, LPCTSTR text, int image, int value);

    int GetIconSize() const { return m_iconSize; }
    int GetBitmapItemHeight() const { return m_itemHeight; }
    // Deletes the object when its window goes (the skinner's controls).
    void SetAutoDelete(BOOL on) { m_autoDelete = on; }

    // The markers of an item text, tested in the drawing order.
    static BitmapItemText ParseItemText(const CString& text);
    // The text type-ahead compares: without "<b>", "<tab>" and "<n>".
    static CString TypeAheadText(const CString& text);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CNewImageList m_images;
    BOOL m_autoDelete = FALSE;
    int m_iconSize = 0;
    int m_itemHeight = 0;
    CXFont m_font;
    CXFont m_boldFont;
};
