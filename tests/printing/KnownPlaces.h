#pragma once

// A printout with a text at a known place, to find where a print put it on the sheet.

#include "Page.h"
#include "Printout.h"

#include <QPointF>

namespace qelvaro::test {

// Where the text's top left corner lies: points from the corner of the printable area.
inline const QPointF kKnownTextPoints = QPointF(1000, 2000) / 20.0;

// A text and a rule at known places, in either orientation.
inline PageDrawing textAtKnownPlace(QPageLayout::Orientation orientation)
{
    return [orientation](Page& page) {
        page.setOrientation(orientation);
        page.setFontName(QStringLiteral("宋体"));
        page.setFontSize(12);
        page.setCurrentX(1000);
        page.setCurrentY(2000);
        page.print(QStringLiteral("门诊处方笺"));
        page.line(0, 3000, 4000, 3000);
        page.endDoc();
    };
}

}  // namespace qelvaro::test
