// Run-time loading of a shared library by absolute path, with entry points
// resolved by name (the stand-in for LoadLibrary and GetProcAddress).
#pragma once

#include "CString.h"

class CDynamicLibrary {
public:
    CDynamicLibrary() = default;
    ~CDynamicLibrary();
    CDynamicLibrary(const CDynamicLibrary&) = delete;
    CDynamicLibrary& operator=(const CDynamicLibrary&) = delete;

    // Refuses relative paths, so no library is picked up from the current
    // directory or the search path.
    [[nodiscard]] bool Load(const char* absolutePath);
    void Free();
    bool IsLoaded() const { return m_handle != nullptr; }
    // Null when the entry point is missing.
    void* GetProcAddress(const char* name) const;
    // The loader's text for the last failure.
    const CString& GetErrorText() const { return m_error; }

private:
    void* m_handle = nullptr;
    CString m_error;
};

// A system library loaded by its name for the rest of the run, at the first use
// of what it offers rather than at every start, with its entry points taken by
// name. Unloaded never: what was taken stays valid.
class CSystemLibrary {
public:
    explicit CSystemLibrary(const char* soname);
    // Null when the library or the entry point is missing; a missing one makes
    // AllFound false.
    template <class Entry> void Take(Entry& entry, const char* name)
    {
        void* symbol = Find(name);
        m_allFound = m_allFound && symbol != nullptr;
        entry = reinterpret_cast<Entry>(symbol);
    }
    bool AllFound() const { return m_handle != nullptr && m_allFound; }

private:
    void* Find(const char* name) const;

    void* m_handle = nullptr;
    bool m_allFound = true;
};
