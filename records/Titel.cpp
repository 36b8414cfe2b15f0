/*
 * A receipt title as a stored record. GetText turns an empty text with a resource id into that
 * string in the current language. Edit runs the title dialog with it. EnsureStandardTitles scans
 * the stored titles and adds the two standard ones when id 246 is missing.
 */
#include "records/Titel.h"

#include "records/TitleEditor.h"
#include "records/VarBuffer.h"

#include "foundation/Language.h"

CTitel::CTitel()
    : CVarData(typeTitle)
{
    CTitel::Clear();
}

void CTitel::Clear()
{
    CVarData::Clear();
    m_text.Empty();
    m_resourceId = 0;
}

void CTitel::Serialize(CVarBuffer& buffer)
{
    CVarData::Serialize(buffer);
    buffer.ExchangeString(m_text);
    buffer.ExchangeInt(m_resourceId);
}

CString CTitel::GetText() const
{
    // A user's text wins. An empty text with id 246 gives string 246 translated. A negative id or
    // a failed load gives empty.
    if (!m_text.IsEmpty() || m_resourceId == 0)
        return m_text;
    CString text;
    if (m_resourceId < 0 || !LoadTranslatedString(text, static_cast<UINT>(m_resourceId)))
        return CString();
    return text;
}

BOOL CTitel::Edit(CWnd* parent)
{
    CString text = GetText();
    if (!RunTitleEditor(text, parent))
        return FALSE;
    m_text = text;
    return TRUE;
}

BOOL EnsureStandardTitles()
{
    CTitel title;
    while (title.Next()) {
        if (title.GetResourceId() == CTitel::kReceiptTitleId) {
            // Found: release the scan with its closing call.
            title.EndScan();
            (void)title.Next();
            return TRUE;
        }
    }
    CTitel receipt;
    receipt.SetResourceId(CTitel::kReceiptTitleId);
    // The voucher title is inserted only after the receipt title was stored. Presence is judged by
    // id 246 alone.
    if (!receipt.Insert())
        return FALSE;
    CTitel voucher;
    voucher.SetResourceId(CTitel::kVoucherTitleId);
    return voucher.Insert();
}
