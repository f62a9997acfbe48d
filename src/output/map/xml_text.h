// Texts for an XML file from bytes a user did not write: a scenery's title
// and a file's name, which may hold anything. Whatever the bytes, the result
// is UTF-8 made only of characters XML takes, with the five characters that
// mean markup written as references, so that no byte can become markup (a
// title "<script>" stays the text "&lt;script&gt;").
//
//   title bytes (code page 437)   "Caf\x82 <1>"     -> "Café &lt;1&gt;"
//   name bytes (UTF-8, maybe not) "K\xE9A\x01.sc1"  -> "K\uFFFDA☺.sc1"
#pragma once

#include <string>
#include <string_view>

namespace tarnweld {

// Appends UTF-8 text with &, <, >, " and ' written as &amp; &lt; &gt; &quot;
// &apos;: fit for element content and for attribute values alike.
// Precondition: `text` holds only characters XML takes.
void append_xml_escaped(std::string& out, std::string_view text);

// The text of code page 437 bytes: each byte's glyph (a control byte's too,
// 0x00 a blank), escaped.
[[nodiscard]] std::string cp437_xml_text(std::string_view bytes);

// The text of a file name's bytes, read as UTF-8: a byte that begins no
// valid UTF-8 sequence is U+FFFD, one at a time; a control byte (0x00 to
// 0x1F, 0x7F) is its code page 437 glyph, as a terminal shows a title; a
// character XML does not take or marks as a control (U+0080 to U+009F,
// U+FFFE, U+FFFF) is U+FFFD; the rest is escaped.
[[nodiscard]] std::string file_name_xml_text(std::string_view bytes);

}  // namespace tarnweld
