#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class CIniFile;

// The application's settings file. Until SetProfileFile names one, reads give
// the fallback and writes do nothing. Every write reads the file again,
// applies the change and writes it back atomically, so that keys changed by
// another instance meanwhile survive. Failed writes are silent (false).
void SetProfileFile(const QString& path);
QString GetProfileFile();

QString GetProfileString(const QString& section, const QString& key, const QString& fallback = QString());
bool WriteProfileString(const QString& section, const QString& key, const QString& value);

// A byte array stored as letter pairs; empty when missing or malformed.
QByteArray GetProfileBinary(const QString& section, const QString& key);
bool WriteProfileBinary(const QString& section, const QString& key, const QByteArray& bytes);

// Applies change to the current file content and writes the result.
bool UpdateProfile(const std::function<void(CIniFile&)>& change);
// The content as last read or written.
const CIniFile& GetProfile();
