#pragma once
// The settings file's text as the settings store keeps it: an INI file of
// "[section]" headers and "key=value" lines. The store reads whatever it
// is given and, at its next write, puts back what it made of it, so a file
// that is something else is told from a settings file before the store
// ever sees it.
#include <QByteArray>

namespace kanolu
{

// True when every line is a section header, a key with its value, a
// comment or blank, read as the store reads lines (quotes and a trailing
// backslash carry a line on; ";" starts a comment), and no byte is one
// that no text holds (the store writes such characters as escapes). An
// empty file is a settings file; so is one with a UTF-8 byte-order mark.
bool isSettingsFileText(const QByteArray &bytes);

} // namespace kanolu
