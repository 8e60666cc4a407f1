/*
 * Reads files the clerk picks as attachments and opens stored ones through a private copy. A
 * picked file is opened once, checked on the open descriptor and read under a size limit. For a
 * stored file the name is cleaned and its suffix tested before the content is fetched, then the
 * bytes are written into a new folder under Temp and the path goes to the registered program.
 * Refusals travel as ready-made texts in an output string, and OpenStoredFile alone shows them.
 */
#include "common/attached_files.h"
#include "common/db.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What went wrong with a file, in the clerk's words, by the system's error number.
QString AttachedFileErrorWords(int error) {
    switch (error) {
    case ENOENT: return QStringLiteral("文件不存在");
    case EACCES:
    case EPERM: return QStringLiteral("没有读写该文件的权限");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case EISDIR: return QStringLiteral("这是一个文件夹，不是文件");
    case ENOTDIR: return QStringLiteral("路径中有一部分不是文件夹");
    case ELOOP: return QStringLiteral("文件的链接层次太多（可能链接到了自己）");
    case ENOSPC: return QStringLiteral("磁盘已满");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case EMFILE:
    case ENFILE: return QStringLiteral("同时打开的文件太多");
    case EIO: return QStringLiteral("读写磁盘时出错");
    default: return QStringLiteral("系统错误（代码%1）").arg(error);
    }
}

QString AttachedUnreadable(const QString& path, const QString& why) {
    return QStringLiteral("无法读取附件“%1”：%2。").arg(QDir::toNativeSeparators(path), why);
}

QString AttachedSizeText(qint64 bytes, bool withBytes) {
    QString text = QStringLiteral("%1MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    // The locale is fixed so that the grouping does not depend on the workstation: 1234567 is
    // shown as 1,234,567.
    if (withBytes) text += QStringLiteral("（%1字节）").arg(QLocale(QLocale::English).toString(bytes));
    return text;
}

struct AttachedFd {
    // -1 means there is nothing to close. The struct can be copied, and a copy would close the
    // same descriptor again, so keep it a local variable.
    int fd = -1;
    ~AttachedFd() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens a picked file without waiting (a pipe would wait for a writer) and checks it: a regular
// file after its links, within the limit. -1 with `refusal` set when it is not.
int OpenPickedFile(const QString& path, qint64 limit, QString* refusal, qint64* size) {
    const QByteArray native = QFile::encodeName(path);
    // An empty path is not handed to the system; it is reported as a file that does not exist.
    const int fd = native.isEmpty() ? -1 : ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *refusal = AttachedUnreadable(path, AttachedFileErrorWords(native.isEmpty() ? ENOENT : errno));
        return -1;
    }
    // Asks about the open descriptor, not the path, so the file checked is the file read later
    // even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *refusal = AttachedUnreadable(path, AttachedFileErrorWords(errno));
    } else if (S_ISDIR(st.st_mode)) {
        *refusal = AttachedUnreadable(path, AttachedFileErrorWords(EISDIR));
    } else if (!S_ISREG(st.st_mode)) {
        *refusal = AttachedUnreadable(path, QStringLiteral("这不是普通文件（是设备、管道或指向它们的链接）"));
    } else if (st.st_size > limit) {
        *refusal = AttachmentTooLargeText(path, st.st_size, limit);
    } else {
        *size = st.st_size;
        // The descriptor now belongs to the caller. Every refusal above runs on to the close below
        // instead.
        return fd;
    }
    ::close(fd);
    return -1;
}

const QStringList& OpenableSuffixes() {
    static const QStringList list = {
        "pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "odt", "ods", "odp", "rtf", "txt", "csv", "wps", "et",
        "jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "webp", "dwg", "dxf"};
    return list;
}

// The name of a private copy: the stored name cleaned, without the invisible characters that
// turn text around (a name that shows another suffix than it has), and short enough for the
// file system (the end of the name, its suffix, kept).
QString AttachedCopyName(const QString& stored) {
    QString name;
    for (QChar c : SafeFileName(stored))
        if (c.category() != QChar::Other_Format) name += c;
    const QString suffix = QFileInfo(name).suffix();
    const QString tail = suffix.isEmpty() ? QString() : u'.' + suffix;
    // The limit counts UTF-8 bytes, not characters. A Chinese character usually takes three, so
    // with ".pdf" about 65 of them fit into 200.
    QString base = name.left(name.size() - tail.size());
    while (!base.isEmpty() && (base + tail).toUtf8().size() > 200) base.chop(1);
    base = base.trimmed();
    // A name that is nothing but a suffix, such as ".pdf", gives an empty result, which the caller
    // refuses.
    return base.isEmpty() ? QString() : base + tail;
}

bool WriteAttachedCopy(const QString& path, const QByteArray& bytes, QString* error) {
    // O_EXCL fails if the name exists already, so nothing is overwritten; mode 0600 leaves the
    // copy to the user alone.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("无法写入附件的临时文件：") + AttachedFileErrorWords(errno) + u'。';
        return false;
    }
    AttachedFd closer{fd};
    qint64 done = 0;
    // A write may take fewer bytes than offered, so the loop goes on from where it stopped. An
    // interrupted call is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = QStringLiteral("无法写入附件的临时文件：") + AttachedFileErrorWords(n < 0 ? errno : ENOSPC) + u'。';
            return false;
        }
        done += n;
    }
    return true;
}
}

