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
#include <new>

namespace {

constexpr COLORREF kBlueBackground = 0xFFDCC0;

CTextWnd* TakeOverText(SkinTarget& target, SkinResult& result)
{
    CTextWnd* text = new (std::nothrow) CTextWnd;
    if (text == nullptr) {
        result = SkinResult::OutOfMemory;
        return nullptr;
    }
    if (!text->SubclassWindow(target.control->GetSafeHwnd())) {
        delete text;
        result = SkinResult::Left;
        return nullptr;
    }
    target.made = text;
    result = SkinResult::Skinned;
    text->m_autoDelete = TRUE;
    text->SetButtonStyle((target.style & 0xFFFF) | BS_OWNERDRAW, TRUE);
    text->SetImageStrip(static_cast<UINT>(GetThemeResourceId(3)));
    return text;
}

} // namespace

SkinResult MakeOptionList(SkinTarget& target)
{
    COptionCtrl* list = new (std::nothrow) COptionCtrl;
    if (list == nullptr)
        return SkinResult::OutOfMemory;
    if (!list->SubclassDlgItemWithVScroll(static_cast<UINT>(target.id), target.dialog)) {
        delete list;
        return SkinResult::Left;
    }
    target.made = list;
    list->m_autoDelete = TRUE;
    list->SetButtonStyle((target.style & 0xFFFF) | BS_OWNERDRAW, TRUE);
    list->SetImageBitmap(static_cast<UINT>(GetThemeResourceId(13)));
    return SkinResult::Skinned;
}

SkinResult MakeGroupList(SkinTarget& target)
{
    CNewGroupList* list = new (std::nothrow) CNewGroupList;
    if (list == nullptr)
        return SkinResult::OutOfMemory;
    if (!list->SubclassWindow(target.control->GetSafeHwnd())) {
        delete list;
        return SkinResult::Left;
    }
    target.made = list;
    list->m_autoDelete = TRUE;
    list->SetButtonStyle((target.style & 0xFFFF) | BS_OWNERDRAW, TRUE);
    return SkinResult::Skinned;
}

SkinResult MakeTextWindow(SkinTarget& target)
{
    SkinResult result;
    CTextWnd* text = TakeOverText(target, result);
    if (text == nullptr)
        return result;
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
    if (rest.Left(3) == "<b>") {
        rest = rest.Mid(3);
        text->m_bold = TRUE;
    }
    SetFlatBorder(text, 0);
    text->SetWindowText(rest);
    return result;
}
