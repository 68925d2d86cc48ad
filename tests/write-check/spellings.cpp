// Every other way to write a file: each line marked must be reported, no other.

namespace fs = std::filesystem;

void Files::spellings(const QString &from, const QString &to, const std::string &name)
{
    FILE *f = std::fopen(name.c_str(), "w"); // 应报
    std::remove(name.c_str()); // 应报
    std::rename(name.c_str(), other.c_str()); // 应报
    std::filesystem::remove_all(name); // 应报
    fs::rename(name, other); // 应报
    std::filesystem::create_directories(name); // 应报
    QImage image(size, QImage::Format_ARGB32);
    image.save(to, "PNG"); // 应报
    QPixmap picture = widget->grab();
    picture.save(to); // 应报
    widget->grab().save(to, "PNG"); // 应报
    QSettings settings(to, QSettings::IniFormat); // 应报
    auto stored = std::make_unique<QSettings>(to, QSettings::IniFormat); // 应报
    QFile::resize(to, 0); // 应报
    QFile file(to);
    file.resize(0); // 应报
    file.setFileTime(stamp, QFileDevice::FileModificationTime); // 应报
    ::truncate(name.c_str(), 0); // 应报
    link(name.c_str(), other.c_str()); // 应报
    const int fd = mkstemp(pattern); // 应报
    QDir::current().rename(from, to); // 应报
    QDir::current().remove(from); // 应报
    file.open(mode); // 应报
    QFile(to).open(chosenMode); // 应报
    const int flags = O_WRONLY | O_CREAT;
    ::open(name.c_str(), flags, 0600); // 应报
    sqlite3_blob_open(db, "main", table, column, row, 1, &blob); // 应报
}

// Statements that write a table, however the text is made.
void Store::statements(const QString &t, bool remove)
{
    c.execCommand(QStringLiteral("DELE" "TE FROM Links WHERE ID = ?"), {id}); // 应报
    c.execCommand(QStringLiteral("delete from links where id = ?"), {id}); // 应报
    c.execCommand(QStringLiteral("update links set name = ? where id = ?"), {name, id}); // 应报
    const QString verb = remove ? QStringLiteral("DELETE") : QStringLiteral("SELECT");
    c.execCommand(verb + QStringLiteral(" FROM ") + t, {}); // 应报
    c.execCommand(QStringLiteral("WITH old AS (SELECT ID FROM Links) DELETE FROM Links WHERE ID IN old"), {}); // 应报
    c.execCommand(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, column)); // 应报
    c.execCommand(QStringLiteral("DROP TABLE %1").arg(t)); // 应报
    c.execCommand(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(t, other)); // 应报
    c.execCommand(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET Name = ?"), {name}); // 应报
    c.execCommand(QStringLiteral("TRUNCATE TABLE %1").arg(t)); // 应报
}

// Reads, and text that only looks like a write: none of these may be reported.
void Files::reads(const QString &name, std::vector<int> &numbers, QBuffer &buffer)
{
    numbers.erase(std::remove(numbers.begin(), numbers.end(), 0), numbers.end());
    QFile in(name);
    in.open(QIODevice::ReadOnly | QIODevice::Text);
    image.save(&buffer, "PNG");
    painter.save();
    m_view->resize(10, 20);
    const bool exists = std::filesystem::exists(name);
    c.execQuery(QStringLiteral("SELECT ID FROM Links FOR UPDATE"), {});
    c.execCommand(QStringLiteral("CREATE TABLE Links (ID INTEGER, Name TEXT)"), {});
    c.execCommand(QStringLiteral("ALTER TABLE Links ADD COLUMN Note TEXT"), {});
    ask(QStringLiteral("要更新吗？Please update the list first."));
    sqlite3_blob_open(db, "main", table, column, row, 0, &blob);
}
