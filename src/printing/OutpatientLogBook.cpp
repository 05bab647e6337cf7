/*
 * Prints an outpatient log book on landscape pages measured in millimetres. drawFurniture draws
 * the fixed parts of a page: the ruled grid of a caption band plus kLogBookRowsPerPage rows, the
 * title, the column captions, the doctor line and the page counter. printOutpatientLogBook sets
 * the unit, margins and orientation, draws the first page's furniture, then writes one row per
 * LogRow with each value at its column. When a page is full it starts a new page and draws the
 * furniture again.
 */
#include "OutpatientLogBook.h"

#include "Page.h"
#include "TextRules.h"

#include <array>

namespace qelvaro {

namespace {

const QString kFace = QStringLiteral("宋体");
const QString kTitle = QStringLiteral("门 诊 日 志 登 记 本");

// Frame geometry in millimetres. With a 177 bottom, 30 top and 7 band, the frame holds 21 bands:
// the caption band plus 20 rows.
constexpr double kFrameTop = 30;
constexpr double kBandHeight = 7;
constexpr double kFrameBottom = kFrameTop + kBandHeight * (kLogBookRowsPerPage + 1);  // 177
constexpr double kFrameRight = 240;
// The x positions of the eight vertical rules that bound the seven columns.
constexpr auto kColumnRules = std::to_array<double>({0, 25, 35, 47, 100, 170, 207, 240});

struct Column {
    const char16_t* caption;
    double captionX;
    double valueX;  // negative: the column stays empty
};

// A row's value i is written at column i, so the order here must match the values array in
// printOutpatientLogBook.
constexpr auto kColumns = std::to_array<Column>({
    {u"姓    名", 2, 2},
    {u"性别", 26, 28},
    {u"年龄", 36, 36},
    {u"诊            断", 55, 48},
    {u"地            址", 117, 101},
    {u"就诊时间", 179, 171},
    {u"备    注", 214, -1},
});

void textAt(Page& page, double x, double y, const QString& text)
{
    page.setCurrentX(x);
    page.setCurrentY(y);
    // Each text is placed at an absolute position, and StayOnLine keeps the cursor from moving to
    // the next line.
    page.print(text, Page::Advance::StayOnLine);
}

void drawFurniture(Page& page, int pageNumber, int pageTotal, const QString& doctor)
{
    // Draws rows+2 horizontal rules from 30 down to the frame bottom, 7 apart.
    for (int i = 0; i <= kLogBookRowsPerPage + 1; ++i)
        page.line(0, kFrameTop + kBandHeight * i, kFrameRight, kFrameTop + kBandHeight * i);
    for (const double x : kColumnRules)
        page.line(x, kFrameTop, x, kFrameBottom);

    // Captions and the title print bold, and the bold stays set until the row loop turns it off.
    page.setFontName(kFace);
    page.setFontBold(true);
    page.setFontSize(22);
    textAt(page, 80, 20, kTitle);
    page.setFontSize(12);
    for (const Column& column : kColumns)
        textAt(page, column.captionX, 32, QString::fromUtf16(column.caption));
    textAt(page, 0, kFrameBottom + 1, QStringLiteral("医生：") + doctor);
    // The footer sits 1 mm below the frame's bottom rule.
    textAt(page, 215, kFrameBottom + 1, QStringLiteral("第%1页共%2页").arg(pageNumber).arg(pageTotal));
}

}  // namespace

int logBookPageCount(qsizetype rows)
{
    // Rounds up: 41 rows at 20 per page gives (41+19)/20 = 3 pages. Zero rows gives 0.
    return int((rows + kLogBookRowsPerPage - 1) / kLogBookRowsPerPage);
}

void printOutpatientLogBook(Page& page, const QList<LogRow>& rows, const QString& leftMargin,
                            const QString& topMargin, const QString& doctor)
{
    // An empty list starts no page at all, not even the furniture.
    if (rows.isEmpty())
        return;
    page.setUnit(Page::Unit::Millimetres);
    page.setScaleLeft(-numericValue(leftMargin));
    // The typed margins move the scale origin. A top margin of 15 gives a scale top of 10-15 = -5.
    page.setScaleTop(10 - numericValue(topMargin));
    page.setOrientation(QPageLayout::Landscape);

    const int pageTotal = logBookPageCount(rows.size());
    int pageNumber = 1;
    drawFurniture(page, pageNumber, pageTotal, doctor);
    int onPage = 0;
    // The first row is written at 39, 2 mm into the first band below the captions (37 to 44). Each
    // later row is one band lower.
    double y = kFrameTop + 9;
    for (const LogRow& row : rows) {
        // The row after a full page starts the next one and counts as its first row.
        if (++onPage > kLogBookRowsPerPage) {
            onPage = 1;
            page.newPage();
            drawFurniture(page, ++pageNumber, pageTotal, doctor);
            y = kFrameTop + 9;
        }
        // Set for every row because drawFurniture turns bold back on after each new page.
        page.setFontBold(false);
        const std::array<const QString*, 6> values{&row.name, &row.sex, &row.age, &row.diagnosis, &row.address,
                                                  &row.date};
        for (size_t i = 0; i < values.size(); ++i) {
            // Empty values are skipped, so nothing is printed for them.
            if (!values[i]->isEmpty())
                textAt(page, kColumns[i].valueX, y, *values[i]);
        }
        y += kBandHeight;
    }
}

}  // namespace qelvaro
