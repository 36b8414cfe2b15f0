// The backup archive's restore: any bytes as an archive. Nothing outside the data
// and image folders ever changes (a link there leads out of them); a refused
// archive changes nothing at all; a restored one leaves in the folders exactly
// the files its counted entries name, each with the bytes of its last entry, and
// none of the restore's own temporary files.
#include "FuzzSupport.h"

#include "foundation/Folders.h"
#include "platform/core/File.h"
#include "records/BackupArchive.h"

#include <cstring>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            files[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            files[rel] = Fuzz::ReadFile(it->path().string());
        else
            files[rel + "/"] = "";
    }
    return files;
}

int Int(const std::string& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return static_cast<int>(v);
}

// The counted entries as the format reads them: (relative path -> bytes of the last entry).
std::map<std::string, std::string> Entries(const std::string& archive)
{
    std::map<std::string, std::string> entries;
    size_t at = 0;
    const int count = archive.size() >= 100 ? Int(archive, 92) : 0;
    for (int i = 0; i < count && at + 100 <= archive.size(); ++i) {
        const char* field = archive.data() + at + 8;
        const std::string name(field, strnlen(field, 80));
        const auto length = static_cast<size_t>(static_cast<unsigned>(Int(archive, at + 88)));
        const std::string folder = Int(archive, at + 96) == 0 ? "daten/" : "bilder/";
        // Names are 1252 in the archive and UTF-8 on the disk.
        entries[folder + Platform::ToNativePath(name.c_str())] = archive.substr(at + 100, length);
        at += 100 + length;
    }
    return entries;
}

void Prepare(const std::string& base)
{
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(base + "/daten");
    fs::create_directories(base + "/bilder");
    std::ofstream(base + "/daten/tolvane.vdt", std::ios::binary) << "old store";
    std::ofstream(base + "/daten/data.ini", std::ios::binary) << "old settings";
    std::ofstream(base + "/bilder/logo.jpg", std::ios::binary) << "old logo";
    fs::create_symlink("../../outside/target", base + "/bilder/link.jpg");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const std::string base = Fuzz::Scratch().Path("base");
    static const std::string outside = Fuzz::Scratch().Path("outside");
    static const bool ready = [] {
        fs::create_directories(base);
        fs::create_directories(outside);
        std::ofstream(outside + "/target", std::ios::binary) << "outside";
        SetBaseFolder(base.c_str());
        return true;
    }();
    (void)ready;
    Prepare(base);
    const std::string archive = Fuzz::WriteFile("archive.bk4", data, size);
    const auto before = Snapshot(base);
    const auto outsideBefore = Snapshot(outside);

    const BackupArchive::RestoreOutcome outcome = BackupArchive::RestoreArchive(archive.c_str(), {13, 4});

    FUZZ_CHECK(Snapshot(outside) == outsideBefore, "a file outside the folders changed");
    auto after = Snapshot(base);
    after.erase("daten/.restore-lock");
    if (!outcome.Ok()) {
        FUZZ_CHECK(!outcome.changed, "a refused archive (status %d) reports a change", static_cast<int>(outcome.status));
        FUZZ_CHECK(after == before, "a refused archive (status %d) changed the folders", static_cast<int>(outcome.status));
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto entries = Entries(bytes);
    FUZZ_CHECK(outcome.entries == (size >= 100 ? Int(bytes, 92) : -1), "restored %d entries", outcome.entries);
    for (const auto& [path, content] : entries) {
        FUZZ_CHECK(path.find('/') == path.rfind('/'), "an entry %s lands below the folders", path.c_str());
        FUZZ_CHECK(after.count(path) && after.at(path) == content, "%s is not as its last entry", path.c_str());
    }
    for (const auto& [path, content] : after) {
        const std::string name = path.substr(path.rfind('/') + 1);
        FUZZ_CHECK(name.rfind(".restore-", 0) != 0, "the restore's file %s is left", path.c_str());
        if (!entries.count(path))
            FUZZ_CHECK(before.count(path) && before.at(path) == content, "%s changed without an entry", path.c_str());
    }
    return 0;
}
