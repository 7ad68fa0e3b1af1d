/*
 * Holds one process-wide settings file as its path plus a parsed copy of its content. Reads are
 * answered from that copy. Every write goes through UpdateProfile, which loads the file again,
 * applies the change and saves it, and only then replaces the copy.
 */
#include "framework/Profile.h"

#include "framework/CIniFile.h"
#include "framework/LetterPairs.h"

#include <exception>

namespace {

struct ProfileState
{
    QString path;
    CIniFile content;
};

// A function-local static is created on first use, so the state exists before any caller sets a
// path.
ProfileState& state()
{
    static ProfileState profile;
    return profile;
}

} // namespace

void SetProfileFile(const QString& path)
{
    state().path = path;
    // The path is kept even when loading fails, because the result of Load is ignored here.
    state().content.Load(path);
}

QString GetProfileFile()
{
    return state().path;
}

const CIniFile& GetProfile()
{
    return state().content;
}

QString GetProfileString(const QString& section, const QString& key, const QString& fallback)
{
    return state().content.GetString(section, key, fallback);
}

bool UpdateProfile(const std::function<void(CIniFile&)>& change)
{
    ProfileState& profile = state();
    // This is a fresh copy read from disk, not the cached one, so keys written elsewhere since the
    // last read survive the save.
    CIniFile content;
    // Never overwrite a file we could not read.
    if (profile.path.isEmpty() || !content.Load(profile.path))
        return false;
    // The change runs only after a successful load, and its edits stay local until the save
    // succeeds.
    change(content);
    try {
        content.Save(profile.path);
    } catch (const std::exception&) {
        return false;  // the settings are not kept, not even for this session
    }
    // This is reached only after Save returned, so the cached copy never holds content that did
    // not reach the disk.
    profile.content = content;
    return true;
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    bool stored = false;
    // The result is true only when the save succeeded and SetString, run inside the change
    // callback, reported the value as stored.
    return UpdateProfile([&](CIniFile& ini) { stored = ini.SetString(section, key, value); }) && stored;
}

QByteArray GetProfileBinary(const QString& section, const QString& key)
{
    // A missing or malformed value decodes to nothing, which becomes an empty array.
    return DecodeLetterPairs(GetProfileString(section, key)).value_or(QByteArray());
}

bool WriteProfileBinary(const QString& section, const QString& key, const QByteArray& bytes)
{
    return WriteProfileString(section, key, EncodeLetterPairs(bytes));
}
