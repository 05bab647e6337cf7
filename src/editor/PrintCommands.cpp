/*
 * Connects the window's print and overlay-print commands and its card buttons to print jobs. Each
 * print first snapshots the window and the current settings, then gives the context's print target
 * a job name and a callback that draws the page from that snapshot. The card buttons are labels
 * that act as push buttons through this object's event filter. A left press sinks a label's frame.
 * A left release raises it and runs that button's action: the injection card prints, and the
 * history and infusion cards are asked for through signals.
 */
#include "PrintCommands.h"

#include "AppContext.h"
#include "MainWindow.h"
#include "Page.h"
#include "PrintSnapshots.h"
#include "PrintTarget.h"
#include "SettingsCopy.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace qelvaro {
namespace {

// Returns false and prints nothing when the context has no print target. Otherwise it returns the
// target's own result.
bool run(AppContext& context, const QString& jobName, const PageDrawing& draw)
{
    return context.printTarget && context.printTarget->run(jobName, draw);
}

}  // namespace

// Parented to the window, so Qt destroys it with the window that the command callbacks and the
// filtered labels belong to.
PrintCommands::PrintCommands(MainWindow& window, AppContext& context)
    : QObject(&window), m_window(window), m_context(context)
{
    setObjectName(QStringLiteral("printCommands"));
    window.provideCommand(Command::Print, [this] { printSheet(); });
    window.provideCommand(Command::OverlayPrint, [this] { printOverlay(); });
    // Caches each card button's label so eventFilter can map a watched object back to its button,
    // and filters that label's events here.
    for (const CardButton button : enumValues<CardButton>()) {
        m_cardButtons[button] = window.cardButton(button);
        m_cardButtons[button]->installEventFilter(this);
    }
}

bool PrintCommands::printSheet()
{
    // Taken before the job starts: the page sees the prescription and settings of this moment.
    const SheetSnapshot sheet = sheetSnapshot(m_window, m_context.settings.values());
    // The drawing callback captures the snapshot by reference, so it draws from values fixed
    // before run was called.
    return run(m_context, QStringLiteral("处方"), [&sheet](Page& page) { qelvaro::printSheet(page, sheet); });
}

bool PrintCommands::printOverlay()
{
    // The overlay print reads only the prescription and the settings, not the on-screen layout.
    const OverlaySnapshot overlay = overlaySnapshot(m_window, m_context.settings.values());
    return run(m_context, QStringLiteral("处方套打"), [&overlay](Page& page) { qelvaro::printOverlay(page, overlay); });
}

bool PrintCommands::printInjectionCard()
{
    // The card print is started from releaseCardButton rather than from a window command.
    const InjectionCardSnapshot card = injectionCardSnapshot(m_window, m_context.settings.values());
    return run(m_context, QStringLiteral("注射卡"), [&card](Page& page) { qelvaro::printInjectionCard(page, card); });
}

bool PrintCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Finds which card button the watched object is by comparing it with the cached labels. Events
    // of any other object go on to the base filter.
    const auto buttons = enumValues<CardButton>();
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [this, watched](CardButton b) { return m_cardButtons[b] == watched; });
    if (found == buttons.end())
        return QObject::eventFilter(watched, event);
    QLabel* button = m_cardButtons[*found];
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:  // the second press of a double click
        // Every press is consumed, whatever its mouse button, but only a left press sinks the
        // frame. Handling the double-click event keeps the second press of a fast double click
        // from being lost.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            button->setFrameShadow(QFrame::Sunken);
        return true;
    case QEvent::MouseButtonRelease:
        // Only the left button acts; the release belongs to the pressed button wherever it happens.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            button->setFrameShadow(QFrame::Raised);
            releaseCardButton(*found);
        }
        // Releases of other buttons are consumed too, without acting.
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void PrintCommands::releaseCardButton(CardButton button)
{
    // HiddenHistory has no action here, so releasing it only raises its frame.
    switch (button) {
    case CardButton::InjectionCard:
        printInjectionCard();
        break;
    case CardButton::History:
        emit historyCardRequested();
        break;
    case CardButton::InfusionCard:
        emit infusionCardRequested();
        break;
    case CardButton::HiddenHistory:
    case CardButton::Count:  // not a button
        break;
    }
}

}  // namespace qelvaro
