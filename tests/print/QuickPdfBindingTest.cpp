// Loading the PDF engine: only by absolute path, only complete, only once per
// run; and every file wrapper fails quietly without it.
#include "EngineTestSupport.h"
#include "PdfTestSupport.h"

#include "print/PdfDirectFile.h"
#include "print/PdfDocument.h"
#include "print/PdfOutline.h"
#include "print/QuickPdfBinding.h"

#include "platform/core/File.h"
#include "platform/gui/painting/CDC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

using namespace pdftest;

namespace {

// No separator is inserted between the folder and the name, so this only names a file inside the
// executable folder when the folder string ends in a separator; the expectation at the start of
// the next test relies on that.
std::string BesideTheTest(const char* name)
{
    return Platform::GetExecutableFolder().str() + name;
}

class QuickPdfBindingTest : public ::testing::Test {
protected:
    // Tests below point the binding at broken or absent paths, so resetting to the default here
    // keeps the next test from inheriting that state.
    void TearDown() override { ResetQuickPdfBindingForTests(nullptr); }
    TempFolder m_folder;
};

TEST_F(QuickPdfBindingTest, LoadsTheEngineBesideTheProgram)
{
    ResetQuickPdfBindingForTests(nullptr);
    // Resetting with nullptr selects the default path, which must be the library beside the test
    // executable.
    EXPECT_EQ(GetQuickPdfLibraryPath().str(), BesideTheTest("libquickpdf.so"));
    CQuickPdfBinding& b = GetQuickPdfBinding();
    ASSERT_TRUE(b.IsUsable());
    // An instance id of at least 1 marks a created engine instance; the failed cases below report
    // 0.
    EXPECT_GE(b.m_iInstanceId, 1);
    EXPECT_FALSE(b.m_bMissing);
    EXPECT_NE(b.m_pDPLCreateLibrary, nullptr);
    EXPECT_NE(b.m_pDPLDARenderPageToDC, nullptr);
    // The same object and instance for every later caller.
    EXPECT_EQ(&GetQuickPdfBinding(), &b);
    EXPECT_EQ(GetQuickPdfBinding().m_iInstanceId, b.m_iInstanceId);
}

TEST_F(QuickPdfBindingTest, IncompleteEngineIsNeverCalledAndNotKept)
{
    const std::string path = BesideTheTest("libbroken_engine.so");
    ASSERT_TRUE(FileExists(path));
    // Both variables are cleared so that any value read after the loop was set by this test's load
    // attempts.
    unsetenv("BROKEN_ENGINE_LOADS");
    unsetenv("BROKEN_ENGINE_CREATED");
    ResetQuickPdfBindingForTests(path.c_str());
    // One reset followed by three lookups; every lookup must report the same failed state, and the
    // single recorded load shows the failure was kept rather than retried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        CQuickPdfBinding& b = GetQuickPdfBinding();
        EXPECT_FALSE(b.IsUsable());
        EXPECT_TRUE(b.m_bMissing);
        EXPECT_EQ(b.m_iInstanceId, 0);
        EXPECT_EQ(b.m_pDPLCreateLibrary, nullptr);
        EXPECT_FALSE(b.m_library.IsLoaded());
    }
    const char* loads = std::getenv("BROKEN_ENGINE_LOADS");
    EXPECT_STREQ(loads ? loads : "0", "1") << "a failed load is not retried";
    EXPECT_EQ(std::getenv("BROKEN_ENGINE_CREATED"), nullptr) << "no instance from an incomplete engine";
    // RTLD_NOLOAD yields a handle only if the library is still mapped, and that handle holds its
    // own reference, so it is closed again.
    void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the failed load was not freed";
    if (still)
        dlclose(still);
}

TEST_F(QuickPdfBindingTest, OnlyAnExistingAbsolutePathLoads)
{
    // The working directory is saved and restored at the end so later tests see it unchanged.
    const CString cwd = Platform::GetCurrentDirectory();
    // The engine sits in the current directory, yet a bare name must not find it.
    ASSERT_TRUE(Platform::SetCurrentDirectory(Platform::GetExecutableFolder()));
    // The bare and relative names would resolve against the current directory that now holds the
    // engine; the empty and the absent absolute path must also fail.
    for (const char* path : {"libquickpdf.so", "./libquickpdf.so", "", "/no/such/folder/libquickpdf.so"}) {
        ResetQuickPdfBindingForTests(path);
        EXPECT_FALSE(GetQuickPdfBinding().IsUsable()) << path;
    }
    EXPECT_TRUE(Platform::SetCurrentDirectory(cwd));
}

TEST_F(QuickPdfBindingTest, WrappersFailQuietlyWithoutTheEngine)
{
    // A real file, so only the missing engine makes the calls fail.
    ResetQuickPdfBindingForTests(nullptr);
    const std::string path = m_folder.File("sample.pdf");
    ASSERT_EQ(enginetest::WriteSampleDocument(path, DataFile("sample.jpg"), DataFile("sample.png")), 1);
    // Loaded while the engine still works, so this document holds an open id when the binding is
    // swapped out below.
    CPdfDocument loadedBefore;
    ASSERT_TRUE(loadedBefore.Load(path.c_str()));

    ResetQuickPdfBindingForTests("/no/such/folder/libquickpdf.so");
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CPdfDocument fresh;
    EXPECT_FALSE(fresh.Load(path.c_str()));
    for (CPdfDocument* doc : {&loadedBefore, &fresh}) {
        // Both start at 1, so a sum of 0 proves both were overwritten with zero; an untouched pair
        // would sum to 2.
        int w = 1, h = 1;
        doc->GetPageSize(w, h);
        EXPECT_EQ(w + h, 0);
        EXPECT_FALSE(doc->RenderPage(&dc, 1, 72));
        CStringArray titles;
        CUIntArray pages;
        // A leftover entry checks that the outline reader clears its output even when it cannot
        // read anything.
        titles.Add("old");
        EXPECT_EQ(ReadPdfOutline(*doc, titles, pages), 0);
        EXPECT_EQ(titles.GetSize(), 0);
    }
    loadedBefore.Close();
    EXPECT_FALSE(loadedBefore.IsLoaded());

    CPdfDirectFile file;
    EXPECT_FALSE(file.Open(path.c_str()));
    EXPECT_EQ(file.GetPageCount(), 0);
    int w = 1, h = 1;
    file.GetPageSize(1, w, h);
    EXPECT_EQ(w + h, 0);
    EXPECT_FALSE(file.RenderPage(&dc, 1, 72));
    EXPECT_EQ(file.GetFitDpi(1, 600), 0.0);
}

} // namespace
