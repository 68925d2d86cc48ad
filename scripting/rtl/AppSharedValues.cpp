// The application library's shared values: the process-wide settings and texts that scripts read
// and set for each other and for the rest of the system, the variable store, the mail information
// list, INI files beside the program and the items of the main window's menu bar.
#include "scripting/rtl/AppNatives_p.h"
#include "scripting/rtl/RtlNatives_p.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/TApplication.h"

#include "core/GlobalState.h"

#include "platform/os/LocalPath.h"
#include "platform/pascal/StdLib.h"
#include "platform/text/Codec.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/EListError.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

namespace qiv::scripting::app {

namespace {

using rtl::setText;
using rtl::text;

void readText(NativeCall &c, const QString &value)
{
    setText(c.result(), value);
}
void writeText(NativeCall &c, QString &value)
{
    value = text(c.arg(0));
}
void readFlag(NativeCall &c, bool value)
{
    c.result().i = value;
}
void writeFlag(NativeCall &c, bool &value)
{
    value = c.arg(0).i != 0;
}

// An element of the mail information as text, as the script language writes the value.
QString mailInfoText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return pascal::StdLib::floatToStr(value.toDouble());
    default: return value.toString();
    }
}

// An INI file named relative to the program's folder when it is there, else as given; "\" and "/"
// separate folders as in the file routines.
QString iniPath(const QString &name)
{
    const QString fileName = os::localPath(name);
    const QString besideProgram = appPaths().ExePath + fileName;
    return QFileInfo::exists(besideProgram) ? besideProgram : fileName;
}

// The items of the main window's menu bar; none without a main window.
std::optional<QList<QAction *>> menuItems()
{
    QWidget *main = TApplication::instance()->MainForm();
    auto *bar = main ? main->findChild<QMenuBar *>(QStringLiteral("SeSkinMenuBar1")) : nullptr;
    if (!bar)
        return std::nullopt;
    return bar->actions();
}

QAction *itemAt(const QList<QAction *> &items, qint64 index)
{
    if (index < 0 || index >= items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items[index];
}

} // namespace

void ClearMailInfo(NativeCall &)
{
    scriptShared().MailInfoList.clear();
}

void SetMailInfo(NativeCall &c)
{
    scriptShared().MailInfoList.clear();
    // An element without text (Null, an array, an object) ends the filling quietly; those before
    // it stay.
    const auto *array = static_cast<const pascal::BlockRep *>(c.arg(0).r);
    for (int i = 0; i < pascal::blockCount(c.arg(0)); ++i) {
        const pascal::VarType type = pascal::varType(array->s[i]);
        if (type == pascal::VarType::Null || type == pascal::VarType::Array || type == pascal::VarType::Object)
            return;
        scriptShared().MailInfoList.append(mailInfoText(binding::toQVariant(c, array->s[i])));
    }
}

void GetMailInfo(NativeCall &c)
{
    QString all;
    for (const QString &line : std::as_const(scriptShared().MailInfoList))
        all += line + QLatin1Char(',');
    setText(c.result(), all);
}

void WriteIniString(NativeCall &c)
{
    const QString path = iniPath(text(c.arg(0)));
    c.result().i = false;
    // A file that is not there is not made.
    if (!QFileInfo::exists(path))
        return;
    try {
        TIniFile(path).WriteString(text(c.arg(1)), text(c.arg(2)), text(c.arg(3)));
        c.result().i = true;
    } catch (const std::exception &) {
    }
}

void ReadIniString(NativeCall &c)
{
    const QString path = iniPath(text(c.arg(0)));
    if (!QFileInfo::exists(path)) {
        binding::putVariant(c, c.result(), QString());
        return;
    }
    const QString fallback = text(c.arg(3));
    // The value as a 256-character buffer holds it.
    const QByteArray value = qiv::text::cutAnsi(qiv::text::toAnsi(TIniFile(path).ReadString(text(c.arg(1)), text(c.arg(2)), fallback)), 255);
    binding::putVariant(c, c.result(), value.isEmpty() ? fallback : qiv::text::fromAnsi(value));
}

void getvar(NativeCall &c)
{
    binding::putVariant(c, c.result(), GetVarItem(text(c.arg(0))));
}

void setvar(NativeCall &c)
{
    SetVarItem(text(c.arg(0)), binding::toQVariant(c, c.arg(1)));
}

void setStaText(NativeCall &c) { writeText(c, scriptShared().StatusText); }
void setPyText(NativeCall &c) { writeText(c, scriptShared().PyText); }
void getPyText(NativeCall &c) { readText(c, scriptShared().PyText); }

void Key(NativeCall &c)
{
    const char16_t u = scriptShared().KeyChar.unicode();
    c.result().i = u < 256 ? u : uchar(qiv::text::toAnsi(QString(scriptShared().KeyChar)).at(0));
}

void SetKey(NativeCall &c)
{
    scriptShared().KeyChar = QChar(char16_t(uchar(c.arg(0).i)));
}

void IsAdmin(NativeCall &c) { readFlag(c, appUser().IsAdmin); }
void GetChangMain(NativeCall &c) { readFlag(c, appSettings().ChangMain); }

void SetMainMenu(NativeCall &c)
{
    if (const auto items = menuItems())
        itemAt(*items, c.arg(0).i)->setEnabled(c.arg(1).i != 0);
}

void SetChildrenMenu(NativeCall &c)
{
    const auto items = menuItems();
    if (!items)
        return;
    QMenu *menu = itemAt(*items, c.arg(0).i)->menu();
    const QList<QAction *> children = menu ? menu->actions() : QList<QAction *>();
    itemAt(children, c.arg(1).i)->setEnabled(c.arg(2).i != 0);
}

void ModuleAlias(NativeCall &c) { readText(c, appDatabases().SysDatabaseName); }
void msClientPath(NativeCall &c) { readText(c, appSettings().MsgClientPath); }
void sendPath(NativeCall &c) { readText(c, appSettings().MsgSendPath); }

void GetSkinEngine(NativeCall &c)
{
    binding::putObject(c.result(), appLook().AppSkinEngine.data());
}

void ICValue(NativeCall &c) { readText(c, scriptShared().ICValue); }
void IsHelp(NativeCall &c) { readFlag(c, scriptShared().IsHelp); }
void SetIsHelp(NativeCall &c) { writeFlag(c, scriptShared().IsHelp); }
void getNSRSBH(NativeCall &c) { readText(c, scriptShared().NSRSBH); }
void setNSRSBH(NativeCall &c) { writeText(c, scriptShared().NSRSBH); }
void getNSRSMC(NativeCall &c) { readText(c, scriptShared().NSRSMC); }
void setNSRSMC(NativeCall &c) { writeText(c, scriptShared().NSRSMC); }
void getNSRTable(NativeCall &c) { readText(c, scriptShared().NSRTable); }
void setNSRTable(NativeCall &c) { writeText(c, scriptShared().NSRTable); }
void getIsLocalUse(NativeCall &c) { readFlag(c, appSettings().IsLocalUse); }
void setIsLocalUse(NativeCall &c) { writeFlag(c, appSettings().IsLocalUse); }
void getIsBank(NativeCall &c) { readFlag(c, appSettings().IsBank); }
void getIsUseIC(NativeCall &c) { readFlag(c, appSettings().IsUseIC); }
void setIsUseIC(NativeCall &c) { writeFlag(c, appSettings().IsUseIC); }

} // namespace qiv::scripting::app
