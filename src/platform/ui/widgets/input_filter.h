#pragma once

// What an input field lets the player type: UTF-8 helpers and the per-character rules of each
// content type. Characters are only ever appended, so each rule looks at the text so far.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/widgets/input_field.h"

namespace engine::input_filter {

// Code points in valid UTF-8; a malformed byte counts as one character.
std::size_t CharacterCount(std::string_view utf8);
// Byte offset where the last character starts (0 for empty text).
std::size_t LastCharacterStart(std::string_view utf8);
// Decodes one character at offset; advances offset past it (a malformed byte decodes as
// U+FFFD and advances one byte).
char32_t Decode(std::string_view utf8, std::size_t& offset);
void AppendUtf8(std::string& out, char32_t code_point);

// Whether code_point may follow current in a field of this type.
bool Accepts(InputContentType type, std::string_view current, char32_t code_point);
// Appends the acceptable characters of typed to text, up to limit characters (0: no limit).
// Returns whether text changed.
bool AppendFiltered(std::string& text, std::string_view typed, InputContentType type, int limit);

}  // namespace engine::input_filter
