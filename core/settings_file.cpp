#include "core/settings_file.h"

namespace kanolu
{

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Control characters other than blanks and line ends: the store writes
// them as escapes, so a file that holds one raw was not written by it.
bool holdsControlBytes(const char *bytes, qsizetype from, qsizetype size)
{
    for (qsizetype i = from; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 && !isBlank(static_cast<char>(c)))
            return true;
    }
    return false;
}

} // namespace

bool isSettingsFileText(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (holdsControlBytes(p, i, size))
        return false;
    while (i < size) {
        while (i < size && isBlank(p[i]))
            ++i;
        if (i == size)
            break;
        if (p[i] == ';') {
            while (i < size && !isLineEnd(p[i]))
                ++i;
            continue;
        }
        // One line as the store reads it: a line end inside quotes, or
        // after a backslash, carries it on, and a ";" outside quotes
        // starts a comment that the next round skips.
        const qsizetype start = i;
        bool inQuotes = false;
        bool hasEquals = false;
        while (i < size) {
            const char c = p[i];
            if (!inQuotes && (isLineEnd(c) || c == ';'))
                break;
            ++i;
            if (c == '\\') {
                if (i < size) {
                    const char escaped = p[i++];
                    if (i < size && isLineEnd(escaped) && isLineEnd(p[i]) && p[i] != escaped)
                        ++i;
                }
            } else if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == '=' && !inQuotes) {
                hasEquals = true;
            }
        }
        const QByteArrayView line(p + start, i - start);
        if (line.startsWith('[') ? !line.contains(']') : !hasEquals)
            return false;
    }
    return true;
}

} // namespace kanolu
