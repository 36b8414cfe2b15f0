// The scrolling list of option tiles: each tile shows an icon, a title, a
// description and a link line, in one or two columns. The tiles are rendered
// once into a bitmap that scrolls; a click on a tile's link posts the tile's
// command to the parent frame.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/CRect.h"
#include "platform/gui/widgets/CButton.h"
#include "ui/BitmapDC.h"
#include "ui/NewImageList.h"

constexpr int OPTION_MAX_TILES = 40;
constexpr COLORREF OPTION_TITLE_COLOR = 0x126E00;
constexpr COLORREF OPTION_DESCRIPTION_COLOR = 0x3C3C3C;

struct OptionTile {
    CString title; // empty: the tile is free
    CString description;
    CString link;
    CRect linkRect; // bitmap coordinates
    int image = -1;
    UINT command = 0;
    int height = 0; // 0: empty tile
};

class COptionCtrl : public CButton {
public:
    COptionCtrl();
    ~COptionCtrl() override;

    // Fills the first free tile; its index, -1 when all tiles are used.
    int AddItem(const CString& title, const CString& description, const CString& link, int image, UINT command);
    // Title, description and link text from the translated string, split at "|";
    // -1 without three parts. Parts after the third are not used.
    int AddItemFromString(UINT stringId, int image, UINT command);

    const OptionTile& GetTile(int index) const { return m_tiles[index]; }
    // The tile whose link holds the client point, -1 for none.
    int HitTestLink(CPoint point) const;
    bool IsRenderNeeded() const { return m_renderNeeded != FALSE; }
    int GetScrollPosition() const { return m_scrollPos; }
    int GetScrollMaximum() const { return m_scrollMax; }
    int GetContentHeight() const { return m_contentHeight; }
    int GetIconSize() const { return m_iconSize; }
    // Renders the tiles now with the DC's measures (the window's when null).
    void Render(CDC* dc = nullptr);
    void SetImageBitmap(UINT id);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override;

    BOOL m_autoDelete = FALSE;
    HCURSOR m_handCursor;
    COLORREF m_backgroundColor; // theme colour 0
    BOOL m_ownFonts = FALSE;    // the user-interface fonts, not the window's
    BOOL m_compact = FALSE;
    BOOL m_equalHeightPairs = FALSE;
    BOOL m_singleColumn = FALSE;
    int m_descriptionFontSize = 90; // tenths of a point
    int m_titleFontSize = 120;
    COLORREF m_titleColor = OPTION_TITLE_COLOR; // on a white background

private:
    void NeedRender();
    void UpdateScrollBar();
    // The window the commands go to.
    CWnd* CommandTarget() const;

    OptionTile m_tiles[OPTION_MAX_TILES];
    BOOL m_renderNeeded = TRUE;
    UINT m_imageBitmapId = 0;
    CNewImageList m_images;
    CBitmapDC m_rendered;
    int m_scrollPos = 0;
    int m_contentHeight = 0;
    int m_scrollMax = 0;
    BOOL m_linkPressed = FALSE;
    int m_pressedTile = -1;
    int m_iconSize;
};
