#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace qelvaro {

// A small window that says what the program is busy with while the doctor waits for it: a line
// of text, a line of detail and a bar (moving to and fro while nothing can be counted). It has
// nothing to press; closing it only asks (closeRequested), and the owner decides.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(const QString& text, QWidget* parent = nullptr);

    void setDetail(const QString& detail);
    // Of total; a total of 0 shows that work goes on without a count.
    void setProgress(qint64 done, qint64 total);

    QLabel* textLabel() const { return m_text; }
    QLabel* detailLabel() const { return m_detail; }
    QProgressBar* bar() const { return m_bar; }

signals:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_text;
    QLabel* m_detail;
    QProgressBar* m_bar;
};

}  // namespace qelvaro