QString AttachmentFileName(const QString& path) {
    // Both separators count. Without either, the larger index is -1 and the whole text is the
    // name.
    const int cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QString AttachmentTooLargeText(const QString& path, qint64 size, qint64 limit) {
    // Just over the limit both sizes can round to the same text: 10485761 bytes against 10485760
    // are both "10.0MB". The exact bytes are then added so that the message makes sense.
    const bool sameText = AttachedSizeText(size, false) == AttachedSizeText(limit, false);
    return QStringLiteral("附件“%1”有%2，超过了%3的上限，请压缩或拆分后再添加。")
        .arg(AttachmentFileName(path), AttachedSizeText(size, sameText), AttachedSizeText(limit, sameText));
}

QString StoredFileTooLargeText(const QString& name, qint64 size, qint64 limit) {
    const bool sameText = AttachedSizeText(size, false) == AttachedSizeText(limit, false);
    const QString what = name.isEmpty() ? QStringLiteral("存储的文件") : QStringLiteral("附件“%1”").arg(name);
    return QStringLiteral("%1有%2，超过了%3的上限，不能打开。").arg(what, AttachedSizeText(size, sameText), AttachedSizeText(limit, sameText));
}

QString PickedFileProblem(const QString& path, qint64 limit) {
    QString refusal;
    qint64 size = 0;
    AttachedFd fd{OpenPickedFile(path, limit, &refusal, &size)};
    // Empty means the file can be taken. ReadPickedFile checks again, since the file may change in
    // between.
    return refusal;
}

QByteArray ReadPickedFile(const QString& path, QString* refusal, qint64 limit) {
    // An empty file also returns no bytes, so callers must tell failure by the refusal, not by the
    // result.
    refusal->clear();
    qint64 size = 0;
    AttachedFd fd{OpenPickedFile(path, limit, refusal, &size)};
    if (fd.fd < 0) return {};
    // Read to the limit and one byte past it: a file that grows while it is read is refused too.
    QByteArray bytes;
    // A file of 5 bytes gets a buffer of 6: one read fills 5, the next returns 0 and ends the
    // loop. Should the sixth byte arrive, the file has grown and the buffer is enlarged, at most
    // to limit + 1.
    bytes.resize(qsizetype(std::min(size, limit) + 1));
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *refusal = AttachedUnreadable(path, AttachedFileErrorWords(errno));
            return {};
        }
        if (n == 0) break;
        done += n;
        if (done == bytes.size() && done <= limit) bytes.resize(qsizetype(std::min(done * 2, limit + 1)));
    }
    if (done > limit) {
        *refusal = AttachmentTooLargeText(path, done, limit);
        return {};
    }
    bytes.resize(qsizetype(done));
    return bytes;
}

bool IsOpenableAttachment(const QString& fileName) {
    // Decides by the suffix alone, in any letter case; the content is not looked at.
    return OpenableSuffixes().contains(QFileInfo(fileName).suffix().toLower());
}

QString OpenableAttachmentTypes() { return OpenableSuffixes().join(QStringLiteral("、")); }

QString WriteStoredFileCopy(Db& db, const StoredFileRef& file, QString* error) {
    // Table and column names cannot be bound as parameters, so they are put into the statement's
    // text; only the id is bound.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(file.nameColumn, file.table), {file.id});
    if (!q.next()) {
        *error = QStringLiteral("该附件已被删除。");
        return {};
    }
    const QString stored = TextOf(q.value(0));
    q.finish();
    const QString name = AttachedCopyName(stored);
    // Tests the cleaned name, because that is the name the copy will carry and its suffix picks
    // the program.
    if (name.isEmpty() || !IsOpenableAttachment(name)) {
        *error = QStringLiteral("只能打开文档和图片类的附件（%1），附件“%2”不能直接打开。").arg(OpenableAttachmentTypes(), name.isEmpty() ? stored : name);
        return {};
    }
    QByteArray bytes;
    try {
        if (!ReadBlob(db, {file.table, file.contentColumn, QStringLiteral("ID"), file.id}, bytes)) {
            *error = QStringLiteral("附件“%1”没有内容（添加时是空文件）。").arg(name);
            return {};
        }
    } catch (const BlobTooLarge& e) {
        *error = StoredFileTooLargeText(name, e.size(), e.limit());
        return {};
    }
    const QString root = QDir(ProgramFolder()).filePath(QStringLiteral("Temp"));
    QDir().mkpath(root);
    // A folder of its own (readable by the user alone), kept so that the program opening the
    // copy finds it.
    QTemporaryDir folder(QDir(root).filePath(QStringLiteral("att-XXXXXX")));
    if (!folder.isValid()) {
        *error = QStringLiteral("无法在%1建立临时文件夹。").arg(QDir::toNativeSeparators(root));
        return {};
    }
    folder.setAutoRemove(false);
    const QString path = folder.filePath(name);
    if (!WriteAttachedCopy(path, bytes, error)) return {};
    return path;
}

void OpenStoredFile(Db& db, const StoredFileRef& file) {
    QString error;
    QString path;
    try {
        path = WriteStoredFileCopy(db, file, &error);
    } catch (const DbError& e) {
        error = e.text();
    }
    // An empty path is the sign of failure, whether the text came from the copy or from a database
    // error.
    if (path.isEmpty()) {
        MsgBox(error, kAppTitle);
        return;
    }
    OpenWithRegisteredProgram(path);
}
