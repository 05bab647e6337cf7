/*
 * Records the window's on-screen layout as plain print snapshots that the print code can draw
 * without touching widgets. Each text becomes its string, its font, its top-left corner in twips
 * relative to the surface it lies on, and whether it shows there. Each rule becomes a line in
 * twips, a width and a shown flag. The sheet snapshot collects labels, heading captions, heading
 * values, the surface's rules plus one underline per heading, the body and its position. The card
 * snapshot collects captions, header boxes and the card body on the card preview. The overlay
 * snapshot takes only prescription data and settings. All three copy margins and fonts from the
 * settings values passed in.
 */
#include "PrintSnapshots.h"

#include "DrawingSurface.h"
#include "MainWindow.h"
#include "Twips.h"
#include "WindowHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qelvaro {
namespace {

// Each coordinate is converted on its own with pixelsToTwips.
QPointF toTwips(const QPoint& pixels) { return QPointF(pixelsToTwips(pixels.x()), pixelsToTwips(pixels.y())); }

QLineF toTwips(const QLine& pixels) { return QLineF(toTwips(pixels.p1()), toTwips(pixels.p2())); }

PageFont screenFont(const QWidget* widget)
{
    const QFont& font = widget->font();
    // The size is taken in points, not pixels, so it does not depend on the screen resolution.
    return {font.family(), font.pointSizeF(), font.bold()};
}

// A control on a surface: its text, its font, the corner of the control on the surface, and
// whether it shows (a hidden container hides it too).
ScreenText screenText(const QWidget* control, const QString& text, const QWidget* surface)
{
    // mapTo with the origin gives the control's corner in surface coordinates, which needs the
    // surface to be an ancestor of the control. isVisibleTo is false when the control or any
    // widget between it and the surface is hidden.
    return {text, screenFont(control), toTwips(control->mapTo(surface, QPoint())), control->isVisibleTo(surface)};
}

QList<ScreenRule> surfaceRules(const DrawingSurface* surface)
{
    // The surface's own rules are always marked as shown.
    QList<ScreenRule> rules;
    for (const DrawingSurface::Rule& r : surface->rules())
        rules.append({toTwips(r.line), r.width, true});
    return rules;
}

}  // namespace

SheetSnapshot sheetSnapshot(const MainWindow& window, const SettingsCopy::Values& settings)
{
    const DrawingSurface* sheet = window.sheet();
    // The prescription is read once, so every value in the snapshot comes from the same state.
    const Prescription prescription = window.prescription();
    SheetSnapshot s;
    // The texts are three blocks in this order: sheet labels, then heading captions, then heading
    // values. Each block follows its enum's order.
    for (const SheetLabel label : enumValues<SheetLabel>())
        s.texts.append(screenText(window.sheetLabel(label), window.sheetLabel(label)->text(), sheet));
    for (const HeadingField field : enumValues<HeadingField>()) {
        const QLabel* caption = window.headingCaption(field);
        s.texts.append(screenText(caption, caption->text(), sheet));
    }
    for (const HeadingField field : enumValues<HeadingField>())
        s.texts.append(screenText(window.headingBox(field), prescription.field(field), sheet));

    s.rules = surfaceRules(sheet);
    for (const HeadingField field : enumValues<HeadingField>()) {
        const QWidget* box = window.headingFieldBox(field);
        const auto* surface = qobject_cast<const DrawingSurface*>(box);
        // A box that is a DrawingSurface lends the width of its first rule. One with no rules
        // gives the width of a default Rule, and any other box uses 1.
        const int width = surface ? surface->rules().value(0).width : 1;
        // The underline is given in box coordinates and is shifted by the box's offset on the
        // sheet. For example, (0,20)-(100,20) in a box at (30,40) becomes (30,60)-(130,60), and
        // only then is converted to twips.
        const QLine underline = window.headingUnderline(field).translated(box->mapTo(sheet, QPoint()));
        // An underline shows only when its box shows on the sheet.
        s.rules.append({toTwips(underline), width, box->isVisibleTo(sheet)});
    }

    s.body = prescription.body;
    s.bodyPosition = toTwips(window.body()->mapTo(sheet, QPoint()));
    // The margins are copied as the typed strings. The print code converts them.
    s.marginLeft = settings.sheetLeft;
    s.marginTop = settings.sheetTop;
    s.portrait = settings.portrait;
    s.fontName = settings.fontName;
    s.fontSize = settings.fontSize;
    return s;
}

OverlaySnapshot overlaySnapshot(const MainWindow& window, const SettingsCopy::Values& settings)
{
    const Prescription prescription = window.prescription();
    OverlaySnapshot s;
    s.fields = prescription.fields;
    s.body = prescription.body;
    s.left = settings.overlayLeft;
    s.top = settings.overlayTop;
    // Ties the sizes of the two arrays at compile time, so the loop below copies every item and
    // never reads out of range.
    static_assert(std::tuple_size_v<decltype(s.items)> == std::tuple_size_v<decltype(settings.overlay)>,
                  "the print takes every overlay item the settings hold");
    for (std::size_t i = 0; i < s.items.size(); ++i)
        s.items[i] = {settings.overlay[i].printed, settings.overlay[i].left, settings.overlay[i].top};
    s.fontName = settings.fontName;
    s.fontSize = settings.fontSize;
    return s;
}

InjectionCardSnapshot injectionCardSnapshot(const MainWindow& window, const SettingsCopy::Values& settings)
{
    // Positions in this snapshot are relative to the card preview surface, not to the sheet.
    const DrawingSurface* card = window.injectionCardPreview();
    InjectionCardSnapshot s;
    for (const CardCaption name : enumValues<CardCaption>()) {
        const QLabel* caption = window.cardCaption(name);
        s.captions.append(screenText(caption, caption->text(), card));
    }
    for (const CardHeader box : enumValues<CardHeader>())
        s.header.append(screenText(window.cardHeaderBox(box), window.cardHeaderBox(box)->text(), card));
    // The body is the prescription's injection-card text, not the sheet body.
    s.body = window.prescription().injectionCard;
    s.bodyPosition = toTwips(window.injectionCardBox()->mapTo(card, QPoint()));
    s.rules = surfaceRules(card);
    s.marginLeft = settings.cardLeft;
    s.marginTop = settings.cardTop;
    return s;
}

}  // namespace qelvaro
