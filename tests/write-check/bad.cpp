// Writes that skip their check: every line marked must be reported, no other.

void QuickBar::store(const QByteArray &data)
{
    c->execCommand(QStringLiteral("UPDATE %1 SET PrivateData = ? WHERE GID = ?").arg(table), {data, gid}); // 应报
}

void Tree::saveRow(const Row &row, const std::optional<Row> &read)
{
    if (read) {
        // Compares the name only, after the write.
        if (c->execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 AND Display = ?").arg(t, columns, where), values) == 0) // 应报
            throw EDesignChanged(message, QByteArray());
    } else if (exists) {
        c->execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t, columns, k.id), values); // 应报
    }
}

void Tree::saveInfo(int id, const QString &info)
{
    c->execCommand(QStringLiteral("UPDATE %1 SET Info = ? " // 应报
                                  "WHERE ID = ?")
                       .arg(t),
                   {info, id});
}

void Links::replace(const QByteArray &read)
{
    const QString sql = QStringLiteral("REPLACE INTO Links (ID, Layout) VALUES (?, ?)");
    c.execCommand(sql, {id, layout}); // 应报
    holdAndCompare(c, read);
    c.execCommand(QStringLiteral("INSERT OR REPLACE INTO Links (ID, Layout) VALUES (?, ?)"), {id, layout});
}

// Called once after a compare and once without.
void clearBelow(SqlConnection &c, int id)
{
    c.execCommand(QStringLiteral("DELETE FROM Links WHERE Parent = ?"), {id}); // 应报
}

void Links::removeChecked(const QByteArray &read)
{
    holdAndCompare(c, read);
    clearBelow(c, id);
}

void Links::removePlain() { clearBelow(c, id); }

// Its address is taken: the caller cannot be seen.
void Links::dropAll() { c.execCommand(QStringLiteral("DELETE FROM Links"), {}); } // 应报

void Links::connectAll() { connect(button, &QPushButton::clicked, this, &Links::dropAll); }

void Files::script(const QString &from, const QString &to)
{
    QFile::rename(from, to); // 应报
    QFile::remove(from); // 应报
    QDir().mkdir(to); // 应报
    QDir(to).rmdir(from); // 应报
    QDir folder(to);
    folder.mkpath(from); // 应报
    folder.rename(from, to); // 应报
    QFile out(to);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate); // 应报
    QSaveFile save(to); // 应报
    QPdfWriter pdf(to); // 应报
    QLockFile lock(to); // 应报
    QImageWriter picture(to, "png"); // 应报
    printer.setOutputFileName(to); // 应报
    ::unlink(name); // 应报
    rename(name, other); // 应报
    const int fd = ::open(name, O_WRONLY | O_CREAT, 0600); // 应报
    sqlite3_open_v2(name, &db, flags, nullptr); // 应报
    QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    lite.setDatabaseName(name); // 应报
}

// Asks, and raises nothing: no comparison.
void Skin::askFirst() { ask(QStringLiteral("保存皮肤？")); }

QString Skin::describe(const DesignVersion &read) { return QStringLiteral("GID = ?"); }

void Skin::store(const DesignVersion &read)
{
    askFirst();
    c.execCommand(QStringLiteral("UPDATE Users SET SkinFile = ? WHERE %1").arg(describe(read)), {file, gid}); // 应报
}
