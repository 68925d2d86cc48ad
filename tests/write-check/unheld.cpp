// A file that asks for a save name and holds no folder at all.

void Editor::saveAs()
{
    const QString name = QFileDialog::getSaveFileName(this, QString(), m_fileName, kFilter); // 应报
    if (!name.isEmpty())
        qiv::text::saveWholeFile(name, text.toUtf8(), true); // 应报
}

void Spool::take(QPrinter &printer) { m_target = printer.outputFileName(); } // 应报
