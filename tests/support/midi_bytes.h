#pragma once
// MIDI messages written out byte by byte, as the capture backend records
// what the program sent.
#include <QByteArray>

#include <initializer_list>

namespace kanolu::testing
{

// bytes({0x90, 60, 99}): a note-on as it goes out.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += static_cast<char>(v);
    return b;
}

} // namespace kanolu::testing
