#pragma once

#include "platform/mail/TSakMsg.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// The name an attachment is saved under: only the last part of the name that came with the mail
// (no folder of the sender's choosing), without the characters that would make it show as another
// name (a direction override, a zero-width space) or break it over lines, and without leading dots,
// which would hide it (a ".bash_aliases" must not land unseen among the user's settings). A name
// left empty becomes "附件" and the attachment's number.
QString attachmentBaseName(const QString &name, int index);

// The names the attachments are saved under and listed by, one for each and no two alike: a name
// that another attachment had already (two attachments of one name, or an unnamed one's "附件N"
// met again) gets " (2)", " (3)", … in front of its extension, so that saving one never replaces
// another. Every mail window names a message's attachments so.
QStringList distinctAttachmentNames(const TSakAttachments &attachments);
