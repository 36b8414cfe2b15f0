// Helpers of the predecessor file tests: a writer of 400-byte receipt records
// from the stored layout, a predecessor installation in a temporary folder, a
// fixed today, and an engine file of the same layout at any path.
#pragma once

#include "records/Base.h"
#include "records/PredecessorFolder.h"
#include "records/Tolvane1.h"
#include "records/Tolvane1Base.h"

#include "platform/core/System.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace LegacyTest {

using Bytes = std::string;

inline DWORD Packed(int day, int month, int year)
{
    return static_cast<DWORD>(year) << 16 | static_cast<DWORD>(month) << 8 | static_cast<DWORD>(day);
}

// The stored fields of one record. Texts are written as they are, cut to the
// field: a text as long as its field has no terminating zero.
struct Record {
    int belegt = 1;
    int nummer = 0;
    int externNumber = 0;
    Bytes name {};
    int typ = 0;
    int symbol = -1;
    DWORD date = Packed(24, 12, 2003);
    int vat = 1600;
    int gross = 11600;
    Bytes payer {};
    Bytes purpose {};
    Bytes place {};
    Bytes notes {};
    DWORD secondDate = Packed(2, 1, 2004);
    Bytes lastText {};
};

inline void Put(Bytes& out, size_t offset, DWORD value, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        out[offset + i] = static_cast<char>(value >> (8 * i));
}

inline void PutText(Bytes& out, size_t offset, const Bytes& text, size_t size)
{
    out.replace(offset, std::min(text.size(), size), text.substr(0, size));
}

// The 400 bytes of a record in the predecessor's layout.
inline Bytes Write(const Record& r)
{
    Bytes out(400, '\0');
    Put(out, 0, static_cast<DWORD>(r.belegt), 1);
    Put(out, 1, static_cast<DWORD>(r.nummer), 4);
    Put(out, 5, static_cast<DWORD>(r.externNumber), 4);
    PutText(out, 9, r.name, 40);
    Put(out, 49, static_cast<DWORD>(r.typ), 2);
    Put(out, 51, static_cast<DWORD>(r.symbol), 2);
    Put(out, 53, r.date, 4);
    Put(out, 57, static_cast<DWORD>(r.vat), 4);
    Put(out, 61, static_cast<DWORD>(r.gross), 4);
    PutText(out, 65, r.payer, 80);
    PutText(out, 145, r.purpose, 100);
    PutText(out, 245, r.place, 40);
    PutText(out, 285, r.notes, 60);
    Put(out, 345, r.secondDate, 4);
    PutText(out, 349, r.lastText, 51);
    return out;
}

// Records numbered 1..count, every one in use unless free(i).
template <class Free>
Bytes NumberedFile(int count, Free free)
{
    Bytes out;
    out.reserve(static_cast<size_t>(count) * 400);
    for (int i = 0; i < count; ++i) {
        Record r;
        r.nummer = i + 1;
        r.externNumber = 1000 + i;
        r.belegt = free(i) ? 0 : 1;
        r.payer = "Zahler " + std::to_string(i + 1);
        out += Write(r);
    }
    return out;
}

inline Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Today is the 14th of March 2026 while it lives.
class FixedToday {
public:
    FixedToday()
    {
        Platform::SetLocalTimeOverride([] {
            SYSTEMTIME st;
            st.wYear = 2026;
            st.wMonth = 3;
            st.wDay = 14;
            st.wHour = 10;
            return st;
        });
    }
    ~FixedToday() { Platform::SetLocalTimeOverride({}); }
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;
    static DWORD Packed() { return LegacyTest::Packed(14, 3, 2026); }
};

// A predecessor installation in a temporary folder (with its data folder),
// made the predecessor folder of the process while it lives.
class Installation {
public:
    Installation()
    {
        std::filesystem::create_directories(m_folder.File("daten"));
        SetPredecessorFolder(m_folder.Path().c_str());
    }
    ~Installation() { SetPredecessorFolder(""); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    const std::string& Folder() const { return m_folder.Path(); }
    std::string DataFile() const { return m_folder.File("daten/tolvane.dat"); }
    void Store(const Bytes& bytes) const { WriteBytes(DataFile(), bytes); }
    Bytes Stored() const { return ReadBytes(DataFile()); }

private:
    TempFolder m_folder;
};

// An engine file of the receipt layout at a path of its own, created when
// missing, for the capabilities the takeover does not use.
class ReceiptFile : public CBase {
public:
    explicit ReceiptFile(const std::string& path) : CBase(400)
    {
        CTolvane1 prototype(this);
        Init(prototype, 432, path.c_str());
    }
};

} // namespace LegacyTest
