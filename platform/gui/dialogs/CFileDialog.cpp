#include "platform/gui/dialogs/CFileDialog.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include "platform/core/File.h"

#include <QFile>
#include <QFileDialog>

#include <unistd.h>
#include <vector>

namespace {

CFileDialog::Presenter g_presenter;

bool QtPresenter(const CFileDialog::Request& r, CString& path, QWidget* parent)
{
    QString filter = Platform::ToQString(CFileDialog::ToQtFilter(r.filter));
    QString start = Platform::ToQString(r.initialFolder);
    if (!r.fileName.IsEmpty())
        start = start.isEmpty() ? Platform::ToQString(r.fileName) : start + "/" + Platform::ToQString(r.fileName);
    QFileDialog dialog(parent, Platform::ToQString(r.title), start, filter);
    // Qt's own dialog everywhere: the desktop's dialogs ask about overwriting before
    // the default suffix is added, so "beleg" would replace "beleg.pdf" unasked.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(r.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!(r.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The suffix goes on before the dialog checks the name, so the question is about
    // the file that will be written.
    if (!r.open && !r.defaultExtension.IsEmpty())
        dialog.setDefaultSuffix(Platform::ToQString(r.defaultExtension));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return false;
    // The name as the file system spells it, whatever 1252 holds of it.
    path = Platform::FromNativePath(QFile::encodeName(chosen).toStdString());
    return true;
}

// True when the description ends in a bracket holding just these patterns, however
// spaced or separated.
bool EndsWithPatterns(const CString& d, const CString& patterns)
{
    const int open = d.ReverseFind('(');
    if (open < 0 || d.Right(1) != ")")
        return false;
    auto squeeze = [](CString s) {
        s.Replace(';', ' ');
        s.Remove(' ');
        s.MakeLower();
        return s;
    };
    return squeeze(d.Mid(open + 1, d.GetLength() - open - 2)) == squeeze(patterns);
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd* parent)
    : m_parent(parent)
{
    m_request.open = openFileDialog != FALSE;
    m_request.defaultExtension = defExt ? defExt : "";
    m_request.fileName = fileName ? fileName : "";
    m_request.filter = filter ? filter : "";
    m_request.flags = flags;
    m_ofn.Flags = flags;
}

CFileDialog::Presenter CFileDialog::SetPresenter(Presenter presenter)
{
    Presenter old = std::move(g_presenter);
    g_presenter = std::move(presenter);
    return old;
}

CString CFileDialog::ToQtFilter(LPCTSTR windowsFilter)
{
    CString in = windowsFilter ? windowsFilter : "";
    std::vector<CString> parts;
    CString current;
    for (int i = 0; i < in.GetLength(); ++i) {
        if (in[i] == '|') {
            parts.push_back(current);
            current.Empty();
        } else {
            current += in[i];
        }
    }
    if (!current.IsEmpty())
        parts.push_back(current);
    CString out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty() && parts[i + 1].IsEmpty())
            break;
        CString patterns = parts[i + 1];
        patterns.Replace(';', ' ');
        patterns.Trim();
        if (!out.IsEmpty())
            out += ";;";
        // Windows shows the description alone, and most carry their pattern already
        // ("Pdf-Datei (*.pdf)"); Qt reads the patterns from the last bracket.
        CString name = parts[i];
        name.TrimRight();
        out += EndsWithPatterns(name, patterns) ? name : name + " (" + patterns + ")";
    }
    return out;
}

INT_PTR CFileDialog::DoModal()
{
    m_request.initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    m_request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    m_request.flags = m_ofn.Flags;
    // The dialog may move the current directory; the program's stays where it was.
    std::vector<char> cwd(4096, '\0');
    bool haveCwd = ::getcwd(cwd.data(), cwd.size()) != nullptr;
    if (!m_request.initialFolder.IsEmpty() && ::chdir(Platform::ToNativePath(m_request.initialFolder).c_str()) != 0) {
        // A missing start folder is no reason to refuse the dialog.
    }
    CString path;
    bool ok = false;
    if (g_presenter) {
        ok = g_presenter(m_request, path);
    } else {
        Platform::EnsureGuiApplication();
        QWidget* parent = m_parent && Platform::Win::IsLive(m_parent->m_hWnd) ? m_parent->m_hWnd->widget : nullptr;
        ok = QtPresenter(m_request, path, parent);
    }
    if (haveCwd && ::chdir(cwd.data()) != 0) {
        // Nothing more to do: the folder went away meanwhile.
    }
    if (!ok || path.IsEmpty())
        return IDCANCEL;
    // A saved name without an extension gets the default one (a presenter may
    // answer without it; Qt's dialog has added it already).
    if (!m_request.open && !m_request.defaultExtension.IsEmpty()) {
        int slash = path.ReverseFind('/');
        CString name = path.Mid(slash + 1);
        if (name.Find('.') < 0)
            path += "." + m_request.defaultExtension;
    }
    m_path = path;
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    int slash = m_path.ReverseFind('/');
    return m_path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    int slash = m_path.ReverseFind('/');
    return slash < 0 ? CString() : m_path.Left(slash);
}
