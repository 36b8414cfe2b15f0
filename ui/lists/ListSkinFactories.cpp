// The skinner's factories of the report lists and their column strips (named in
// ui/skin/SkinMarkers.def, declared in ui/skin/SkinFactories.h).
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/lists/ColumnWnd.h"
#include "ui/lists/NewListCtrl3.h"
#include "ui/lists/NewListCtrl6.h"
#include "ui/skin/SkinFactories.h"

// Builds the report lists and column strips the skinner puts in place of a target window. Each
// factory takes the target over as one control type and returns the result as it stands when no
// control comes back. Otherwise it turns on auto-delete and applies the shared list setup: the
// page flag from the target's info, full-row selection and the theme's image list. The report
// factory picks CNewListCtrl5 when the theme's list style value is nonzero.
SkinResult MakeReportList(SkinTarget& target)
{
    SkinResult result;
    CNewListCtrl3* list = GetThemeValue(THEME_VALUE_LIST_STYLE) != 0
                              ? static_cast<CNewListCtrl3*>(TakeOver<CNewListCtrl5>(target, result))
                              : TakeOver<CNewListCtrl3>(target, result);
    if (list == nullptr)
        return result;
    list->SetAutoDelete(TRUE);
    list->SetPageFlag(target.info != nullptr && target.info->isPage ? 1 : 0);
    list->EnableFullRowSelect();
    list->LoadImageList(static_cast<UINT>(GetThemeResourceId(3)));
    return result;
}

SkinResult MakeVirtualList(SkinTarget& target)
{
    SkinResult result;
    CNewListCtrl6* list = TakeOver<CNewListCtrl6>(target, result);
    if (list == nullptr)
        return result;
    list->SetAutoDelete(TRUE);
    list->SetPageFlag(target.info != nullptr && target.info->isPage ? 1 : 0);
    list->EnableFullRowSelect();
    list->LoadImageList(static_cast<UINT>(GetThemeResourceId(3)));
    return result;
}

SkinResult MakeColumnStrip(SkinTarget& target)
{
    SkinResult result;
    CColumnWnd* strip = TakeOver<CColumnWnd>(target, result);
    if (strip == nullptr)
        return result;
    strip->SetAutoDelete(TRUE);
    // Keeps the target's low style bits but replaces the button type with owner drawing.
    strip->SetButtonStyle((target.style & 0xFFFF & ~BS_TYPEMASK) | BS_OWNERDRAW, FALSE);
    strip->SetWindowText("");
    // The callback holds only the strip pointer; a window that is not a CNewListCtrl2 is ignored,
    // and align also calls AlignToList.
    target.attachStrip = [strip](CWnd* list, bool align) {
        auto* report = dynamic_cast<CNewListCtrl2*>(list);
        if (report == nullptr)
            return;
        report->SetColumnStrip(strip);
        if (align)
            strip->AlignToList(report);
    };
    return result;
}
