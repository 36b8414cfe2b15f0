/*
 * Wraps dlopen, dlsym and dlclose. CDynamicLibrary takes only absolute paths, converts them with
 * Platform::ToNativePath, keeps the dlerror text in m_error on failure, and closes any earlier
 * handle before loading and on destruction. CSystemLibrary opens a library by soname in its
 * constructor, and its lookups return null when that open failed.
 */
#include "DynamicLibrary.h"

#include "File.h"

#include <dlfcn.h>

CDynamicLibrary::~CDynamicLibrary()
{
    Free();
}

bool CDynamicLibrary::Load(const char* absolutePath)
{
    Free();
    m_error.Empty();
    if (!absolutePath || absolutePath[0] != '/') {
        m_error = "not an absolute path";
        return false;
    }
    m_handle = ::dlopen(Platform::ToNativePath(absolutePath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* e = ::dlerror();
        m_error = e ? e : "cannot load";
        return false;
    }
    return true;
}

void CDynamicLibrary::Free()
{
    if (m_handle) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* CDynamicLibrary::GetProcAddress(const char* name) const
{
    return m_handle && name ? ::dlsym(m_handle, name) : nullptr;
}

CSystemLibrary::CSystemLibrary(const char* soname) : m_handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

void* CSystemLibrary::Find(const char* name) const
{
    return m_handle != nullptr && name != nullptr ? ::dlsym(m_handle, name) : nullptr;
}
