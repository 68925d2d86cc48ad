// The program's wrappers, in a file that asks for no name: they write the name they are given
// through the held folder, and a save through them is judged where the name was asked.

void Workbook::saveToFile(const QString &fileName) const { qiv::text::saveWholeFile(fileName, bytes(), true); }

void TStrings::SaveToFile(const QString &FileName) const { saveFileOrRaise(FileName, Text()); }

void saveFileOrRaise(const QString &fileName, const QByteArray &bytes) { qiv::text::saveWholeFile(fileName, bytes, true); }

void ReportExport::write(const PreparedReport &report, Format format, const QString &fileName)
{
    qiv::text::saveWholeFile(fileName, writer, true);
}

// Writes only where it was told to: no wrapper, so a call of it is no save.
void Log::write(const QString &line) { m_lines.append(line); }
