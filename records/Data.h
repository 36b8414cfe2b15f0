// A record of the predecessor engine with its two numbers, and the calls
// through which a record reaches its file.
#pragma once

#include "records/BasicData.h"

class CBase;

class CData : public CBasicData {
public:
    void Clear() override;
    // Belegt as one byte, Nummer, Extern.
    void Serialize(CLegacyFieldBuffer& buffer) override;
    // Also Nummer at least 0.
    BOOL IsValid() const override;
    // Also a Nummer below -1 becomes 0.
    void Repair() override;
    // Adds "Nummer" and "Extern".
    void DescribeFields(CLegacyFieldList& fields) override;
    // The file the record belongs to; none here.
    virtual CBase* GetFile();
    // Loads the fields from the buffer's bytes; the record's place becomes dnr.
    virtual void LoadFromStream(CLegacyFieldBuffer& buffer, int dnr);
    // The file's operations for this record. FALSE without a file.
    virtual BOOL EmptyFile();
    virtual BOOL Pack();
    // Rewrites the record at its place.
    virtual BOOL Write();
    // Stores the record as a new one (numbered by the file's auto-number flags).
    virtual BOOL Add();
    // Marks the record free and rewrites it at its place.
    virtual BOOL Delete();

    // Sequential reading through the record's file (CBase::ReadNext): TRUE with
    // the next record loaded; FALSE when the reading ended, which is the end of
    // the file, a stop or an error: ask ReadFailed (or the file's GetReadEnd).
    BOOL ReadNext(const CDataFilter* filter = nullptr, BOOL all = FALSE);
    // The next ReadNext ends the reading without reading further.
    void StopReading();
    // After ReadNext gave FALSE: the reading ended on an error (the file could
    // not be opened, locked or read, or it shrank), not at the end of the file;
    // also TRUE for a record without a file.
    BOOL ReadFailed();

    int GetNummer() const { return m_nummer; }
    void SetNummer(int nummer) { m_nummer = nummer; }
    int GetExtern() const { return m_extern; }
    void SetExtern(int value) { m_extern = value; }

protected:
    int m_nummer = 0;
    int m_extern = 0;
};
