#pragma once
#include <QColor>
#include <array>
#include <functional>

// The series colours of the energy charts and the one uniform generator they draw from.

// A number in [0, 1) from the program's one generator of the energy charts. It starts from
// the same state in every run of the program, so each run draws the same sequence.
double ChartRandom();
// Restarts the generator's sequence from `seed` (tests).
void SeedChartRandom(unsigned seed);
// The whole part of a random number times `range`: an entry from 0 to range - 1.
int DrawColourEntry(int range);

// 系列颜色表: 200 light colours, each component from 120 to 255, none greyish and none near
// an earlier one (the first is taken as drawn). An entry whose red is 0 is free.
class SeriesPalette {
public:
    static constexpr int kSize = 200;
    struct Entry {
        int red = 0, green = 0, blue = 0;
    };

    // 生成系列颜色: fills every entry anew, in index order.
    void generate(const std::function<double()>& random = ChartRandom);
    // 颜色相近: whether a candidate must be drawn again, tested against the entries filled so far.
    bool nearColour(int red, int green, int blue) const;
    const Entry& entry(int k) const { return entries_[size_t(k)]; }
    QColor colour(int k) const;
    // The same colour 60 darker in each component (the pie's rim).
    QColor rimColour(int k) const;

private:
    std::array<Entry, kSize> entries_{};
};

// Rows take their entries from 0 to these bounds less one.
constexpr int kShareColourRange = 191;
constexpr int kYearOnYearColourRange = 191;
constexpr int kMonthOnMonthColourRange = 181;
