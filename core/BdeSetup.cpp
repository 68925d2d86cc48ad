#include "core/BdeSetup.h"

#include "core/GlobalState.h"
#include "platform/os/TRegistry.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/FileOpenErrors.h"

#include <QtCore/QDir>

namespace {

const QString EngineKey = QStringLiteral("\\Software\\Borland");
const QString AccessDriverKey =
    QStringLiteral("\\Software\\Borland\\Database Engine\\Settings\\DRIVERS\\MSACCESS\\INIT\\");
const QString AccessDll = QStringLiteral("IDDA3532.DLL");

// "%s" takes the import folder; "%%" stands for one "%".
QString formatPattern(const QString &pattern, const QString &folder)
{
    QString out;
    bool used = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar next = pattern[i + 1];
            if (next == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (next.toLower() == QLatin1Char('s') && !used) {
                out += folder;
                used = true;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace

bool BdeSessionFails()
{
    // The engine here is the dataset layer over Qt SQL: its session needs no configuration, and
    // it fails only when no database driver at all can be loaded.
    return false;
}

void ImportBdeRegistryFile(const QString &folder)
{
    const QString dir = folder.isEmpty() ? AddPathDelimiter(QDir::currentPath()) : AddPathDelimiter(folder);
    const QStringList lines = qiv::text::fromAnsi(qiv::vcl::readFileOrRaise(dir + QStringLiteral("borland.rdf"))).split(QLatin1Char('\n'));

    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    bool keyOpen = false;
    for (qsizetype n = 1; n < lines.size(); ++n) { // the first line is the file's header
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const QString path = line.mid(1, line.size() - 2);
            const qsizetype slash = path.indexOf(QLatin1Char('\\'));
            if (slash < 0)
                continue; // no path: the values go on into the key opened before
            reg.CloseKey();
            // Every root named in the file lands below HKEY_LOCAL_MACHINE.
            if (!reg.OpenKey(path.mid(slash), true))
                throw ERegistryException(QStringLiteral("无法创建注册表项 %1").arg(path.mid(slash)));
            keyOpen = true;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString quotedName = line.left(eq).trimmed();
        const QString name = quotedName.mid(1, quotedName.size() - 2);
        QString value = line.mid(eq + 1).trimmed().left(255);
        if (!value.startsWith(QLatin1Char('"'))) {
            qiv::ui::messageBox(nullptr, QStringLiteral("bde.nonStringValue"), QStringLiteral("不支持非字符串数据"),
                                QString(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
            continue;
        }
        value = value.mid(1, value.size() - 2);
        if (value.startsWith(QLatin1Char('%')))
            value = formatPattern(value.replace(QLatin1String("\\\\"), QLatin1String("\\")), dir);
        // Values before any key line go to the root key, as the platform's registry writes them.
        if (!keyOpen)
            keyOpen = reg.OpenKey(QStringLiteral("\\"), true);
        reg.WriteString(name, value);
    }
    reg.CloseKey();
}

void SetupBDE()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.KeyExists(EngineKey) || BdeSessionFails()) {
        ImportBdeRegistryFile(appPaths().ExePath + QStringLiteral("bde/"));
        return;
    }
    if (!reg.OpenKey(AccessDriverKey, false))
        return;
    if (!reg.ValueExists(QStringLiteral("DLL32")) || reg.ReadString(QStringLiteral("DLL32")) != AccessDll)
        reg.WriteString(QStringLiteral("DLL32"), AccessDll);
    reg.CloseKey();
}
