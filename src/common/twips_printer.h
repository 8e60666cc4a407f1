#pragma once
#include <QFont>
#include <QPainter>
#include <QString>
#include <functional>

class QPrinter;

// Draws on a printer in twips (1440 to the inch), measured from the top-left corner
// of the printable area, y growing downwards. A text is placed by the top-left corner
// of its line, as the classic printer object did. The job begins with the first text
// or line drawn and ends with endDoc() (or when the object goes away); a page break
// that no output follows makes no empty sheet.
class TwipsPrinter {
public:
    explicit TwipsPrinter(QPrinter& printer);
    ~TwipsPrinter();
    TwipsPrinter(const TwipsPrinter&) = delete;
    TwipsPrinter& operator=(const TwipsPrinter&) = delete;

    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool bold);
    void setFontItalic(bool italic);
    void setFont(const QString& name, double points, bool bold = false);
    QString fontName() const { return font_.family(); }
    double fontSize() const { return font_.pointSizeF(); }
    bool fontBold() const { return font_.bold(); }

    // Width of a text and height of its lines (an empty text is one line high)
    // in the current font.
    double textWidth(const QString& text) const;
    double textHeight(const QString& text = QStringLiteral("的")) const;

    void printText(double x, double y, const QString& text);
    void line(double x1, double y1, double x2, double y2);
    // Lets `draw` paint in twips from (x, y), its lengths multiplied by `scale`.
    void drawTwips(double x, double y, double scale, const std::function<void(QPainter&)>& draw);
    void newPage();
    // Ends the job; false when nothing was printed (no document was begun).
    bool endDoc();

    // Makes room for a print `width` twips wide: a portrait page turns to landscape when the
    // width fits there (before anything is drawn), and what is still too wide prints shrunk
    // to the page's width, texts and lines alike; the lengths given stay the table's own.
    // Returns the factor of the shrinking (1 when nothing shrinks).
    double fitWidth(double width);
    double zoom() const { return zoom_; }

    // The page's room in the lengths the print is laid out in (more when it prints shrunk).
    double printableWidth() const;
    double printableHeight() const;
    bool begun() const { return painter_.isActive(); }
    // Pages begun so far.
    int pageCount() const { return pages_; }

private:
    void ensurePage();
    double toDevice(double twips) const { return twips * scale_ * zoom_; }

    QPrinter& printer_;
    QPainter painter_;
    QFont font_;
    double scale_;  // device units per twip
    double zoom_ = 1;  // the print's shrinking to the page (fitWidth)
    bool pendingPage_ = false;
    int pages_ = 0;
};

// The default face of printouts.
inline const QString kSongTi = QStringLiteral("宋体");
