/*
 * Locates records in a dataset, or filters it, by one or two conditions the user enters as field,
 * test and value. Button1Click chooses the path: ApplyFilter turns the boxes into a filter text
 * through BuildFilterText, while StartLocate copies them into m_criteria with ReadCriteria and
 * lets SearchFrom walk the records, testing them with MatchRecord. btnFindNextClick goes on with
 * the criteria read last. Searches run inside a PositionKeeper, whose bookmark is the way back
 * when nothing matches. DBFindLocate runs the same search on a dialog that is never shown.
 */
#include "shell/dialogs/TDBFindForm.h"

#include "shell/dialogs/FilterExpansion.h"
#include "shell/dialogs/FindFilter.h"

#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/vcl/CaptionBar.h"

#include "core/TextUtils.h"

#include "platform/data/ChineseCollation.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/Values.h"
#include "platform/os/TRegistry.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString notFoundText = QStringLiteral("没有找到下一个符合要求的记录");

// The index is the Test value. Both test boxes are filled in this order and their current index is
// later taken as the test, so these texts and the enum must keep the same order. The range is not
// checked here; testText does that for its callers.
const QString &testTexts(int test)
{
    static const QString texts[TDBFindForm::TestCount] = {
        QStringLiteral("等于"),     QStringLiteral("大于"), QStringLiteral("大于等于"),
        QStringLiteral("小于"),     QStringLiteral("小于等于"), QStringLiteral("不等于"),
        QStringLiteral("为空"),     QStringLiteral("包含"), QStringLiteral("模糊查找"),
    };
    return texts[test];
}

} // namespace

// Keeps the record the user was on while a search runs: the outermost keeper takes a bookmark and
// quiets the dataset's controls; leaving it lets them show the record the search stopped on.
class TDBFindForm::PositionKeeper
{
public:
    // Keepers nest: StartLocate holds one while SearchFrom makes another. Only the keeper that
    // finds the depth at 0 takes the bookmark, so the inner one, made after First() may have moved
    // the dataset, does not overwrite the place to return to.
    explicit PositionKeeper(TDBFindForm &form) : m_form(form)
    {
        // The count stands left of the && so that it rises without a dataset too, matching the
        // decrement in the destructor.
        if (m_form.m_positionDepth++ == 0 && m_form.m_dataSet) {
            m_form.m_dataSet->DisableControls();
            m_form.m_bookmark = m_form.m_dataSet->GetBookmark();
        }
    }
    ~PositionKeeper()
    {
        // When SearchFrom ends inside StartLocate the depth falls from 2 to 1, so the bookmark
        // survives for StartLocate's catch block.
        if (--m_form.m_positionDepth == 0 && m_form.m_dataSet) {
            m_form.m_bookmark.clear();
            // The controls' catching up may end in a deferred script error: it was shown, and
            // must not leave a destructor.
            try {
                m_form.m_dataSet->EnableControls();
            } catch (const std::exception &) {
            }
        }
    }
    // A copy would lower the depth a second time without having raised it.
    PositionKeeper(const PositionKeeper &) = delete;
    PositionKeeper &operator=(const PositionKeeper &) = delete;

private:
    TDBFindForm &m_form;
};

// One key under the current user's root serves every dataset, so a value typed for one is offered
// for the others too.
const QString &TDBFindForm::historyKey()
{
    static const QString key = QStringLiteral("\\Software\\Vrt\\DBFindHistory");
    return key;
}

QString TDBFindForm::testText(Test test)
{
    return test >= 0 && test < TestCount ? testTexts(test) : QString();
}

