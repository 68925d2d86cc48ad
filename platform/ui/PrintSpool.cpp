#include "platform/ui/PrintSpool.h"

#include "platform/text/RegularFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>

namespace qiv::ui {

namespace {

// A spooled PDF is the program's own work: as large as a printed document may grow.
constexpr qint64 kSpooledLimit = qiv::text::kChosenFileLimit * 4;

} // namespace

PrintSpool::PrintSpool(const QString &jobName)
    : m_jobName(jobName)
    , m_spool(std::make_unique<QTemporaryDir>())
{
    // QTemporaryDir makes the folder readable by its owner alone.
    if (!m_spool->isValid())
        m_error = QStringLiteral("无法打印“%1”：没有可用的临时文件夹").arg(jobName);
}

PrintSpool::~PrintSpool()
{
    if (m_printer)
        m_printer->setOutputFileName(m_target);
}

QString PrintSpool::file() const
{
    return m_spool->isValid() ? m_spool->filePath(QStringLiteral("job.pdf")) : QString();
}

bool PrintSpool::take(QPrinter &printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return true;
    m_target = printer.outputFileName();
    if (!m_error.isEmpty())
        return false;
    m_printer = &printer;
    printer.setOutputFileName(file());
    return true;
}

QString PrintSpool::save(QWidget *parent)
{
    if (m_printer) {
        m_printer->setOutputFileName(m_target);
        m_printer = nullptr;
    }
    if (!m_error.isEmpty())
        return m_error;
    const auto failed = [this](const QString &why) {
        return QStringLiteral("无法打印“%1”：不能写入文件 %2：%3").arg(m_jobName, QDir::toNativeSeparators(m_target), why);
    };
    // The folder typed is held while the file goes in: a link a member put in place of it (in a
    // folder the accounts share) leads nowhere, nor does the question below name one file while
    // the save replaces another.
    const qiv::text::ChosenFileFolder folder(m_target);
    if (!folder.isHeld())
        return failed(folder.errorString());
    QString reason;
    qiv::text::NewFile saved = qiv::text::saveCopyOfFile(file(), m_target, kSpooledLimit, false, &reason);
    if (saved == qiv::text::NewFile::Exists) {
        // Only a plain file of one name is worth the question: anything else there is refused
        // by the save itself, in its words, whatever the answer would be.
        if (qiv::text::plainFileOfOneName(m_target)
            && !mayReplaceFile(parent, QStringLiteral("print.replaceFile"), m_target, m_jobName))
            return QString();
        saved = qiv::text::saveCopyOfFile(file(), m_target, kSpooledLimit, true, &reason);
    }
    return saved == qiv::text::NewFile::Failed ? failed(reason) : QString();
}

int execPrintDialog(QPrintDialog &dialog)
{
    // The dialog's own check runs when its print button is pressed; in its place this one, which
    // reads the name without opening anything.
    for (QDialogButtonBox *buttons : dialog.findChildren<QDialogButtonBox *>(Qt::FindDirectChildrenOnly)) {
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog] {
            const QLineEdit *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
            if (file && file->isEnabled() && file->text().trimmed().isEmpty()) {
                messageBox(&dialog, QStringLiteral("print.noFileName"), QStringLiteral("请填写要打印到的文件名。"),
                           dialog.windowTitle(), Buttons::Ok, Icon::Warning);
                return;
            }
            dialog.accept();
        });
    }
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    return dialog.exec();
}

} // namespace qiv::ui
