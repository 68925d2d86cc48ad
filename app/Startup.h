#pragma once

#include <QtCore/QString>

#include <memory>

class TfmMain;
class TfmSplash;
class TIniFile;

namespace qiv::app {

// The program entry's steps, from finding the INI file to the message loop. Settings failures end
// the program silently; a temporary folder that cannot be made raises "Cannot create" + path.
class Startup
{
public:
    // exeFilePath: the executable whose folder is the application folder.
    explicit Startup(QString exeFilePath);
    ~Startup();

    // Runs every step before the message loop. False: halt silently (exit code 0).
    // Exceptions of the steps that the program does not guard pass to the caller.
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
    std::unique_ptr<TfmSplash> m_splash;
    std::unique_ptr<TfmMain> m_main;
};

// main(): the application object, the start-up and the message loop; returns the exit code.
int runProgram(int argc, char **argv);

} // namespace qiv::app
