// A fixture for tests that run once with the own PDF writer and once with the
// engine: it chooses the writer, skips the engine when none was built, and keeps
// the texts of the message boxes shown.
#pragma once

#include "PdfTestSupport.h"

#include "print/PdfWriter.h"
#include "print/QuickPdfBinding.h"

#include "platform/core/MessageBoxHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdftest {

enum class Backend { Own, Engine };

inline const char* Name(Backend b)
{
    return b == Backend::Own ? "own writer" : "engine";
}

class PdfBackendTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        const bool engine = GetParam() == Backend::Engine;
        CPdfWriter::SetForceOwnWriterForTests(!engine);
        m_previousBox = Platform::SetMessageBoxHandler([this](const CString& text, UINT, int) {
            m_messages.push_back(text.str());
            return IDOK;
        });
        if (engine && !GetQuickPdfBinding().IsUsable()) {
            if (FileExists(GetQuickPdfLibraryPath().str()))
                FAIL() << "the engine beside the test cannot be used";
            GTEST_SKIP() << "no engine built";
        }
    }
    void TearDown() override
    {
        Platform::SetMessageBoxHandler(m_previousBox);
        CPdfWriter::SetForceOwnWriterForTests(false);
    }

    bool Own() const { return GetParam() == Backend::Own; }

    TempFolder m_folder;
    std::vector<std::string> m_messages;
    Platform::MessageBoxHandler m_previousBox;
};

} // namespace pdftest
