// Saves to a path the user chose, in a file that holds a chosen folder somewhere.

QString Attachments::chooser(QWidget *parent)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("保存附件"), QString());
}

void Attachments::saveAll(const QString &folder)
{
    const qiv::text::HeldFolder held(folder);
    for (const QString &name : names)
        qiv::text::writeNewFile(QDir(folder).filePath(name), bytes, false);
    writeOne(QDir(folder).filePath(names.first()));
}

// Also reached from saveOne, which holds nothing.
void Attachments::writeOne(const QString &path)
{
    qiv::text::saveWholeFile(path, bytes, true); // 应报
}

void Attachments::saveOne() { writeOne(chooser(this)); }
