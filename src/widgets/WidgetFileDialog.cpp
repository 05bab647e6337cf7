#include "WidgetFileDialog.h"

#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <initializer_list>

namespace qelvaro {

namespace {

// A file's size as the desktop's file lists give it in Chinese, "3.00 kB": no English unit name.
QString fileSize(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

// The toolkit's file list writes sizes and modification times in the desktop's locale, whatever
// the program's; this writes them in the program's (Chinese, China) forms.
class FileListForms : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kSizeColumn && !files->isDir(source))
            return fileSize(files->size(source));
        if (index.column() == kModifiedColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kModifiedColumn = 3;
};

// The toolkit sizes the list's columns for English texts ("10/29/81 02:02PM"), which cuts the
// Chinese date short ("2026/1… 20:05"): each column is made as wide as the longest text it can
// show here, the date and time whole.
void fitColumns(QFileDialog& dialog, const QString& suffix)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    const QFontMetrics metrics(view->font());
    // The room the list leaves around a cell's text.
    const int padding = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 4;
    const auto widest = [&](std::initializer_list<QString> texts) {
        int width = 0;
        for (const QString& text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return width + padding;
    };
    const QLocale locale;
    const QString kind = QMimeDatabase().mimeTypeForFile(QStringLiteral("a.") + suffix, QMimeDatabase::MatchExtension).comment();
    const int widths[] = {
        0,
        widest({fileSize(1023), fileSize(1023 * 1024 + 1013), fileSize(qint64(1023) * 1024 * 1024 + 1013 * 1024)}),
        widest({kind, QCoreApplication::translate("QAbstractFileIconProvider", "Folder")}),
        widest({locale.toString(QDateTime(QDate(2026, 12, 28), QTime(20, 58)), QLocale::ShortFormat)}),
    };
    QHeaderView* header = view->header();
    for (int column = FileListForms::kSizeColumn; column <= FileListForms::kModifiedColumn; ++column)
        header->resizeSection(column, std::max(widths[column], header->sectionSizeHint(column)));
}

}  // namespace

QString WidgetFileDialog::saveFileName(const QString& caption, const QString& suggestedPath, const QString& filter)
{
    QFileDialog dialog(m_parent, caption, QFileInfo(suggestedPath).absolutePath(), filter);
    dialog.setObjectName(QStringLiteral("pdfSaveDialog"));
    // The toolkit's own dialog, in the program's language and forms; a desktop's dialog would
    // follow the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileListForms(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suggested name brings the kind of file: "pdf" for printouts, "xlsx" for the log export.
    const QString suffix = QFileInfo(suggestedPath).suffix();
    dialog.setDefaultSuffix(suffix.isEmpty() ? QStringLiteral("pdf") : suffix);
    dialog.selectFile(QFileInfo(suggestedPath).fileName());
    if (!m_parent)
        openOverActiveWindow(&dialog);
    fitColumns(dialog, dialog.defaultSuffix());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace qelvaro
