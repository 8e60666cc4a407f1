/*
 * Fills a table of random light colours that chart code reads by index, and supplies the draws
 * that pick an entry. One generator serves the whole process, and generate redraws a candidate
 * while nearColour rejects it, so the order of draws decides the table.
 */
#include "meters/energy_palette.h"
#include <cstdlib>
#include <random>

namespace {
std::mt19937& ChartGenerator() {
    static std::mt19937 generator;  // default state: the same sequence in every run
    return generator;
}

bool Greyish(int red, int green, int blue) {
    return std::abs(red - blue) <= 9 && std::abs(red - green) <= 9 && std::abs(green - blue) <= 9;
}
}  // namespace

double ChartRandom() { return std::generate_canonical<double, 32>(ChartGenerator()); }

void SeedChartRandom(unsigned seed) { ChartGenerator().seed(seed); }

// With range 191 a draw of 0.5 gives int(95.5) = 95; the min keeps a draw rounded up to 1 from
// giving 191.
int DrawColourEntry(int range) { return std::min(range - 1, int(ChartRandom() * range)); }

void SeriesPalette::generate(const std::function<double()>& random) {
    // Emptied first, because nearColour stops at the first entry whose red is 0.
    entries_ = {};
    const auto component = [&] { return std::min(255, int(random() * 136) + 120); };
    for (Entry& e : entries_) {
        int red = 0, green = 0, blue = 0;
        do {
            red = component();
            green = component();
            blue = component();
        } while (nearColour(red, green, blue));
        e = {red, green, blue};
    }
}

bool SeriesPalette::nearColour(int red, int green, int blue) const {
    for (const Entry& e : entries_) {
        // Filled entries have a red of at least 120, so 0 marks the end of the filled part.
        if (e.red == 0) return false;
        // Reds further apart than 14 are never near; green and blue by a tighter bound,
        // so that 200 colours are found without long runs of drawing.
        if (std::abs(red - e.red) <= 14 && std::abs(green - e.green) <= 10 && std::abs(blue - e.blue) <= 10) return true;
        if (Greyish(red, green, blue)) return true;
    }
    return false;
}

QColor SeriesPalette::colour(int k) const {
    const Entry& e = entry(k);
    return QColor(e.red, e.green, e.blue);
}

QColor SeriesPalette::rimColour(int k) const {
    const Entry& e = entry(k);
    return QColor(std::max(0, e.red - 60), std::max(0, e.green - 60), std::max(0, e.blue - 60));
}
