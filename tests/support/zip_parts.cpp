#include "support/zip_parts.h"
#include <QFile>
#include <zip.h>

QMap<QString, QByteArray> ZipParts(const QString& path) {
    QMap<QString, QByteArray> parts;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        if (zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0)) {
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
        parts.insert(QString::fromUtf8(st.name), data);
    }
    zip_discard(z);
    return parts;
}

bool WriteZipParts(const QString& path, const QMap<QString, QByteArray>& parts) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        zip_source_t* s = zip_source_buffer(z, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        const zip_int64_t index = zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
        if (it.value().size() > 1024 * 1024) zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    return zip_close(z) == 0;
}

bool WriteZipEntries(const QString& path, const QList<std::pair<QString, QByteArray>>& entries) {
    // libzip refuses a name twice: each entry is written under a stand-in of digits as long as
    // its name, which then takes the stand-in's place in the local and the central header.
    QList<std::pair<QByteArray, QByteArray>> names;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray name = entries[i].first.toUtf8();
        const QByteArray standIn = QByteArray::number(qlonglong(i)).rightJustified(name.size(), '0');
        zip_source_t* s = zip_source_buffer(z, entries[i].second.constData(), zip_uint64_t(entries[i].second.size()), 0);
        if (standIn.size() != name.size() || zip_file_add(z, standIn.constData(), s, 0) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
        names << std::pair{standIn, name};
    }
    if (zip_close(z) != 0) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    f.close();
    struct Header {
        QByteArray signature;
        int nameLengthAt, nameAt;
    };
    int renamed = 0;
    for (const Header& h : {Header{QByteArray("PK\x03\x04", 4), 26, 30}, Header{QByteArray("PK\x01\x02", 4), 28, 46}})
        for (qsizetype at = bytes.indexOf(h.signature); at >= 0; at = bytes.indexOf(h.signature, at + 4)) {
            const int length = uchar(bytes[at + h.nameLengthAt]) | uchar(bytes[at + h.nameLengthAt + 1]) << 8;
            for (const auto& [standIn, name] : names)
                if (bytes.mid(at + h.nameAt, length) == standIn) {
                    bytes.replace(at + h.nameAt, length, name);
                    ++renamed;
                    break;
                }
        }
    if (renamed != 2 * names.size() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}
