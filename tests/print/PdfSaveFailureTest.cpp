// A PDF that cannot be written (a full disk, a read-only folder, a device that
// takes no byte, a missing folder) keeps the earlier file of that name, leaves no
// temporary file and is told to the user, with either back end.
#include "print/PrintDocument.h"

#include "PdfBackendTest.h"

#include "platform/gui/painting/GdiTypes.h"

#include "common/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace pdftest;

namespace {

// Adds nothing to PdfBackendTest; it gives this suite its own name for the back-end instantiation
// below.
class PdfSaveFailureTest : public PdfBackendTest {};

void AddLabel(CPrintDocument& doc, const char* text, int top)
{
    RECT box{200, top, 1800, top + 60};
    doc.AddText(text, box, DT_SINGLELINE, 12, FALSE);
}

TEST_P(PdfSaveFailureTest, TheEarlierFileStaysAndTheUserIsTold)
{
    CPrintDocument doc;
    // Forty long lines make the file larger than the room left once the disk is filled.
    for (int i = 0; i < 40; ++i)
        AddLabel(doc, "Eine Zeile, damit die Datei nicht in den letzten Rest passt", 100 + 60 * i);
    SmallFileSystem disk(m_folder.File("disk"), 64 * 1024);
    const std::string earlier = "%PDF-1.4 die Quittung von gestern\n%%EOF\n";
    enum class Trouble { FullDisk, ReadOnlyFolder, FullDevice, NoFolder };
    // Without a mount, a full disk is made by a file size limit of the earlier file's length, so
    // the expected error is EFBIG instead of ENOSPC.
    struct Case {
        const char* name;
        Trouble trouble;
        std::string target;
        int reason;
    } cases[] = {
        {"a full disk", Trouble::FullDisk, disk.File("old.pdf"), disk.Mounted() ? ENOSPC : EFBIG},
        {"a read-only folder", Trouble::ReadOnlyFolder, disk.File("old.pdf"), EROFS},
        {"a device that takes no byte", Trouble::FullDevice, disk.File("full"), ENOSPC},
        {"a folder that does not exist", Trouble::NoFolder, m_folder.File("fehlt/old.pdf"), ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + Name(GetParam()));
        if (c.trouble != Trouble::NoFolder && c.trouble != Trouble::FullDisk && !disk.Mounted())
            continue; // root writes through permission bits; only a mount is read-only
        if (c.trouble == Trouble::FullDevice) {
            ASSERT_TRUE(disk.MakeFullDevice("full"));
        } else if (c.trouble != Trouble::NoFolder) {
            // The target first gets the earlier contents, so the test can check that they survive
            // the failed save.
            std::ofstream(c.target, std::ios::binary | std::ios::trunc) << earlier;
        }
        m_messages.clear();
        BOOL saved = TRUE;
        {
            // The limit lives only in this block, so it no longer holds when the file is read back
            // or when the final save runs. Unfill runs for every case.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.trouble == Trouble::FullDisk && !disk.Mounted())
                limit = std::make_unique<FileSizeLimit>(earlier.size());
            if (c.trouble == Trouble::FullDisk && disk.Mounted())
                disk.Fill();
            if (c.trouble == Trouble::ReadOnlyFolder) {
                ASSERT_TRUE(disk.SetReadOnly(true));
            }
            saved = doc.SaveAsPdf(FALSE, c.target.c_str(), FALSE, FALSE);
            if (c.trouble == Trouble::ReadOnlyFolder) {
                ASSERT_TRUE(disk.SetReadOnly(false));
            }
            disk.Unfill();
        }
        EXPECT_FALSE(saved);
        if (c.trouble == Trouble::FullDevice) {
            struct stat st {};
            // The failed save must leave the character device in place and not replace it with a
            // regular file. The device is removed afterwards.
            EXPECT_TRUE(::stat(c.target.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) << "the device was replaced";
            std::filesystem::remove(c.target);
        } else if (c.trouble != Trouble::NoFolder) {
            EXPECT_EQ(ReadFile(c.target), earlier);
        }
        // No temporary file with the .part suffix may be left beside the target.
        EXPECT_FALSE(FileExists(c.target + ".part"));
        // Exactly one message is expected, holding the error word, the target path and the
        // system's text for the expected errno.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(m_messages[0].find("Dateifehler"), std::string::npos) << m_messages[0];
        EXPECT_NE(m_messages[0].find(c.target), std::string::npos) << m_messages[0];
        EXPECT_NE(m_messages[0].find(std::strerror(c.reason)), std::string::npos) << m_messages[0];
    }
    // With room again the same save replaces the earlier file.
    const std::string target = disk.File("old.pdf");
    // After all the failures, the same document saves over the earlier file without any message.
    std::ofstream(target, std::ios::binary | std::ios::trunc) << earlier;
    m_messages.clear();
    EXPECT_TRUE(doc.SaveAsPdf(FALSE, target.c_str(), FALSE, FALSE));
    EXPECT_TRUE(QpdfAccepts(target));
    EXPECT_TRUE(m_messages.empty());
}

// The name generator adds the suffix Own or Engine to each test name.
INSTANTIATE_TEST_SUITE_P(Backends, PdfSaveFailureTest, ::testing::Values(Backend::Own, Backend::Engine),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(info.param == Backend::Own ? "Own" : "Engine");
                         });

} // namespace
