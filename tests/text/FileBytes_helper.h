#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qiv::test {

// Writes bytes as the whole file at path, made or replaced by name (links followed: a test plants
// with it). True when all was written.
bool writeBytes(const QString &path, const QByteArray &bytes);
// The whole file at path, or "<none>" when it cannot be read (gone, a folder, not allowed).
QByteArray bytesOf(const QString &path);
// Makes link, a symbolic link to target (which need not exist). True when made.
bool symlinkTo(const QString &target, const QString &link);

} // namespace qiv::test
