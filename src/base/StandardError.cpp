/*
 * Writes one prefixed line to standard error and flushes it at once.
 */
#include "StandardError.h"

#include <QByteArray>

#include <cstdio>

namespace qelvaro {

void writeErrorLine(const QString& text)
{
    QString line = text;
    // "\r\n" is replaced first so that one line break becomes one blank, not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    const QByteArray bytes = QStringLiteral("qelvaro: %1\n").arg(line).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace qelvaro
