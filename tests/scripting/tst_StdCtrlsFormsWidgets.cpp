/*
 * Runs short Pascal scripts against a live form with standard controls, then checks the Qt widgets
 * themselves: text after typed keys, focus, palettes, window flags, geometry, painted pixels and
 * printed pages. The script classes are registered once, and a fresh shown form with its controls
 * is built before every test row and deleted after it, so rows share no widget state. Tests whose
 * scripts are finished when the checks begin go through run() or runWithObjects(). Where a widget
 * calls a script handler later, a LiveScript local to the test keeps the script alive, and its
 * output() then gives what was written since the run. Tests that depend on focus call activate()
 * before setFocus().
 */
#include "tests/scripting/ScriptTest_helper.h"
#include "tests/ui/PdfPages_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/ui/PagePrinter.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>

// What the standard controls' and the forms' members do to the real widgets when a script sets
// them: the keys the user then types, the window's flags, the list's layout and painting.
class tst_StdCtrlsFormsWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row, with init() and cleanup() around every row. A new data slot must keep that name
    // pairing, or its rows are not used.
    void editCharCaseChangesTypedLetters_data();
    void editCharCaseChangesTypedLetters();
    void editAutoSelectOnTabFocus_data();
    void editAutoSelectOnTabFocus();
    void editSelectionStaysWhenFocusLeaves();
    void memoEnterAndTabFollowWantReturnsAndWantTabs_data();
    void memoEnterAndTabFollowWantReturnsAndWantTabs();
    void memoMaxLengthLimitsTypingOnly();
    void memoScrollBarsSetThePolicies_data();
    void memoScrollBarsSetThePolicies();
    void comboSortedMaxLengthAndDropDown();
    void linesChangedOneByOne_data();
    void linesChangedOneByOne();
    void noEventLoopStartsInsideQtsWork_data();
    void noEventLoopStartsInsideQtsWork();
    void listEditsAnswerAsAStringList_data();
    void listEditsAnswerAsAStringList();
    void onChangeRunsOncePerChangeShown_data();
    void onChangeRunsOncePerChangeShown();
    void listBoxColumnsRunDownThenAcross();
    void ownerDrawnListPaintsWithTheScript();
    void variableOwnerDrawAsksEachHeight();
    void labelAcceleratorFocusesItsControl_data();
    void labelAcceleratorFocusesItsControl();
    void labelCaptionFitsWhileAutoSized_data();
    void labelCaptionFitsWhileAutoSized();
    void bordersLayoutAndSelectionModes();
    void formBorderIconsAndStyleSetWindowFlags_data();
    void formBorderIconsAndStyleSetWindowFlags();
    void modalFormKeepsRunningWhenItsBorderChanges();
    void modalFormEndsWhenItLeavesTheScreen_data();
    void modalFormEndsWhenItLeavesTheScreen();
    void formScreenCenterPlacesTheWindow();
    void formMenuBecomesAMenuBar();
    void formShortCutRunsTheMenuItem();
    void formCreateAndDestroyEventsFire();
    void formFieldsAndMonitor();
    void formIconIsTheWindowIcon();
    void formPrintsItsClientImage_data();
    void formPrintsItsClientImage();
    void formPrintWithoutPrinterIsAScriptError();

private:
    // Compiles and runs the source with the eight fixture widgets known under fixed script names;
    // the outcome carries whether it compiled, whether it ran to its end, the error report and the
    // written text.
    ScriptOutcome run(const QString &source);
    void activate();

    // The form is the Qt parent of the other seven widgets, so deleting it deletes them too. Their
    // pointers are not cleared then; init() sets them anew before the next test uses them.
    TForm *m_form = nullptr;
    TEdit *m_edit = nullptr;
    TEdit *m_edit2 = nullptr;
    TMemo *m_memo = nullptr;
    TListBox *m_list = nullptr;
    TComboBox *m_combo = nullptr;
    TLabel *m_label = nullptr;
    TButton *m_button = nullptr;
};

// Runs once before the first test. The wiring and the control classes have to be in place before a
// script is run, because the scripts name classes such as TEdit and TListBox.
void tst_StdCtrlsFormsWidgets::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

// Builds the fixture for one test row. Fixed geometry keeps the controls apart, and some tests
// count on it: the menu test compares the edit's y before and after, and the print test works from
// the form's width.
void tst_StdCtrlsFormsWidgets::init()
{
    m_form = new TForm;
    // The object name and the script name are separate things: scripts reach this form as Form,
    // through the table in run().
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(520, 400);
    m_edit = new TEdit(m_form);
    m_edit->setGeometry(10, 10, 200, m_edit->sizeHint().height());
    m_edit2 = new TEdit(m_form);
    m_edit2->setGeometry(10, 50, 200, m_edit2->sizeHint().height());
    m_memo = new TMemo(m_form);
    m_memo->setGeometry(10, 90, 200, 100);
    m_list = new TListBox(m_form);
    m_list->setGeometry(250, 10, 200, 150);
    m_combo = new TComboBox(m_form);
    m_combo->setGeometry(250, 200, 150, m_combo->sizeHint().height());
    m_label = new TLabel(m_form);
    m_label->move(10, 220);
    m_button = new TButton(m_form);
    m_button->setGeometry(10, 260, 90, 30);
    // Tab goes from Edit1 to Edit2, then to the memo, then to the button. The AutoSelect test
    // needs the first step, the selection test needs Tab to take the focus off Edit1, and the
    // WantTabs test needs a place for the focus to go after the memo.
    QWidget::setTabOrder(m_edit, m_edit2);
    QWidget::setTabOrder(m_edit2, m_memo);
    QWidget::setTabOrder(m_memo, m_button);
    // Shown at once, so scripts act on visible controls; setting window flags, sizing a label and
    // showing scroll bars are checked in that state.
    m_form->show();
}

void tst_StdCtrlsFormsWidgets::cleanup()
{
    delete m_form;
    // Deleting a null pointer does nothing, so a test may delete the form itself as long as it
    // sets m_form to null, as the destroy event test does.
    m_form = nullptr;
}

ScriptOutcome tst_StdCtrlsFormsWidgets::run(const QString &source)
{
    // Each entry gives the name used in the script, the script class it is declared as, and the
    // object. A test that needs another class for the same object, such as TCustomForm, passes its
    // own table instead.
    return runWithObjects(source, {{"Form", "TForm", m_form},
                                   {"Edit1", "TEdit", m_edit},
                                   {"Edit2", "TEdit", m_edit2},
                                   {"Memo1", "TMemo", m_memo},
                                   {"ListBox1", "TListBox", m_list},
                                   {"Combo", "TComboBox", m_combo},
                                   {"Label1", "TLabel", m_label},
                                   {"Button1", "TButton", m_button}});
}

