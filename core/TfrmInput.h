#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class TSeSkinEngine;

// The path input dialog: one page asks for one value (with an optional browse button), the other
// edits a list of values. Opened, shown and freed by InputPathQuery and InputPathListQuery.
class TfrmInput : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmInput(QWidget *parent = nullptr);

    // Without the browse button the edit takes its room; the form keeps only the upper part.
    void setupValuePage(const QString &caption, const QString &prompt, const QString &value, bool showBrowseButton);
    void setupListPage(const QString &caption, const QString &prompt, const QStringList &lines);
    void setSkinEngine(TSeSkinEngine *skinEngine);

    QString value() const;
    QStringList lines() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildValuePage();
    void buildListPage();
    QListWidgetItem *selectedLine() const;
    void browse();
    void addLine();
    void deleteLine();
    void testLine();
    QPushButton *addButton(QWidget *page, const QString &text, const QRect &geometry, const char *name);

    QPointer<TSeSkinEngine> m_skinEngine;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_valuePage = nullptr;
    QLabel *m_valuePrompt = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_ok = nullptr;
    QWidget *m_listPage = nullptr;
    QLabel *m_listPrompt = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_test = nullptr;
    QPushButton *m_listOk = nullptr;
};

// Asks for one value; true and the edited value on OK, false and the value untouched otherwise.
// The skin engine is kept for the dialogs opened from this one and draws nothing. With a parent
// the dialog is a window of the parent's, shown over it.
bool InputPathQuery(const QString &caption, const QString &prompt, QString &value, TSeSkinEngine *skinEngine,
                    bool showBrowseButton, QWidget *parent = nullptr);
// Edits a list of values; on OK the dialog's lines replace the caller's, otherwise the caller's
// list stays as it was, whatever was added or deleted meanwhile.
bool InputPathListQuery(const QString &caption, const QString &prompt, QStringList &lines,
                        TSeSkinEngine *skinEngine);
