#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TAdvCheckBox;
class TDataSet;
class TSeSkinEngine;

// Finds the next record of a dataset that meets up to two conditions, or filters the dataset by
// them. Each condition is a field, one of nine tests and a value; the filter names fields by their
// names, puts every value in through the filter quoting and parenthesises each condition. The
// values typed are remembered for the user in the registry store (newest first, at most ten).
class TDBFindForm : public QDialog
{
    Q_OBJECT

public:
    // The tests, in the order the operator boxes list them.
    enum Test { Equal, Greater, GreaterEqual, Less, LessEqual, NotEqual, IsEmpty, Contains, Like, TestCount };
    static constexpr int kMaxHistory = 10;
    static const QString &historyKey();

    explicit TDBFindForm(TDataSet *dataSet, QWidget *parent = nullptr);
    ~TDBFindForm() override;

    static QString testText(Test test);
    // One condition as the filter holds it; empty for a test out of range. "为空" of a field that
    // holds no text (a date, a number) is its null test alone: '' is no value of such a field.
    static QString conditionText(const QString &fieldName, Test test, const QString &value, bool textField = true);

    // 0 locate only, 1 filter (the user may switch to locating), 2 filter only.
    void setMode(int mode);
    // The filter the current choices give; empty when no row is complete.
    QString BuildFilterText() const;
    // Locates from the start position chosen, or filters and closes: what "开始执行" does.
    void Button1Click();
    void btnFindNextClick();
    // The silent locate of the expression function RecordLocate: the field and value given, test
    // "等于", from the first record; not found is reported and the dataset stays where it was.
    void locateSilently(const QString &fieldName, const QVariant &value);

    QComboBox *FieldCombo1 = nullptr;
    QComboBox *ProcCombo1 = nullptr;
    QComboBox *ValueCombo1 = nullptr;
    QComboBox *FieldCombo2 = nullptr;
    QComboBox *ProcCombo2 = nullptr;
    QComboBox *ValueCombo2 = nullptr;
    QRadioButton *chkAnd = nullptr;
    QRadioButton *chkOr = nullptr;
    QRadioButton *chkFirst = nullptr;
    QRadioButton *chkNext = nullptr;
    QRadioButton *chkPrev = nullptr;
    TAdvCheckBox *chkOKOnly = nullptr;
    QLabel *lblOKOnly = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btnFindNext = nullptr;
    QPushButton *Button4 = nullptr;

public slots:
    void done(int result) override;

private:
    struct Row
    {
        QString fieldName;
        int test = -1;
        QString value;
        bool complete() const { return !fieldName.isEmpty() && test >= 0; }
    };
    struct Criteria
    {
        Row rows[2];
        bool conjunction = true;
        bool down = true;
        bool any() const { return rows[0].complete() || rows[1].complete(); }
    };
    class PositionKeeper;

    void fillFields();
    void chkOKOnlyClick();
    bool ReadCriteria();
    bool matchRow(const Row &row) const;
    bool MatchRecord() const;
    void SearchFrom(bool down);
    void StartLocate();
    void ApplyFilter();
    void RememberValue(const QString &text);
    void LoadHistory();
    void SaveHistory();

    QPointer<TDataSet> m_dataSet;
    Criteria m_criteria;
    bool m_silent = false;
    QString m_silentField;
    int m_positionDepth = 0;
    QByteArray m_bookmark;
};

// The dialog over a dataset in the mode given, shown modally and freed when it closes.
void ShowDBFindDialog(TDataSet *dataSet, int mode, TSeSkinEngine *skinEngine);
// Moves the dataset to the first record whose field holds the value, without showing the dialog.
void DBFindLocate(TDataSet *dataSet, const QString &fieldName, const QVariant &value);
