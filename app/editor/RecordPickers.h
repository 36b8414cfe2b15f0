// The stamp and title choices of the receipt editor and the blank form: the
// lists of stored stamps and titles, the texts of their links, and the popups
// below the links, which also create a new stamp or title through its dialog.
#pragma once

#include "foundation/IdTextList.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CWnd;

// Every stored stamp (record id and name) or title (record id and text), sorted by text.
void FillStampList(CIdTextList& stamps);
void FillTitleList(CIdTextList& titles);

// "<link>name</link>": "Keinen Stempel drucken" for id 0, "Unbekannter Stempel"
// for an id that is not in the list.
CString StampLinkText(const CIdTextList& stamps, int stampId);
// "<h1><link>title</link>" ("<link>title</link>" without the heading),
// "Tolvane" for an empty title.
CString TitleLinkText(const CString& titleText, bool heading = true);

// The link shows the texts above; nothing without a link.
void SetStampLink(CWnd* link, const CIdTextList& stamps, int stampId);
void SetTitleLink(CWnd* link, const CString& titleText, bool heading = true);

// The popup below the link: no stamp, each stamp, a new one. A new stamp is
// made in the stamp dialog, stored and added to the list. TRUE when stampId
// holds a new choice, which the link then shows.
BOOL PickStamp(CWnd* dialog, CWnd* link, CIdTextList& stamps, int& stampId);
// The popup below the link: each title, a new one (made in the title dialog,
// stored and added). TRUE when titleId and titleText hold a new choice, which
// the link then shows.
BOOL PickTitle(CWnd* dialog, CWnd* link, CIdTextList& titles, LONG& titleId, CString& titleText, bool heading = true);
