#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class TfmMain;
class TfmSplash;
class TIniFile;

namespace qiv::text {
class HeldFolder;
}

namespace qiv::app {

// The program entry's steps, from finding the INI file to the message loop. Settings failures end
// the program silently; a temporary folder that cannot be made raises "Cannot create" + path.
class Startup
{
public:
    // Logs someone in with the main window made but not shown; true when someone logged in. The
    // program's own is the login dialog; only code linked with these libraries can give another
    // (the start-up benchmark's), so nothing a user of the program can reach skips the dialog.
    using Login = std::function<bool(TfmMain &main)>;

    // exeFilePath: the executable whose folder is the application folder.
    explicit Startup(QString exeFilePath, Login login = {});
    ~Startup();

    // Runs every step before the message loop: settings, databases, the main window, the login,
    // the messaging programs; the main window is shown last. False: halt silently (exit code 0),
    // also when the login is cancelled or fails. Exceptions of the steps that the program does not
    // guard pass to the caller.
    bool start();
    // The message loop; returns its exit code.
    int exec();

    TfmMain *mainWindow() const { return m_main.get(); }
    TfmSplash *splash() const { return m_splash.get(); }

private:
    bool findIniFile();
    void makeTempFolder();
    void readSettings(TIniFile &ini);
    void showSplash(TIniFile &ini);
    void freeSplash();

    QString m_exeFilePath;
    Login m_login;
    std::unique_ptr<TfmSplash> m_splash;
    std::unique_ptr<TfmMain> m_main;
    // The data folder, held while the program runs: every file below it is opened through it.
    std::unique_ptr<qiv::text::HeldFolder> m_dataFolder;
};

// The expression language's functions, which formulas (a grid's footers, reports, query commands)
// call, and the services they run nodes and ask the user through. Every start makes them, once its
// databases are open; so does a tool that runs what the program runs.
void installExpressionFunctions();
// What every start needs before the first window: the program's font and locale, the classes
// streams name, and the services the lower libraries call upward. Once per process.
void installProgramServices();
// The start-up, the message loop and the end of the process's state; returns the exit code: 0
// after the main window closed or a silent halt, 1 after an error the error box showed.
int runStartup(const QString &exeFilePath, Startup::Login login = {});
// main(): the application object, the services and runStartup; returns the exit code.
int runProgram(int argc, char **argv);

} // namespace qiv::app
