/*
 * Checks a drawn pie's labels and sets up the meter tree and readings for the energy tests. The
 * label check works from the shapes recorded on the canvas, so it needs no rendered image. SetUp
 * builds the meters on top of MeterTest's database; readings are added only when a test calls
 * addReadings, which puts each one in through reading().
 */
#include "energy_fixture.h"
#include "meters/energy_canvas.h"
#include "meters/meter_types.h"
#include <QPainterPath>

void ExpectPieLabelsReadable(const ChartCanvas& c) {
    using Shape = ChartCanvas::Shape;
    QPainterPath pie;
    // Slices and rim pieces may overlap; under the default odd-even rule an area covered twice
    // would count as outside the pie.
    pie.setFillRule(Qt::WindingFill);
    QList<Shape> texts;
    for (const Shape& s : c.shapes()) {
        if (s.kind == Shape::Polygon) {
            QPainterPath slice;
            slice.addPolygon(s.points);
            slice.closeSubpath();
            pie.addPath(slice);
        }
        if (s.kind == Shape::Text) texts << s;
    }
    ASSERT_FALSE(pie.isEmpty());
    // Texts are taken in drawing order as pairs, a name and then its share, so an odd count would
    // shift the pairs that follow.
    ASSERT_EQ(texts.size() % 2, 0);
    QList<QRectF> labels;
    for (qsizetype i = 0; i < texts.size(); i += 2) {
        const Shape &name = texts[i], &share = texts[i + 1];
        SCOPED_TRACE((name.text + u' ' + share.text).toStdString());
        const double w = std::max(c.textWidth(name.text), c.textWidth(share.text));
        // One box spans both lines: as wide as the wider text, from the name's top to the share's
        // bottom.
        const QRectF r(name.a, QPointF(name.a.x() + w, share.a.y() + c.textHeight(share.text)));
        EXPECT_GE(share.a.y(), name.a.y() + c.textHeight(name.text));  // the share under the name
        EXPECT_TRUE(QRectF(0, 0, c.width(), c.height()).contains(r)) << r.left() << ' ' << r.top() << ' ' << r.right()
                                                                     << ' ' << r.bottom();
        EXPECT_FALSE(pie.intersects(r));
        for (const QRectF& o : labels) EXPECT_FALSE(o.intersects(r));
        labels << r;
    }
}

void EnergyTest::SetUp() {
    MeterTest::SetUp();
    AddMeterAttribute(db(), QStringLiteral("电表"), QStringLiteral("公共照明"), false);
    addMeter("M1", {}, "0001", "1号总表");
    addMeter("M2", {}, "0001", "2号总表");
    addMeter("S1", "M1", "0002", "101户表");
    addMeter("S2", "M1", "0002");
    addMeter("P1", "M1", "0003", "照明");
    // Hung below S1, not M1, which puts it on level 3 with the same attribute as S1.
    addMeter("X1", "S1", "0002");
    addMeter("S3", "M2", "0002");
    addMeter("Z", "M2", "0001");
}

void EnergyTest::reading(const QString& meter, const QString& month, std::optional<double> use,
                         std::optional<double> valley, const QString& type, const QString& office) {
    // A missing figure is stored as a typed NULL, which keeps "no reading" apart from a reading of
    // 0.
    const auto value = [](std::optional<double> v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>()); };
    db().exec("INSERT INTO 单元抄表信息 (管理处, 年月, 表具种类, 表具编号, 耗量, 谷时耗量, 单据生成, 分摊) VALUES (?, ?, ?, ?, ?, ?, 0, 0)",
              {office, month, type, meter, value(use), value(valley)});
}

// 2024, March to May, and what lies around them:
//   M1  03: 100 + 20 off-peak, 04: 50, 06: 999 (after the range)
//   S1  03: 30, 05: 10 + 5; as water 04: 1000 (another type)
//   S2  04: 20; in office 02 05: 1000 (another office)
//   P1  05: 12;  X1 04: 7 (two levels below M1);  S3 03: 40;  Z 04: 500 (not ticked anywhere)
// 2023: S1 03: 8;  P1 04: empty with an empty off-peak;  S3 05: 2.5
void EnergyTest::addReadings() {
    reading("M1", "202403", 100, 20);
    reading("M1", "202404", 50);
    reading("M1", "202406", 999);
    reading("S1", "202403", 30);
    reading("S1", "202405", 10, 5);
    reading("S1", "202404", 1000, std::nullopt, QStringLiteral("水表"));
    reading("S2", "202404", 20);
    reading("S2", "202405", 1000, std::nullopt, QStringLiteral("电表"), QStringLiteral("02"));
    reading("P1", "202405", 12);
    reading("X1", "202404", 7);
    reading("S3", "202403", 40);
    reading("Z", "202404", 500);
    reading("S1", "202303", 8);
    reading("P1", "202304", std::nullopt);
    reading("S3", "202305", 2.5);
}
