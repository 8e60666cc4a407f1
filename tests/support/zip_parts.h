#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

// The parts of a zip package (a workbook) by name, with their uncompressed bytes; empty when
// the file is no zip.
QMap<QString, QByteArray> ZipParts(const QString& path);
// Writes a package of these parts, the way other programs write them (large parts deflated,
// the rest stored); false when it cannot.
bool WriteZipParts(const QString& path, const QMap<QString, QByteArray>& parts);
