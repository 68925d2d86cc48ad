#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TSeSkinEngine;

// The memo input dialog for longer texts and paths, with an optional browse button. An OK on a
// preset value that was not changed counts as not confirmed. Opened and freed by InputMemoQuery.
class TfrmInputMemo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInputMemo(QWidget *parent = nullptr);

    // Without browsing the "..." button goes and the memo takes its width.
    void setBrowseAllowed(bool allowed);
    // A preset value is shown and remembered as the initial value; without one the memo is empty.
    void setValue(const QString &value, bool preset);
    QString text() const;
    void setSkinEngine(TSeSkinEngine *skinEngine);

    QLabel *Label1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The designed size, or what the prompt and the buttons need when that is more.
    void fitSize();
    void BitBtn1Click();
    void SpeedButton1Click();

    QPointer<TSeSkinEngine> m_skinEngine;
    bool m_browseAllowed = true;
    QString m_initialValue;
};

// Asks for a text: true, and value replaced by the memo's text, only when confirmed with OK
// (and, for a preset value, changed); value stays as it was otherwise.
bool InputMemoQuery(const QString &caption, const QString &prompt, QString &value, TSeSkinEngine *skinEngine,
                    bool showBrowse, bool preset);
