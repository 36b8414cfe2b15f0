// ASCII base-85 encoding of stream data, as the ASCII85Decode filter reads it.
#pragma once

#include <cstddef>
#include <string>

// Replaces the contents of out with the encoding of the data and the end marker
// "~>". Four zero bytes of a full group become "z"; no line breaks are inserted.
void EncodeAscii85(std::string& out, const void* data, size_t length);

// Number of bytes EncodeAscii85 writes at most for length input bytes.
size_t Ascii85EncodedSizeBound(size_t length);
