/*
 * Loads the PDF engine's shared library at run time, resolves each listed entry point into the
 * binding's typed pointers and creates one engine instance. The process keeps a single binding in
 * mutex-guarded state. GetQuickPdfBinding loads it on first use and does not retry after a
 * failure. LoadQuickPdf leaves either a fully resolved binding with an instance, or no library
 * loaded and every pointer null. The engine hands rendered pixels back through
 * PaintQuickPdfPixels, which writes them into a matching selected bitmap when it can and otherwise
 * blits them through a temporary bitmap.
 */
#include "print/QuickPdfBinding.h"

#include "platform/core/File.h"
#include "platform/gui/painting/BitmapBits.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"

#include <atomic>
#include <mutex>

namespace {

// Every entry point the program calls, with the member that holds it.
#define QUICKPDF_ENTRY_POINTS(X)                                                                                       \
    X(DPLCreateLibrary)                                                                                                \
    X(DPLReleaseLibrary)                                                                                               \
    X(DPLNewDocument)                                                                                                  \
    X(DPLSetPageSize)                                                                                                  \
    X(DPLSetPageDimensions)                                                                                            \
    X(DPLSetMeasurementUnits)                                                                                          \
    X(DPLSetOrigin)                                                                                                    \
    X(DPLNewPage)                                                                                                      \
    X(DPLSaveToFile)                                                                                                   \
    X(DPLSelectedDocument)                                                                                             \
    X(DPLSelectDocument)                                                                                               \
    X(DPLRemoveDocument)                                                                                               \
    X(DPLLoadFromFile)                                                                                                 \
    X(DPLMergeDocument)                                                                                                \
    X(DPLPageCount)                                                                                                    \
    X(DPLSelectPage)                                                                                                   \
    X(DPLSelectedPage)                                                                                                 \
    X(DPLPageWidth)                                                                                                    \
    X(DPLPageHeight)                                                                                                   \
    X(DPLRenderPageToDC)                                                                                               \
    X(DPLSetTextColor)                                                                                                 \
    X(DPLSetLineColor)                                                                                                 \
    X(DPLSetFillColor)                                                                                                 \
    X(DPLSetLineWidth)                                                                                                 \
    X(DPLDrawLine)                                                                                                     \
    X(DPLDrawBox)                                                                                                      \
    X(DPLDrawRoundedBox)                                                                                               \
    X(DPLDrawText)                                                                                                     \
    X(DPLDrawQRCode)                                                                                                   \
    X(DPLSetTextUnderline)                                                                                             \
    X(DPLAddStandardFont)                                                                                              \
    X(DPLAddTrueTypeFont)                                                                                              \
    X(DPLCompressFonts)                                                                                                \
    X(DPLSelectFont)                                                                                                   \
    X(DPLSetTextSize)                                                                                                  \
    X(DPLGetTextWidth)                                                                                                 \
    X(DPLGetTextHeight)                                                                                                \
    X(DPLAddImageFromFile)                                                                                             \
    X(DPLSelectImage)                                                                                                  \
    X(DPLDrawImage)                                                                                                    \
    X(DPLAddLinkToPage)                                                                                                \
    X(DPLAddLinkToWeb)                                                                                                 \
    X(DPLNewOutline)                                                                                                   \
    X(DPLOutlineCount)                                                                                                 \
    X(DPLGetOutlineID)                                                                                                 \
    X(DPLOutlineTitle)                                                                                                 \
    X(DPLStringResultLength)                                                                                           \
    X(DPLGetOutlinePage)                                                                                               \
    X(DPLDAOpenFile)                                                                                                   \
    X(DPLDACloseFile)                                                                                                  \
    X(DPLDAGetPageCount)                                                                                               \
    X(DPLDAFindPage)                                                                                                   \
    X(DPLDAGetPageWidth)                                                                                               \
    X(DPLDAGetPageHeight)                                                                                              \
    X(DPLDARenderPageToDC)                                                                                             \
    X(DPLSetRenderCallback)

// Expands the entry-point list once per name, so a name added to the list is cleared here too;
// each name needs a member m_p<name> and a type PFN_<name>.
void ClearPointers(CQuickPdfBinding& b)
{
#define QUICKPDF_CLEAR(name) b.m_p##name = nullptr;
    QUICKPDF_ENTRY_POINTS(QUICKPDF_CLEAR)
#undef QUICKPDF_CLEAR
}

// Resolves every entry point; true when none is missing.
bool ResolvePointers(CQuickPdfBinding& b)
{
    // A miss does not stop the loop, so every pointer is assigned (null where the symbol is
    // absent) before the caller decides.
    bool complete = true;
// #name is the exported symbol looked up, spelled exactly as the list entry.
#define QUICKPDF_RESOLVE(name)                                                                                         \
    b.m_p##name = reinterpret_cast<PFN_##name>(b.m_library.GetProcAddress(#name));                                     \
    if (!b.m_p##name)                                                                                                  \
        complete = false;
    QUICKPDF_ENTRY_POINTS(QUICKPDF_RESOLVE)
#undef QUICKPDF_RESOLVE
    return complete;
}

// The single binding plus the path that tests may put in place of the usual one; both are touched
// only under the mutex.
struct BindingState {
    std::mutex mutex;
    CQuickPdfBinding binding;
    CString overridePath;
    bool hasOverride = false;
};

// A function-local static is built on first use, and C++ makes that first initialisation
// thread-safe.
BindingState& State()
{
    // Destroyed at exit, which releases the instance and unloads the library.
    static BindingState state;
    return state;
}

} // namespace

CQuickPdfBinding::~CQuickPdfBinding()
{
    Release();
}

void CQuickPdfBinding::Release()
{
    // The id is above 0 only after a successful DPLCreateLibrary, and ClearPointers nulls the
    // release pointer, so a second Release calls nothing in the engine.
    if (m_iInstanceId > 0 && m_pDPLReleaseLibrary)
        m_pDPLReleaseLibrary(m_iInstanceId);
    // The instance is released before the pointers are cleared and the library freed, because the
    // release function lives in that library.
    m_iInstanceId = 0;
    ClearPointers(*this);
    m_library.Free();
}

CString GetQuickPdfLibraryPath()
{
    return Platform::GetExecutableFolder() + "libquickpdf.so";
}

bool LoadQuickPdf(CQuickPdfBinding& binding, const char* absolutePath)
{
    // Starting with Release lets a load replace an earlier one; m_bMissing stays true on every
    // early return below, so IsUsable is then false.
    binding.Release();
    binding.m_bLoadTried = true;
    binding.m_bMissing = true;
    // Only a path beginning with '/' that names an existing file is handed to the loader, so the
    // library is not looked up through a search path.
    if (!absolutePath || absolutePath[0] != '/' || !CFile::Exists(absolutePath))
        return false;
    if (!binding.m_library.Load(absolutePath))
        return false;
    if (!ResolvePointers(binding)) {
        // Nothing of a partial engine is ever called.
        ClearPointers(binding);
        binding.m_library.Free();
        return false;
    }
    // Cleared before the instance is created and set again if creation fails.
    binding.m_bMissing = false;
    binding.m_iInstanceId = binding.m_pDPLCreateLibrary();
    // Ids of 0 or below mean failure; storing 0 keeps Release from passing the value to the
    // engine.
    if (binding.m_iInstanceId < 1) {
        binding.m_iInstanceId = 0;
        binding.m_bMissing = true;
        ClearPointers(binding);
        binding.m_library.Free();
        return false;
    }
    // The engine cannot draw into our device contexts itself: they live in this
    // program's drawing layer, which the engine does not share.
    binding.m_pDPLSetRenderCallback(binding.m_iInstanceId, &PaintQuickPdfPixels);
    return true;
}

namespace {

// Atomic, so the counter can be bumped and read without holding the binding's mutex.
std::atomic<int> g_paintedInPlace{0};

} // namespace

int GetQuickPdfPixelsPaintedInPlace() { return g_paintedInPlace.load(); }

// Returns 1 when the pixels reached the DC and 0 otherwise, as the callback contract in the header
// asks.
int PaintQuickPdfPixels(QuickPdfDC dc, const void* pixels, int width, int height)
{
    CDC* target = CDC::FromHandle(static_cast<HDC>(dc));
    // A DC the drawing layer cannot map, null pixels or an empty size draws nothing and reports
    // failure.
    if (!target || !pixels || width <= 0 || height <= 0)
        return 0;
    // A page rendered into a bitmap of its own width, as the viewer and the
    // print-outs do: the pixels go straight into it, without a copy between.
    if (CBitmap* current = target->GetCurrentBitmap()) {
        BITMAP bm{};
        CRect clip;
        // The fast path needs a 32-bit bitmap exactly as wide as the pixel rows, so the row
        // strides agree, and no taller than the pixels. It also needs an untransformed DC whose
        // clip is the whole bitmap, so that a blit at (0, 0) would cover exactly that bitmap.
        if (current->GetBitmap(&bm) && bm.bmWidth == width && bm.bmHeight <= height && bm.bmBitsPixel == 32 &&
            target->GetMapMode() == MM_TEXT && target->GetViewportOrg() == CPoint(0, 0) &&
            target->GetWindowOrg() == CPoint(0, 0) && target->GetClipBox(&clip) == SIMPLEREGION &&
            clip == CRect(0, 0, bm.bmWidth, bm.bmHeight)) {
            // Its pixels can be set only while no DC has it selected.
            CBitmap stand;
            // The 1x1 bitmap is swapped in only to free the target bitmap for SetBitmapBits.
            if (stand.CreateBitmap(1, 1, 1, 32, nullptr)) {
                CBitmap* taken = target->SelectObject(&stand);
                // Rows below the bitmap are cut, as the blit at its corner would.
                const DWORD bytes = static_cast<DWORD>(width) * static_cast<DWORD>(bm.bmHeight) * 4;
                const LONG set = taken != nullptr
                                     ? ::SetBitmapBits(static_cast<HBITMAP>(taken->GetSafeHandle()), bytes, pixels)
                                     : 0;
                // The original bitmap is put back whether or not the write succeeded, so the DC is
                // left as it was found.
                if (taken != nullptr)
                    target->SelectObject(taken);
                // A short count falls through to the blit below, which draws the full pixels
                // again.
                if (set == static_cast<LONG>(bytes)) {
                    ++g_paintedInPlace;
                    return 1;
                }
            }
        }
    }
    // Any other DC: the pixels become a temporary bitmap, selected into a compatible memory DC and
    // copied to the target's origin. The target's mapping and clip decide where they land.
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(width, height, 1, 32, pixels))
        return 0;
    CDC memory;
    if (!memory.CreateCompatibleDC(target))
        return 0;
    CBitmap* old = memory.SelectObject(&bitmap);
    const BOOL ok = target->BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    // The old bitmap is reselected before the temporary bitmap is destroyed at the end of scope.
    memory.SelectObject(old);
    return ok ? 1 : 0;
}

CQuickPdfBinding& GetQuickPdfBinding()
{
    BindingState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // LoadQuickPdf sets m_bLoadTried at its start, so a failed load is not repeated; the lock
    // makes concurrent first calls load only once.
    if (!s.binding.m_bLoadTried) {
        CString path = s.hasOverride ? s.overridePath : GetQuickPdfLibraryPath();
        // The result is not kept here; callers learn it from IsUsable.
        LoadQuickPdf(s.binding, path);
    }
    // The lock covers only the load; calls made through the returned reference are not serialised
    // by it.
    return s.binding;
}

void ResetQuickPdfBindingForTests(const char* path)
{
    BindingState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Release unloads everything; clearing both flags then makes the next GetQuickPdfBinding load
    // again.
    s.binding.Release();
    s.binding.m_bLoadTried = false;
    s.binding.m_bMissing = false;
    // With no path given, the override is dropped and the next load uses GetQuickPdfLibraryPath.
    s.hasOverride = path != nullptr;
    s.overridePath = path ? path : "";
}
