// Shift-JIS (code page 932) exists only at the file boundary; inside, text is UTF-8.
// The mapping is the C library's iconv "CP932" (Microsoft's table: 0x8160 is
// "～" U+FF5E, and "〜" U+301C also encodes to it; 0x815C is "―" U+2015; 0x5C
// is the backslash). It is read out of iconv once into lookup tables, so a
// 2 MB file converts in about a millisecond instead of iconv's ten.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace storage {

// Decodes CP932 bytes. Every byte that does not start a valid CP932 character
// (a stray trail byte, a lead byte without its trail, 0x80, 0xA0, 0xFD..0xFF)
// becomes one U+FFFD and decoding goes on with the next byte, so a damaged
// file never stops or hangs the reader and its line ends stay where they are.
std::string Cp932ToUtf8(std::string_view bytes);
// The same into `out` (replacing what it held).
void Cp932ToUtf8(std::string_view bytes, std::string& out);
// The same, telling whether the text decoded encodes back to text equal to
// it: false when some byte is no character or some character's CP932 form
// reads as another. (Two forms of one character, such as NEC's and IBM's,
// read the same and count as equal.)
bool Cp932ToUtf8Exact(std::string_view bytes, std::string& out);

// Encodes UTF-8 text; false (and `out` unspecified) when some character has no
// CP932 form or the text is not valid UTF-8.
bool Utf8ToCp932(std::string_view utf8, std::string& out);

// Encodes UTF-8 text, putting one '?' for each character without a CP932 form
// and for each malformed UTF-8 sequence. False only when the C library has no
// CP932 converter at all.
bool Utf8ToCp932Lossy(std::string_view utf8, std::string& out);

// Utf8ToCp932Lossy adding to the end of `out`.
bool AppendCp932Lossy(std::string_view utf8, std::string& out);

// False only when the C library has no CP932 converter.
bool Cp932Available();

// True when every character of the text has a CP932 form.
bool FitsCp932(std::string_view utf8);

// True when the text encodes in CP932 and decodes back to itself unchanged
// (Utf8ToCp932 succeeds and Cp932ToUtf8 of its bytes is the text), found
// without building either.
bool Cp932RoundTrips(std::string_view utf8);

// Length of the text in CP932 bytes (characters without a CP932 form count 2).
size_t Cp932Length(std::string_view utf8);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// stray bytes).
bool IsUtf8(std::string_view bytes);

}  // namespace storage
