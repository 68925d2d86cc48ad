#include "fuzz/FuzzSupport.h"

#include "controls/ControlClasses.h"
#include "core/CoreClasses.h"
#include "platform/os/ServiceReplacement.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>

namespace qiv::fuzz {

namespace {

// A question asked while an input is read is answered as if its box were closed.
class ClosingAnswers : public ui::MessageService
{
public:
    int ask(QWidget *, const ui::Question &question) override { return ui::closeAnswer(question); }
    std::optional<QString> input(QWidget *, const ui::Question &) override { return std::nullopt; }
};

} // namespace

void initialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to both for the application's lifetime; libFuzzer's own arguments are
    // none of its business. The application lives until the process ends: libFuzzer leaves
    // through exit(), and an application destroyed among the other statics has outlived its
    // platform plugin.
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    // The program's own application object: an error a handler lets through an event ends at its
    // loop in words, as in the program.
    static QApplication *app = new ui::GuardedApplication(qtArgc, qtArgv);
    (void)app;
    static ClosingAnswers answers;
    static os::ServiceReplacement<ui::MessageService> installed(&answers);
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void registerStreamClasses()
{
    auto &registry = vcl::ClassRegistry::global();
    core::registerCoreClasses(registry);
    controls::registerControlClasses(registry);
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

ModeInput::ModeInput(const uint8_t *data, size_t size)
{
    if (size > 0) {
        m_modeByte = data[0];
        m_bytes = bytesOf(data + 1, size - 1);
    }
    m_stream.setBuffer(&m_bytes);
    m_stream.open(QIODevice::ReadOnly);
}

QString writeInputFile(const QString &fileName, const QByteArray &bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the input file");
    return path;
}

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace qiv::fuzz
