// The held-folder implementation: its file calls are the sanctioned ones.

bool makeFolder(const QString &folderName)
{
    return ::mkdirat(parent, name, 0777) == 0 || ::renameat2(parent, a, parent, b, RENAME_NOREPLACE) == 0;
}
