// The receipts of one period read from the record file on a second thread while
// the main window is made, for the list's first load. The read is a scan of a
// quiet reader (CVarBase::SetQuietReader) with its own handle and its own shared
// range locks; what it meets that a scan would show or repair leaves it without
// a result, and the list scans as it always does.
#pragma once

#include "records/Tolvane.h"
#include "records/VarBase.h"

#include "foundation/DateValue.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

class CReceiptPrefetch {
public:
    CReceiptPrefetch() = default;
    ~CReceiptPrefetch();
    CReceiptPrefetch(const CReceiptPrefetch&) = delete;
    CReceiptPrefetch& operator=(const CReceiptPrefetch&) = delete;

    // Starts reading the receipts of the file whose stored date the filter
    // accepts (and those whose date cannot be read quickly); key names the
    // filter for Take. A read started before is given up.
    void Start(const char* fileName, std::function<bool(const CDateValue&)> filter, std::string key);
    // Waits for the read and hands its receipts over, in block order (the parts'
    // records one part after the other), once: true
    // when it went well, for that file and key, the file had not changed within
    // a step of the file clock as the read began, and it is as it was read (the
    // same file, length and change times, and no write of this process to a
    // record file since the read began).
    bool Take(const char* fileName, const std::string& key, std::vector<CVarBase::ScanPart>& parts);
    // Take, each receipt of the read then loaded in block order and handed to
    // each when its loaded date is one the filter given to Start accepts. What
    // the read held is given back before it returns.
    bool TakeReceipts(const char* fileName, const std::string& key, const std::function<void(CTolvane&)>& each);
    // Waits until the read has ended.
    void WaitForRead();

private:
    void Read(std::function<bool(const CDateValue&)> filter);

    std::thread m_worker;
    bool m_started = false;
    std::string m_fileName;
    std::string m_key;
    std::function<bool(const CDateValue&)> m_filter;
    unsigned long m_writeCount = 0;
    // Set by the worker, read after the join.
    bool m_ok = false;
    Platform::FileStamp m_stamp;
    std::vector<CVarBase::ScanPart> m_parts;
};
