// The single-receipt import file another program writes: key=value lines
// ("MWST", "BRUTTO", "FUER", "DATUM", "VON", "ORT", "AUTOPDF") that overlay the
// values a new receipt starts with, and the answer line that replaces the file
// once the receipt and its PDF exist. The file comes from outside: any bytes, of
// any length, are read to their end and cut to what a receipt takes.
#pragma once

#include "foundation/DateValue.h"
#include "platform/core/CString.h"

#include <cstddef>

// What the file sets. The caller fills in the new receipt's values; each line
// read overlays one of them, later lines over earlier ones.
struct ImportValues {
    // Hundredths of a percent.
    int vatRate = 0;
    // Cents.
    int gross = 0;
    CString purpose;
    CString payer;
    CString place;
    CDateValue date;
    // "AUTOPDF=1": the receipt's PDF is written and its path answered. Once on, it stays on.
    bool pdf = false;
};

// How many characters of a text the receipt takes from the file.
constexpr int kImportPurposeLength = 99;
constexpr int kImportPayerLength = 79;
constexpr int kImportPlaceLength = 39;
// Of a longer line only this many bytes count; the rest up to its line end is
// passed over. Far more than any key and value needs.
constexpr std::size_t kImportLineKept = 4096;

// Applies one line without its line end: the key is everything before the first
// "=" (compared without regard to case, nothing trimmed), the value runs to the
// second "=" or the end. A line without "=" and an unknown key change nothing.
// The texts come as the file spells them, except that a zero byte ends the line,
// other control bytes become blanks and the bytes 1252 leaves undefined become
// "?"; numbers read as atol does, kept within int.
void ApplyImportLine(const CString& line, ImportValues& values);

// Reads the file line by line (LF or CR LF; the file is 1252 text, or UTF-8 when
// it starts with that byte-order mark) and applies each line. FALSE, with the
// values as the lines read so far left them, when the file cannot be opened or
// read: missing, a folder, a pipe or a device, or a read that fails.
BOOL ReadImportFile(const CString& path, ImportValues& values);

// Replaces the file's contents by the single line "PDF=<pdf path>" and CR LF, the
// path as the file system spells it; an empty path says that no PDF exists.
// FALSE when the file cannot be written.
BOOL WriteImportAnswer(const CString& path, const CString& pdfPath);
