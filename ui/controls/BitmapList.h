// The list box counterpart of the bitmap combo: a 16-pixel image at the left on
// the window colour, the text beside it, one chosen item in bold, rows of 18
// pixels, all scaled for the screen. A capital letter typed into it selects the
// next item that starts with it, as in the combo.
#pragma once

#include "foundation/XFont.h"
#include "platform/core/CString.h"
#include "platform/gui/widgets/CListBox.h"
#include "ui/NewImageList.h"

class CBitmapList : public CListBox {
public:
    CBitmapList();
    ~CBitmapList() override;

    // Square images of the image size from the themed bitmap strip, on the window
    // colour. FALSE when the bitmap cannot be loaded (the list then has none).
    BOOL LoadImageStrip(UINT bitmapId);
    void DeleteImages();
    bool HasImages() const { return m_images.GetSafeHandle() != nullptr; }
    const CNewImageList& GetImages() const { return m_images; }

    // Inserts text at index with the item data of the bitmap combo (image in the
    // low byte, value above); the index, or LB_ERR.
    int InsertItem(int index, LPCTSTR text, int image, int value);

    // The item drawn in bold (-1: none).
    void SetBoldItem(int index);
    int GetBoldItem() const { return m_boldItem; }
    void SetAutoDelete(BOOL on) { m_autoDelete = on; }

    // Sizes on this screen: the image, where the text starts, where the selection
    // and focus start, the row height.
    static int ImageSize();
    static int TextOffset();
    static int FocusOffset();
    static int RowHeight();

    void PreSubclassWindow() override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CNewImageList m_images;
    BOOL m_autoDelete = FALSE;
    int m_boldItem = -1;
    CXFont m_font;
    CXFont m_boldFont;
};
