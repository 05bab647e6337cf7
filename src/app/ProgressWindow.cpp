/*
 * Builds a titled top-level window from a wrapping text label, a detail label that stays hidden
 * until it has text, and a bar that starts without a count. The owner updates it through setDetail
 * and setProgress. A close from the title bar is refused and turned into closeRequested, so the
 * window stays open until its owner hides or deletes it.
 */
#include "ProgressWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qelvaro {

ProgressWindow::ProgressWindow(const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_text(new QLabel(text, this)),
      m_detail(new QLabel(this)),
      m_bar(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("数据备份"));
    m_text->setObjectName(QStringLiteral("progressText"));
    m_text->setWordWrap(true);
    m_detail->setObjectName(QStringLiteral("progressDetail"));
    m_detail->hide();
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setTextVisible(false);
    // A range of 0 to 0 makes the bar run to and fro. It stays that way until setProgress gets a
    // positive total.
    m_bar->setRange(0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(8);
    layout->addWidget(m_text);
    layout->addWidget(m_detail);
    layout->addWidget(m_bar);
    setMinimumWidth(360);
}

void ProgressWindow::setDetail(const QString& detail)
{
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
}

void ProgressWindow::setProgress(qint64 done, qint64 total)
{
    if (total <= 0) {
        m_bar->setRange(0, 0);
        return;
    }
    // The bar counts in thousandths: a file's pages may be more than an int holds.
    m_bar->setRange(0, 1000);
    // Clamping keeps the result within 0..1000 even when done is below zero or past total. For
    // example, 3 of 7 gives 3000 / 7 = 428.
    m_bar->setValue(int(std::clamp<qint64>(done, 0, total) * 1000 / total));
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit closeRequested();
}

}  // namespace qelvaro
