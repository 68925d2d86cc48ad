// The run-time library's dialogs, memory blocks, exceptions, locale and process routines.
#include "scripting/rtl/RtlNatives_p.h"

#include "scripting/rtl/MemoryBlocks.h"

#include "platform/pascal/ScriptException.h"
#include "platform/pascal/StdLib.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "scripting/rtl/ScriptAbort.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include <cstring>

namespace qiv::scripting::rtl {

using namespace pascal;

namespace {

QIV_DECLARE_EXCEPTION(EAbort, Exception)

// The message dialog's buttons in the order it shows them, as TMsgDlgBtn numbers them.
const int kButtonIds[] = {ui::IDYES,   ui::IDNO,    ui::IDOK,     ui::IDCANCEL,  ui::IDABORT,    ui::IDRETRY,
                          ui::IDIGNORE, ui::IDALL, ui::IDNOTOALL, ui::IDYESTOALL};

QString exceptionText(const Slot &object)
{
    auto *o = static_cast<ObjRep *>(object.r);
    if (!o || !o->isQObject || !o->qobj)
        return {};
    if (auto *e = qobject_cast<ScriptException *>(o->qobj.data()))
        return e->message();
    return o->qobj->property("Message").toString();
}

} // namespace

int askMessageDlg(const QString &msg, int64_t type, const Slot &buttons)
{
    enum { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
    static const char *const captions[] = {"警告", "错误", "信息", "确认"};
    static const ui::Icon icons[] = {ui::Icon::Warning, ui::Icon::Error, ui::Icon::Information, ui::Icon::Question};
    text::checkShownLines(msg);
    ui::Question q;
    q.context = QStringLiteral("script.MessageDlg");
    q.text = msg;
    q.caption = type >= mtWarning && type < mtCustom ? QString::fromUtf8(captions[type]) : QGuiApplication::applicationDisplayName();
    q.icon = type >= mtWarning && type < mtCustom ? icons[type] : ui::Icon::None;
    for (int b = 0; b < int(std::size(kButtonIds)); ++b)
        if (setHas(buttons, b))
            q.buttons << kButtonIds[b];
    // OK is the default button when offered, else Yes, else the first.
    q.defaultButton = q.buttons.contains(ui::IDOK) ? ui::IDOK : q.buttons.contains(ui::IDYES) ? ui::IDYES : 0;
    return ui::ask(nullptr, q);
}
void MessageDlg(NativeCall &c) { c.result().i = askMessageDlg(text(c.arg(0)), c.arg(1).i, c.arg(2)); }
void ShowMessage(NativeCall &c)
{
    const QString shown = text(c.arg(0));
    text::checkShownLines(shown);
    ui::messageBox(nullptr, QStringLiteral("script.ShowMessage"), shown, QGuiApplication::applicationDisplayName());
}
void VarArrayOf(NativeCall &c) { StdLib::variantArrayOf().fn(c); }

// Size is a Cardinal: a negative Integer given for it arrives as a size past two gigabytes, and is
// named as the script wrote it.
void AllocMem(NativeCall &c)
{
    const int64_t size = c.arg(0).i;
    if (int32_t(uint32_t(size)) < 0 || size < 0)
        throw EOutOfMemory(QStringLiteral("内存块的大小 %1 是负数（作为 Cardinal 读作 %2 字节），不能分配")
                               .arg(size < 0 ? size : int64_t(int32_t(uint32_t(size))))
                               .arg(uint32_t(size)));
    c.result().r = newAddress(MemoryBlocks::allocate(size, c.exec));
}
void FreeMem(NativeCall &c)
{
    const int64_t p = pointerValue(c.varArg(0));
    if (p != 0)
        MemoryBlocks::release(p, "FreeMem");
}
void CompareMem(NativeCall &c)
{
    const int64_t length = c.arg(2).i;
    if (length <= 0) {
        c.result().i = true;
        return;
    }
    const QByteArray &a = MemoryBlocks::block(c.arg(0), "CompareMem");
    const QByteArray &b = MemoryBlocks::block(c.arg(1), "CompareMem");
    if (length > a.size() || length > b.size())
        outOfBuffer("CompareMem");
    c.result().i = std::memcmp(a.constData(), b.constData(), size_t(length)) == 0;
}

void SysErrorMessage(NativeCall &c)
{
    // The texts of the few system errors the library's own routines report, as the system words them.
    switch (c.arg(0).i) {
    case 0: setText(c.result(), QStringLiteral("操作成功完成。")); return;
    case 2: setText(c.result(), QStringLiteral("系统找不到指定的文件。")); return;
    case 5: setText(c.result(), QStringLiteral("拒绝访问。")); return;
    case 6: setText(c.result(), QStringLiteral("句柄无效。")); return;
    case 18: setText(c.result(), QStringLiteral("没有更多文件。")); return;
    default: setText(c.result(), QString::fromLocal8Bit(std::strerror(int(c.arg(0).i))));
    }
}
// The locale is fixed (LocaleSettings): no setting is read from the machine.
void GetLocaleStr(NativeCall &c) { setStr(c.result(), str(c.arg(2))); }
void GetLocaleChar(NativeCall &c) { c.result().i = c.arg(2).i; }
void GetFormatSettings(NativeCall &) {}

// The exception an except block handles, nil outside one. There is no code address to name, so
// ExceptAddr gives nil.
void ExceptObject(NativeCall &c) { c.exec->CurrentExceptionObject(c.result()); }
void ExceptAddr(NativeCall &c) { clearRep(c.result()); }
void ExceptionErrorMessage(NativeCall &c)
{
    // The message goes into the buffer (a StrAlloc buffer, like FileRead's), at most Size bytes and
    // no more than the buffer holds; the result is the number of bytes written.
    const int64_t room = std::min<int64_t>(std::max<int64_t>(0, c.arg(3).i), strLen(c.arg(2)));
    const QByteArray message = qiv::text::toAnsi(exceptionText(c.arg(0))).left(qsizetype(room));
    fillBuffer(c, c.arg(2), "ExceptionErrorMessage", message);
    c.result().i = message.size();
}
void ShowException(NativeCall &c)
{
    if (c.arg(0).r)
        ui::showException(nullptr, exceptionText(c.arg(0)));
}
void Abort(NativeCall &) { throw EAbort(QString::fromLatin1(kScriptAbortText)); }
void Beep(NativeCall &)
{
    // Only a program with a display can beep.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

void FindCmdLineSwitch(NativeCall &c)
{
    const QString sw = text(c.arg(0));
    const QChar switchChar = QChar(char16_t(uchar(c.arg(1).i)));
    const Qt::CaseSensitivity cs = c.arg(2).i ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QStringList args = QCoreApplication::arguments();
    bool found = false;
    for (qsizetype i = 1; i < args.size() && !found; ++i)
        found = args[i].startsWith(switchChar) && args[i].mid(1).compare(sw, cs) == 0;
    c.result().i = found;
}

} // namespace qiv::scripting::rtl
