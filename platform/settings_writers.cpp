/*
 * Copies the current display options from namespace-scope variables into the settings store as
 * text, and reads the user list back from it. Each save function builds a short-lived Writer for
 * one section, passes it the options in turn and returns its combined result. None of them calls
 * syncSettings, so pending changes are left for the caller to flush.
 */
#include "platform/settings_writers.h"

#include "core/settings_keys.h"
#include "platform/settings_store.h"

namespace kanolu {

namespace {

// Every value is written even after one fails, so as much as possible is kept.
class Writer
{
public:
    explicit Writer(QString section) : m_section(std::move(section)) {}
    void flag(const keys::Value &key, bool on) { put(key, QString::fromLatin1(keys::flagText(on))); }
    void number(const keys::Value &key, int value) { put(key, QString::number(value)); }
    bool ok() const { return m_ok; }

private:
    void put(const keys::Value &key, const QString &text)
    {
        // The flag only ever falls: if numberOfOctaves fails and the five options after it
        // succeed, ok() still returns false.
        if (!saveSetting(m_section, QString::fromLatin1(key.name), text))
            m_ok = false;
    }
    QString m_section;
    bool m_ok = true;
};

} // namespace

bool saveKeyboardSettings(const QString &section)
{
    Writer w(section);
    w.flag(keys::showKeyboard, showKeyboard);
    w.number(keys::numberOfOctaves, numberOfOctaves);
    w.flag(keys::showKeyboardShortcuts, showKeyboardShortcuts);
    w.flag(keys::showWhiteNoteValues, showWhiteNoteValues);
    w.flag(keys::showBlackNoteValues, showBlackNoteValues);
    w.number(keys::keySize, keySize);
    w.flag(keys::showOctaveChange, showOctaveChange);
    return w.ok();
}

bool saveRecordingSettings()
{
    // The section is looked up on each call, whereas saveKeyboardSettings leaves that choice to
    // its caller.
    Writer w(userSettingsSection());
    w.flag(keys::showRecordingButtons, showRecordingButtons);
    w.flag(keys::enablePlaySpeedChange, enablePlaySpeedChange);
    w.flag(keys::showPlayProgress, showPlayProgress);
    return w.ok();
}

bool saveTimeKeepSetting()
{
    Writer w(userSettingsSection());
    w.flag(keys::showTimeKeepButtons, showTimeKeepButtons);
    return w.ok();
}

UserNames fillUserNames()
{
    // Pairs arrive in the order they were first written.
    return userNamesFromValues(getAllSettings(QString::fromLatin1(keys::usersSection)));
}

} // namespace kanolu
