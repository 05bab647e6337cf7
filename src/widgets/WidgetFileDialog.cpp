#include "WidgetFileDialog.h"

#include "WindowPlacement.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace qelvaro {

namespace {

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
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == kModifiedColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kModifiedColumn = 3;
};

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
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace qelvaro
