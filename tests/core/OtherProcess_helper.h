#pragma once

#include <QtCore/QProcess>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace qiv::test {

class TwoPrograms;

// The other program of a TwoPrograms fixture as a process of its own (this test program run
// again), for a write of it that runs at the same instant as one of this program's: it opens the
// fixture's database as the other program ("aq_other"), says it is ready, and does what it was
// started for once go() lets it, while this program may hold the database against it.
//   OtherProcess other(programs, "add"); other.ready(&why); ...take the hold...; other.go();
//   other.waitsForUs(); ...let go...; other.outcome();
// Or the other way round: it holds its write open until this program waits for it.
//   other.ready(&why); other.goAndHold(ours); other.holding(); ...write, waiting...; other.outcome();
// The process goes with the object, so a failing test never leaves one behind.
class OtherProcess
{
public:
    // What the other program does, by the name it was started with; it raises what refuses it.
    using Acts = std::function<void(const QString &act)>;

    OtherProcess(const TwoPrograms &programs, const QString &act);
    ~OtherProcess();
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;

    // Waits until it has opened the database; false with what it said when it ended first.
    bool ready(QString *why);
    // Lets it do its act now.
    void go();
    // Lets it do its act in a transaction it then holds open until this program waits for it: it
    // sees, on PostgreSQL, this program's session ours wait for a lock; on SQLite, this program's
    // busy handler tells it (through the busy notice, set here until the object goes).
    void goAndHold(qint64 ours);
    // Whether it has done its act and holds it, not yet committed.
    bool holding();
    // Whether it now waits for this program's hold on the database: its PostgreSQL session waits
    // for a lock, its SQLite busy handler runs. False when it ended or said nothing more instead.
    bool waitsForUs();
    // Waits for it to end: empty when its act was stored, else the refusal's message (or what
    // went wrong with the process).
    QString outcome();

    // Called first in the initTestCase() of a test program that starts one: in the program
    // started, opens the database, does the act through acts and ends the program; elsewhere
    // does nothing.
    static void actWhenAsked(const Acts &acts);

private:
    // The next line the process writes that starts with prefix, without it; nothing when it ended
    // first (what it wrote before is kept for the reason).
    std::optional<QString> lineStarting(const QString &prefix);

    QProcess m_process;
    QString m_driver;
    qint64 m_backend = 0;
    QString m_said;
};

} // namespace qiv::test
