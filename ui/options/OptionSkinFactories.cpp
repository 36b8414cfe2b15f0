// The skinner's factories of the option list and the text windows (named in
// ui/skin/SkinMarkers.def, declared in ui/skin/SkinFactories.h).
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/options/NewGroupList.h"
#include "ui/options/OptionCtrl.h"
#include "ui/options/TextWnd.h"
#include "ui/skin/DialogSkinner.h"
#include "ui/skin/SkinFactories.h"

#include <cstring>

namespace {

// Blue background used for the "<bluewnd>" marker.
constexpr COLORREF kBlueBackground = 0xFFDCC0;

CTextWnd* TakeOverText(SkinTarget& target, SkinResult& result)
{
    // A null result means the target was not taken over, so nothing else is set up.
    CTextWnd* text = TakeOver<CTextWnd>(target, result);
    if (text == nullptr)
        return nullptr;
    // The window deletes itself in PostNcDestroy, so the factory keeps no pointer to it.
    text->m_autoDelete = TRUE;
    MakeOwnerDrawn(text, target, TRUE);
    // The text window takes its 16-pixel image strip from theme resource 3.
    text->SetImageStrip(static_cast<UINT>(GetThemeResourceId(3)));
    return text;
}

} // namespace

SkinResult MakeOptionList(SkinTarget& target)
{
    SkinResult result;
    // The option list is taken over with a vertical scroll bar, which its OnVScroll drives.
    COptionCtrl* list = TakeOver<COptionCtrl>(target, result, SkinScroll::Vertical);
    if (list == nullptr)
        return result;
    list->m_autoDelete = TRUE;
    MakeOwnerDrawn(list, target, TRUE);
    // Setting the image id only marks the list for rendering; the image list is built at the first
    // Render.
    list->SetImageBitmap(static_cast<UINT>(GetThemeResourceId(13)));
    return result;
}

SkinResult MakeGroupList(SkinTarget& target)
{
    SkinResult result;
    CNewGroupList* list = TakeOver<CNewGroupList>(target, result);
    if (list == nullptr)
        return result;
    list->m_autoDelete = TRUE;
    MakeOwnerDrawn(list, target, TRUE);
    return result;
}

SkinResult MakeTextWindow(SkinTarget& target)
{
    SkinResult result;
    CTextWnd* text = TakeOverText(target, result);
    if (text == nullptr)
        return result;
    // Only the exact "<bluewnd>" marker gets the blue background and black text; other markers
    // keep the system colours.
    if (std::strcmp(target.marker, "<bluewnd>") == 0) {
        text->m_backgroundColor = kBlueBackground;
        text->m_textColor = 0;
    }
    SetFlatBorder(text, WS_BORDER);
    text->SetWindowText(target.rest);
    return result;
}

SkinResult MakeHeadWindow(SkinTarget& target)
{
    SkinResult result;
    CTextWnd* text = TakeOverText(target, result);
    if (text == nullptr)
        return result;
    text->m_backgroundColor = GetThemeColor(50);
    text->m_textColor = GetThemeColor(59);
    CString rest = target.rest;
    // A leading "<b>" is removed and makes the head line bold. For example, "<b>Totals" shows
    // "Totals" in bold. m_bold only takes effect with the window's own font.
    if (rest.Left(3) == "<b>") {
        rest = rest.Mid(3);
        text->m_bold = TRUE;
    }
    SetFlatBorder(text, 0);
    text->SetWindowText(rest);
    return result;
}
