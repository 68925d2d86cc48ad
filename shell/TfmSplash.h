#pragma once

#include <QtWidgets/QDialog>

class QFrame;
class QLabel;

// The start screen shown while the program starts, and the about box. Its content is a designed
// layout kept in "Splash.dat" (SplashFile); without one, or when the file cannot be used, the
// form's own content shows: the program's title on a light panel above a coloured strip.
// A click on the picture closes the about box.
class TfmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit TfmSplash(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::SplashScreen | Qt::FramelessWindowHint);

    void SetClientHeight(int height);
    void SetClientWidth(int width);

    // Reads the stored layout into the stage, replacing its controls; false (and the form's own
    // content) when there is none or it cannot be read. A damaged file never stops the program.
    bool LoadSplashLayout();
    // Writes the stage's controls as the stored layout; returns the file written.
    QString SaveSplashLayout();
    // Why the last load did not use the file (empty when it did or there was none).
    QString loadProblem() const { return m_loadProblem; }

    QWidget *DsnStage1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *ImgSplash = nullptr;
    QFrame *Panel2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildResourceLayout();
    void clearStage();

    QString m_loadProblem;
};

// The about box: the splash form shown modally and freed.
void ShowAboutBox(QWidget *parent = nullptr);
