// Writes that go through their check: none of them may be reported.

void Store::saveCell(int id, DesignVersion &version)
{
    // The values follow the placeholders in order: blob for SET, id for the key. sqlCondition is
    // handed the same list, so the list must be complete before execCommand binds it.
    QVariantList values{blob, id};
    const QString matches = version.sqlCondition(c->quote(k.cell), values);
    // The comparison is part of the statement's own WHERE, so check and write cannot come apart. A
    // count of 0 is the only sign that no row matched.
    const int changed = c->execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4").arg(t, k.cell, k.id, matches), values);
    if (changed == 0)
        throw EDesignChanged(message, stored);
}

QString unchangedSince(const DesignVersion &read, QVariantList &values)
{
    // The condition is worth nothing alone: the caller must join it to its WHERE and bind the same
    // values.
    return read.sqlRowCondition(columns, values);
}

void Store::saveRow(const DesignVersion *read)
{
    QString where = QStringLiteral("GID = ?");
    // A null read leaves GID as the only condition.
    if (read)
        where += QStringLiteral(" AND ") + unchangedSince(*read, values);
    c->execCommand(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets, where), values);
}

void holdAndCompare(SqlConnection &c, const QByteArray &read)
{
    // A hold changes nothing: no write.
    c.execCommand(QStringLiteral("UPDATE Book SET UID = UID WHERE UID = ?"), {uid});
    // The update above comes first because it locks the row, so the version compared here lasts
    // until the caller's transaction ends.
    if (storedVersion(c) != read)
        throw EMailChanged(QStringLiteral("changed"), QByteArray());
}

void Book::replace(const QByteArray &read)
{
    // Opened before the hold, since the lock lasts no longer than the transaction. A throw below
    // skips the commit.
    TransactionGuard guard(c);
    if (!read.isEmpty()) {
        c.execCommand(QStringLiteral("UPDATE Book SET UID = UID WHERE UID = ?"), {uid});
        if (storedVersion(c) != read)
            throw EMailChanged(QStringLiteral("changed"), QByteArray());
    }
    c.execCommand(QStringLiteral("DELETE FROM Book WHERE UID = ?"), {uid});
    guard.commit();
}

void Book::replaceHeld(const QByteArray &read)
{
    const QString sql = QStringLiteral("DELETE FROM Book WHERE UID = ?");
    // The statement text may exist before the comparison; only running it has to wait.
    holdAndCompare(c, read);
    c.execCommand(sql, {uid});
}

// Called only where the rows were compared first.
void deleteBelow(SqlConnection &c, int id)
{
    c.execCommand(QStringLiteral("DELETE FROM Book WHERE Parent = ?"), {id});
}

void Book::removeBranch(const QByteArray &read)
{
    holdAndCompare(c, read);
    // deleteBelow compares nothing itself and relies on the throw above.
    for (int id : ids)
        deleteBelow(c, id);
}

void Server::open(const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setDatabaseName(name);
}

void Spool::fill(const QString &name)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QFile file;
    const int fd = qiv::text::openPlainFileForWriting(name, true);
    file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    // Despite its name, this lambda only takes strings out of a list.
    const auto unlink = [](QStringList &list, const QString &name) { list.removeAll(name); };
    unlink(names, name);
    qiv::text::saveWholeFile(name, buffer.data(), true);
    QPdfWriter writer(&buffer);
    if (QImageWriter::supportedImageFormats().contains("bmp"))
        QImageWriter(&buffer, "bmp").write(image);
    const QString text = QStringLiteral("UPDATE: rename the file, then mkdir");
}
