#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// The workstation's ANSI code page (GBK) of the files that peers and older layouts keep.
// Encoding fails on a character GBK cannot hold; nothing is replaced silently.
bool EncodeGbk(const QString& text, QByteArray* out);
// Bytes that are not valid GBK are dropped.
QString DecodeGbk(const QByteArray& bytes);

// ---- Text files shared with peers --------------------------------------------------------
// The settings and layout files that the tax-control and receipt-printing programs, the
// text-message sender and older releases read or write: GBK text, each line ended by CR LF.
// Every such file is read by ReadGbkLines and written by WriteGbkLines.

// Why a shared file was not read or written; the text says so in words.
class GbkFileError : public std::runtime_error {
public:
    enum class Kind { Unreadable, Unwritable, NotGbk, LineBreak };
    GbkFileError(Kind kind, const QString& text, const QString& line = {})
        : std::runtime_error(text.toStdString()), kind_(kind), text_(text), line_(line) {}
    explicit GbkFileError(const QString& text) : GbkFileError(Kind::Unwritable, text) {}
    Kind kind() const { return kind_; }
    QString text() const { return text_; }
    QString line() const { return line_; }  // the line refused (NotGbk, LineBreak)
private:
    Kind kind_;
    QString text_, line_;
};

// The lines of the file (CR LF, LF or CR end a line; the line break after the last line
// adds no empty line); nullopt when there is no file. Throws GbkFileError (Unreadable).
std::optional<QStringList> ReadGbkLines(const QString& path);
// Replaces the file whole with the lines, each followed by CR LF (no lines: an empty
// file), its folder made when missing; a failure leaves the old file as it was. Throws
// GbkFileError: NotGbk (a character GBK cannot hold), LineBreak (a line holding one),
// Unwritable.
void WriteGbkLines(const QString& path, const QStringList& lines);
// The first field of a line as a delimited read takes it: blanks before it skipped, a
// field in quotation marks without them (commas inside kept), else the text up to the
// first comma without the blanks after it.
QString FirstDelimitedField(const QString& line);
