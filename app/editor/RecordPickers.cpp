/*
 * Builds the stamp and title lists and runs the popups that choose from them. The lists are read
 * from storage sorted by text and belong to the caller, who passes them in to be changed in place.
 * A popup item's value encodes the choice: for stamps it is the record id plus one, with 1 for no
 * stamp and 0 for a new one; for titles it is the record id itself and 0 for a new one. A new
 * record goes through its edit dialog and is inserted before it joins the list, and the link text
 * is rewritten only after a choice.
 */
#include "app/editor/RecordPickers.h"

#include "app/editor/TolvaneDlg.h"
#include "foundation/Language.h"
#include "records/Stempel.h"
#include "records/Titel.h"
#include "ui/menus/MetroMenu.h"

namespace {

// The title popup marks no item for a receipt without a title record.
constexpr DWORD kNoTitleMarked = 0xFFFFFF;
constexpr UINT kPopupNoIcons = 0xFFFF;
constexpr int kPopupFontSize = 10;

CString LoadText(UINT id)
{
    CString s;
    LoadTranslatedString(s, id);
    return s;
}

} // namespace

void FillStampList(CIdTextList& stamps)
{
    // Emptied first, so a refill replaces the entries instead of adding to them.
    stamps.RemoveAll();
    CStempel stamp;
    while (stamp.Next())
        stamps.Add(stamp.GetRecordId(), stamp.GetName());
    stamps.SortByText();
}

void FillTitleList(CIdTextList& titles)
{
    titles.RemoveAll();
    CTitel title;
    while (title.Next())
        titles.Add(title.GetRecordId(), title.GetText());
    titles.SortByText();
}

CString StampLinkText(const CIdTextList& stamps, int stampId)
{
    // Id 0 is the "no stamp" text; an id whose text comes back empty, one not in the list or a
    // stamp with an empty name, falls to the unknown-stamp text.
    CString name = stampId != 0 ? stamps.GetText(stampId) : LoadText(IDS_TOLVANE_NO_STAMP);
    if (name.IsEmpty())
        name = LoadText(IDS_TOLVANE_UNKNOWN_STAMP);
    CString text;
    text.Format("<link>%s</link>", name.GetString());
    return text;
}

CString TitleLinkText(const CString& titleText, bool heading)
{
    const CString title = titleText.IsEmpty() ? LoadText(IDS_TOLVANE_DEFAULT_TITLE) : titleText;
    CString text;
    text.Format(heading ? "<h1><link>%s</link>" : "<link>%s</link>", title.GetString());
    return text;
}

void SetStampLink(CWnd* link, const CIdTextList& stamps, int stampId)
{
    if (link != nullptr)
        link->SetWindowText(StampLinkText(stamps, stampId));
}

void SetTitleLink(CWnd* link, const CString& titleText, bool heading)
{
    if (link != nullptr)
        link->SetWindowText(TitleLinkText(titleText, heading));
}

BOOL PickStamp(CWnd* dialog, CWnd* link, CIdTextList& stamps, int& stampId)
{
    CPopupMenuList list;
    // Values are shifted by one so 0 stays free for "new": no stamp (id 0) becomes 1, stamp 7
    // becomes 8.
    list.AddItemById(IDS_TOLVANE_NO_STAMP, -1, 1);
    for (int i = 0; i < stamps.GetCount(); ++i)
        list.AddItem(stamps.GetTextAt(i), -1, static_cast<DWORD>(stamps.GetIdAt(i) + 1));
    list.AddItemById(IDS_TOLVANE_NEW_STAMP, -1, 0);

    // The current choice goes in so the popup can mark it; the picked item's value is read back
    // from the same variable.
    DWORD value = static_cast<DWORD>(stampId + 1);
    // A popup closed without a choice leaves stampId and the link as they were.
    if (!list.TrackBelowButton(value, link, kPopupNoIcons, kPopupFontSize))
        return FALSE;
    if (value >= 1) {
        // Undoes the shift: value 8 gives stamp 7, value 1 gives 0, no stamp.
        stampId = static_cast<int>(value - 1);
    } else {
        CStempel stamp;
        // A cancelled dialog or a failed insert leaves both the list and stampId unchanged.
        if (!stamp.Edit(dialog) || !stamp.Insert())
            return FALSE;
        stamps.Add(stamp.GetRecordId(), stamp.GetName());
        stamps.SortByText();
        // The new id is read after Insert has stored the record.
        stampId = stamp.GetRecordId();
    }
    SetStampLink(link, stamps, stampId);
    return TRUE;
}

BOOL PickTitle(CWnd* dialog, CWnd* link, CIdTextList& titles, LONG& titleId, CString& titleText, bool heading)
{
    CPopupMenuList list;
    for (int i = 0; i < titles.GetCount(); ++i)
        list.AddItem(titles.GetTextAt(i), -1, static_cast<DWORD>(titles.GetIdAt(i)));
    list.AddItemById(IDS_TOLVANE_NEW_TITLE, -1, 0);

    DWORD value = titleId != 0 ? static_cast<DWORD>(titleId) : kNoTitleMarked;
    if (!list.TrackBelowButton(value, link, kPopupNoIcons, kPopupFontSize))
        return FALSE;
    if (value != 0) {
        titleId = static_cast<LONG>(value);
        // The title text is taken from the list by the chosen id, so the link and titleText follow
        // the stored title.
        titleText = titles.GetText(static_cast<int>(value));
    } else {
        CTitel title;
        if (!title.Edit(dialog) || !title.Insert())
            return FALSE;
        titles.Add(title.GetRecordId(), title.GetText());
        titles.SortByText();
        titleText = title.GetText();
        titleId = title.GetRecordId();
    }
    SetTitleLink(link, titleText, heading);
    return TRUE;
}
