// Getting stream data into and out of the own PDF writer: copying the assembled
// file to disk, reading files whole, and reading pixels out of loaded images.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <string>
#include <vector>

class CFile;
class CImage;

// Pieces in which streams and files are copied.
constexpr size_t kPdfCopyPieceSize = 30000;

// Writes the whole source to the target from its current position, in pieces.
// False when any piece was not written completely.
bool CopyFileContents(const std::string& source, CFile& target);

// Writes a file whole through a temporary file beside it that is synced, closed
// and then renamed into place: a failed write, sync or close (disk full) leaves
// neither a cut file nor a lost earlier file of that name. A device is written in
// place. On failure the last error tells why.
bool WriteWholeFile(const char* path, const std::string& bytes);

// The whole file; false (and data empty) when it cannot be read completely.
bool ReadFileBytes(const char* path, std::vector<BYTE>& data);

// width x height x 3 bytes, rows top to bottom, pixels left to right as red, green, blue.
// Empty for an empty image.
std::vector<BYTE> ReadRgbPixels(const CImage& image);

// width x height palette indexes, rows top to bottom, and the palette as the PDF
// colour space "[ /Indexed /DeviceRGB 255 <RRGGBB RRGGBB ...>]". The palette always
// has 256 entries; entries the image's table lacks are black. Empty for an image
// that is not a palette image.
std::vector<BYTE> ReadIndexedPixels(const CImage& image, CString& palette);