// Makes the form the active window and waits until the window system agrees. A widget has the
// keyboard focus only while its window is active, so without this step hasFocus() and the Alt
// shortcuts would depend on what else is on the screen.
void tst_StdCtrlsFormsWidgets::activate()
{
    QApplication::setActiveWindow(m_form);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void tst_StdCtrlsFormsWidgets::editCharCaseChangesTypedLetters_data()
{
    QTest::addColumn<QString>("charCase");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // The two Chinese characters are put in by the test and have no letter case, and the digit has
    // none either. With ecUpperCase, typing abC1x therefore turns only a, b and x into capitals
    // and gives ABC1X after the prefix.
    QTest::newRow("upper") << "ecUpperCase" << "abC1x" << QStringLiteral("单价ABC1X");
    QTest::newRow("lower") << "ecLowerCase" << "AbC1X" << QStringLiteral("单价abc1x");
    QTest::newRow("normal") << "ecNormal" << "AbC1x" << QStringLiteral("单价AbC1x");
}

void tst_StdCtrlsFormsWidgets::editCharCaseChangesTypedLetters()
{
    QFETCH(QString, charCase);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    m_edit->setText(QStringLiteral("单价"));
    // The script reads the property back and compares it with the same constant; arg() replaces
    // both places of %1. A Boolean is written as TRUE or FALSE.
    const ScriptOutcome r = run(QStringLiteral("begin Edit1.CharCase := %1; WriteLn(Edit1.CharCase = %1); end.").arg(charCase));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n"));
    activate();
    m_edit->setFocus();
    // Moves the caret behind the existing text and drops any selection, so the typed letters are
    // appended. With the text selected, the first key would replace it.
    m_edit->end(false);
    QTest::keyClicks(m_edit, typed);
    QCOMPARE(m_edit->text(), text);
    // QLineEdit::setText() clears both the modified flag and the undo history. This check and the
    // undo below thus fail if the letters' case were changed by setting the whole text again after
    // each key.
    QVERIFY(m_edit->isModified());
    // The typing is one step of the edit's undo history, as any typing is.
    m_edit->undo();
    QCOMPARE(m_edit->text(), QStringLiteral("单价"));
}

void tst_StdCtrlsFormsWidgets::editAutoSelectOnTabFocus_data()
{
    QTest::addColumn<bool>("autoSelect");
    QTest::newRow("selects") << true;
    QTest::newRow("keeps the caret") << false;
}

void tst_StdCtrlsFormsWidgets::editAutoSelectOnTabFocus()
{
    QFETCH(bool, autoSelect);
    m_edit2->setText(QStringLiteral("上海市"));
    const ScriptOutcome r = run(QStringLiteral("begin Edit2.AutoSelect := %1; end.").arg(autoSelect ? "True" : "False"));
    QVERIFY2(r.ran, qPrintable(r.report));
    activate();
    m_edit->setFocus();
    // The focus has to arrive by a real Tab key, since the property is about entering the edit
    // from the keyboard. A plain setFocus() on Edit2 would carry another focus reason.
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QVERIFY(m_edit2->hasFocus());
    // With AutoSelect the whole text is selected on arrival; without it the edit has the focus but
    // selectedText() is empty.
    QCOMPARE(m_edit2->selectedText(), autoSelect ? QStringLiteral("上海市") : QString());
}

// Checks that a selection outlives the loss of focus, and that HideSelection changes only how it
// is painted. The colours are read from the palette's Inactive group, which Qt uses for widgets in
// a window that is not active.
void tst_StdCtrlsFormsWidgets::editSelectionStaysWhenFocusLeaves()
{
    m_edit->setText(QStringLiteral("甲乙丙丁"));
    activate();
    m_edit->setFocus();
    // Start 1 and length 2 pick the second and third of the four characters, which is the text
    // SelText must still give after Tab has moved on. WriteLn puts no space between its arguments,
    // so TRUE follows directly.
    m_edit->setSelection(1, 2);
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QVERIFY(!m_edit->hasFocus());
    const ScriptOutcome hidden = run(QStringLiteral("begin Edit1.HideSelection := True; WriteLn(Edit1.SelText, Edit1.HideSelection); end."));
    QCOMPARE(hidden.output, QStringLiteral("乙丙TRUE\n"));
    // Hidden while the edit is away: the unfocused selection is painted as the text around it.
    QPalette p = m_edit->palette();
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight), p.color(QPalette::Inactive, QPalette::Base));
    const ScriptOutcome shown = run(QStringLiteral("begin Edit1.HideSelection := False; Memo1.HideSelection := False; end."));
    QVERIFY2(shown.ran, qPrintable(shown.report));
    p = m_edit->palette();
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight), p.color(QPalette::Active, QPalette::Highlight));
    // The memo is held to less than the edit: its inactive highlight only has to differ from the
    // background, while the edit's must equal the active highlight.
    QVERIFY(m_memo->palette().color(QPalette::Inactive, QPalette::Highlight)
            != m_memo->palette().color(QPalette::Inactive, QPalette::Base));
}

void tst_StdCtrlsFormsWidgets::memoEnterAndTabFollowWantReturnsAndWantTabs_data()
{
    QTest::addColumn<bool>("want");
    QTest::newRow("wanted") << true;
    QTest::newRow("passed on") << false;
}

void tst_StdCtrlsFormsWidgets::memoEnterAndTabFollowWantReturnsAndWantTabs()
{
    QFETCH(bool, want);
    // Gives an Enter that the memo does not keep a visible effect: it clicks the form's default
    // button, and the spy counts that.
    m_button->setDefault(true);
    QSignalSpy clicked(m_button, &QPushButton::clicked);
    // Both properties get the same value, so one row covers Enter and Tab together. Only WantTabs
    // is read back.
    const ScriptOutcome r = run(QStringLiteral("begin Memo1.WantReturns := %1; Memo1.WantTabs := %1; WriteLn(Memo1.WantTabs); end.")
                                    .arg(want ? "True" : "False"));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, want ? QStringLiteral("TRUE\n") : QStringLiteral("FALSE\n"));
    activate();
    m_memo->setFocus();
    QTest::keyClicks(m_memo, QStringLiteral("ab"));
    QTest::keyClick(m_memo, Qt::Key_Return);
    QTest::keyClicks(m_memo, QStringLiteral("c"));
    // When wanted, typing ab, Enter, c leaves two lines and no click. When passed on, Enter adds
    // nothing to the text, which stays abc, and clicks the button once.
    QCOMPARE(m_memo->toPlainText(), want ? QStringLiteral("ab\nc") : QStringLiteral("abc"));
    QCOMPARE(clicked.count(), want ? 0 : 1);
    if (!want) {
        // Ctrl+Enter still breaks the line.
        QTest::keyClick(m_memo, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("abc\n"));
    }
    // A wanted Tab becomes a tab character at the end of the text and the focus stays. Otherwise
    // the focus moves on in the tab order and the text does not end in a tab, so both checks
    // follow the same flag.
    QTest::keyClick(m_memo, Qt::Key_Tab);
    QCOMPARE(m_memo->hasFocus(), want);
    QCOMPARE(m_memo->toPlainText().endsWith(QLatin1Char('\t')), want);
}

void tst_StdCtrlsFormsWidgets::memoMaxLengthLimitsTypingOnly()
{
    // The limit counts characters and not bytes: two Chinese characters use 2 of the 5 places, so
    // only a, b and c of the six typed letters fit.
    const ScriptOutcome r = run(QStringLiteral("begin Memo1.MaxLength := 5; Memo1.Text := '一二'; WriteLn(Memo1.MaxLength); end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    activate();
    m_memo->setFocus();
    m_memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_memo, QStringLiteral("abcdef"));
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("一二abc"));
    // Over the selection there is room again.
    m_memo->selectAll();
    // The selection covers all five characters, and the first key removes them. The count
    // therefore starts again from nothing, and the three letters fit under the limit of 5.
    QTest::keyClicks(m_memo, QStringLiteral("xyz"));
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("xyz"));
    // What a script sets is not cut.
    const ScriptOutcome set = run(QStringLiteral("begin Memo1.Text := '1234567890'; end."));
    QVERIFY2(set.ran, qPrintable(set.report));
    // The limit of 5 is still set here, yet all ten characters arrive, because it applies to keys
    // and not to assignments.
    QCOMPARE(m_memo->toPlainText(), QStringLiteral("1234567890"));
}

