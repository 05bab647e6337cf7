/*
 * Draws a page's resolved operations with a QPainter on a paint device, turning twips into device
 * pixels by the device's logical DPI. begin sets the orientation on paged devices and starts the
 * painter. text and line draw only after a successful begin and, on a device without pages, only
 * on its first sheet; end closes the painter. The static On functions measure fonts in twips for
 * any device, and the instance metrics apply them to this sink's device.
 */
#include "PainterSink.h"

#include "Fonts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPen>

namespace qelvaro {

PainterSink::PainterSink(QPaintDevice& device) : m_device(device) {}

PainterSink::~PainterSink()
{
    // A job dropped before end still has its painter closed here.
    if (m_painter.isActive())
        m_painter.end();
}

double PainterSink::toDeviceX(double twips) const { return twips / kTwipsPerInch * m_device.logicalDpiX(); }

double PainterSink::toDeviceY(double twips) const { return twips / kTwipsPerInch * m_device.logicalDpiY(); }

bool PainterSink::begin(QPageLayout::Orientation orientation)
{
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(&m_device))
        paged->setPageOrientation(orientation);
    m_ok = m_painter.begin(&m_device);
    if (m_ok)
        m_painter.setRenderHint(QPainter::Antialiasing);
    return m_ok;
}

void PainterSink::text(double x, double y, const QString& text, const PageFont& font)
{
    if (!m_ok || m_pastFirstSheet || text.isEmpty())
        return;
    const QFont f = printFont(font);
    m_painter.setFont(f);
    m_painter.setPen(Qt::black);
    const QFontMetricsF metrics(f, &m_device);
    // The page gives a text's top-left corner but drawText takes the baseline, so this device's
    // ascent is added; at 600 dpi a y of 1440 twips is 600 pixels plus the ascent.
    m_painter.drawText(QPointF(toDeviceX(x), toDeviceY(y) + metrics.ascent()), text);
}

void PainterSink::line(double x1, double y1, double x2, double y2, int width)
{
    if (!m_ok || m_pastFirstSheet)
        return;
    QPen pen(Qt::black);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(toDeviceX(x1), toDeviceY(y1)), QPointF(toDeviceX(x2), toDeviceY(y2)));
}

void PainterSink::newPage()
{
    if (!m_ok)
        return;
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(&m_device)) {
        if (!paged->newPage())
            m_ok = false;
    } else {
        // A device without pages has no next sheet: later texts and lines are dropped instead of
        // being drawn over the first.
        m_pastFirstSheet = true;
    }
}

bool PainterSink::end()
{
    const bool ok = m_ok && m_painter.isActive() && m_painter.end();
    // After end, drawing calls are ignored and a second end returns false.
    m_ok = false;
    return ok;
}

double PainterSink::lineHeightOn(const QPaintDevice& device, const PageFont& font)
{
    const QFontMetricsF metrics(printFont(font), &device);
    // Pixels back to twips: a 50-pixel line at 600 dpi is 50 / 600 × 1440 = 120 twips.
    return metrics.height() / device.logicalDpiY() * kTwipsPerInch;
}

double PainterSink::textWidthOn(const QPaintDevice& device, const QString& text, const PageFont& font)
{
    const QFontMetricsF metrics(printFont(font), &device);
    return metrics.horizontalAdvance(text) / device.logicalDpiX() * kTwipsPerInch;
}

double PainterSink::lineHeight(const PageFont& font) const { return lineHeightOn(m_device, font); }

double PainterSink::textWidth(const QString& text, const PageFont& font) const
{
    return textWidthOn(m_device, text, font);
}

}  // namespace qelvaro
