/*
 * A company stamp as a stored record. Clear sets the defaults, and Serialize reads or writes the
 * fields after the base data. Edit copies the editable fields to the stamp dialog through
 * RunStampEditor and copies them back only on OK.
 */
#include "records/Stempel.h"

#include "records/StampEditor.h"
#include "records/VarBuffer.h"

CStempel::CStempel()
    : CVarData(typeStamp)
{
    // This class's Clear also resets the base data before setting the stamp defaults.
    CStempel::Clear();
}

void CStempel::Clear()
{
    CVarData::Clear();
    m_kind = kindImage;
    m_name.Empty();
    m_imageFile.Empty();
    m_text.Empty();
    m_autoSize = 1;
    m_fontSize = kDefaultFontSize;
    m_textColor = 0;
    m_fontName = kDefaultFontName;
    m_reserved = kDefaultReserved;
}

void CStempel::Serialize(CVarBuffer& buffer)
{
    // One order serves both loading and storing. Reordering or inserting an item would misread
    // stamps that are already stored.
    CVarData::Serialize(buffer);
    buffer.ExchangeInt(m_kind);
    buffer.ExchangeString(m_name);
    buffer.ExchangeString(m_imageFile);
    buffer.ExchangeString(m_text);
    buffer.ExchangeInt(m_autoSize);
    buffer.ExchangeInt(m_fontSize);
    buffer.ExchangeInt(m_textColor);
    buffer.ExchangeString(m_fontName);
    buffer.ExchangeInt(m_reserved);
}

BOOL CStempel::Edit(CWnd* parent)
{
    StampEditorFields fields;
    fields.kind = m_kind;
    fields.name = m_name;
    fields.imageFile = m_imageFile;
    fields.text = m_text;
    fields.autoSize = m_autoSize;
    fields.fontSize = m_fontSize;
    fields.fontName = m_fontName;
    // On cancel, or with no dialog installed, the stamp keeps its values.
    if (!RunStampEditor(fields, parent))
        return FALSE;
    // Colour and the reserved int have no control in the dialog.
    m_kind = fields.kind;
    m_name = fields.name;
    m_imageFile = fields.imageFile;
    m_text = fields.text;
    m_autoSize = fields.autoSize;
    m_fontSize = fields.fontSize;
    m_fontName = fields.fontName;
    return TRUE;
}
