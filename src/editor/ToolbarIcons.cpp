/*
 * Paints toolbar icons as vector shapes at any pixel size. Each icon is drawn antialiased on a
 * transparent square pixmap, and every coordinate is a fraction of the side, so the shapes keep
 * their proportions at 16, 32 or any size. Shared pieces come from helpers: a sheet with a folded
 * corner, evenly spaced grey text lines, and a printer made of those two. Each helper sets its own
 * pen and brush and leaves them changed, so a caller sets them again before drawing more.
 */
#include "ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace qelvaro {
namespace {

// The shared palette: outline ink, white paper, a blue accent and a red warm colour.
const QColor kInk(0x40, 0x40, 0x40);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kAccent(0x1E, 0x5A, 0xB4);
const QColor kWarm(0xC8, 0x3C, 0x28);

// A sheet of paper with a folded corner inside r.
void drawSheet(QPainter& p, const QRectF& r, const QColor& fill = kPaper)
{
    // The fold is 30% of the sheet's width. A sheet 19.2 px wide (0.6 of a 32 px icon) gets a 5.76
    // px corner.
    const qreal fold = r.width() * 0.3;
    QPainterPath path;
    // The outline runs clockwise from the top-left, with the top-right corner cut diagonally by
    // the fold.
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(fill);
    p.drawPath(path);
    // These two strokes draw the crease of the fold: down from the cut's top end, then across to
    // the right edge.
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void drawTextLines(QPainter& p, const QRectF& r, int count)
{
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    for (int i = 0; i < count; ++i) {
        // The lines split the height into count+1 equal gaps, so none touches an edge. Three lines
        // in a 30 px high box fall at 7.5, 15 and 22.5 px below its top.
        const qreal y = r.top() + r.height() * (i + 1) / (count + 1);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

void drawPrinter(QPainter& p, qreal s, bool form)
{
    // When form is true the sheet is tinted cream instead of white. The sheet is drawn first so
    // the printer body covers its lower part.
    drawSheet(p, QRectF(s * 0.28, s * 0.08, s * 0.44, s * 0.38), form ? QColor(0xFF, 0xF4, 0xD8) : kPaper);
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(0xB8, 0xBC, 0xC4));
    p.drawRoundedRect(QRectF(s * 0.1, s * 0.4, s * 0.8, s * 0.34), 3, 3);
    p.setBrush(kPaper);
    // The tray is drawn after the body so it overlaps it.
    p.drawRect(QRectF(s * 0.26, s * 0.62, s * 0.48, s * 0.3));
    drawTextLines(p, QRectF(s * 0.32, s * 0.64, s * 0.36, s * 0.26), 2);
    // The lamp has no outline. The pen is left off when the helper returns.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xA0, 0x40));
    p.drawEllipse(QPointF(s * 0.78, s * 0.5), s * 0.04, s * 0.04);
}

}  // namespace

QPixmap toolbarIcon(ToolbarCommand command, int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A floating side keeps the fractions below from being truncated to whole pixels.
    const qreal s = size;

    switch (command) {
    case ToolbarCommand::New: {
        const QRectF sheet(s * 0.2, s * 0.08, s * 0.6, s * 0.84);
        drawSheet(p, sheet);
        // A round-capped plus sign drawn over the blank sheet.
        p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.5, s * 0.4), QPointF(s * 0.5, s * 0.72));
        p.drawLine(QPointF(s * 0.34, s * 0.56), QPointF(s * 0.66, s * 0.56));
        break;
    }
    case ToolbarCommand::Renew: {
        drawSheet(p, QRectF(s * 0.2, s * 0.08, s * 0.6, s * 0.84));
        drawTextLines(p, QRectF(s * 0.28, s * 0.3, s * 0.44, s * 0.3), 3);
        p.setPen(QPen(kAccent, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // drawArc takes angles in sixteenths of a degree. This arc starts at 30° and runs 280°
        // counter-clockwise, leaving an 80° gap. The short stroke at 295 marks one end of that
        // gap.
        p.drawArc(QRectF(s * 0.34, s * 0.56, s * 0.32, s * 0.28), 30 * 16, 280 * 16);
        p.drawLine(QPointF(s * 0.64, s * 0.58), QPointF(s * 0.66, s * 0.66));
        break;
    }
    case ToolbarCommand::Save: {
        // A rounded accent square with a white rectangle at its top edge and a grey one near its
        // bottom.
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76), 3, 3);
        p.setBrush(kPaper);
        p.drawRect(QRectF(s * 0.26, s * 0.12, s * 0.48, s * 0.3));
        p.setBrush(QColor(0xD8, 0xD8, 0xD8));
        p.drawRect(QRectF(s * 0.26, s * 0.56, s * 0.48, s * 0.32));
        break;
    }
    case ToolbarCommand::Print:
        drawPrinter(p, s, false);
        break;
    case ToolbarCommand::OverlayPrint:
        drawPrinter(p, s, true);
        // A warm-coloured frame on the printer's cream sheet sets the overlay icon apart from the
        // plain print icon.
        p.setPen(QPen(kWarm, 1.5));
        p.drawRect(QRectF(s * 0.34, s * 0.16, s * 0.22, s * 0.12));
        break;
    case ToolbarCommand::Copy:
        drawSheet(p, QRectF(s * 0.12, s * 0.08, s * 0.5, s * 0.62));
        // The second sheet is drawn after the first so it covers the first one's lower right, and
        // the text lines go on the front sheet only.
        drawSheet(p, QRectF(s * 0.38, s * 0.3, s * 0.5, s * 0.62));
        drawTextLines(p, QRectF(s * 0.44, s * 0.48, s * 0.38, s * 0.38), 3);
        break;
    case ToolbarCommand::Paste: {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0xC8, 0x96, 0x5A));
        p.drawRoundedRect(QRectF(s * 0.16, s * 0.14, s * 0.6, s * 0.78), 3, 3);
        p.setBrush(QColor(0xA0, 0xA0, 0xA8));
        p.drawRoundedRect(QRectF(s * 0.32, s * 0.06, s * 0.28, s * 0.14), 2, 2);
        drawSheet(p, QRectF(s * 0.42, s * 0.38, s * 0.46, s * 0.54));
        drawTextLines(p, QRectF(s * 0.48, s * 0.5, s * 0.34, s * 0.36), 3);
        break;
    }
    case ToolbarCommand::Log: {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0x3C, 0x8C, 0x50));
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.08, s * 0.64, s * 0.84), 3, 3);
        p.setBrush(kPaper);
        p.drawRect(QRectF(s * 0.3, s * 0.16, s * 0.46, s * 0.68));
        drawTextLines(p, QRectF(s * 0.36, s * 0.18, s * 0.34, s * 0.64), 5);
        break;
    }
    case ToolbarCommand::Statistics: {
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(s * 0.12, s * 0.88), QPointF(s * 0.9, s * 0.88));
        p.drawLine(QPointF(s * 0.12, s * 0.1), QPointF(s * 0.12, s * 0.88));
        const qreal heights[] = {0.3, 0.55, 0.42, 0.7};
        const QColor colours[] = {kAccent, kWarm, QColor(0x3C, 0x8C, 0x50), QColor(0xE0, 0xA0, 0x20)};
        // The bars stand on the x axis at 0.88 of the side and are 0.12 wide. At 32 px their left
        // edges are at 6.4, 11.84, 17.28 and 22.72. The tallest, at 0.7, reaches up to 5.76 px
        // from the top.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(colours[i]);
            const qreal x = s * (0.2 + 0.17 * i);
            p.drawRect(QRectF(x, s * (0.88 - heights[i]), s * 0.12, s * heights[i]));
        }
        break;
    }
    case ToolbarCommand::Help: {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
        // A face the program installs, as every text it draws: a generic name would take whichever
        // face the desktop's language prefers.
        QFont font(QStringLiteral("黑体"));
        // The glyph is 56% of the side, truncated to whole pixels. At 32 px that is 17 (from
        // 17.92).
        font.setPixelSize(int(s * 0.56));
        font.setBold(true);
        p.setFont(font);
        p.setPen(kPaper);
        // Centred in the whole pixmap rather than in the circle, which is itself centred.
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    // Count returns the cleared, transparent pixmap.
    case ToolbarCommand::Count:  // not a command
        break;
    }
    return pixmap;
}

}  // namespace qelvaro
