#pragma once

#include <QtCore/QString>

#include <memory>

class QPrintDialog;
class QPrinter;
class QTemporaryDir;
class QWidget;

namespace qiv::ui {

// A print that may go to a file. Qt writes a PDF by its name, which follows a link, waits in open()
// on a FIFO and makes a file where a link to nowhere points; so Qt writes only into a fresh folder
// of this account's own (the spool), and the finished PDF is saved whole under the chosen name by
// qiv::text::saveWholeFile, with its refusals, asking before it replaces a file. Every print to a
// file goes through one of these.
class PrintSpool
{
public:
    explicit PrintSpool(const QString &jobName);
    ~PrintSpool();
    PrintSpool(const PrintSpool &) = delete;
    PrintSpool &operator=(const PrintSpool &) = delete;

    // Why nothing can be spooled (no private folder could be made); empty when it can.
    QString error() const { return m_error; }
    // The file a PDF is printed into, in the spool.
    QString file() const;
    // Points the printer at the spool when it prints to a file, keeping the name it was to print to
    // as the target; a printer that prints on paper is left alone. False (error says why) when it
    // prints to a file and there is no spool. The printer gets the target's name back when the
    // spool saves or goes, so it must outlive the spool.
    bool take(QPrinter &printer);
    void setTarget(const QString &fileName) { m_target = fileName; }
    QString target() const { return m_target; }
    bool toFile() const { return !m_target.isEmpty(); }
    // Saves what was printed into the spool as the whole of the target: a link (even one to
    // nowhere), a FIFO, a device, a folder or a file with a second name there is refused in words,
    // and a plain file there is replaced only when the user agrees ("print.replaceFile"). The
    // printer taken is given the target's name again. The reason it was not saved, empty when it
    // was or when the user kept the file there.
    QString save(QWidget *parent);

private:
    QString m_jobName;
    QString m_error;
    QString m_target;
    QPrinter *m_printer = nullptr;
    std::unique_ptr<QTemporaryDir> m_spool;
};

// Runs a print dialog whose own check of a chosen file is left out: it opens the file by its name
// (through a link, waiting on a FIFO), and the save of a PrintSpool says what is wrong with it
// instead. A print to a file without a name is refused in a box. The dialog's result.
int execPrintDialog(QPrintDialog &dialog);

} // namespace qiv::ui
