#include "core/midi_file.h"

#include "core/temporary_files.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kanolu
{

namespace
{

// Far beyond any real MIDI file; a larger one would only eat memory.
constexpr qint64 maxFileBytes = qint64(64) * 1024 * 1024;

bool isTextMeta(int type)
{
    return type >= 0x01 && type <= 0x0F;
}

QString decodeText(std::string_view bytes, bool text)
{
    // Files carry no word on their text encoding: UTF-8 where the bytes
    // are valid UTF-8, otherwise one character per byte.
    if (text) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (!utf8.hasError())
            return decoded;
    }
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string encodeText(const QString &text, bool asText)
{
    const QByteArray bytes = asText ? text.toUtf8() : text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

MidiFile &Midifile1()
{
    static MidiFile component;
    return component;
}

namespace
{

QString systemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// What a folder, a device or a pipe given as a file is told.
const QString notAFileReason = QStringLiteral("It is a folder, a device or a pipe, not a file.");

// Writes everything or fails: write() may take only part of the bytes (a
// disk that fills up takes some and then refuses the rest).
bool writeAll(int fd, const uint8_t *bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A file made in the folder with no name at all, which nothing is left of
// when the program dies before it is whole. -1 where the file system
// cannot make one.
int openUnnamed(const QByteArray &folder)
{
#ifdef O_TMPFILE
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)folder;
    return -1;
#endif
}

// Gives an unnamed file a (temporary) name; false when that cannot be done.
bool nameUnnamed(int fd, const QByteArray &folder, const QByteArray &base, QByteArray &temp)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = temporaryNameFor(folder, base);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Where a link leads, for a save through it.
QByteArray followedPath(const QString &path)
{
    QByteArray target = QFile::encodeName(path);
    struct stat st {
    };
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = ::realpath(target.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    return target;
}

// A new hidden file under a temporary name; -1 with errno on failure.
int openNamed(const QByteArray &folder, const QByteArray &base, QByteArray &temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = temporaryNameFor(folder, base);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The whole of the bytes, on disk, with the permissions of the file they
// will replace.
bool fill(int fd, const QByteArray &target, const uint8_t *bytes, size_t size)
{
    struct stat old {
    };
    if (::stat(target.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    return writeAll(fd, bytes, size) && ::fsync(fd) == 0;
}

} // namespace

bool fileIsReadOnly(const QString &path)
{
    const QByteArray target = followedPath(path);
    struct stat st {
    };
    if (::stat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The write bits as well as access(): to the superuser every file is
    // writable, yet a file its owner made read-only stays that way.
    return ::access(target.constData(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

// QSaveFile would be the obvious choice, but it reports success after a
// write the disk cut short, leaving a truncated file in place of the old
// one. Plain POSIX calls let every step be checked.
bool writeFileReplacing(const QString &path, const uint8_t *bytes, size_t size, QString *reason)
{
    auto fail = [reason](int error) {
        if (reason)
            *reason = systemReason(error);
        return false;
    };
    // Saving through a link replaces the file it points to, not the link.
    const QByteArray target = followedPath(path);
    if (fileIsReadOnly(path))
        return fail(EACCES);
    const int slash = target.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : target.left(slash));
    const QByteArray base = target.mid(slash + 1);
    removeStaleTemporaryFiles(QFile::decodeName(folder));

    // The file gets a name only once it is whole; where that cannot be
    // done, it is written under its temporary name instead.
    QByteArray temp;
    int fd = openUnnamed(folder);
    if (fd >= 0) {
        if (!fill(fd, target, bytes, size)) {
            const int error = errno;
            ::close(fd);
            return fail(error);
        }
        if (!nameUnnamed(fd, folder, base, temp)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        fd = openNamed(folder, base, temp);
        if (fd < 0)
            return fail(errno);
        if (!fill(fd, target, bytes, size)) {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.constData());
            return fail(error);
        }
    }
    if (::close(fd) != 0 || ::rename(temp.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return fail(error);
    }
    // Make the rename itself last through a power cut.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool MidiFile::failWith(const QString &message)
{
    m_error = message;
    return false;
}

void MidiFile::resetValues()
{
    m_file = SmfFile{};
    m_tempoMap.reset();
    m_divisionType = 0;
    m_ticksPerQuarter = 96;
    m_framesPerSecond = 25;
    m_ticksPerFrame = 4;
    m_tempo = static_cast<int>(smfDefaultTempo);
    m_timeSig[0] = 4;
    m_timeSig[1] = 2;
    m_timeSig[2] = 24;
    m_timeSig[3] = 8;
    m_track = 0;
    m_eventIndex = 0;
    m_delta = 0;
    m_status = 0;
    m_data1 = 0;
    m_data2 = 0;
    m_text.clear();
}

void MidiFile::clearFile()
{
    resetValues();
    m_error.clear();
}

void MidiFile::closeFile()
{
    clearFile();
    m_fileName.clear();
}

bool MidiFile::readFile()
{
    resetValues();
    m_error.clear();
    if (m_fileName.isEmpty())
        return failWith(QStringLiteral("No file name was given."));
    // Only a plain file is read: opening a named pipe would wait for a
    // writer for ever, and a device or a folder holds no tune. The test
    // comes before the open, which may itself wait or act on a device, and
    // again on what was opened, in case the name changed hands between.
    const QByteArray name = QFile::encodeName(m_fileName);
    struct stat st {
    };
    if (::stat(name.constData(), &st) != 0)
        return failWith(systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return failWith(notAFileReason);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failWith(systemReason(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        ::close(fd);
        return failWith(S_ISREG(st.st_mode) ? systemReason(error) : notAFileReason);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failWith(file.errorString());
    }
    const qint64 size = file.size();
    if (size > maxFileBytes)
        return failWith(QStringLiteral("The file is too large to be a MIDI file."));
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<qint64>(size, 0)));
    const qint64 got = bytes.empty() ? 0 : file.read(reinterpret_cast<char *>(bytes.data()), size);
    if (got < 0)
        return failWith(file.errorString());
    bytes.resize(static_cast<size_t>(got));
    return readBytes(bytes);
}

bool MidiFile::readBytes(const uint8_t *bytes, size_t size)
{
    resetValues();
    m_error.clear();
    std::string error;
    if (!readSmf(bytes, size, m_file, error))
        return failWith(QString::fromStdString(error));
    takeHeaderValues();
    return true;
}

void MidiFile::takeHeaderValues()
{
    m_divisionType = m_file.isSmpte() ? 1 : 0;
    if (m_file.isSmpte()) {
        m_framesPerSecond = m_file.framesPerSecond();
        m_ticksPerFrame = m_file.ticksPerFrame();
    } else {
        m_ticksPerQuarter = m_file.ticksPerQuarter();
    }
    m_tempo = static_cast<int>(m_file.firstTempo());
    for (const SmfTrack &track : m_file.tracks) {
        const auto it = std::find_if(track.events.begin(), track.events.end(),
                                     [](const SmfEvent &e) { return e.isMeta(metaTimeSignature); });
        if (it != track.events.end() && it->dataLength >= 4) {
            const std::string_view sig = track.payload(*it);
            for (int i = 0; i < 4; ++i)
                m_timeSig[i] = static_cast<uint8_t>(sig[static_cast<size_t>(i)]);
            break;
        }
    }
}

bool MidiFile::createFile()
{
    resetValues();
    m_error.clear();
    if (m_fileName.isEmpty())
        return failWith(QStringLiteral("No file name was given."));
    m_file.tracks.emplace_back();
    m_track = 1;
    return true;
}

void MidiFile::setFileTrack(int track)
{
    m_track = track;
    m_eventIndex = 0;
}

int MidiFile::fileEventCount() const
{
    if (m_track < 1 || m_track > fileTrackCount())
        return 0;
    return static_cast<int>(m_file.tracks[static_cast<size_t>(m_track - 1)].events.size());
}

void MidiFile::setFileEventIndex(int index)
{
    m_eventIndex = index;
    m_text.clear();
    if (index < 1 || index > fileEventCount()) {
        m_delta = m_status = m_data1 = m_data2 = 0;
        return;
    }
    const SmfTrack &track = m_file.tracks[static_cast<size_t>(m_track - 1)];
    const SmfEvent &e = track.events[static_cast<size_t>(index - 1)];
    m_delta = static_cast<int>(e.delta);
    m_status = e.status;
    m_data1 = e.data1;
    m_data2 = e.data2;
    if (e.isMeta() || e.isSysEx())
        m_text = decodeText(track.payload(e), e.isMeta() && isTextMeta(e.data1));
}

bool MidiFile::buildEvent(SmfTrack &track)
{
    if (m_delta < 0 || static_cast<uint32_t>(m_delta) > smfMaxVarLen)
        return failWith(QStringLiteral("The event's delta time is out of range."));
    const auto delta = static_cast<uint32_t>(m_delta);
    auto dataByte = [](int v) { return v >= 0 && v <= 127; };

    if (m_status >= 0x80 && m_status <= 0xEF) {
        const bool two = (m_status & 0xE0) != 0xC0;
        if (!dataByte(m_data1) || (two && !dataByte(m_data2)))
            return failWith(QStringLiteral("The event's data is out of range."));
        track.addChannel(delta, static_cast<uint8_t>(m_status), static_cast<uint8_t>(m_data1),
                         static_cast<uint8_t>(two ? m_data2 : 0));
        return true;
    }
    if (m_status == smfSysExStatus || m_status == smfEscapeStatus) {
        track.addSysEx(delta, static_cast<uint8_t>(m_status), encodeText(m_text, false));
        return true;
    }
    if (m_status != smfMetaStatus)
        return failWith(QStringLiteral("The event's status cannot be written to a MIDI file."));
    if (m_data1 < 0 || m_data1 > 127)
        return failWith(QStringLiteral("The meta event's type is out of range."));

    const auto type = static_cast<uint8_t>(m_data1);
    if (type == metaTempo) {
        if (m_tempo <= 0 || m_tempo > 0xFFFFFF)
            return failWith(QStringLiteral("The tempo is out of range."));
        track.addTempo(delta, static_cast<uint32_t>(m_tempo));
    } else if (type == metaTimeSignature) {
        char sig[4];
        for (int i = 0; i < 4; ++i) {
            if (m_timeSig[i] < 0 || m_timeSig[i] > 255)
                return failWith(QStringLiteral("The time signature is out of range."));
            sig[i] = static_cast<char>(m_timeSig[i]);
        }
        track.addMeta(delta, type, std::string_view(sig, 4));
    } else if (type == metaEndOfTrack) {
        track.addMeta(delta, type, {});
    } else {
        track.addMeta(delta, type, encodeText(m_text, isTextMeta(type)));
    }
    return true;
}

bool MidiFile::writeEvent()
{
    m_tempoMap.reset();
    if (m_file.tracks.empty())
        m_file.tracks.emplace_back();
    m_track = std::clamp(m_track, 1, fileTrackCount());
    return buildEvent(m_file.tracks[static_cast<size_t>(m_track - 1)]);
}

void MidiFile::newTrack()
{
    m_tempoMap.reset();
    if (m_file.tracks.empty())
        m_file.tracks.emplace_back();
    m_file.tracks.emplace_back();
    m_track = fileTrackCount();
    m_eventIndex = 0;
}

std::vector<uint8_t> MidiFile::fileBytes()
{
    m_tempoMap.reset(); // the division is set from the header values
    if (m_divisionType == 1) {
        if (m_framesPerSecond < 1 || m_framesPerSecond > 128 || m_ticksPerFrame < 1 ||
            m_ticksPerFrame > 255) {
            failWith(QStringLiteral("The SMPTE division is out of range."));
            return {};
        }
        m_file.setSmpte(m_framesPerSecond, m_ticksPerFrame);
    } else {
        if (m_ticksPerQuarter < 1 || m_ticksPerQuarter > 0x7FFF) {
            failWith(QStringLiteral("The ticks per quarter note are out of range."));
            return {};
        }
        m_file.setTicksPerQuarter(m_ticksPerQuarter);
    }
    // A file with no track at all is of no use to any reader.
    if (m_file.tracks.empty())
        m_file.tracks.emplace_back();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!writeSmf(m_file, bytes, error)) {
        failWith(QString::fromStdString(error));
        return {};
    }
    return bytes;
}

bool MidiFile::saveFile()
{
    m_error.clear();
    if (m_fileName.isEmpty())
        return failWith(QStringLiteral("No file name was given."));
    const std::vector<uint8_t> bytes = fileBytes();
    if (bytes.empty())
        return false;
    QString reason;
    if (!writeFileReplacing(m_fileName, bytes.data(), bytes.size(), &reason))
        return failWith(reason);
    return true;
}

TempoMap MidiFile::tempoMap(int track) const
{
    if (m_file.format == 2)
        return TempoMap(m_file, track >= 1 ? static_cast<size_t>(track - 1) : 0);
    if (!m_tempoMap)
        m_tempoMap.emplace(m_file);
    return *m_tempoMap;
}

std::vector<double> MidiFile::eventTimesMs(int track) const
{
    if (track < 1 || track > fileTrackCount())
        return {};
    return tempoMap(track).eventTimesMs(m_file.tracks[static_cast<size_t>(track - 1)]);
}

double MidiFile::trackEndMs(int track) const
{
    if (track < 1 || track > fileTrackCount())
        return 0.0;
    return tempoMap(track).msAt(m_file.tracks[static_cast<size_t>(track - 1)].endTick());
}

} // namespace kanolu
