#pragma once
#include "common/flex_grid.h"
#include <QRect>
#include <QStringList>

// The cells of the grid whose text is cut off as drawn ("row,col: text"): a shown column
// narrower than what its cell needs, a merged cell measured against the columns it spans.
inline QStringList CutTexts(const FlexGrid& g) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) {
            if (g.isColumnHidden(c) || g.columnWidth(c) <= 0) continue;
            const QRect m = g.mergedCell(r, c);
            if (m.top() != r || m.left() != c) continue;
            int room = 0;
            for (int k = m.left(); k <= m.right(); ++k)
                if (!g.isColumnHidden(k)) room += g.columnWidth(k);
            if (g.cellWidthNeeded(r, c) > room)
                out << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(g.textMatrix(r, c));
        }
    return out;
}