void tst_StdCtrlsFormsWidgets::memoScrollBarsSetThePolicies_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    // Each style decides both directions, so every row names the horizontal and the vertical
    // result, including the bar that has to be off.
    QTest::newRow("none") << "ssNone" << false << false;
    QTest::newRow("horizontal") << "ssHorizontal" << true << false;
    QTest::newRow("vertical") << "ssVertical" << false << true;
    QTest::newRow("both") << "ssBoth" << true << true;
}

void tst_StdCtrlsFormsWidgets::memoScrollBarsSetThePolicies()
{
    QFETCH(QString, style);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    const ScriptOutcome r = run(QStringLiteral("begin Memo1.ScrollBars := %1; WriteLn(Memo1.ScrollBars = %1); end.").arg(style));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n"));
    // The policies must be fixed ones: on or off, not Qt's default of showing a bar when it is
    // needed.
    QCOMPARE(m_memo->horizontalScrollBarPolicy(), horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QCOMPARE(m_memo->verticalScrollBarPolicy(), vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The memo is empty, so there is nothing to scroll. A visible vertical bar can only come from
    // the policy.
    QCOMPARE(m_memo->verticalScrollBar()->isVisible(), vertical);
}

void tst_StdCtrlsFormsWidgets::comboSortedMaxLengthAndDropDown()
{
    // The drop-down handler runs from showPopup(), after the script's main block has ended, so the
    // script has to stay alive for the whole test.
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Fill(Sender: TObject); begin TComboBox(Sender).Items.Add('banana'); WriteLn('drop'); end;\n"
        "begin\n"
        "  Combo.Items.Add('cherry'); Combo.Items.Add('apple');\n"
        "  Combo.Sorted := True; Combo.MaxLength := 4; Combo.OnDropDown := @Fill;\n"
        "  ListBox1.Sorted := True; ListBox1.Items.CommaText := 'pear,fig,kiwi';\n"
        "  WriteLn(Combo.Items.CommaText, ' ', ListBox1.Items.CommaText);\n"
        "end."),
        {{"Combo", "TComboBox", m_combo}, {"ListBox1", "TListBox", m_list}});
    // Sorting is tried in both orders: the combo box gets its items before Sorted is set and has
    // to sort what it holds, while the list box is sorted first and has to place the items it then
    // receives.
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("apple,cherry fig,kiwi,pear\n"));
    // Opening the list runs Fill first, so an item added there is already in the list shown. The
    // new banana has to land between apple and cherry, since the box is still sorted.
    m_combo->showPopup();
    QCOMPARE(script.output(), QStringLiteral("drop\n"));
    QCOMPARE(m_combo->items(), QStringList({QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("cherry")}));
    m_combo->hidePopup();
    activate();
    m_combo->setFocus();
    // Without this, the completer could fill in an item such as apple after the first a, and the
    // text would no longer show the length limit alone. With it gone, MaxLength 4 cuts abcdef to
    // abcd.
    m_combo->setCompleter(nullptr);
    m_combo->lineEdit()->clear();
    QTest::keyClicks(m_combo->lineEdit(), QStringLiteral("abcdef"));
    QCOMPARE(m_combo->currentText(), QStringLiteral("abcd"));
}

// A script changing a memo's lines or a box's items one at a time, as it fills them in a loop:
// each change lands where the whole list's rules put it, the choice of a combo box stays, and an
// index past the end is refused.
void tst_StdCtrlsFormsWidgets::linesChangedOneByOne_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("output");
    // Unsorted, the list goes b; b,d; c,b,d; c,b,a,d; c,e,a,d and ends as c,e,a with 3 lines. The
    // three deletions after that empty it: e,a, then e, then nothing. Insert at 1 is then past the
    // end of an empty list, where only 0 would do, and the error names the index 1.
    const QString edits = QStringLiteral(
        "  L.Add('b'); L.Add('d'); L.Insert(0, 'c'); L.Insert(2, 'a'); L.Strings[1] := 'e'; L.Delete(3);\n"
        "  WriteLn(L.CommaText, ' ', IntToStr(L.Count), ' ', L.Strings[0]);\n"
        "  L.Delete(0); L.Delete(1); L.Delete(0); WriteLn(IntToStr(L.Count));\n"
        "  try L.Insert(1, 'x'); except WriteLn(ExceptionParam); end;\n");
    // The added tail checks an empty line between two others: it counts as a line, giving 3. Text
    // has breaks only between the lines, and the last line break in the expected output is
    // WriteLn's own.
    QTest::newRow("memo") << QStringLiteral("L := Memo1.Lines;\n") + edits + QStringLiteral("  L.Add('x'); L.Add(''); L.Add('y'); WriteLn(IntToStr(L.Count), Memo1.Text);\n")
                          << QStringLiteral("c,e,a 3 c\n0\nList index out of bounds (1)\n3x\n\ny\n");
    QTest::newRow("list box") << QStringLiteral("L := ListBox1.Items;\n") + edits
                              << QStringLiteral("c,e,a 3 c\n0\nList index out of bounds (1)\n");
    QTest::newRow("sorted list box") << QStringLiteral("ListBox1.Sorted := True; L := ListBox1.Items;\n") + edits
                                     << QStringLiteral("a,c,d 3 a\n0\nList index out of bounds (1)\n");
    QTest::newRow("combo box") << QStringLiteral("L := Combo.Items;\n") + edits
                               << QStringLiteral("c,e,a 3 c\n0\nList index out of bounds (1)\n");
    QTest::newRow("sorted combo box") << QStringLiteral("Combo.Sorted := True; L := Combo.Items;\n") + edits
                                      << QStringLiteral("a,c,d 3 a\n0\nList index out of bounds (1)\n");
    // Adding to an empty box chooses nothing, so ItemIndex is -1. With x chosen at 0, putting w
    // before it moves the choice to 1 and keeps the text x. Replacing the chosen item itself with
    // z drops the choice to -1, although the list then holds w,z,y.
    QTest::newRow("combo box choice")
        << QStringLiteral("L := Combo.Items; L.Add('x'); WriteLn(IntToStr(Combo.ItemIndex));\n"
                          "  Combo.ItemIndex := 0; L.Insert(0, 'w'); L.Add('y'); WriteLn(Combo.Text, IntToStr(Combo.ItemIndex));\n"
                          "  L.Strings[1] := 'z'; WriteLn(IntToStr(Combo.ItemIndex), L.CommaText);\n")
        << QStringLiteral("-1\nx1\n-1w,z,y\n");
}

