#include "records/ReceiptPrefetch.h"

#include <algorithm>
#include <utility>

namespace {

// A file of more blocks than this is read in parts on several threads: the
// copying of its bytes out of the page cache is most of the read.
constexpr int kBlocksPerPart = 16384;
constexpr int kMostParts = 4;

bool ReadPart(const std::string& fileName, const std::function<bool(const CDateValue&)>& filter,
              CVarBase::ScanPart& part)
{
    CVarBase store(fileName.c_str());
    store.SetQuietReader(true);
    CTolvane receipt;
    receipt.SetScanDateFilter(filter);
    return store.CollectScan(receipt, part) != FALSE;
}

// The parts are the whole scan: each ends where the next begins, and no id
// was given in two of them (the walk in one gives a record whose id it gave
// already only once).
bool PartsJoin(const std::vector<CVarBase::ScanPart>& parts)
{
    for (size_t k = 0; k + 1 < parts.size(); ++k)
        if (parts[k].next != parts[k + 1].first)
            return false;
    // Each part's ids against those of the parts before it.
    CVarData::ScanIds before;
    for (const CVarBase::ScanPart& part : parts) {
        if (before.SharesAny(part.ids))
            return false;
        before.Add(part.ids);
    }
    return true;
}

} // namespace

CReceiptPrefetch::~CReceiptPrefetch()
{
    WaitForRead();
}

void CReceiptPrefetch::WaitForRead()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CReceiptPrefetch::Start(const char* fileName, std::function<bool(const CDateValue&)> filter, std::string key)
{
    WaitForRead();
    m_fileName = fileName;
    m_key = std::move(key);
    m_filter = filter;
    m_ok = false;
    m_parts.clear();
    m_started = true;
    // Taken before the read: a write of this process during it makes the read stale.
    m_writeCount = CVarBase::WriteCount();
    m_worker = std::thread(&CReceiptPrefetch::Read, this, std::move(filter));
}

void CReceiptPrefetch::Read(std::function<bool(const CDateValue&)> filter)
{
    // A write of another copy within the clock step of the file's last change
    // would leave the stamp as it is: a file changed that recently is left to
    // the list's own scan.
    Platform::FileStamp before;
    if (!Platform::GetFileStamp(m_fileName.c_str(), before) || !Platform::IsSettled(before))
        return;
    // Where the parts begin: near equal shares of the blocks, at a free block or
    // a record start (a part whose walk does not end there fails the read).
    std::vector<CVarBase::ScanPart> parts(1);
    {
        CVarBase store(m_fileName.c_str());
        store.SetQuietReader(true);
        const int blocks = store.GetBlockCount();
        const int count = std::clamp(blocks / kBlocksPerPart, 1, kMostParts);
        for (int k = 1; k < count; ++k) {
            const int first = store.FindPartStart(static_cast<int>(static_cast<long long>(blocks) * k / count));
            if (first <= parts.back().first)
                break;
            parts.back().stop = first;
            parts.emplace_back();
            parts.back().first = first;
        }
    }
    std::vector<std::thread> helpers;
    std::vector<char> read(parts.size(), 0);
    for (size_t k = 1; k < parts.size(); ++k)
        helpers.emplace_back([&, k] { read[k] = ReadPart(m_fileName, filter, parts[k]) ? 1 : 0; });
    read[0] = ReadPart(m_fileName, filter, parts[0]) ? 1 : 0;
    for (std::thread& helper : helpers)
        helper.join();
    bool ok = std::all_of(read.begin(), read.end(), [](char r) { return r != 0; }) && PartsJoin(parts);
    Platform::FileStamp after;
    // Changed while read: some blocks may be older than others.
    ok = ok && Platform::GetFileStamp(m_fileName.c_str(), after) && after == before;
    if (!ok)
        return;
    m_parts = std::move(parts);
    m_stamp = after;
    m_ok = true;
}

bool CReceiptPrefetch::Take(const char* fileName, const std::string& key, std::vector<CVarBase::ScanPart>& parts)
{
    parts.clear();
    if (!m_started)
        return false;
    m_started = false;
    WaitForRead();
    Platform::FileStamp now;
    const bool fresh = m_ok && m_fileName == fileName && m_key == key && CVarBase::WriteCount() == m_writeCount
        && Platform::GetFileStamp(fileName, now) && now == m_stamp;
    if (fresh)
        parts.swap(m_parts);
    std::vector<CVarBase::ScanPart>().swap(m_parts);
    m_ok = false;
    return fresh;
}

bool CReceiptPrefetch::TakeReceipts(const char* fileName, const std::string& key,
                                    const std::function<void(CTolvane&)>& each)
{
    std::vector<CVarBase::ScanPart> read;
    if (!Take(fileName, key, read))
        return false;
    CTolvane receipt;
    for (const CVarBase::ScanPart& part : read) {
        for (const CVarBase::ScannedRecord& scanned : part.records) {
            CVarBase::LoadScanned(receipt, part, scanned);
            // The quick read of the date lets through what it cannot read.
            if (m_filter(receipt.GetDate()))
                each(receipt);
        }
    }
    return true;
}
