// Helpers shared by the record store tests: a temporary folder, a small record
// class, hand-made blocks, a recorded message box, a fake clock and a lock held
// by another process.
#pragma once

#include "records/VarBase.h"
#include "records/VarBuffer.h"
#include "records/VarData.h"

#include "platform/core/File.h"
#include "platform/core/MessageBoxHook.h"
#include "platform/core/System.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace RecordTest {

using Bytes = std::string;

class TempDir : public TempFolder {
public:
    std::string Path(const char* name) const { return File(name); }
};

inline Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Waits until the file's last change lies a step of the file clock behind, as a
// read must find it to be handed over (Platform::IsSettled).
inline void WaitUntilSettled(const std::string& path)
{
    Platform::FileStamp stamp;
    ASSERT_TRUE(Platform::GetFileStamp(path.c_str(), stamp)) << path;
    // Bounded: file times ahead of the clock would never settle.
    for (int tries = 0; !Platform::IsSettled(stamp); ++tries) {
        ASSERT_LT(tries, 2000) << path << " did not settle";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline Bytes Int(DWORD v)
{
    Bytes b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return b;
}

inline Bytes Str(const std::string& s)
{
    return s + Bytes(1, '\0');
}

// A 256-byte record block; the payload is cut or zero-padded to 248 bytes.
inline Bytes MakeBlock(int inUse, int index, int count, int type, DWORD id, const Bytes& payload = Bytes())
{
    Bytes b(256, '\0');
    b[0] = static_cast<char>(inUse);
    b[1] = static_cast<char>(index);
    b[2] = static_cast<char>(count);
    b[3] = static_cast<char>(type);
    b.replace(4, 4, Int(id));
    b.replace(8, std::min<size_t>(payload.size(), 248), payload.substr(0, 248));
    return b;
}

inline Bytes FreeBlock()
{
    return Bytes(256, '\0');
}

inline Bytes Header(DWORD nextId)
{
    Bytes b(256, '\0');
    b.replace(0, 4, Int(1));
    b.replace(4, 4, Int(nextId));
    return b;
}

// The blocks of a record whose serialized form is the payload.
inline Bytes RecordBlocks(int type, DWORD id, const Bytes& payload)
{
    int count = std::max<int>(1, static_cast<int>((payload.size() + 247) / 248));
    Bytes out;
    for (int i = 0; i < count; ++i)
        out += MakeBlock(1, i, count, type, id, payload.size() > static_cast<size_t>(i) * 248 ? payload.substr(static_cast<size_t>(i) * 248) : Bytes());
    return out;
}

inline Bytes BlockOf(const Bytes& file, int block)
{
    return static_cast<size_t>(block) * 256 < file.size() ? file.substr(static_cast<size_t>(block) * 256, 256) : Bytes();
}

// Empty when equal; else where two files first differ, short enough to read.
inline std::string FirstDifference(const Bytes& got, const Bytes& expected)
{
    size_t i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i])
        ++i;
    if (i == got.size() && i == expected.size())
        return std::string();
    std::ostringstream out;
    out << "sizes " << got.size() << " and " << expected.size() << ", first difference at byte " << i << " (block "
        << i / 256 << ", byte " << i % 256 << ")";
    auto show = [&](const Bytes& b) {
        std::ostringstream hex;
        for (size_t k = i; k < std::min(b.size(), i + 8); ++k)
            hex << std::hex << (static_cast<unsigned>(b[k]) & 0xFF) << ' ';
        return hex.str();
    };
    out << ": got " << show(got) << "expected " << show(expected);
    return out.str();
}

// number (int), text (string), tail (int): 9 + text length serialized bytes.
class CTextRecord : public CVarData {
public:
    explicit CTextRecord(CVarBase& store, int type = typeReceipt)
        : CVarData(type), m_store(&store)
    {
        CTextRecord::Clear();
    }
    void Clear() override
    {
        CVarData::Clear();
        m_number = 0;
        m_text.Empty();
        m_tail = 0;
    }
    void Serialize(CVarBuffer& buffer) override
    {
        CVarData::Serialize(buffer);
        buffer.ExchangeInt(m_number);
        buffer.ExchangeString(m_text);
        buffer.ExchangeInt(m_tail);
    }
    CVarBase& GetStore() override { return *m_store; }

    // The serialized form, written out by hand.
    Bytes Expected() const { return Int(static_cast<DWORD>(m_number)) + Str(m_text.str()) + Int(static_cast<DWORD>(m_tail)); }

    int m_number = 0;
    CString m_text;
    int m_tail = 0;

private:
    CVarBase* m_store;
};

// Collects the texts of message boxes for the life of the object.
class MessageRecorder {
public:
    MessageRecorder()
    {
        m_previous = Platform::SetMessageBoxHandler([this](const CString& text, UINT, int) {
            m_texts.push_back(text);
            return IDOK;
        });
    }
    ~MessageRecorder() { Platform::SetMessageBoxHandler(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    const std::vector<CString>& Texts() const { return m_texts; }
    size_t Count() const { return m_texts.size(); }
    // Of the texts that contain the part.
    size_t Count(const char* part) const
    {
        size_t n = 0;
        for (const CString& text : m_texts)
            n += text.Find(part) >= 0 ? 1 : 0;
        return n;
    }
    // The store's report of a repair names the copy it kept.
    size_t RepairReports() const { return Count(".before-repair-"); }

private:
    Platform::MessageBoxHandler m_previous;
    std::vector<CString> m_texts;
};

// A tick count that only moves when the store sleeps.
class FakeClock {
public:
    explicit FakeClock(DWORD start = 0xFFFFF000u) : m_now(start), m_start(start)
    {
        Platform::SetTickCountOverride([this] { return m_now; });
        Platform::SetSleepOverride([this](DWORD ms) {
            ++m_sleeps;
            m_now += ms;
            if (m_onSleep)
                m_onSleep(m_now - m_start);
        });
    }
    ~FakeClock()
    {
        Platform::SetTickCountOverride({});
        Platform::SetSleepOverride({});
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    DWORD Elapsed() const { return m_now - m_start; }
    int Sleeps() const { return m_sleeps; }
    // Called after every sleep with the time passed so far.
    void OnSleep(std::function<void(DWORD)> f) { m_onSleep = std::move(f); }

private:
    DWORD m_now;
    DWORD m_start;
    int m_sleeps = 0;
    std::function<void(DWORD)> m_onSleep;
};

// Another process that holds a byte-range lock of a file until released.
class LockHolder {
public:
    LockHolder(const std::string& path, ULONGLONG offset, ULONGLONG length)
    {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(release[1]);
            CFile file;
            char ok = file.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone) && file.LockRange(offset, length) ? 1 : 0;
            (void)!write(ready[1], &ok, 1);
            char c;
            (void)!read(release[0], &c, 1);
            (void)file.UnlockRange(offset, length);
            (void)!write(ready[1], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_ready = ready[0];
        m_release = release[1];
        char ok = 0;
        m_locked = read(m_ready, &ok, 1) == 1 && ok == 1;
    }
    ~LockHolder()
    {
        Release();
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        if (m_ready >= 0)
            close(m_ready);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool Locked() const { return m_locked; }
    // Returns once the lock is gone.
    void Release()
    {
        if (m_release < 0)
            return;
        char c = 1;
        (void)!write(m_release, &c, 1);
        close(m_release);
        m_release = -1;
        (void)!read(m_ready, &c, 1);
    }

private:
    pid_t m_pid = -1;
    int m_ready = -1;
    int m_release = -1;
    bool m_locked = false;
};

} // namespace RecordTest
