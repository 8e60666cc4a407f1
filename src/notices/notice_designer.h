#pragma once
#include "notices/notice_layout.h"
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Db;

// The layout designer's state: the elements on the paper in millimetres, the element
// lists per family, the current element, the multi-selection and the mouse state.
// The designer screen shows it and sends it the mouse; tests drive it without widgets.
enum class DesignFamily {
    NoticeField = 0, OfficeField = 1, FixedText = 2, ItemColumn = 3,
    PrintDate = 4, Total = 5, TotalInCapitals = 6, BarCode = 7,
};
inline constexpr int kDesignFamilies = 8;

struct DesignElement {
    int family = 0;
    int n = 0;  // number within its family, from 1
    QString caption, tag;
    QString fontName = QStringLiteral("宋体");
    double fontSize = 9;
    double left = 0, top = 0;
    bool bordered = false;
};
struct DesignLine {
    int n = 0;
    double x1 = 3.175, y1 = 3.704, x2 = 46.04, y2 = 3.704;
};
struct DesignEntry {
    QString text;
    int n = 0;
    friend bool operator==(const DesignEntry&, const DesignEntry&) = default;
};
struct DesignRef {
    int family = -1;
    int n = 0;
    bool valid() const { return family >= 0; }
    friend bool operator==(const DesignRef&, const DesignRef&) = default;
};

enum class DesignMenu { None, Element, Align };
enum class DesignAlign { Left, Right, Top, Bottom };

// The paper's 宽 and 长 as typed: each a whole number above 0, else nullopt.
std::optional<std::pair<double, double>> NoticePaperSize(const QString& widthText, const QString& heightText);
inline const QString kNoticePaperRefusal = QStringLiteral("纸张的宽和长必须是大于0的数字");

class NoticeDesigner {
public:
    // Paper.
    QString widthText = QStringLiteral("0"), heightText = QStringLiteral("0");
    double paperWidth = 0, paperHeight = 0;
    QString typeName;          // Text1
    QStringList types;         // List8

    QList<DesignElement> elements;  // in the order they were added or loaded
    QList<DesignLine> lines;
    QList<DesignEntry> lists[kDesignFamilies];
    QList<DesignEntry> lineList;    // List4

    DesignRef cur;           // CurObj (its family is CurKind)
    QList<DesignRef> selGroup;
    bool dragging = false;
    double grabX = 0, grabY = 0;
    bool lineHit = false;
    int handleLine = 0;      // the line whose handles show (0: none)
    bool focusShown = false; // the eight squares around cur
    bool gridOn = true;
    bool editorOpen = false;

    static double BarCodeWidth() { return 43.0; }
    static double BarCodeHeight() { return 8.0; }
    static constexpr double kMarker = 75.0 / 56.69;  // selection squares and handles

    DesignElement* element(const DesignRef& r);
    const DesignElement* element(const DesignRef& r) const;
    DesignLine* line(int n);
    double width(const DesignElement& e) const;
    double height(const DesignElement& e) const;
    QRectF rect(const DesignElement& e) const { return {e.left, e.top, width(e), height(e)}; }
    // The eight squares around an element (FocusMov) and the three handles of a line.
    std::array<QRectF, 8> focusRects(const DesignElement& e) const;
    std::array<QRectF, 3> handleRects(const DesignLine& l) const;

    // The smallest free number of a list.
    static int NextNumber(const QList<DesignEntry>& list);
    // Adds an element of a family centred on the paper; it becomes current with its squares shown.
    DesignRef add(DesignFamily family, const QString& caption, const QString& tag = {});
    int addLine();              // 划线: the smallest free number; the line's handles show
    void removeLine(int n);     // 删除线
    void center(DesignElement& e);  // Cpoint

    // Mouse (positions in millimetres: inside the element, or on the paper).
    DesignMenu pressElement(const DesignRef& r, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF inElement);
    void moveElement(const DesignRef& r, QPointF inElement);
    void release() { dragging = false; }
    void pressPaper(QPointF mm, Qt::MouseButton button);
    void clickPaper();
    void selectLine(int n);
    void pressHandle(QPointF inHandle);
    void moveHandle(int j, QPointF inHandle);
    void toggleGrid() { dragging = false; gridOn = !gridOn; }
    // The keyboard's choice: the next (step 1) or previous (-1) element in the order they
    // were added, round at the ends, becomes current with its squares shown.
    void stepCurrent(int step);

    // Element commands.
    void setFormat(const QString& code);                          // PicType 确定
    void setItem(std::optional<qint64> id, const QString& text);  // PicDyXm 确定
    void setFont(const QString& name, double size);
    void setCaption(const QString& text);                          // the in-place editor
    void deleteCurrent();
    void align(DesignAlign how);

    // Files.
    void clear();                                   // 清空
    void setLayout(const NoticeLayout& layout, const QString& today);
    NoticeLayout layout() const;                    // kinds 1..9, each in list order
    void setPaper(double w, double h) { paperWidth = w; paperHeight = h; }
    // LoadNoticeLayout: reads the type's page and layout files.
    void load(const QString& name, const QString& today);
    // 保存数据: writes both files, then registers a new name. Throws NoticeFileError, also
    // when the paper's size is no number above 0 (nothing is written then).
    void save(Db& db);
};

// The family of a layout kind, and back.
int DesignFamilyOfKind(int kind);
int KindOfDesignFamily(int family);
