// Writes the list beside the check allows: not reported.

int drawCounter(SqlConnection &c, const QString &key)
{
    c.execCommand(QStringLiteral("UPDATE Counters SET lastvalue = ? WHERE key_name = ?"), {next, key});
    return next;
}

// Only the printer's name is allowed: the copy to the chosen name is not.
void Spool::take(QPrinter &printer)
{
    printer.setOutputFileName(m_spool.filePath(QStringLiteral("job.pdf")));
    QFile::copy(m_spool.filePath(QStringLiteral("job.pdf")), m_target); // 应报
}
