#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

class QAction;
class QMenu;
class QMenuBar;
class TDsnStage;

// The start screen shown while the program starts, and the about box. Its content is a designed
// layout kept in "Splash.dat" (SplashFile); without one, or when the file cannot be used, the
// form's own content shows: the program's title on a light panel above a coloured strip.
// A click on the picture closes the about box. The administrator designs the layout from the
// menu bar "开始设计" / "撤消设计" / "工具栏", which no one else sees.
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

    // Design mode on: stores the layout first when no file exists yet (so "撤消设计" has one to
    // return to). Off: leaves design mode and stores the layout.
    void StartClick();
    // Leaves design mode and reads the stored layout again, dropping the changes.
    void CancelClick();
    // Shows or hides the designer's tools (the hot key F11).
    void DesignToolBarClick();
    bool designMode() const { return m_designMode; }

    QMenuBar *DesignMenuBar = nullptr;
    QAction *Start = nullptr;
    QAction *Cancel = nullptr;
    QAction *DesignToolBar = nullptr;
    TDsnStage *DsnStage1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *ImgSplash = nullptr;
    QFrame *Panel2 = nullptr;
    QMenu *PopupMenu1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildResourceLayout();
    void clearStage();

    void buildDesignMenus();
    void fitResourceLayout();
    void leaveDesign();

    QString m_loadProblem;
    // The resource's panel and picture while they stand (a test or a load may free them).
    QPointer<QFrame> m_panel;
    QPointer<QLabel> m_image;
    bool m_designMode = false;
};

// The about box: the splash form shown modally and freed.
void ShowAboutBox(QWidget *parent = nullptr);
