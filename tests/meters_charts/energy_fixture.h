#pragma once
#include "meters/meters_fixture.h"
#include <optional>

class ChartCanvas;

// The labels of a pie (a name over its share) as drawn: each whole inside the picture, clear of
// the others and of the pie's slices and rim.
void ExpectPieLabelsReadable(const ChartCanvas& canvas);

// The meters of office 01 for the energy analyses (type 电表; attributes 0001 总表, 0002 户表
// of household meters, 0003 公共照明):
//   M1 (总表, level 1): S1 (户表) with X1 (户表, level 3) below it, S2 (户表), P1 (公共照明)
//   M2 (总表, level 1): S3 (户表), Z (总表, level 2)
class EnergyTest : public MeterTest {
protected:
    void SetUp() override;
    // A reading of a meter without a link.
    void reading(const QString& meter, const QString& month, std::optional<double> use,
                 std::optional<double> valley = std::nullopt, const QString& type = QStringLiteral("电表"),
                 const QString& office = QStringLiteral("01"));
    // The readings of 2023 and 2024 the tests work with (see the .cpp).
    void addReadings();
};
