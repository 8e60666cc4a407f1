#include "notices/notice_layout.h"
#include "common/db.h"
#include "common/gbk_text.h"
#include "common/session.h"
#include "common/values.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <cmath>

namespace {

const QString kLayoutEscapeLetters = QStringLiteral(",\\nr");

QString EscapeLayoutField(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',') out += QStringLiteral("\\,");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'\\') {
            // A backslash stays as it is unless the reader would take it for an escape.
            const bool atEnd = i + 1 >= text.size();
            out += (atEnd || kLayoutEscapeLetters.contains(text[i + 1])) ? QStringLiteral("\\\\") : QStringLiteral("\\");
        } else out += c;
    }
    return out;
}

// The fields of one line, escapes resolved.
QStringList SplitLayoutLine(const QString& line) {
    QStringList fields;
    QString cur;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size() && kLayoutEscapeLetters.contains(line[i + 1])) {
            const QChar e = line[++i];
            cur += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e;
        } else if (c == u',') {
            fields << cur;
            cur.clear();
        } else cur += c;
    }
    fields << cur;
    return fields;
}

QStringList SplitFileLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

int LayoutInt(const QString& s) { return int(std::lround(LeadingNumber(s))); }

const QString kPaperFileBase = QStringLiteral("ZhiZhang");

}  // namespace

QString NoticeLayoutFolder() {
    const QString dir = QDir(ProgramFolder()).filePath(QStringLiteral("layouts"));
    QDir().mkpath(dir);
    return dir;
}

bool IsValidNoticeTypeName(const QString& name) {
    if (name.trimmed().isEmpty() || name != name.trimmed()) return false;
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar c : name)
        if (bad.contains(c) || c.unicode() < 0x20) return false;
    if (name.endsWith(QStringLiteral("Print"), Qt::CaseInsensitive)) return false;
    // The designer's paper file lies beside the layouts.
    if (name.compare(kPaperFileBase, Qt::CaseInsensitive) == 0) return false;
    return true;
}

QString InvalidNoticeTypeNameText(const QString& name) {
    if (name.trimmed().isEmpty()) return QStringLiteral("请输入单据格式名称");
    return QStringLiteral("单据格式名称“%1”不能用作文件名：不能为空，不能含有 / \\ : * ? \" < > | 或首尾空格，不能以 Print 结尾，也不能是 ZhiZhang")
        .arg(name);
}

QString NoticePageFile(const QString& typeName) {
    if (!IsValidNoticeTypeName(typeName)) throw NoticeFileError(InvalidNoticeTypeNameText(typeName));
    return QDir(NoticeLayoutFolder()).filePath(typeName + QStringLiteral(".INI"));
}

QString NoticeLayoutFile(const QString& typeName) {
    if (!IsValidNoticeTypeName(typeName)) throw NoticeFileError(InvalidNoticeTypeNameText(typeName));
    return QDir(NoticeLayoutFolder()).filePath(typeName + QStringLiteral("Print.INI"));
}

QString FormatLayoutPosition(double mm) {
    const double r = std::round(mm * 10.0) / 10.0;  // std::round takes halves away from zero
    QString s = QString::number(std::fabs(r), 'f', 1);
    if (s.startsWith(QStringLiteral("0."))) s.remove(0, 1);
    return (r < 0 ? QStringLiteral("-") : QString()) + s;
}

QString FormatLayoutFontSize(double points) {
    return QString::number(double(float(points)), 'g', 7);
}

NoticePage ReadNoticePage(const QString& typeName) {
    const QString path = NoticePageFile(typeName);
    NoticePage page;
    std::optional<QStringList> lines = ReadGbkLines(path);
    if (!lines) {
        WriteGbkLines(path, {QStringLiteral("100,100")});
        lines = QStringList{QStringLiteral("100,100")};
        page.made = true;
    }
    const QStringList fields = lines->isEmpty() ? QStringList() : SplitLayoutLine(lines->first());
    page.widthText = fields.value(0).trimmed();
    page.heightText = fields.value(1).trimmed();
    page.width = LeadingNumber(page.widthText);
    page.height = LeadingNumber(page.heightText);
    if (page.width <= 0) page.width = 100;
    if (page.height <= 0) page.height = 100;
    return page;
}