void tst_StdCtrlsFormsWidgets::linesChangedOneByOne()
{
    QFETCH(QString, body);
    QFETCH(QString, output);
    // The body assigns L and edits through it, so the changes go through the TStrings interface
    // that the control hands out.
    const ScriptOutcome r = run(QStringLiteral("var L: TStrings;\nbegin\n") + body + QStringLiteral("end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, output);
}

// The same edits made to a control's lines and to a string list of the same order answer the
// same: where Add put the line, how many lines there are and what they hold.
void tst_StdCtrlsFormsWidgets::listEditsAnswerAsAStringList_data()
{
    QTest::addColumn<QString>("control"); // makes L the control's list
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("output");
    // Add answers with the index the line ended up at: pear 0, apple 0 in front of it, fig 1
    // between the two, zucchini 3 at the end. The tail then writes the count 4 and the sorted
    // list.
    const QString sortedAdds = QStringLiteral("  Write(L.Add('pear'), ' ', L.Add('apple'), ' ', L.Add('fig'), ' ', L.Add('zucchini'), ' ');\n");
    QTest::newRow("sorted list box") << QStringLiteral("ListBox1.Sorted := True; L := ListBox1.Items;") << sortedAdds
                                     << QStringLiteral("0 0 1 3 4 apple,fig,pear,zucchini\n");
    QTest::newRow("sorted combo box") << QStringLiteral("Combo.Sorted := True; L := Combo.Items;") << sortedAdds
                                      << QStringLiteral("0 0 1 3 4 apple,fig,pear,zucchini\n");
    // A Qt text document has at least one block, so a memo without lines and a memo with one empty
    // line have the same plain text. The lines object must still tell them apart: the first Add
    // answers 0, the second 1, and the count is 2.
    QTest::newRow("memo: an empty line, then a line") << QStringLiteral("L := Memo1.Lines;")
                                                      << QStringLiteral("  Write(L.Add(''), ' ', L.Add('尊敬的客户：'), ' ');\n")
                                                      << QStringLiteral("0 1 2 \"\",尊敬的客户：\n");
    // Three inserts of an empty line have to give a count of 3; the quotes in CommaText make each
    // empty line visible.
    QTest::newRow("memo: three empty lines put first") << QStringLiteral("L := Memo1.Lines;")
                                                       << QStringLiteral("  L.Insert(0, ''); L.Insert(0, ''); L.Insert(0, '');\n")
                                                       << QStringLiteral("3 \"\",\"\",\"\"\n");
    // Goes from one empty line to a, to no lines, to one empty line and back to none. The count
    // after the last Delete must be 0 and not 1, although the memo looks the same in both states.
    QTest::newRow("memo: the one empty line replaced, then deleted")
        << QStringLiteral("L := Memo1.Lines;")
        << QStringLiteral("  L.Add(''); L.Strings[0] := 'a'; Write(L.CommaText, ' '); L.Delete(0); L.Add(''); L.Delete(0);\n")
        << QStringLiteral("a 0 \n");
}

void tst_StdCtrlsFormsWidgets::listEditsAnswerAsAStringList()
{
    QFETCH(QString, control);
    QFETCH(QString, body);
    QFETCH(QString, output);
    const QString tail = QStringLiteral("  WriteLn(L.Count, ' ', L.CommaText);\nend.");
    const ScriptOutcome shown = run(QStringLiteral("var L: TStrings;\nbegin\n  ") + control + QLatin1Char('\n') + body + tail);
    QVERIFY2(shown.ran, qPrintable(shown.report));
    // The setup text alone tells whether the row is a sorted one, so a row for a sorted control
    // has to contain the word Sorted and the others must not.
    const bool sorted = control.contains(QLatin1String("Sorted"));
    // The same body and tail run on a plain TStringList, which serves as the model for the
    // control's answers.
    const ScriptOutcome list = run(QStringLiteral("var L: TStringList;\nbegin\n  L := TStringList.Create; L.Sorted := %1;\n")
                                       .arg(sorted ? QStringLiteral("True") : QStringLiteral("False"))
                                   + body + tail);
    QVERIFY2(list.ran, qPrintable(list.report));
    // Two comparisons are needed: the first ties the control to the string list, and the second
    // ties both to fixed text, so that a mistake shared by the two still fails.
    QCOMPARE(shown.output, list.output);
    QCOMPARE(shown.output, output);
}

// A combo box's OnChange runs once for each change of what its user sees (its text, whether an
// item is chosen), after the change, and never for an edit of its items that leaves both alone;
// a list box loses its selection with the selected line, so a loop deleting it ends.
void tst_StdCtrlsFormsWidgets::onChangeRunsOncePerChangeShown_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("output");
    // Three items with b chosen at index 1, the starting point for the rows that change, move or
    // remove the chosen item.
    const QString abc = QStringLiteral("Combo.Items.Add('a'); Combo.Items.Add('b'); Combo.Items.Add('c'); Combo.ItemIndex := 1;");
    // The three numbers are the runs of OnChange, the choice and the item count. An item added to
    // an empty box leaves the text empty and nothing chosen, so the handler does not run.
    QTest::newRow("an item added to an empty box") << QString() << QStringLiteral("Combo.Items.Add('x');")
                                                   << QStringLiteral("0 -1 1\n");
    QTest::newRow("an item chosen") << abc << QStringLiteral("Combo.ItemIndex := 2;") << QStringLiteral("1 2 3\n");
    // The chosen b moves from index 1 to 2 because w now stands before it. The user still sees b
    // chosen, so a changed index alone does not run the handler.
    QTest::newRow("an item put before the chosen one") << abc << QStringLiteral("Combo.Items.Insert(0, 'w');")
                                                       << QStringLiteral("0 2 4\n");
    // Replacing the chosen item, like deleting it below, leaves no item chosen. That counts as one
    // change, with ItemIndex -1 already in force afterwards.
    QTest::newRow("the chosen item replaced") << abc << QStringLiteral("Combo.Items.Strings[1] := 'z';")
                                              << QStringLiteral("1 -1 3\n");
    QTest::newRow("the chosen item deleted") << abc << QStringLiteral("Combo.Items.Delete(1);")
                                             << QStringLiteral("1 -1 2\n");
    // The handler empties the box and adds p, q and r while it is being called, yet the count of
    // runs stays 1. The text b remains after its item has gone, and the refill does not touch it.
    QTest::newRow("the chosen item deleted, the handler filling the box anew")
        << abc + QStringLiteral(" Refill := True;") << QStringLiteral("Combo.Items.Delete(1);")
        << QStringLiteral("1 -1 3 p,q,r b\n");
    // Deleting b at index 1 leaves a,c with ItemIndex -1, so the loop stops after one pass. If the
    // selection moved to a neighbour instead, the loop would empty the list. The last three
    // numbers are those of the untouched combo box.
    QTest::newRow("the selected list line deleted while there is one")
        << QStringLiteral("ListBox1.Items.CommaText := 'a,b,c'; ListBox1.ItemIndex := 1;")
        << QStringLiteral("while ListBox1.ItemIndex >= 0 do ListBox1.Items.Delete(ListBox1.ItemIndex);\n"
                          "  Write(ListBox1.Items.CommaText, ' ', ListBox1.ItemIndex, ' ');")
        << QStringLiteral("a,c -1 0 -1 0\n");
}

// The handler is hooked up and its counter set to zero only after the setup, so changes made while
// preparing the box are not counted. It lowers Refill before touching the items, so a further call
// caused by its own edits would only count and not fill the box again.
void tst_StdCtrlsFormsWidgets::onChangeRunsOncePerChangeShown()
{
    QFETCH(QString, setup);
    QFETCH(QString, change);
    QFETCH(QString, output);
    // Written: how often OnChange ran, the choice and the count of items after the change; with
    // Refill the handler clears the box and fills it anew, and the items and text it left follow.
    const ScriptOutcome r = run(QStringLiteral(
        "var Changes: Integer; Refill, Refilled: Boolean;\n"
        "procedure Changed(Sender: TObject);\n"
        "begin\n"
        "  Changes := Changes + 1;\n"
        "  if Refill then begin\n"
        "    Refill := False; Refilled := True;\n"
        "    Combo.Items.Clear; Combo.Items.Add('p'); Combo.Items.Add('q'); Combo.Items.Add('r');\n"
        "  end;\n"
        "end;\n"
        "begin\n  ") + setup + QStringLiteral("\n  Combo.OnChange := @Changed; Changes := 0;\n  ") + change + QStringLiteral(
        "\n  Write(Changes, ' ', Combo.ItemIndex, ' ', Combo.Items.Count);\n"
        "  if Refilled then Write(' ', Combo.Items.CommaText, ' ', Combo.Text);\n"
        "  WriteLn;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, output);
}

void tst_StdCtrlsFormsWidgets::noEventLoopStartsInsideQtsWork_data()
{
    QTest::addColumn<QString>("hook"); // has Qt's work run Callback
    QTest::addColumn<QString>("loop");
    QTest::addColumn<QString>("refusal");
    const QString paint = QStringLiteral("Form.OnPaint := @Callback;");
    // Builds a tree with an image list and one node inside the form. The tree asks for the node's
    // picture as part of its own work, and NodeCallback passes that moment on to Callback.
    const QString picture = QStringLiteral(
        "Tree := TTreeView.Create(Form); Tree.Parent := Form; Tree.SetBounds(0, 0, 120, 80);\n"
        "  Tree.Images := TImageList.Create(Form); Tree.Items.Add(nil, '甲'); Tree.OnGetImageIndex := @NodeCallback;");
    // The form is named because the refusal quotes its name. ShowModal raises the refusal, the
    // finally part still frees the form, and the exception then reaches the except part in
    // Callback.
    const QString modal = QStringLiteral("F := TForm.Create(nil); F.Name := 'Box'; try F.ShowModal; finally F.Free; end;");
    QTest::newRow("modal form in a paint") << paint << modal << "窗口正在绘制，不能以模态显示窗体：Box";
    QTest::newRow("dialog in a paint") << paint << "D := TColorDialog.Create(nil); try D.Execute; finally D.Free; end;"
                                       << "窗口正在绘制，不能显示对话框";
    QTest::newRow("message in a paint") << paint << "ShowMessage('你好');" << "窗口正在绘制，不能显示消息框";
    QTest::newRow("messages processed in a paint") << paint << "A.ProcessMessages;" << "窗口正在绘制，不能处理消息";
    // HandleMessage takes events from the queue just as ProcessMessages does, so both are expected
    // to be refused with the same words.
    QTest::newRow("message handled in a paint") << paint << "A.HandleMessage;" << "窗口正在绘制，不能处理消息";
    QTest::newRow("message while a tree asks a node's picture") << picture << "ShowMessage('你好');"
                                                                << "树正在取节点的图片，不能显示消息框";
}

// A handler that Qt's work runs (a window's paint, a tree asking for a node's picture) starts no
// event loop of its own: the window system's events and the model's changes that loop would take
// pull what Qt's frames hold away under them. Each loop is refused in words the script can catch.
void tst_StdCtrlsFormsWidgets::noEventLoopStartsInsideQtsWork()
{
    QFETCH(QString, hook);
    QFETCH(QString, loop);
    QFETCH(QString, refusal);
    // Taken by a message that Qt's work would show.
    qiv::ui::ScriptedAnswers answers;
    // An answer prepared in advance keeps the test from waiting for a click. If the message were
    // let through, the script would go on to write ran, and the comparison with the refusal would
    // fail.
    answers.answer(QStringLiteral("script.ShowMessage"), qiv::ui::IDOK);
    // The paint and the picture request can come after the main block has ended, so the script
    // must live until the form has been painted.
    LiveScript script;
    // A window may be painted several times, so Done lets only the first call act; otherwise the
    // refusal could be written more than once. It is set before the loop is tried, which also
    // makes a nested call return at once.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var Done: Boolean; A: TApplication; Tree: TTreeView;\n"
        "procedure Callback(Sender: TObject);\n"
        "var F: TForm; D: TColorDialog;\n"
        "begin\n"
        "  if Done then Exit; Done := True;\n"
        "  try %2 WriteLn('ran'); except WriteLn(ExceptionParam); end;\n"
        "end;\n"
        "procedure NodeCallback(Sender: TObject; Node: TTreeNode); begin Callback(Sender); end;\n"
        "begin A := TApplication.Create(nil); %1 end.").arg(hook, loop),
        {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // repaint() paints before it returns, so the handler has run by the time the output is
    // compared.
    m_form->repaint();
    QCOMPARE(script.output(), refusal + QLatin1Char('\n'));
    // Looks for the pointer among the living windows without using what it points to, so it can
    // tell whether the form came through the refused call.
    QVERIFY(QApplication::topLevelWidgets().contains(m_form));
}

void tst_StdCtrlsFormsWidgets::listBoxColumnsRunDownThenAcross()
{
    // With 40 items in two columns, items 0 and 1 share their left edge and item 1 lies lower: the
    // list fills a column downwards first. The column count is written without a separator, hence
    // 2TRUETRUE.
    const ScriptOutcome r = run(QStringLiteral(
        "var I: Integer; R, S: TRect;\n"
        "begin\n"
        "  for I := 1 to 40 do ListBox1.Items.Add('项目' + IntToStr(I));\n"
        "  ListBox1.Columns := 2;\n"
        "  R := ListBox1.ItemRect(0); S := ListBox1.ItemRect(1);\n"
        "  WriteLn(ListBox1.Columns, R.Left = S.Left, S.Top > R.Top);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2TRUETRUE\n"));
    const int half = m_list->viewport()->width() / 2;
    // Finds the first item further right than item 0, which is where the second column begins. The
    // loop stops at the first hit, and -1 would mean that everything sits in one column.
    int firstOfSecond = -1;
    for (int i = 1; i < m_list->count() && firstOfSecond < 0; ++i)
        if (m_list->visualItemRect(m_list->item(i)).left() > m_list->visualItemRect(m_list->item(0)).left())
            firstOfSecond = i;
    // Item 1 has to be in the first column still, so the second one can start at index 2 at the
    // earliest. That item must then begin at half the viewport's width and level with item 0.
    QVERIFY(firstOfSecond > 1);
    QCOMPARE(m_list->visualItemRect(m_list->item(firstOfSecond)).left(), half);
    QCOMPARE(m_list->visualItemRect(m_list->item(firstOfSecond)).top(), m_list->visualItemRect(m_list->item(0)).top());
}

void tst_StdCtrlsFormsWidgets::ownerDrawnListPaintsWithTheScript()
{
    // The drawing handler runs when the list is painted, which happens in grab() below, after the
    // script's main block.
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure DrawItem(Control: TWinControl; Index: Integer; Rect: TRect; State: Byte);\n"
        "var C: TCanvas;\n"
        "begin\n"
        "  C := TListBox(Control).Canvas;\n"
        "  if Index = 1 then C.Brush.Color := clRed else C.Brush.Color := clBlue;\n"
        "  C.FillRect(Rect);\n"
        "end;\n"
        "begin\n"
        "  ListBox1.Items.CommaText := '甲,乙,丙';\n"
        "  ListBox1.Style := lbOwnerDrawFixed; ListBox1.ItemHeight := 30;\n"
        "  ListBox1.OnDrawItem := @DrawItem;\n"
        "  WriteLn(ListBox1.ItemHeight);\n"
        "end."),
        {{"ListBox1", "TListBox", m_list}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("30\n"));
    // ItemHeight 30 must reach the list's real layout and not only read back as 30 in the script.
    QCOMPARE(m_list->visualItemRect(m_list->item(2)).height(), 30);
    // grab() paints the viewport into a picture and so calls the script's handler for the visible
    // items. The centre pixels then show which colour was used: red for index 1, blue for index 2.
    const QImage shot = m_list->viewport()->grab().toImage();
    const QRect second = m_list->visualItemRect(m_list->item(1));
    const QRect third = m_list->visualItemRect(m_list->item(2));
    QCOMPARE(QColor(shot.pixel(second.center())), QColor(Qt::red));
    QCOMPARE(QColor(shot.pixel(third.center())), QColor(Qt::blue));
}

// Measure changes its var parameter, so the value must travel from the script back into the
// layout: 20, 30 and 40 pixels for items 0, 1 and 2.
void tst_StdCtrlsFormsWidgets::variableOwnerDrawAsksEachHeight()
{
    LiveScript script;
    // The handlers are set before the style, so the one that measures is already there when the
    // list changes to variable heights.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Measure(Control: TWinControl; Index: Integer; var Height: Integer);\n"
        "begin Height := 20 + Index * 10; end;\n"
        "procedure DrawItem(Control: TWinControl; Index: Integer; Rect: TRect; State: Byte);\n"
        "begin TListBox(Control).Canvas.FillRect(Rect); end;\n"
        "begin\n"
        "  ListBox1.Items.CommaText := 'a,b,c';\n"
        "  ListBox1.OnMeasureItem := @Measure; ListBox1.OnDrawItem := @DrawItem;\n"
        "  ListBox1.Style := lbOwnerDrawVariable;\n"
        "end."),
        {{"ListBox1", "TListBox", m_list}});
    QVERIFY2(r.ran, qPrintable(r.report));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_list->visualItemRect(m_list->item(i)).height(), 20 + i * 10);
}

