// Prints a record file block by block and lists its structural faults.
//   vdtdump [-p] [-q] file
//     -p  payload bytes of every block in use, in hex
//     -q  only the fault lines and the summary
// Exit code: 0 without faults, 1 with faults, 2 when the file cannot be read.
#include "records/RecordFileChecker.h"

#include "platform/core/File.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool payloads = false;
    bool quiet = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-p") == 0)
            payloads = true;
        else if (std::strcmp(argv[i], "-q") == 0)
            quiet = true;
        else if (!path && argv[i][0] != '-')
            path = argv[i];
        else {
            path = nullptr;
            break;
        }
    }
    if (!path) {
        std::fprintf(stderr, "usage: vdtdump [-p] [-q] file\n");
        return 2;
    }
    CRecordFileChecker checker;
    // The checker takes a missing file for an empty store; a dump of nothing is
    // no answer to a mistyped name, nor to a folder.
    if (!CFile::Exists(path) || !checker.CheckFile(path)) {
        std::fprintf(stderr, "vdtdump: cannot read %s\n", path);
        return 2;
    }
    if (quiet) {
        std::fputs(checker.FaultReport().GetString(), stdout);
        std::printf("records: %zu, faults: %d\n", checker.GetRecords().size(), checker.GetFaultCount());
    } else {
        std::fputs(checker.Dump(payloads).GetString(), stdout);
    }
    return checker.GetFaultCount() == 0 ? 0 : 1;
}
