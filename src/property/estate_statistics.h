#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// The three summaries of the statistics panel for one office.
struct EstateStatistics {
    QList<QStringList> natures;  // MSFlexGrid2: nature, rooms, share
    QList<QStringList> status;   // MSFlexGrid3: five rows of label, number, share
    QList<QStringList> graded;   // MSFlexGrid7 data rows: amount, 户数, 面积, 户数比例, 面积比例
    // The six counts of the status summary.
    int allRooms = 0, vacant = 0, notMovedIn = 0, movedIn = 0, renovating = 0, let = 0;
};

inline const QString kGradedFormat = QStringLiteral(">分等标准|>户数   |>面积        |户数比例|面积比例");

EstateStatistics ComputeEstateStatistics(Db& db, const QString& officeCode);

// A share in the form "0.00%"; empty when the denominator is 0.
QString ShareText(double part, double whole);