void tst_StdCtrlsFormsWidgets::labelAcceleratorFocusesItsControl_data()
{
    QTest::addColumn<bool>("showAccelChar");
    QTest::newRow("accelerator") << true;
    QTest::newRow("plain ampersand") << false;
}

void tst_StdCtrlsFormsWidgets::labelAcceleratorFocusesItsControl()
{
    QFETCH(bool, showAccelChar);
    // FocusControl reads back as Edit2 in both rows, so the script property keeps its value even
    // when the accelerator is off. Only the effect on the widget differs.
    const ScriptOutcome r = run(QStringLiteral(
        "begin Label1.Caption := '数量(&N)'; Label1.ShowAccelChar := %1; Label1.FocusControl := Edit2;\n"
        "  WriteLn(Label1.FocusControl = Edit2); end.")
                                    .arg(showAccelChar ? "True" : "False"));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n"));
    activate();
    m_edit->setFocus();
    // Focus starts in Edit1, so a working Alt+N is seen as a move to Edit2. With ShowAccelChar
    // off, the ampersand is plain text and the focus has to stay where it is.
    QTest::keyClick(m_edit, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(m_edit2->hasFocus(), showAccelChar);
    // In Qt, a label's accelerator focuses its buddy, so the buddy is set only while the
    // accelerator is shown.
    QCOMPARE(m_label->buddy() == m_edit2, showAccelChar);
}

void tst_StdCtrlsFormsWidgets::labelCaptionFitsWhileAutoSized_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("fitsWidth");
    QTest::addColumn<int>("width"); // the width kept, when the text does not set it
    QTest::newRow("auto-sized") << QString() << true << 0;
    QTest::newRow("fixed size") << QStringLiteral("Label1.AutoSize := False; Label1.Width := 30;") << false << 30;
    // AutoSize is not turned off in this row: word wrap together with a given width is enough to
    // keep the 60 pixels when the long caption comes.
    QTest::newRow("a width given stays")
        << QStringLiteral("Label1.WordWrap := True; Label1.Width := 60;") << false << 60;
}