void WriteNoticePage(const QString& typeName, const QString& widthText, const QString& heightText) {
    WriteGbkLines(NoticePageFile(typeName), {widthText + QStringLiteral(",") + heightText});
}

NoticeLayout ParseNoticeLayout(const QString& text) {
    QStringList fields;
    for (const QString& line : SplitFileLines(text)) {
        if (line.isEmpty()) continue;
        fields += SplitLayoutLine(line);
    }
    NoticeLayout out;
    for (int i = 0; i < fields.size(); i += 10) {
        auto f = [&](int k) { return fields.value(i + k); };
        NoticeLayoutItem item;
        item.ItemName = f(0);
        item.Kind = LayoutInt(f(1));
        item.Visible = LayoutInt(f(2));
        item.X1 = LeadingNumber(f(3));
        item.Y1 = LeadingNumber(f(4));
        item.X2 = LeadingNumber(f(5));
        item.Y2 = LeadingNumber(f(6));
        item.FontName = f(7);
        item.FontSize = LeadingNumber(f(8));
        item.Tag = f(9);
        out << item;
    }
    return out;
}

std::optional<NoticeLayout> ReadNoticeLayout(const QString& typeName) {
    std::optional<QStringList> lines = ReadGbkLines(NoticeLayoutFile(typeName));
    if (!lines) return std::nullopt;
    return ParseNoticeLayout(lines->join(u'\n'));
}

QString NoticeLayoutLine(const NoticeLayoutItem& item) {
    const bool line = item.Kind == int(NoticeItemKind::Line);
    QStringList f;
    f << EscapeLayoutField(item.ItemName) << QString::number(item.Kind) << QString::number(item.Visible)
      << FormatLayoutPosition(item.X1) << FormatLayoutPosition(item.Y1)
      << (line ? FormatLayoutPosition(item.X2) : QStringLiteral("0"))
      << (line ? FormatLayoutPosition(item.Y2) : QStringLiteral("0"))
      << (line ? QString() : EscapeLayoutField(item.FontName))
      << (line || item.FontName.isEmpty() ? QString() : FormatLayoutFontSize(item.FontSize))
      << EscapeLayoutField(item.Tag);
    return f.join(u',');
}

void WriteNoticeLayout(const QString& typeName, const NoticeLayout& items) {
    QStringList lines;
    for (const NoticeLayoutItem& item : items) lines << NoticeLayoutLine(item);
    WriteGbkLines(NoticeLayoutFile(typeName), lines);
}

std::optional<QString> ReadNoticeLayoutText(const QString& typeName) {
    std::optional<QStringList> lines = ReadGbkLines(NoticeLayoutFile(typeName));
    if (!lines) return std::nullopt;
    QString text;
    for (const QString& l : *lines) text += l + u'\n';
    return text;
}

void WriteNoticeLayoutText(const QString& typeName, const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(u'\n')) t.chop(1);
    WriteGbkLines(NoticeLayoutFile(typeName), t.split(u'\n'));
}

void WritePaperFile(const QString& widthText, const QString& heightText) {
    WriteGbkLines(QDir(NoticeLayoutFolder()).filePath(kPaperFileBase + QStringLiteral(".INI")),
                  {widthText + QStringLiteral(",") + heightText});
}

QStringList NoticeTypeNames(Db& db) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 类型名称 FROM 通知单类型 ORDER BY ID"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

void RegisterNoticeType(Db& db, const QString& typeName) {
    Transaction t(db);
    // The unique index decides: a workstation that registered the name first, committed or
    // not, makes this insert do nothing.
    db.exec(QStringLiteral("INSERT INTO 通知单类型 (类型名称) VALUES (?) ON CONFLICT (类型名称) DO NOTHING"), {typeName});
    t.commit();
}
