/*
 * Reads component records from the stream's start, wherever its position was before.
 */
#include "core/TemplateProps.h"

#include "platform/vcl/TReader.h"

#include <QtCore/QIODevice>

void LoadTemplateProps(QObject *form, QIODevice &stream)
{
    TReader reader(&stream);
    reader.SetPosition(0);
    reader.ReadComponents(form, nullptr);
}
