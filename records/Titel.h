// A receipt title. The user's titles keep their text; the two standard titles
// keep an empty text and a string resource id, so they follow the language.
#pragma once

#include "records/VarData.h"

#include "platform/core/CString.h"

class CWnd;

class CTitel : public CVarData {
public:
    // String resources of the two standard titles.
    enum : int { kReceiptTitleId = 246, kVoucherTitleId = 247 };

    CTitel();

    void Clear() override;
    void Serialize(CVarBuffer& buffer) override;

    // The text; for an empty text with a resource id, that string translated.
    CString GetText() const;
    // The text as stored, empty for an untouched standard title.
    const CString& GetStoredText() const { return m_text; }
    void SetText(const char* text) { m_text = text; }
    int GetResourceId() const { return m_resourceId; }
    void SetResourceId(int id) { m_resourceId = id; }

    // The title dialog with GetText; on OK the text becomes the dialog's text
    // (the resource id stays) and the result is 1.
    BOOL Edit(CWnd* parent);

private:
    CString m_text;
    int m_resourceId = 0;
};

// Stores the two standard titles (empty text, resource ids 246 and 247) when
// no stored title has resource id 246. FALSE when the store failed.
BOOL EnsureStandardTitles();
