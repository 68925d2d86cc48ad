/*
 * Turns the names that came with a mail into file names in two steps: each is cleaned by itself,
 * then numbered if an earlier attachment took it. The order of the attachments thus decides which
 * one keeps the plain name.
 */
#include "mail/email/AttachmentNames.h"

#include "platform/os/LocalPath.h"
#include "platform/text/LookAlikeNames.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>

QString attachmentBaseName(const QString &name, int index)
{
    QString plain = qiv::text::visibleCharacters(QFileInfo(qiv::os::localPath(name)).fileName()).trimmed();
    while (plain.startsWith(QLatin1Char('.')) || plain.startsWith(QLatin1Char(' ')))
        plain.remove(0, 1);
    // The index counts from 0 and the shown number from 1: index 0 gives "附件1".
    return plain.isEmpty() ? QStringLiteral("附件%1").arg(index + 1) : plain;
}

QStringList distinctAttachmentNames(const TSakAttachments &attachments)
{
    QStringList names;
    names.reserve(attachments.size());
    QSet<QString> used;
    QHash<QString, int> nextNumber;
    int i = 0;
    for (const TSakAttachment &attachment : attachments) {
        const QString base = attachmentBaseName(attachment.FileName, i++);
        QString name = base;
        if (used.contains(name)) {
            const QFileInfo info(base);
            const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
            const QString stem = base.left(base.size() - suffix.size());
            // Three attachments "a.txt" become "a.txt", "a (2).txt" and "a (3).txt"; the number
            // kept for each base spares trying the taken ones again.
            int &number = nextNumber[base];
            number = std::max(number, 2);
            do
                name = QStringLiteral("%1 (%2)%3").arg(stem).arg(number++).arg(suffix);
            while (used.contains(name));
        }
        used.insert(name);
        names.append(name);
    }
    return names;
}
