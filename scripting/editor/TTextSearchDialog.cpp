/*
 * Builds the find dialog and, derived from it, the replace dialog. The widgets themselves hold the
 * state: getters and setters read and write the check boxes, radio buttons and combo boxes
 * directly, so no second copy has to be kept in step. A history travels as one string of lines,
 * which setHistory splits into combo box entries and historyOf joins again. Accepting first moves
 * the current text to the top of its box, so a history read after OK already has the new order.
 */
#include "scripting/editor/TTextSearchDialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Shared by both dialogs so that the search and replacement boxes behave alike. The box belongs to
// its parent, which deletes it.
QComboBox *historyBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Return in an editable combo box would otherwise add the text by itself; here setHistory and
    // raiseToTop decide what the entries are.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(TTextSearchDialog::HistoryLength);
    // Room for a useful search text whatever the font.
    box->setMinimumContentsLength(24);
    // The width follows the minimum length above and not the longest entry, so one long earlier
    // text cannot stretch the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

} // namespace

TTextSearchDialog::TTextSearchDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextSearchDialog"));
    setWindowTitle(QStringLiteral("查找"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    m_textGrid = new QGridLayout;
    cbSearchText = historyBox(this, "cbSearchText");
    m_textGrid->addWidget(new QLabel(QStringLiteral("查找"), this), 0, 0);
    m_textGrid->addWidget(cbSearchText, 0, 1);
    layout->addLayout(m_textGrid);

    auto *row = new QHBoxLayout;
    auto *options = new QGroupBox(QStringLiteral("操作"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    // The boxes get the group box as parent. Capturing by reference is enough, since the lambda is
    // used only inside this constructor.
    auto check = [&](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, options);
        box->setObjectName(QLatin1String(name));
        optionsLayout->addWidget(box);
        return box;
    };
    cbSearchCaseSensitive = check("cbSearchCaseSensitive", QStringLiteral("区分大小写"));
    cbSearchWholeWords = check("cbSearchWholeWords", QStringLiteral("所有文字"));
    cbSearchFromCursor = check("cbSearchFromCursor", QStringLiteral("字符"));
    cbSearchSelectedOnly = check("cbSearchSelectedOnly", QStringLiteral("文本"));
    row->addWidget(options);

    rgSearchDirection = new QGroupBox(QStringLiteral("方向"), this);
    rgSearchDirection->setObjectName(QStringLiteral("rgSearchDirection"));
    auto *directionLayout = new QVBoxLayout(rgSearchDirection);
    directionForward = new QRadioButton(QStringLiteral("&向前"), rgSearchDirection);
    directionBackward = new QRadioButton(QStringLiteral("&向后"), rgSearchDirection);
    // Radio buttons with the same parent exclude each other. Checking one here gives
    // SearchBackwards a definite answer from the start.
    directionForward->setChecked(true);
    directionLayout->addWidget(directionForward);
    directionLayout->addWidget(directionBackward);
    directionLayout->addStretch();
    row->addWidget(rgSearchDirection);
    layout->addLayout(row);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // accept is virtual, so in a replace dialog this same connection runs
    // TTextReplaceDialog::accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &TTextSearchDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TTextSearchDialog::reject);
    layout->addWidget(buttons);
    // Keeps the dialog at its layout's size hint: the user cannot resize it, and it grows by
    // itself when the replace dialog adds its row.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    cbSearchText->setFocus();
}

bool TTextSearchDialog::SearchBackwards() const { return directionBackward->isChecked(); }
// Checks the wanted button instead of unchecking the other one: Qt does not let the checked button
// of an exclusive group be switched off directly.
void TTextSearchDialog::SetSearchBackwards(bool Value)
{
    (Value ? directionBackward : directionForward)->setChecked(true);
}
bool TTextSearchDialog::SearchCaseSensitive() const { return cbSearchCaseSensitive->isChecked(); }
void TTextSearchDialog::SetSearchCaseSensitive(bool Value) { cbSearchCaseSensitive->setChecked(Value); }
bool TTextSearchDialog::SearchFromCursor() const { return cbSearchFromCursor->isChecked(); }
void TTextSearchDialog::SetSearchFromCursor(bool Value) { cbSearchFromCursor->setChecked(Value); }
bool TTextSearchDialog::SearchInSelectionOnly() const { return cbSearchSelectedOnly->isChecked(); }
void TTextSearchDialog::SetSearchInSelectionOnly(bool Value) { cbSearchSelectedOnly->setChecked(Value); }
bool TTextSearchDialog::SearchWholeWords() const { return cbSearchWholeWords->isChecked(); }
void TTextSearchDialog::SetSearchWholeWords(bool Value) { cbSearchWholeWords->setChecked(Value); }
QString TTextSearchDialog::SearchText() const { return cbSearchText->currentText(); }
void TTextSearchDialog::SetSearchText(const QString &Value) { cbSearchText->setEditText(Value); }
QString TTextSearchDialog::SearchTextHistory() const { return historyOf(cbSearchText); }
void TTextSearchDialog::SetSearchTextHistory(const QString &Value) { setHistory(cbSearchText, Value); }

// Stops at HistoryLength even if the box holds more: with 12 entries the first ten are returned.
// An empty box gives an empty string.
QString TTextSearchDialog::historyOf(const QComboBox *box)
{
    QStringList lines;
    for (int i = 0; i < box->count() && i < HistoryLength; ++i)
        lines << box->itemText(i);
    return lines.join(QStringLiteral("\r\n"));
}

void TTextSearchDialog::setHistory(QComboBox *box, const QString &text)
{
    // Clearing the box and adding entries both change the edit text, so it is kept here and put
    // back at the end.
    const QString edit = box->currentText();
    box->clear();
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Splitting an empty string yields one empty part, which would show up as a blank entry.
    if (!lines.isEmpty())
        box->addItems(lines.split(QLatin1Char('\n')));
    box->setEditText(edit);
}

// With entries a, b, c and the edit text c the result is c, a, b. A text not yet listed becomes a
// new first entry, so the box may hold more than ten until historyOf cuts the list.
void TTextSearchDialog::raiseToTop(QComboBox *box)
{
    const QString text = box->currentText();
    if (text.isEmpty())
        return;
    // Case counts, so Foo and foo are two separate entries.
    const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at == 0)
        return;
    if (at > 0)
        box->removeItem(at);
    box->insertItem(0, text);
    box->setEditText(text);
}

// The history must be updated before QDialog::accept, which closes the dialog and hands control
// back to whoever waits for it.
void TTextSearchDialog::accept()
{
    raiseToTop(cbSearchText);
    QDialog::accept();
}

// The base constructor has already made m_textGrid with the search text in row 0, so the
// replacement goes into row 1 below it.
TTextReplaceDialog::TTextReplaceDialog(QWidget *parent) : TTextSearchDialog(parent)
{
    setObjectName(QStringLiteral("TextReplaceDialog"));
    setWindowTitle(QStringLiteral("替换"));
    cbReplaceText = historyBox(this, "cbReplaceText");
    m_textGrid->addWidget(new QLabel(QStringLiteral("替换为"), this), 1, 0);
    m_textGrid->addWidget(cbReplaceText, 1, 1);
    // The replacement is typed right after the searched text: Tab goes there before the options.
    setTabOrder(cbSearchText, cbReplaceText);
    setTabOrder(cbReplaceText, cbSearchCaseSensitive);
    rgSearchDirection->setTitle(QStringLiteral("查找方向"));
}

QString TTextReplaceDialog::ReplaceText() const { return cbReplaceText->currentText(); }
void TTextReplaceDialog::SetReplaceText(const QString &Value) { cbReplaceText->setEditText(Value); }
QString TTextReplaceDialog::ReplaceTextHistory() const { return historyOf(cbReplaceText); }
void TTextReplaceDialog::SetReplaceTextHistory(const QString &Value) { setHistory(cbReplaceText, Value); }

// Only the replacement is raised here; the base version raises the search text and then closes the
// dialog.
void TTextReplaceDialog::accept()
{
    raiseToTop(cbReplaceText);
    TTextSearchDialog::accept();
}
