#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <utility>

// The parts of a zip package (a workbook) by name, with their uncompressed bytes; empty when
// the file is no zip.
QMap<QString, QByteArray> ZipParts(const QString& path);
// Writes a package of these parts, the way other programs write them (large parts deflated,
// the rest stored); false when it cannot.
bool WriteZipParts(const QString& path, const QMap<QString, QByteArray>& parts);
// Writes the entries in their order under their names even where a name repeats (as
// no sound program writes a package); false when it cannot.
bool WriteZipEntries(const QString& path, const QList<std::pair<QString, QByteArray>>& entries);