// Builds one condition in the filter's own syntax. The value is quoted whatever the field's type:
// field Name, test Equal and value it's give Name='it''s', and a field called Unit Price is
// written [Unit Price].
QString TDBFindForm::conditionText(const QString &fieldName, Test test, const QString &value, bool textField)
{
    const QString f = qiv::shell::filterFieldName(fieldName);
    const QString v = qiv::shell::quotedFilterValue(value);
    switch (test) {
    case Equal: return f + QStringLiteral("=") + v;
    case Greater: return f + QStringLiteral(">") + v;
    case GreaterEqual: return f + QStringLiteral(">=") + v;
    case Less: return f + QStringLiteral("<") + v;
    case LessEqual: return f + QStringLiteral("<=") + v;
    case NotEqual: return f + QStringLiteral("<>") + v;
    // For a text field this is two conditions joined by "or", without brackets; a caller that sets
    // another condition beside it must add them, as BuildFilterText does.
    case IsEmpty: return textField ? f + QStringLiteral(" = null or ") + f + QStringLiteral("=''") : f + QStringLiteral(" = null");
    // As the locate matches "包含": the value anywhere in the field.
    case Contains: return f + QStringLiteral("=") + qiv::shell::quotedFilterValue(QLatin1Char('*') + value + QLatin1Char('*'));
    // Only the end is open: ab gives 'ab*', where Contains gives '*ab*'.
    case Like: return f + QStringLiteral("=") + qiv::shell::quotedFilterValue(value + QLatin1Char('*'));
    case TestCount: break;
    }
    // Reached for TestCount or a number outside the enum; no condition comes back then.
    return QString();
}

