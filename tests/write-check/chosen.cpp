// Saves to a path the user chose, judged by function: that the file holds a chosen folder
// somewhere is no hold for the others.

QString Attachments::chooser(QWidget *parent)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("保存附件"), QString()); // 应报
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

void Attachments::saveOne() { writeOne(chooser(this)); } // 应报
