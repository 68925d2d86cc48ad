#pragma once

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QRadioButton;

// The script editor's find dialog "查找": the text with its history of up to ten earlier texts,
// the four search choices and the direction. OK with a text puts that text at the top of the
// history.
class TTextSearchDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TTextSearchDialog(QWidget *parent = nullptr);

    bool SearchBackwards() const;
    void SetSearchBackwards(bool Value);
    bool SearchCaseSensitive() const;
    void SetSearchCaseSensitive(bool Value);
    bool SearchFromCursor() const;
    void SetSearchFromCursor(bool Value);
    bool SearchInSelectionOnly() const;
    void SetSearchInSelectionOnly(bool Value);
    bool SearchWholeWords() const;
    void SetSearchWholeWords(bool Value);
    QString SearchText() const;
    void SetSearchText(const QString &Value);
    // The first ten entries, one a line (CR LF); writing replaces the entries by the lines.
    QString SearchTextHistory() const;
    void SetSearchTextHistory(const QString &Value);

    static constexpr int HistoryLength = 10;

    QComboBox *cbSearchText = nullptr;
    QCheckBox *cbSearchCaseSensitive = nullptr;
    QCheckBox *cbSearchWholeWords = nullptr;
    QCheckBox *cbSearchFromCursor = nullptr;
    QCheckBox *cbSearchSelectedOnly = nullptr;
    QGroupBox *rgSearchDirection = nullptr;
    QRadioButton *directionForward = nullptr;
    QRadioButton *directionBackward = nullptr;

    void accept() override;

protected:
    // Moves a non-empty edit text to the top of the box's entries, keeping the edit text.
    static void raiseToTop(QComboBox *box);
    static QString historyOf(const QComboBox *box);
    static void setHistory(QComboBox *box, const QString &text);

    // The grid the replace dialog adds its row to, under the search text.
    QGridLayout *m_textGrid = nullptr;
};

// The replace dialog "替换": the find dialog with the replacement and its history.
class TTextReplaceDialog : public TTextSearchDialog
{
    Q_OBJECT

public:
    explicit TTextReplaceDialog(QWidget *parent = nullptr);

    QString ReplaceText() const;
    void SetReplaceText(const QString &Value);
    QString ReplaceTextHistory() const;
    void SetReplaceTextHistory(const QString &Value);

    QComboBox *cbReplaceText = nullptr;

    void accept() override;
};