TDBFindForm::TDBFindForm(TDataSet *dataSet, QWidget *parent) : QDialog(parent), m_dataSet(dataSet)
{
    setObjectName(QStringLiteral("DBFindForm"));
    setWindowTitle(QStringLiteral("数据库定位"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto makeCombo = [this](const char *name, bool editable) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setEditable(editable);
        // Qt would otherwise add the typed text to this box alone on Enter; RememberValue does the
        // adding, for both boxes and within the limit.
        if (editable)
            box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    FieldCombo1 = makeCombo("FieldCombo1", false);
    ProcCombo1 = makeCombo("ProcCombo1", false);
    ValueCombo1 = makeCombo("ValueCombo1", true);
    FieldCombo2 = makeCombo("FieldCombo2", false);
    ProcCombo2 = makeCombo("ProcCombo2", false);
    ValueCombo2 = makeCombo("ValueCombo2", true);
    for (int test = 0; test < TestCount; ++test) {
        ProcCombo1->addItem(testTexts(test), test);
        ProcCombo2->addItem(testTexts(test), test);
    }
    // editingFinished comes on Enter or when the box loses the focus, so half-typed values do not
    // enter the history.
    for (QComboBox *value : {ValueCombo1, ValueCombo2}) {
        connect(value->lineEdit(), &QLineEdit::editingFinished, this,
                [this, value] { RememberValue(value->currentText()); });
    }

    chkAnd = new QRadioButton(QStringLiteral("而且"), this);
    chkAnd->setObjectName(QStringLiteral("chkAnd"));
    chkAnd->setChecked(true);
    chkOr = new QRadioButton(QStringLiteral("或者"), this);
    chkOr->setObjectName(QStringLiteral("chkOr"));
    auto *joinGroup = new QButtonGroup(this);
    joinGroup->addButton(chkAnd);
    joinGroup->addButton(chkOr);

    // The start choices are children of this group box while chkAnd and chkOr belong to the dialog
    // and have their own button group, so choosing one kind does not uncheck the other.
    auto *start = new QGroupBox(this);
    start->setObjectName(QStringLiteral("StartGroup"));
    chkFirst = new QRadioButton(QStringLiteral("从第一条记录开始查找"), start);
    chkFirst->setObjectName(QStringLiteral("chkFirst"));
    chkFirst->setChecked(true);
    chkNext = new QRadioButton(QStringLiteral("从当前记录开始向下查找"), start);
    chkNext->setObjectName(QStringLiteral("chkNext"));
    chkPrev = new QRadioButton(QStringLiteral("从当前记录开始向上查找"), start);
    chkPrev->setObjectName(QStringLiteral("chkPrev"));
    auto *startLayout = new QVBoxLayout(start);
    startLayout->setContentsMargins(6, 2, 6, 2);
    startLayout->setSpacing(0);
    startLayout->addWidget(chkFirst);
    startLayout->addWidget(chkNext);
    startLayout->addWidget(chkPrev);

    chkOKOnly = new TAdvCheckBox(this);
    chkOKOnly->setObjectName(QStringLiteral("chkOKOnly"));
    // The box sizes itself to its content; a layout must not squeeze it below that.
    lblOKOnly = new QLabel(QStringLiteral("数据过滤"), this);
    chkOKOnly->setFixedSize(QSize(chkOKOnly->width(), lblOKOnly->sizeHint().height()).expandedTo(TCustomAdvCheckBox::boxSize()));
    lblOKOnly->setObjectName(QStringLiteral("lblOKOnly"));
    lblOKOnly->setBuddy(chkOKOnly);
    connect(chkOKOnly, &TCustomAdvCheckBox::clicked, this, [this] { chkOKOnlyClick(); });

    Button1 = new QPushButton(QStringLiteral("开始执行"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    btnFindNext = new QPushButton(QStringLiteral("继续执行"), this);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    Button4 = new QPushButton(QStringLiteral("关闭"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    connect(Button1, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { Button1Click(); }); });
    connect(btnFindNext, &QPushButton::clicked, this, [this] { btnFindNextClick(); });
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);

    auto *conditions = new QGridLayout;
    conditions->addWidget(FieldCombo1, 0, 0);
    conditions->addWidget(ProcCombo1, 0, 1);
    conditions->addWidget(ValueCombo1, 0, 2);
    auto *join = new QHBoxLayout;
    join->addWidget(chkAnd);
    join->addWidget(chkOr);
    join->addStretch();
    conditions->addLayout(join, 1, 0, 1, 3);
    conditions->addWidget(FieldCombo2, 2, 0);
    conditions->addWidget(ProcCombo2, 2, 1);
    conditions->addWidget(ValueCombo2, 2, 2);
    conditions->setColumnStretch(0, 2);
    conditions->setColumnStretch(1, 1);
    conditions->setColumnStretch(2, 3);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(chkOKOnly);
    filterRow->addWidget(lblOKOnly);
    filterRow->addStretch();
    auto *side = new QVBoxLayout;
    side->addLayout(filterRow);
    side->addStretch();
    side->addWidget(Button1);
    side->addWidget(btnFindNext);
    side->addWidget(Button4);
    auto *lower = new QHBoxLayout;
    lower->addWidget(start, 1);
    lower->addLayout(side);
    // Spaced tightly enough for the designed client area of 354 x 182.
    conditions->setVerticalSpacing(2);
    side->setSpacing(3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(conditions);
    layout->addLayout(lower);

    // The value boxes hold the longest test text and a date comfortably.
    const QFontMetrics metrics(font());
    ValueCombo1->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00")));
    ValueCombo2->setMinimumWidth(ValueCombo1->minimumWidth());

    // The boxes are filled before the size is fixed below, so that the size hint is taken with
    // their contents in place.
    fillFields();
    LoadHistory();
    // The designed client area, unless the program's font needs more; the window draws its own
    // caption, as no window manager's frame comes without buttons.
    setFixedSize(QSize(354, 182).expandedTo(minimumSizeHint()));
    qiv::controls::CaptionBar::install(this);
}

TDBFindForm::~TDBFindForm() = default;

void TDBFindForm::fillFields()
{
    for (QComboBox *box : {FieldCombo1, FieldCombo2}) {
        box->clear();
        box->addItem(QString(), QString()); // no field: the row takes no part
        if (!m_dataSet)
            continue;
        for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
            const TField *field = m_dataSet->Fields()->Fields(i);
            // The label is what the user sees; the field name travels as item data, which is what
            // the criteria and the filter text read.
            box->addItem(field->DisplayLabel(), field->FieldName());
        }
    }
}

// Mode 0 only locates, mode 2 only filters, and any other mode starts with filtering but lets the
// user switch it off. The last call brings the title and the start choices in line with the box
// just set.
void TDBFindForm::setMode(int mode)
{
    chkOKOnly->setVisible(mode != 0);
    chkOKOnly->SetChecked(mode != 0);
    chkOKOnly->setEnabled(mode != 2);
    chkOKOnlyClick();
}

void TDBFindForm::chkOKOnlyClick()
{
    const bool filtering = chkOKOnly->Checked();
    setWindowTitle(filtering ? QStringLiteral("数据库过滤") : QStringLiteral("数据库定位"));
    for (QWidget *w : std::initializer_list<QWidget *>{chkFirst, chkNext, chkPrev, btnFindNext})
        w->setEnabled(!filtering);
}

// Takes the conditions from the boxes into m_criteria and says whether there is one to search
// with. Callers stop on false, as MatchRecord counts on at least one complete row.
bool TDBFindForm::ReadCriteria()
{
    if (!m_dataSet)
        return false;
    m_dataSet->CheckBrowseMode();
    Criteria c;
    QComboBox *fields[2] = {FieldCombo1, FieldCombo2};
    QComboBox *tests[2] = {ProcCombo1, ProcCombo2};
    QComboBox *values[2] = {ValueCombo1, ValueCombo2};
    for (int i = 0; i < 2; ++i) {
        c.rows[i].fieldName = fields[i]->currentData().toString();
        // The index is -1 when no test is selected.
        c.rows[i].test = tests[i]->currentIndex();
        c.rows[i].value = values[i]->currentText();
    }
    // A silent locate names its field directly, so the field need not be chosen in the box; the
    // value still comes through ValueCombo1, where locateSilently put it.
    if (m_silent) {
        c.rows[0].fieldName = m_silentField;
        c.rows[0].test = Equal;
    }
    c.conjunction = chkAnd->isChecked();
    c.down = !chkPrev->isChecked();
    // Stored even when no row is complete, so a start without conditions also leaves
    // btnFindNextClick nothing to continue with.
    m_criteria = c;
    return c.any();
}

// Tests the current record against one condition. An unknown field or a value that cannot be
// compared with it raises an error instead of counting as no match, which ends the search.
bool TDBFindForm::matchRow(const Row &row) const
{
    TField *field = m_dataSet->FindField(row.fieldName);
    if (!field)
        throw EDatabaseError(QStringLiteral("字段“%1”不存在").arg(row.fieldName));
    const QVariant value = field->Value();
    switch (row.test) {
    case IsEmpty:
        return qiv::data::isNull(value) || field->AsString().isEmpty();
    case Contains:
        // The value anywhere in the text, as the filter's '*V*' holds it; the wildcard matcher
        // would try only the first place the value's first character occurs.
        return field->AsString().contains(row.value, Qt::CaseInsensitive);
    case Like:
        return WildcardMatch(field->AsString(), row.value);
    default:
        break;
    }
    // A null field has no order: it passes "not equal" and fails the other comparisons, so "less
    // than 5" does not find it.
    if (qiv::data::isNull(value))
        return row.test == NotEqual;
    bool comparable = true;
    // The result is the field against the typed value: a field of 5 and a typed 3 give a positive
    // number, so Greater and GreaterEqual match.
    const int c = qiv::data::compareWithKey(value, field->DataType(), row.value, false, &comparable);
    if (!comparable)
        throw EDatabaseError(QStringLiteral("“%1”不能与字段“%2”比较").arg(row.value, field->DisplayLabel()));
    switch (row.test) {
    case Equal: return c == 0;
    case Greater: return c > 0;
    case GreaterEqual: return c >= 0;
    case Less: return c < 0;
    case LessEqual: return c <= 0;
    case NotEqual: return c != 0;
    default: return false;
    }
}

// A lone complete row decides by itself, whatever the and/or choice says.
bool TDBFindForm::MatchRecord() const
{
    const Row &first = m_criteria.rows[0];
    const Row &second = m_criteria.rows[1];
    if (!first.complete())
        return matchRow(second);
    if (!second.complete())
        return matchRow(first);
    // The second row is tested only when the first has not settled the answer. With "and", a
    // second value that cannot be compared therefore raises its error only on a record that passes
    // the first row.
    if (m_criteria.conjunction)
        return matchRow(first) && matchRow(second);
    return matchRow(first) || matchRow(second);
}

// Tests the current record first and then moves on, until a record matches or the end in that
// direction is reached. A match returns with the dataset standing on it; otherwise the user is
// told and the bookmark is restored. The dataset must be set.
void TDBFindForm::SearchFrom(bool down)
{
    PositionKeeper keep(*this);
    for (;;) {
        if (down ? m_dataSet->Eof() : m_dataSet->Bof())
            break;
        if (MatchRecord())
            return;
        if (down)
            m_dataSet->Next();
        else
            m_dataSet->Prior();
    }
    // An Eof or Bof record is no match either: the loop above stops on it untested.
    qiv::ui::messageBox(this, QStringLiteral("find.notFound"), notFoundText, windowTitle());
    if (!m_bookmark.isEmpty())
        m_dataSet->GotoBookmark(m_bookmark);
}

void TDBFindForm::StartLocate()
{
    if (!ReadCriteria())
        return;
    // Declared outside the try so that it is still alive in the catch block; leaving its scope
    // clears the bookmark. It also comes before First(), so it holds the record the user was on.
    PositionKeeper keep(*this);
    try {
        if (chkFirst->isChecked()) {
            m_criteria.down = true;
            m_dataSet->First();
        }
        // Starting from the current record includes that record: if it matches, the search ends
        // where it stands.
        SearchFrom(m_criteria.down);
    } catch (...) {
        // A value that does not compare with a field ends the search on the record where it was met:
        // the form goes back to the record it showed before the start, as when nothing is found.
        if (!m_bookmark.isEmpty())
            m_dataSet->GotoBookmark(m_bookmark);
        throw;
    }
}

void TDBFindForm::ApplyFilter()
{
    PositionKeeper keep(*this);
    // With no complete row the dataset stays as it was, an earlier filter included.
    if (!ReadCriteria())
        return;
    qiv::shell::applyFindFilter(*m_dataSet, BuildFilterText());
}

// Reads the boxes themselves rather than m_criteria. Rows without a field or test are left out, so
// the result holds no, one or two conditions.
QString TDBFindForm::BuildFilterText() const
{
    QStringList conditions;
    bool joinedByOr[2] = {false, false};
    QComboBox *fields[2] = {FieldCombo1, FieldCombo2};
    QComboBox *tests[2] = {ProcCombo1, ProcCombo2};
    QComboBox *values[2] = {ValueCombo1, ValueCombo2};
    for (int i = 0; i < 2; ++i) {
        const QString field = fields[i]->currentData().toString();
        const int test = tests[i]->currentIndex();
        if (field.isEmpty() || test < 0)
            continue;
        const TField *f = m_dataSet ? m_dataSet->FindField(field) : nullptr;
        // A field the dataset does not know is treated as text.
        const bool textField = !f || qiv::data::collatesAsText(f->DataType());
        // The size before the append is the index this condition will get: with the first row left
        // out, the second row's flag goes to index 0.
        joinedByOr[conditions.size()] = test == IsEmpty && textField;
        conditions << conditionText(field, Test(test), values[i]->currentText(), textField);
    }
    // Two conditions are joined as they stand; only the empty test of a text field, itself two
    // conditions joined by "or", is kept whole, or an "and" beside it would bind to its second half.
    if (conditions.size() == 2) {
        // Name being empty and Age above 3 become (Name = null or Name='') and Age>'3'. Without
        // the brackets, a null Name would pass whatever its Age.
        for (int i = 0; i < 2; ++i) {
            if (joinedByOr[i])
                conditions[i] = QLatin1Char('(') + conditions[i] + QLatin1Char(')');
        }
    }
    return conditions.join(chkAnd->isChecked() ? QStringLiteral(" and ") : QStringLiteral(" or "));
}

void TDBFindForm::Button1Click()
{
    if (!m_dataSet)
        return;
    if (chkOKOnly->Checked()) {
        // A filter the dataset refuses raises its error out of this call, so accept() is not
        // reached and the dialog stays open for a correction. With no complete row nothing is
        // raised, and the dialog closes with the dataset's filter unchanged.
        ApplyFilter();
        accept();
        return;
    }
    // Locating moves among the records shown: a filter set before stays.
    StartLocate();
}

// Works from the stored criteria, so changes made in the boxes since count only after the next
// start.
void TDBFindForm::btnFindNextClick()
{
    if (!m_dataSet || !m_criteria.any())
        return;
    try {
        const bool down = m_criteria.down;
        if (down ? m_dataSet->Eof() : m_dataSet->Bof())
            return;
        // The step off the current record comes first because SearchFrom tests the record it
        // starts on and would find the same one again.
        if (down)
            m_dataSet->Next();
        else
            m_dataSet->Prior();
        SearchFrom(down);
    } catch (const std::exception &) {
        // Continuing is a convenience; a value that no longer compares just finds nothing.
    }
}

// Runs an "equal" search for one field from the first record, without showing the dialog. The
// second row stays on its empty field entry and takes no part. Errors of the search reach the
// caller.
void TDBFindForm::locateSilently(const QString &fieldName, const QVariant &value)
{
    chkOKOnly->hide();
    chkOKOnly->SetChecked(false);
    ValueCombo1->setEditText(qiv::data::valueToText(value));
    chkFirst->setChecked(true);
    // Must be set before StartLocate, as ReadCriteria looks at it to replace the first row's field
    // and test.
    m_silent = true;
    m_silentField = fieldName;
    StartLocate();
}

// Puts a value at the top of both lists, which keeps them alike; SaveHistory relies on that and
// writes the first one only.
void TDBFindForm::RememberValue(const QString &text)
{
    if (text.isEmpty())
        return;
    for (QComboBox *box : {ValueCombo1, ValueCombo2}) {
        // A value already listed keeps its place and spelling: abc adds nothing when ABC is there.
        if (box->findText(text, Qt::MatchFixedString) >= 0) // any case
            continue;
        // A full list gives up its last entry, the one added longest ago in this session or read
        // last from the store.
        if (box->count() >= kMaxHistory)
            box->removeItem(kMaxHistory - 1);
        // Inserting the first item into an empty box selects it, which would replace what the user
        // has typed there.
        const QString typed = box->currentText();
        box->insertItem(0, text);
        box->setEditText(typed);
    }
}

// Without a stored key both lists stay empty.
void TDBFindForm::LoadHistory()
{
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(historyKey()))
        return;
    QStringList names;
    registry.GetValueNames(names);
    for (const QString &name : std::as_const(names)) {
        if (ValueCombo1->count() >= kMaxHistory)
            break;
        ValueCombo1->addItem(registry.ReadString(name));
    }
    // The second list is copied from the first, not read again, so both start with the same
    // entries in the same order.
    for (int i = 0; i < ValueCombo1->count(); ++i)
        ValueCombo2->addItem(ValueCombo1->itemText(i));
    // Adding items has selected the first one; the boxes must open empty.
    ValueCombo1->setEditText(QString());
    ValueCombo2->setEditText(QString());
}

// Writes the list as H0, H1 and so on from the top, over the values of the same names.
void TDBFindForm::SaveHistory()
{
    // Closing with Escape does not take the focus out of the box, so editingFinished may not have
    // come for the value typed last; it is remembered here.
    QWidget *focus = focusWidget();
    if (focus && (ValueCombo1->isAncestorOf(focus) || focus == ValueCombo1))
        RememberValue(ValueCombo1->currentText());
    else if (focus && (ValueCombo2->isAncestorOf(focus) || focus == ValueCombo2))
        RememberValue(ValueCombo2->currentText());
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey(historyKey(), true))
        return;
    for (int i = 0; i < ValueCombo1->count(); ++i)
        registry.WriteString(QStringLiteral("H%1").arg(i), ValueCombo1->itemText(i));
}

// Accepting, rejecting and closing the shown dialog all come through here, which makes it the one
// place to save the history. A silent locate leaves the history alone.
void TDBFindForm::done(int result)
{
    if (!m_silent) {
        // The history is a convenience: a store that cannot be written must not keep the dialog open.
        try {
            SaveHistory();
        } catch (const std::exception &) {
        }
    }
    QDialog::done(result);
}

// The mode is set before the dialog runs, so it opens with the right title and choices. The call
// returns when the user closes it.
void ShowDBFindDialog(TDataSet *dataSet, int mode, TSeSkinEngine *)
{
    TDBFindForm dialog(dataSet);
    dialog.setMode(mode);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    dialog.exec();
}

// The dialog serves only as the holder of the search and is gone on return; the dataset stays on
// the record found, or back where it was.
void DBFindLocate(TDataSet *dataSet, const QString &fieldName, const QVariant &value)
{
    TDBFindForm dialog(dataSet);
    dialog.locateSilently(fieldName, value);
}
