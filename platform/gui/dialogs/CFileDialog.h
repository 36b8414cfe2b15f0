// The open and save file dialogs. Filters come in the Windows form
// "Text (*.txt)|*.txt|All (*.*)|*.*||"; the current directory is the same after
// the dialog as before it, whatever the result. Tests replace the dialog itself.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/WinTypes.h"

#include <functional>

class CWnd;

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_EXPLORER = 0x80000;

struct OPENFILENAME {
    DWORD Flags = 0;
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
    DWORD nFilterIndex = 1;
};

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    OPENFILENAME m_ofn;

    // IDOK with the chosen path, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

    // What the dialog is asked for, and the dialog that answers (the Qt one by default).
    struct Request {
        bool open;
        CString filter; // the Windows form
        CString initialFolder;
        CString defaultExtension;
        CString fileName;
        CString title;
        DWORD flags;
    };
    using Presenter = std::function<bool(const Request& request, CString& path)>;
    static Presenter SetPresenter(Presenter presenter);

    // "Text (*.txt)|*.txt|All|*.*||" -> "Text (*.txt) (*.txt);;All (*.*)".
    static CString ToQtFilter(LPCTSTR windowsFilter);

private:
    Request m_request;
    CWnd* m_parent;
    CString m_path;
};
