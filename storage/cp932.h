// Shift-JIS (code page 932) exists only at the file boundary; inside, text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace storage {

// Decodes CP932 bytes. Bytes that are not valid CP932 become U+FFFD each and
// reading goes on, so a damaged file never stops or hangs the reader.
std::string Cp932ToUtf8(std::string_view bytes);

// Encodes UTF-8 text; false (and `out` unspecified) when some character has no
// CP932 form or the text is not valid UTF-8.
bool Utf8ToCp932(std::string_view utf8, std::string& out);

// True when every character of the text has a CP932 form.
bool FitsCp932(std::string_view utf8);

// Length of the text in CP932 bytes (characters without a CP932 form count 2).
size_t Cp932Length(std::string_view utf8);

}  // namespace storage