// A label on a shown form that takes a longer caption grows to it while AutoSize is on.
void tst_StdCtrlsFormsWidgets::labelCaptionFitsWhileAutoSized()
{
    QFETCH(QString, settings);
    QFETCH(bool, fitsWidth);
    QFETCH(int, width);
    const QString caption = QStringLiteral("只能输入字母（字段数 2，记录数 1）：");
    // The label first takes a single character and then the settings, so the long caption arrives
    // as a change on a label that already has a size.
    const ScriptOutcome r = run(QStringLiteral("begin Label1.Caption := '甲'; %1 Label1.Caption := '%2'; end.")
                                    .arg(settings, caption));
    QVERIFY2(r.ran, qPrintable(r.report));
    const int textWidth = m_label->fontMetrics().horizontalAdvance(caption);
    if (fitsWidth) {
        // A lower bound is used because a label may add margins to the bare text. The other rows
        // ask for the exact width the script gave.
        QVERIFY(m_label->width() >= textWidth);
        QVERIFY(m_label->height() >= m_label->fontMetrics().height());
    } else {
        QCOMPARE(m_label->width(), width);
    }
}

void tst_StdCtrlsFormsWidgets::bordersLayoutAndSelectionModes()
{
    const ScriptOutcome r = run(QStringLiteral(
        "begin\n"
        "  Edit1.BorderStyle := bsNone; ListBox1.BorderStyle := bsNone; Memo1.BorderStyle := bsNone;\n"
        "  Label1.Layout := tlBottom;\n"
        "  ListBox1.MultiSelect := True; ListBox1.ExtendedSelect := False;\n"
        "  ListBox1.IntegralHeight := True; ListBox1.TabWidth := 16;\n"
        "  WriteLn(Edit1.BorderStyle = bsNone, Label1.Layout = tlBottom, ListBox1.ExtendedSelect);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUETRUEFALSE\n"));
    QVERIFY(!m_edit->hasFrame());
    QCOMPARE(m_list->frameShape(), QFrame::NoFrame);
    QCOMPARE(m_memo->frameShape(), QFrame::NoFrame);
    QCOMPARE(m_label->alignment() & Qt::AlignVertical_Mask, Qt::AlignBottom);
    QCOMPARE(m_list->selectionMode(), QAbstractItemView::MultiSelection);
    // Whole rows must fill the viewport exactly, a row being the font's height plus 2. With a font
    // 16 pixels high a row is 18, so a height of 144 holds 8 rows and passes, while 150 would
    // leave 6 pixels over.
    QCOMPARE(m_list->viewport()->height() % (m_list->fontMetrics().height() + 2), 0);
    // MultiSelect stays on from the first script, because the state lives in the widget and not in
    // the script. Turning ExtendedSelect on therefore changes the mode from MultiSelection to
    // ExtendedSelection.
    const ScriptOutcome extended = run(QStringLiteral("begin ListBox1.ExtendedSelect := True; end."));
    QVERIFY2(extended.ran, qPrintable(extended.report));
    QCOMPARE(m_list->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void tst_StdCtrlsFormsWidgets::formBorderIconsAndStyleSetWindowFlags_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("absent");
    // Each row gives two masks: the bits that must all be set and the bits that must all be clear.
    // They are stored as int so that the columns need no metatype for the flags.
    QTest::newRow("dialog") << "Form.BorderStyle := bsDialog;" << int(Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
                            << int(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    QTest::newRow("no maximise") << "Form.BorderIcons := 3;" << int(Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
                                 << int(Qt::WindowMaximizeButtonHint);
    QTest::newRow("no border") << "Form.BorderStyle := bsNone;" << int(Qt::FramelessWindowHint) << int(Qt::WindowTitleHint);
    QTest::newRow("tool window") << "Form.BorderStyle := bsSizeToolWin;" << int(Qt::Tool) << int(Qt::MSWindowsFixedSizeDialogHint);
    // An absent mask of 0 asks for nothing to be missing, so this row only checks that the hint is
    // set.
    QTest::newRow("stays on top") << "Form.FormStyle := fsStayOnTop;" << int(Qt::WindowStaysOnTopHint) << 0;
}

void tst_StdCtrlsFormsWidgets::formBorderIconsAndStyleSetWindowFlags()
{
    QFETCH(QString, script);
    QFETCH(int, present);
    QFETCH(int, absent);
    const ScriptOutcome r = run(QStringLiteral("begin %1 WriteLn(Form.BorderStyle = bsDialog, Form.BorderIcons); end.").arg(script));
    QVERIFY2(r.ran, qPrintable(r.report));
    const Qt::WindowFlags flags = m_form->windowFlags();
    // Compared with the whole mask and not with zero, so one missing bit out of several already
    // fails.
    QCOMPARE(int(flags & Qt::WindowFlags(present)), present);
    // The Window bit is left out because the form stays a window and keeps that bit, whatever the
    // mask says.
    QCOMPARE(int(flags & Qt::WindowFlags(absent)) & ~int(Qt::Window), 0);
    // Qt hides a widget when its window flags are changed, so a form that was on the screen has to
    // be shown again afterwards.
    QVERIFY(m_form->isVisible());
    QVERIFY(m_form->isWindow());
}

// Changing the window flags hides the window for a moment, and a modal form that is hidden ends
// its loop. The loop has to tell these apart: ShowModal() must return the 6 set by the script and
// not a cancel caused by the change of border.
void tst_StdCtrlsFormsWidgets::modalFormKeepsRunningWhenItsBorderChanges()
{
    auto *dialog = new TForm(m_form);
    ScriptOutcome r;
    // ShowModal() blocks, so the script is queued first and runs as soon as the modal loop handles
    // events. It fills r before ShowModal() returns, which makes the captured references valid
    // when they are used.
    QTimer::singleShot(0, dialog, [&] {
        r = runWithObjects(QStringLiteral("begin D.BorderStyle := bsDialog; D.FormStyle := fsStayOnTop; D.ModalResult := 6; end."),
                           {{"D", "TForm", dialog}});
    });
    QCOMPARE(dialog->ShowModal(), 6);
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
}

void tst_StdCtrlsFormsWidgets::modalFormEndsWhenItLeavesTheScreen_data()
{
    QTest::addColumn<QString>("script");
    // Given a parent, the form is no longer a window of its own, so it leaves the screen without
    // being hidden by name.
    QTest::newRow("made a control of another window") << "D.Parent := Form;";
    QTest::newRow("hidden") << "D.Hide;";
    // Here the form is already a child when it is shown and hidden, so the loop has to end for a
    // form that is no longer a window as well.
    QTest::newRow("shown inside another window, then hidden") << "D.Parent := Form; D.Visible := True; D.Hide;";
}

// A modal form that leaves the screen by any road ends its loop: nobody could close it any more.
void tst_StdCtrlsFormsWidgets::modalFormEndsWhenItLeavesTheScreen()
{
    QFETCH(QString, script);
    auto *dialog = new TForm(nullptr);
    ScriptOutcome r;
    QTimer::singleShot(0, dialog, [&] {
        r = runWithObjects(QStringLiteral("begin %1 end.").arg(script), {{"D", "TForm", dialog}, {"Form", "TForm", m_form}});
    });
    // No script sets a ModalResult, so the loop has to end by itself, with mrCancel. If it did not
    // end, this call would not return.
    QCOMPARE(dialog->ShowModal(), TForm::mrCancel);
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY(!dialog->InModalLoop());
    // Made without a parent, so the test deletes it. In the rows that set Parent it is by now a
    // child of the main form, and deleting it takes it out of that form's children, so cleanup()
    // does not meet it again.
    delete dialog;
}

void tst_StdCtrlsFormsWidgets::formScreenCenterPlacesTheWindow()
{
    TForm *made = nullptr;
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var F: TForm;\n"
        "begin\n"
        "  F := TForm.CreateNew(Form, 0); F.Name := 'Centred'; F.Width := 300; F.Height := 200;\n"
        "  F.Position := poScreenCenter; F.Show;\n"
        "  WriteLn(F.Position = poScreenCenter);\n"
        "end."),
        {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The form made in the script is found by its Name among the children of Form, the owner
    // passed to CreateNew. It outlives the script and goes with the main form in cleanup().
    made = m_form->findChild<TForm *>(QStringLiteral("Centred"));
    QVERIFY(made);
    QVERIFY(made->isVisible());
    const QPoint screenCentre = made->screen()->availableGeometry().center();
    // Centring is measured with the window frame included and within the screen's available area.
    // Halving odd sizes loses up to a pixel in each direction, so a total distance of 2 is
    // accepted.
    QVERIFY((made->frameGeometry().center() - screenCentre).manhattanLength() <= 2);
}

void tst_StdCtrlsFormsWidgets::formMenuBecomesAMenuBar()
{
    // Both values are taken before the menu exists, so the test can check the shift when the bar
    // appears and the exact return when it goes.
    const int editTop = m_edit->y();
    const int formHeight = m_form->height();
    const ScriptOutcome r = run(QStringLiteral(
        "var M: TMainMenu; I: TMenuItem;\n"
        "begin\n"
        "  M := TMainMenu.Create(Form); M.Name := 'MainMenu1';\n"
        "  I := TMenuItem.Create(M); I.Caption := '文件'; M.Items.Add(I);\n"
        "  I := TMenuItem.Create(M); I.Caption := '帮助'; M.Items.Add(I);\n"
        "  Form.Menu := M;\n"
        "  WriteLn(Form.Menu = M);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n"));
    auto *bar = m_form->findChild<QMenuBar *>();
    QVERIFY(bar);
    QStringList captions;
    for (const QAction *a : bar->actions())
        captions << a->text();
    QCOMPARE(captions, QStringList({QStringLiteral("文件"), QStringLiteral("帮助")}));
    QCOMPARE(bar->geometry().top(), 0);
    QCOMPARE(bar->width(), m_form->width());
    // The client area keeps its size below the bar.
    QCOMPARE(m_edit->y(), editTop + bar->height());
    QCOMPARE(m_form->height(), formHeight + bar->height());
    const ScriptOutcome off = run(QStringLiteral("begin Form.Menu := nil; WriteLn(Form.Menu = nil); end."));
    QCOMPARE(off.output, QStringLiteral("TRUE\n"));
    // The bar must be gone from the form's children at once. One merely hidden, or waiting for a
    // deferred deletion, would still be found here.
    QVERIFY(!m_form->findChild<QMenuBar *>());
    QCOMPARE(m_edit->y(), editTop);
    QCOMPARE(m_form->height(), formHeight);
}

void tst_StdCtrlsFormsWidgets::formShortCutRunsTheMenuItem()
{
    LiveScript script;
    // The first call comes before the menu is attached and finds nothing. The second matches the
    // item's shortcut: IsShortCut runs the click handler itself, so the handler's line is written
    // before TRUE. The third changes only CharCode, from $53 to $54, and no longer matches.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Saved(Sender: TObject); begin WriteLn('保存'); end;\n"
        "var M: TMainMenu; I: TMenuItem; Msg: TWMKey;\n"
        "begin\n"
        "  M := TMainMenu.Create(Form);\n"
        "  I := TMenuItem.Create(M); I.Caption := '保存'; I.ShortCut := $8053; I.OnClick := @Saved; M.Items.Add(I);\n"
        "  WriteLn(Form.IsShortCut(Msg));\n"
        "  Form.Menu := M;\n"
        "  Msg.CharCode := $53; Msg.KeyData := $20000000;\n"
        "  WriteLn(Form.IsShortCut(Msg));\n"
        "  Msg.CharCode := $54;\n"
        "  WriteLn(Form.IsShortCut(Msg));\n"
        "end."),
        {{"Form", "TCustomForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("FALSE\n保存\nTRUE\nFALSE\n"));
}

void tst_StdCtrlsFormsWidgets::formCreateAndDestroyEventsFire()
{
    // The last OnDestroy comes from the delete in the test, long after the main block, so the
    // script has to outlive the form.
    LiveScript script;
    // The handlers are assigned after CreateNew, so OnCreate runs from the explicit
    // AfterConstruction call. Both handlers read Caption through Sender, which means the form must
    // still be usable while OnDestroy runs. Form was built long before, so its OnCreate does not
    // run.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Created(Sender: TObject); begin WriteLn('created ', TForm(Sender).Caption); end;\n"
        "procedure Destroyed(Sender: TObject); begin WriteLn('destroyed ', TForm(Sender).Caption); end;\n"
        "var F: TForm;\n"
        "begin\n"
        "  F := TForm.CreateNew(nil, 0); F.Caption := '临时';\n"
        "  F.OnCreate := @Created; F.OnDestroy := @Destroyed;\n"
        "  F.AfterConstruction;\n"
        "  F.Free;\n"
        "  Form.OnCreate := @Created; Form.OnDestroy := @Destroyed;\n"
        "end."),
        {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("created 临时\ndestroyed 临时\n"));
    // The window title is what the script reads as Caption, so the handler's output shows that it
    // was called for this form.
    m_form->setWindowTitle(QStringLiteral("主窗体"));
    delete m_form;
    m_form = nullptr;
    QCOMPARE(script.output(), QStringLiteral("destroyed 主窗体\n"));
}

void tst_StdCtrlsFormsWidgets::formFieldsAndMonitor()
{
    const ScriptOutcome r = run(QStringLiteral(
        "var M: TMainMenu; I: TMenuItem;\n"
        "begin\n"
        "  M := TMainMenu.Create(Form); I := TMenuItem.Create(M); M.Items.Add(I);\n"
        "  Form.ObjectMenuItem := I; Form.DropTarget := True; Form.ActiveOleControl := Edit1;\n"
        "  Form.TileMode := tbVertical; Form.Scaled := False;\n"
        "  WriteLn(Form.ObjectMenuItem = I, I.Enabled, Form.DropTarget, Form.ActiveOleControl = Edit1);\n"
        "  WriteLn(Form.TileMode = tbVertical, Form.Scaled, Form.Monitor <> nil, Form.PixelsPerInch > 0, Form.AutoSize);\n"
        "  Form.PixelsPerInch := 120; WriteLn(Form.PixelsPerInch);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // In the first line, FALSE is the Enabled state of the item given as ObjectMenuItem. In the
    // second, the two FALSE values are Scaled, just turned off, and AutoSize, which was not
    // touched.
    QCOMPARE(r.output, QStringLiteral("TRUEFALSETRUETRUE\nTRUEFALSETRUETRUEFALSE\n120\n"));
    // A form docks into another as a control does.
    auto *docked = new TForm;
    const ScriptOutcome custom = runWithObjects(QStringLiteral(
        "var R: TRect;\n"
        "begin R.Left := 5; R.Top := 6; R.Right := 105; R.Bottom := 86;\n"
        "  F.HelpFile := '帮助.hlp'; F.Dock(Host, R); WriteLn(F.HelpFile, F.Monitor <> nil); end."),
        {{"F", "TCustomForm", docked}, {"Host", "TForm", m_form}});
    QVERIFY2(custom.ran, qPrintable(custom.report));
    QCOMPARE(custom.output, QStringLiteral("帮助.hlpTRUE\n"));
    // Docking makes the main form the parent, so cleanup() deletes the docked form together with
    // it.
    QCOMPARE(docked->parentWidget(), m_form);
    // Right and bottom of the script's rectangle lie just outside it: 105 - 5 gives the width 100
    // and 86 - 6 the height 80.
    QCOMPARE(docked->geometry(), QRect(5, 6, 100, 80));
}

void tst_StdCtrlsFormsWidgets::formIconIsTheWindowIcon()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("图标.png"));
    // A picture of 16 by 16 is asked for again at the same size below, so no scaling blurs the
    // colour that is compared.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(file));
    // Shows that the icon found later comes from the script and was not there before.
    QVERIFY(m_form->windowIcon().isNull());
    const ScriptOutcome r = run(QStringLiteral("begin Form.Icon.LoadFromFile('%1'); WriteLn(Form.Icon.Width); end.").arg(file));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("16\n"));
    QVERIFY(!m_form->windowIcon().isNull());
    QCOMPARE(m_form->windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

void tst_StdCtrlsFormsWidgets::formPrintsItsClientImage_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<double>("inches"); // the picture's width on paper, 0 for the page's width
    // The number chooses the check made below: a negative value expects the size at the screen's
    // resolution, 0 expects one printer dot for each pixel, and a positive value expects the width
    // of the page.
    QTest::newRow("default") << QString() << -1.0;
    QTest::newRow("none") << QStringLiteral("poNone") << 0.0;
    QTest::newRow("proportional") << QStringLiteral("poProportional") << -1.0;
    QTest::newRow("fit") << QStringLiteral("poPrintToFit") << 1.0;
}

// The page carries the form as it looks, in the form's pixels, sized by its PrintScale: printer dots
// for poNone, the screen's size for poProportional (the default), the page's width to fit.
void tst_StdCtrlsFormsWidgets::formPrintsItsClientImage()
{
    QFETCH(QString, scale);
    QFETCH(double, inches);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("表单.pdf"));
    // Printing goes to a file, so the test needs no printer and can read the page back.
    qiv::ui::PagePrinter::setPdfFile(file);
    const QString set = scale.isEmpty() ? QString() : QStringLiteral("Form.PrintScale := %1; ").arg(scale);
    const ScriptOutcome r = run(QStringLiteral("begin %1Form.Caption := '入库单'; Form.Print; end.").arg(set));
    // The setting belongs to the class and not to this test, so it is taken back before the first
    // check that could leave the function. Otherwise a failure here would send later printing to
    // this file too.
    qiv::ui::PagePrinter::setPdfFile(QString());
    QVERIFY2(r.ran, qPrintable(r.report));
    const QByteArray pdf = pdfBytes(file);
    QCOMPARE(pageCount(pdf), 1);
    const QSize client = m_form->grab().size();
    // The image stored in the file has as many pixels across as the form's client area. PrintScale
    // changes only the size at which that image is placed on the page.
    QVERIFY(pdf.contains(QStringLiteral("/Width %1").arg(client.width()).toLatin1()));
    const double points = pictureWidth(pdfStreams(pdf));
    // A PDF point is 1/72 inch. For a client area 520 pixels wide at 96 dpi, the proportional size
    // is 520 * 72 / 96 = 390 points, while poNone at 1200 dots per inch gives 31.2 points. One
    // point of rounding is allowed.
    if (inches < 0)
        QVERIFY2(qAbs(points - client.width() * 72.0 / m_form->logicalDpiX()) < 1, qPrintable(QString::number(points)));
    else if (inches == 0)
        QVERIFY2(qAbs(points - client.width() * 72.0 / 1200) < 1, qPrintable(QString::number(points)));
    else
        QVERIFY2(points > 500 && points <= 595, qPrintable(QString::number(points)));
}

// Printing without a printer has to stop the script with a message it can report. The row only
// makes sense on a machine that has none, so it is skipped elsewhere.
void tst_StdCtrlsFormsWidgets::formPrintWithoutPrinterIsAScriptError()
{
    if (qiv::ui::PagePrinter::hasPrinter())
        QSKIP("this machine has a printer");
    const ScriptOutcome r = run(QStringLiteral("begin Form.Caption := '入库单'; Form.Print; WriteLn('printed'); end."));
    // The script must compile and then fail while running. The message quotes the form's caption,
    // and the empty output shows that the statement after Print was not reached.
    QVERIFY(r.compiled && !r.ran);
    QVERIFY2(r.report.contains(QStringLiteral("没有可用的打印机，无法打印“入库单”")), qPrintable(r.report));
    QVERIFY(r.output.isEmpty());
}

// The macro supplies main() with a QApplication, which widgets need. The test class is declared in
// a .cpp with Q_OBJECT, so the moc output is included after it.
QTEST_MAIN(tst_StdCtrlsFormsWidgets)
#include "tst_StdCtrlsFormsWidgets.moc"
