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
