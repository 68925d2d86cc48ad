/*
 * Checks the bar of shortcut buttons that a user puts together: editing it, storing it in the
 * user's User_aq row, loading it again and opening nodes from it. A test lays out a panel, clicks
 * the edit toggle, makes buttons from a pretended list selection and clicks the toggle again,
 * which writes the bar to PrivateData; a second panel can then load it as another program run
 * would. The bar reaches the main window through callbacks, which here read and fill fields of the
 * test class, and its questions are answered by script.
 */
#include "shell/mainwin/QuickButtonBar.h"
#include "shell/mainwin/ShellClasses.h"
#include "shell/mainwin/TKsSpeedDivider.h"
#include "shell/mainwin/TMaskControl.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "tests/core/SqliteDatabases_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include "platform/widgets/vcl/TImageList.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

using qiv::shell::QuickButtonBar;

namespace {

// The GID of the row that init inserts; the tests' bars are stored in that row and read from it.
constexpr int UserId = 7;

// A panel as the main window lays it out: the edit toggle at the left, the mode button at the right.
struct Panel
{
    Panel(QuickButtonBar::Host host)
    {
        // The toggle ends at 4 + 55 = 59, where the first made button is expected. The mode button
        // ends at 543 + 55 = 598, just inside the width of 600.
        widget.resize(600, 29);
        toggle = new TSeSkinSpeedButton(&widget);
        toggle->setGeometry(4, 2, 55, 25);
        toggle->setText(QStringLiteral("编辑"));
        mode = new TSeSkinSpeedButton(&widget);
        mode->setGeometry(543, 2, 55, 25);
        mode->setText(QStringLiteral("嵌入"));
        // The bar is given both buttons by pointer, so they have to exist first. The widget is
        // their parent and deletes them.
        bar = std::make_unique<QuickButtonBar>(&widget, toggle, mode, std::move(host));
        // A child counts as visible only once its window is shown, and several tests check
        // isVisible().
        widget.show();
    }

    // Picks the speed buttons out of the stored controls in the bar's own order and passes over
    // controls of other classes.
    QList<TSeSkinSpeedButton *> buttons() const
    {
        QList<TSeSkinSpeedButton *> result;
        for (QWidget *w : bar->storedControls()) {
            if (auto *b = qobject_cast<TSeSkinSpeedButton *>(w))
                result << b;
        }
        return result;
    }

    // Declared before bar and so destroyed after it: the bar goes while the widget and its buttons
    // still exist.
    QWidget widget;
    TSeSkinSpeedButton *toggle = nullptr;
    TSeSkinSpeedButton *mode = nullptr;
    std::unique_ptr<QuickButtonBar> bar;
};

} // namespace

// The fields stand in for the main window. A test sets m_choice and m_embeddedMode to steer the
// callbacks, and reads m_runs and m_embedded to see which nodes were opened and how.
class tst_QuickButtonBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void captionIsCutAtCharacterBoundary_data();
    void captionIsCutAtCharacterBoundary();
    void barStoredOnLeavingEditModeComesBack();
    void unknownClassGivesEmptyBarAndMessage();
    void newButtonTakesPictureByPosition();
    void noButtonForFolderAdministratorOrOutsideEditMode();
    void selectingMarksTheButtonAndDeletePacks();
    void buttonPictureComesFromPlainFilesOnly_data();
    void buttonPictureComesFromPlainFilesOnly();
    void emptiedBarClearsStoredRecord();
    void clickOpensNodeOrComplains();
    void closingInEditModeAsksBeforeStoring();
    void anotherProgramsBarIsAskedAboutAsClosingCan_data();
    void anotherProgramsBarIsAskedAboutAsClosingCan();
    void embeddedModeReleasesToggleWithoutStoring();

private:
    QuickButtonBar::Host host();
    void enterEditMode(Panel &panel);
    void makeButton(Panel &panel, int nodeId, const QString &caption, int kind = 1);
    QVariant storedBar();

    std::unique_ptr<qiv::test::SqliteDatabases> m_files;
    // The item selected in the pretended node list; empty means that nothing is selected.
    std::optional<QuickButtonBar::ListChoice> m_choice;
    // Node id and hint of the modal openings, in order; m_embedded below holds the ids opened
    // inside the main window.
    QList<QPair<int, QString>> m_runs;
    QList<int> m_embedded;
    bool m_embeddedMode = false;
};

void tst_QuickButtonBar::initTestCase()
{
    // A stored bar names the classes of its controls, so they must be registered before a bar is
    // loaded. The registry is global, so once for all tests is enough.
    qiv::shell::registerShellClasses(qiv::vcl::ClassRegistry::global());
}

void tst_QuickButtonBar::init()
{
    m_files = std::make_unique<qiv::test::SqliteDatabases>();
    appDatabases().SysDatabaseName = QStringLiteral("aq");
    m_files->add(appDatabases().SysDatabaseName, QStringLiteral("aq.db"));
    // The bar belongs to a user's row, so the row has to exist before anything is stored. It is
    // inserted without PrivateData, which stands for a user who has no bar yet.
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [](qiv::data::SqlConnection &c) {
        qiv::core::ensurePlatformSchema(c.database(), appDatabases().SysDatabaseName);
        c.execCommand(QStringLiteral("INSERT INTO User_aq (GID, GroupName, GType, ParentGID) VALUES (?, ?, 3, -1)"),
                      {UserId, QStringLiteral("李四")});
    });
    // Has to match the row just inserted. The user is no administrator, because an administrator
    // gets no buttons.
    appUser().CurrentUserID = UserId;
    appUser().IsAdmin = false;
    // The test object lives through all the tests, so its fields are set back by hand.
    m_choice.reset();
    m_runs.clear();
    m_embedded.clear();
    m_embeddedMode = false;
}

void tst_QuickButtonBar::cleanup()
{
    m_files.reset();
    appDatabases().SysDatabaseName.clear();
    appUser().CurrentUserID = 0;
    appUser().IsAdmin = false;
}

// The callbacks capture this and read the fields when they are called, so a test can change the
// mode or the selection after the panel is built.
QuickButtonBar::Host tst_QuickButtonBar::host()
{
    QuickButtonBar::Host h;
    h.embeddedMode = [this] { return m_embeddedMode; };
    h.selectedListItem = [this] { return m_choice; };
    h.showNodeEmbedded = [this](int id) { m_embedded << id; };
    h.runNodeModal = [this](int id, const QString &hint) { m_runs << qMakePair(id, hint); };
    return h;
}

void tst_QuickButtonBar::enterEditMode(Panel &panel)
{
    // The click switches the toggle over, so this helper must be called outside edit mode; inside
    // it, the click would leave edit mode and store the bar.
    QTest::mouseClick(panel.toggle, Qt::LeftButton);
    // A failure here returns from this helper alone; the calling test goes on with the failure
    // recorded.
    QVERIFY(panel.bar->editMode());
}

// Sets the pretended selection and triggers the command that makes a button from it. Kind 1 can
// become a button, kind 0 is a folder and cannot. The selection stays set afterwards.
void tst_QuickButtonBar::makeButton(Panel &panel, int nodeId, const QString &caption, int kind)
{
    m_choice = QuickButtonBar::ListChoice{nodeId, kind, caption};
    panel.bar->CustomItem47()->trigger();
}

// A NULL in the database comes back as a null QVariant, which the tests read as no bar stored.
QVariant tst_QuickButtonBar::storedBar()
{
    QVariant value;
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [&](qiv::data::SqlConnection &c) {
        value = c.scalar(QStringLiteral("SELECT PrivateData FROM User_aq WHERE GID = ?"), {UserId});
    });
    return value;
}

void tst_QuickButtonBar::captionIsCutAtCharacterBoundary_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    // The limit is four bytes with a Chinese character counted as two, so 客户 fills it exactly.
    QTest::newRow("two characters of four") << QStringLiteral("客户资料") << QStringLiteral("客户");
    // abc takes three bytes and 客 would need the fourth and a fifth, so it is dropped whole.
    QTest::newRow("fourth byte starts a character") << QStringLiteral("abc客户") << QStringLiteral("abc");
    // One byte and two make three; 户 would need the fourth and a fifth, so the result stays below
    // the limit.
    QTest::newRow("letter then characters") << QStringLiteral("a客户") << QStringLiteral("a客");
    QTest::newRow("letters only") << QStringLiteral("abcdef") << QStringLiteral("abcd");
    QTest::newRow("short") << QStringLiteral("表") << QStringLiteral("表");
    QTest::newRow("empty") << QString() << QString();
}

void tst_QuickButtonBar::captionIsCutAtCharacterBoundary()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QCOMPARE(QuickButtonBar::shortCaption(caption), expected);
}

void tst_QuickButtonBar::barStoredOnLeavingEditModeComesBack()
{
    // The picture as the button draws it at its own icon size, in a format with an alpha channel
    // so that transparency can be compared pixel by pixel.
    const auto drawnGlyph = [](TSeSkinSpeedButton *button) {
        return button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // Declared outside the block because it has to outlive the first panel.
    QImage madeGlyph;
    {
        Panel panel(host());
        panel.bar->LoadQuickButtons();
        QVERIFY(!panel.bar->hadPrivateData());
        enterEditMode(panel);
        QVERIFY(panel.bar->CustomItem47()->isEnabled());
        makeButton(panel, 11, QStringLiteral("客户资料"));
        makeButton(panel, 12, QStringLiteral("订单查询"));
        QCOMPARE(panel.buttons().size(), 2);
        madeGlyph = drawnGlyph(panel.buttons()[0]);
        // Making buttons writes nothing yet; the click on the toggle below does.
        QVERIFY(storedBar().isNull());
        QTest::mouseClick(panel.toggle, Qt::LeftButton);
        QVERIFY(!panel.bar->editMode());
        QVERIFY(!panel.bar->CustomItem47()->isEnabled());
        // Outside edit mode mask() is null, so callers have to check it before use.
        QVERIFY(!panel.bar->mask());
    }
    // TPF0 is the signature of a binary component stream, so the buttons are stored as streamed
    // components.
    QVERIFY(storedBar().toByteArray().startsWith("TPF0"));

    // The first panel is gone by now, so the buttons shown here come from the stored record.
    Panel again(host());
    again.bar->LoadQuickButtons();
    QVERIFY(again.bar->hadPrivateData());
    const QList<TSeSkinSpeedButton *> buttons = again.buttons();
    QCOMPARE(buttons.size(), 2);
    // The tag carries the node id and the hint the full caption, while the face shows the caption
    // cut to four bytes.
    QCOMPARE(qiv::vcl::componentTag(buttons[0]), 11);
    QCOMPARE(buttons[0]->Hint(), QStringLiteral("客户资料"));
    QCOMPARE(buttons[0]->text(), QStringLiteral("客户"));
    // Directly after the toggle: 4 + 55 = 59.
    QCOMPARE(buttons[0]->x(), 59);
    QCOMPARE(buttons[0]->y(), 2);
    QVERIFY(buttons[0]->autoRaise());
    QVERIFY(buttons[0]->ShowHint());
    QVERIFY(!buttons[0]->Glyph()->image().isNull());
    // The picture is drawn as it was made: what was transparent stays so, however it was stored.
    const QImage loadedGlyph = drawnGlyph(buttons[0]);
    QCOMPARE(loadedGlyph.size(), madeGlyph.size());
    int transparent = 0;
    for (int y = 0; y < madeGlyph.height(); ++y)
        for (int x = 0; x < madeGlyph.width(); ++x) {
            // Compares whether a pixel is fully transparent or not; colours and partial alpha are
            // left out.
            const bool clear = qAlpha(madeGlyph.pixel(x, y)) == 0;
            transparent += clear;
            QCOMPARE(qAlpha(loadedGlyph.pixel(x, y)) == 0, clear);
        }
    // Without any transparent pixel the loop above would have shown nothing about transparency.
    QVERIFY(transparent > 0);
    QCOMPARE(qiv::vcl::componentTag(buttons[1]), 12);
    QCOMPARE(buttons[1]->x(), buttons[0]->x() + buttons[0]->width());
    QVERIFY(buttons[0]->isVisible());
    // A loaded button opens its node like a made one.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    // The callback gets the whole caption, 订单查询, and not the shortened text on the button.
    QCOMPARE(m_runs, (QList<QPair<int, QString>>{{12, QStringLiteral("订单查询")}}));
}

void tst_QuickButtonBar::unknownClassGivesEmptyBarAndMessage()
{
    // A good record followed by one of a class this program does not know.
    QByteArray data;
    {
        // The block ends the writer and the buffer before more bytes are appended to the array
        // they write to.
        TSeSkinSpeedButton good;
        qiv::vcl::setComponentTag(&good, 3);
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(&buffer);
        writer.WriteRootComponent(&good);
    }
    // The length is given because the bytes end in zeros, where a C string would stop: 4 for the
    // signature, 1 for the name length 0x0e, 14 for the class name and 3 zeros make 22.
    data += QByteArray("TPF0\x0eTNoSuchButton1\x00\x00\x00", 22);
    qiv::core::withConnectionOf(appDatabases().SysDatabaseName, [&](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("UPDATE User_aq SET PrivateData = ? WHERE GID = ?"), {data, UserId});
    });

    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("quickbar.unreadable"), qiv::ui::IDOK);
    Panel panel(host());
    panel.bar->LoadQuickButtons();
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("quickbar.unreadable")});
    QVERIFY(answers.asked().constFirst().text.contains(QStringLiteral("TNoSuchButton")));
    // One unreadable record empties the whole bar: the good button before it is not kept either.
    QVERIFY(panel.bar->storedControls().isEmpty());
    // The two fixed controls stay and work.
    QVERIFY(panel.toggle->isVisible());
    enterEditMode(panel);
}

void tst_QuickButtonBar::newButtonTakesPictureByPosition()
{
    Panel panel(host());
    enterEditMode(panel);
    makeButton(panel, 1, QStringLiteral("甲"));
    makeButton(panel, 2, QStringLiteral("乙"));
    const QList<TSeSkinSpeedButton *> buttons = panel.buttons();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0]->x(), 59);
    // The picture index follows from the position: 59 / 40 - 1 = 0 in whole numbers.
    QCOMPARE(buttons[0]->Glyph()->image(), panel.bar->DefaultIco()->image(0));
    QCOMPARE(buttons[1]->x(), 59 + buttons[0]->width());
    // The same rule for the second button. From x = 80 on the index is 80 / 40 - 1 = 1, so the
    // first button must be at least 21 wide for the two pictures to differ.
    QCOMPARE(buttons[1]->Glyph()->image(), panel.bar->DefaultIco()->image(buttons[1]->x() / 40 - 1));
    QVERIFY(buttons[0]->Glyph()->image() != buttons[1]->Glyph()->image());
}

void tst_QuickButtonBar::noButtonForFolderAdministratorOrOutsideEditMode()
{
    Panel panel(host());
    // The selection is a proper one, but edit mode is off, so no button may appear.
    makeButton(panel, 5, QStringLiteral("不在编辑中"));
    // The direct call goes past the menu action, which is disabled outside edit mode, so the
    // command itself has to refuse as well.
    panel.bar->CustomItem47Click();
    enterEditMode(panel);
    // Edit mode is on from here; kind 0, a folder, is now the one reason to refuse.
    makeButton(panel, 5, QStringLiteral("文件夹"), 0);
    m_choice.reset();
    // Edit mode is on, but nothing is selected.
    panel.bar->CustomItem47Click();
    // Switched on for one attempt and off again, so that the administrator case after it is
    // refused for its own reason.
    m_embeddedMode = true;
    makeButton(panel, 5, QStringLiteral("嵌入时"));
    m_embeddedMode = false;
    appUser().IsAdmin = true;
    makeButton(panel, 5, QStringLiteral("管理员"));
    // One check covers all the attempts above, since a button made by any of them would still be
    // in the list.
    QVERIFY(panel.bar->storedControls().isEmpty());
}

void tst_QuickButtonBar::selectingMarksTheButtonAndDeletePacks()
{
    Panel panel(host());
    enterEditMode(panel);
    makeButton(panel, 1, QStringLiteral("甲"));
    makeButton(panel, 2, QStringLiteral("乙"));
    makeButton(panel, 3, QStringLiteral("丙"));
    QList<TSeSkinSpeedButton *> buttons = panel.buttons();
    // The middle button is the one deleted, which shows both that the right one goes and that its
    // neighbour closes the gap.
    TSeSkinSpeedButton *middle = buttons[1];
    // Noted before the deletion, because packing may move a button but must not change its width.
    const int thirdWidth = buttons[2]->width();

    // In edit mode a press selects the button instead of opening its node.
    QTest::mousePress(middle, Qt::LeftButton);
    QCOMPARE(panel.bar->selectedButton(), middle);
    QVERIFY(panel.bar->mask()->isVisible());
    QCOMPARE(panel.bar->mask()->geometry(), middle->geometry());
    QCOMPARE(panel.bar->mask()->covered(), middle);
    const QList<QWidget *> markers = panel.bar->markers();
    QCOMPARE(markers.size(), 8);
    const QRect r = middle->geometry();
    // A marker's top left corner lies 3 pixels left of and above the point it marks. The checks
    // take marker 0 at the top left, 7 at the bottom right and 4 halfway down the right side.
    QCOMPARE(markers[0]->pos(), r.topLeft() - QPoint(3, 3));
    // x + width is one more than QRect::right(), which names the last column inside, so the corner
    // is worked out from the size.
    QCOMPARE(markers[7]->pos(), QPoint(r.x() + r.width(), r.y() + r.height()) - QPoint(3, 3));
    QCOMPARE(markers[4]->pos(), QPoint(r.x() + r.width(), r.y() + r.height() / 2) - QPoint(3, 3));
    for (QWidget *marker : markers)
        QVERIFY(marker->isVisible());

    // The popup offers the button commands over a button, not over the empty bar.
    panel.bar->ToolBarPopupPopup(r.center());
    QVERIFY(panel.bar->miDelBtn()->isEnabled());
    // A point to the right of the three buttons and left of the mode button at 543, where the bar
    // is empty.
    panel.bar->ToolBarPopupPopup(QPoint(400, 10));
    QVERIFY(!panel.bar->miDelBtn()->isEnabled());
    QVERIFY(!panel.bar->miEditHint()->isEnabled());

    qiv::ui::ScriptedAnswers answers;
    // The answers are used up in order: No for the first deletion, Yes for the second.
    answers.answer(QStringLiteral("quickbar.confirmDelete"), qiv::ui::IDNO);
    answers.answer(QStringLiteral("quickbar.confirmDelete"), qiv::ui::IDYES);
    // The command works on the selected button, so the selection has to survive the No for the
    // second call to find it.
    panel.bar->miDelBtnClick();
    QCOMPARE(panel.buttons().size(), 3);
    panel.bar->miDelBtnClick();
    buttons = panel.buttons();
    QCOMPARE(buttons.size(), 2);
    // The selection has to go with the button; otherwise it would point to a control that is no
    // longer on the bar.
    QVERIFY(!panel.bar->selectedButton());
    // Tag 3 in second place: the third button moved up into the gap and now starts where the first
    // one ends.
    QCOMPARE(qiv::vcl::componentTag(buttons[1]), 3);
    QCOMPARE(buttons[1]->x(), buttons[0]->x() + buttons[0]->width());
    QCOMPARE(buttons[1]->width(), thirdWidth);
    // Packing moves the made buttons but not the fixed mode button at the right.
    QCOMPARE(panel.mode->x(), 543);
    QVERIFY(!panel.bar->mask()->isVisible());
}

void tst_QuickButtonBar::buttonPictureComesFromPlainFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link to fifo";
    // This value is the path itself, while the other two tell the test what to create.
    QTest::newRow("endless device") << "/dev/zero";
}

// "修改按钮图标" with a FIFO chosen would stop the program for good: it is not read, the button
// keeps its picture and the user is told.
void tst_QuickButtonBar::buttonPictureComesFromPlainFilesOnly()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString file = kind;
    std::unique_ptr<qiv::test::FifoPartner> partner;
    // Matches both fifo and link to fifo. For the device no partner is made, the pointer stays
    // null and file keeps the path.
    if (kind.contains(QLatin1String("fifo"))) {
        // The FIFO and the link both have names ending in .bmp, so the name cannot give away that
        // they are no pictures.
        const QString fifo = dir.filePath(QStringLiteral("管道.bmp"));
        // The partner takes the writing end and counts the readers it meets. It lives until the
        // test ends, so an attempt to read the FIFO in between would be counted.
        partner = std::make_unique<qiv::test::FifoPartner>(fifo, qiv::test::FifoPartner::End::Writer);
        QVERIFY(partner->made());
        file = fifo;
        if (kind != QLatin1String("fifo")) {
            file = dir.filePath(QStringLiteral("图.bmp"));
            QVERIFY(QFile::link(fifo, file));
        }
    }
    Panel panel(host());
    enterEditMode(panel);
    makeButton(panel, 1, QStringLiteral("甲"));
    TSeSkinSpeedButton *button = panel.buttons().constFirst();
    // The picture command works on the selected button, so one has to be pressed first.
    QTest::mousePress(button, Qt::LeftButton);
    const QImage before = button->Glyph()->image();
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("quickbar.badPicture"), qiv::ui::IDOK);
    panel.bar->miEditIcoClick(file);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("quickbar.badPicture")});
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
    QCOMPARE(button->Glyph()->image(), before);
}

void tst_QuickButtonBar::emptiedBarClearsStoredRecord()
{
    Panel panel(host());
    // Nothing is stored at this point, so this load finds no bar; the record emptied later is one
    // made in this same run.
    panel.bar->LoadQuickButtons();
    enterEditMode(panel);
    makeButton(panel, 1, QStringLiteral("甲"));
    QTest::mouseClick(panel.toggle, Qt::LeftButton);
    QVERIFY(!storedBar().isNull());

    // Emptied in the same run: the stored bar goes too, not only one that existed at login.
    enterEditMode(panel);
    // Selects the button, which the delete command needs.
    QTest::mousePress(panel.buttons().constFirst(), Qt::LeftButton);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("quickbar.confirmDelete"), qiv::ui::IDYES);
    panel.bar->miDelBtnClick();
    QTest::mouseClick(panel.toggle, Qt::LeftButton);
    // The field is NULL again and does not hold a stream with no buttons, so the user counts as
    // having no bar.
    QVERIFY(storedBar().isNull());
}

void tst_QuickButtonBar::clickOpensNodeOrComplains()
{
    Panel panel(host());
    enterEditMode(panel);
    makeButton(panel, 21, QStringLiteral("客户资料"));
    // Node id 0 gives a button that can be made but opens nothing; the complaint further down
    // comes from it.
    makeButton(panel, 0, QStringLiteral("坏的"));
    const QList<TSeSkinSpeedButton *> buttons = panel.buttons();
    // In edit mode a click is there to select, so the node must not open.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QVERIFY(m_runs.isEmpty());
    QTest::mouseClick(panel.toggle, Qt::LeftButton);

    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QCOMPARE(m_runs, (QList<QPair<int, QString>>{{21, QStringLiteral("客户资料")}}));
    m_embeddedMode = true;
    // The same button now goes to the other callback: the mode is looked up at the click, not when
    // the button is made.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QCOMPARE(m_embedded, QList<int>{21});

    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("quickbar.invalidButton"), qiv::ui::IDOK);
    // Still in embedded mode. The unchanged counts below show that neither callback was reached.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("quickbar.invalidButton")});
    QCOMPARE(m_runs.size(), 1);
    QCOMPARE(m_embedded.size(), 1);

    // The node was hidden from the person after the button was made: said, in either mode.
    appUser().HiddenNodes = QStringList{QStringLiteral("21")};
    // init does not reset HiddenNodes, so without this guard node 21 would stay hidden in later
    // tests, even after a failed check.
    const auto shown = qScopeGuard([] { appUser().HiddenNodes.reset(); });
    // One answer for the click in embedded mode and one for the click after it is switched off.
    answers.answer(QStringLiteral("quickbar.nodeHidden"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("quickbar.nodeHidden"), qiv::ui::IDOK);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    m_embeddedMode = false;
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("quickbar.invalidButton"), QStringLiteral("quickbar.nodeHidden"),
                                                   QStringLiteral("quickbar.nodeHidden")}));
    QVERIFY2(answers.asked().constLast().text.contains(QStringLiteral("权限")), qPrintable(answers.asked().constLast().text));
    QCOMPARE(m_runs.size(), 1);
    QCOMPARE(m_embedded.size(), 1);
}

void tst_QuickButtonBar::closingInEditModeAsksBeforeStoring()
{
    Panel panel(host());
    enterEditMode(panel);
    makeButton(panel, 1, QStringLiteral("甲"));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("quickbar.saveOnClose"), qiv::ui::IDCANCEL);
    answers.answer(QStringLiteral("quickbar.saveOnClose"), qiv::ui::IDOK);
    // Cancel stores nothing but leaves edit mode on, so the second closing asks again and its OK
    // stores the bar.
    panel.bar->mainWindowClosing();
    QVERIFY(storedBar().isNull());
    panel.bar->mainWindowClosing();
    QVERIFY(!storedBar().isNull());
    QCOMPARE(answers.asked().constFirst().text, QStringLiteral("对工具条的修改没有保存！\r\n\r\n按OK保存，按Cancel放弃保存。"));
    QCOMPARE(answers.asked().constFirst().buttons, (QList<int>{qiv::ui::IDOK, qiv::ui::IDCANCEL}));
}

// Another program stored this person's bar while this one edited it. Leaving the edit mode may go
// back to editing (取消); the program's end cannot: it offers 覆盖 and 不保存 only, and each does
// what it says.
void tst_QuickButtonBar::anotherProgramsBarIsAskedAboutAsClosingCan_data()
{
    QTest::addColumn<bool>("closing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored"); // the hint of the stored bar's button afterwards
    QTest::newRow("closing: 覆盖 stores this bar") << true << int(qiv::ui::IDYES) << QStringLiteral("甲");
    QTest::newRow("closing: 不保存 keeps the other's") << true << int(qiv::ui::IDNO) << QStringLiteral("乙");
    QTest::newRow("leaving edit mode: 取消 goes back to it") << false << int(qiv::ui::IDCANCEL) << QStringLiteral("乙");
}

void tst_QuickButtonBar::anotherProgramsBarIsAskedAboutAsClosingCan()
{
    QFETCH(bool, closing);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    // Loaded before the other panel stores its bar, so what this one started from is out of date
    // by the time it is saved.
    Panel mine(host());
    mine.bar->LoadQuickButtons();
    enterEditMode(mine);
    makeButton(mine, 1, QStringLiteral("甲"));
    {
        // Plays the other program: it starts from the same empty record, stores one button and is
        // gone before the first panel saves.
        Panel theirs(host());
        theirs.bar->LoadQuickButtons();
        enterEditMode(theirs);
        makeButton(theirs, 2, QStringLiteral("乙"));
        QTest::mouseClick(theirs.toggle, Qt::LeftButton);
        QVERIFY(!theirs.bar->editMode());
    }
    qiv::ui::ScriptedAnswers answers;
    // The two ways out use different questions, because only one of them can lead back to editing.
    const QString context = closing ? QStringLiteral("design.changedAtExit") : QStringLiteral("design.changedElsewhere");
    // At closing, the question whether to save comes first; its OK leads on to the one about the
    // other program's bar.
    answers.answer(QStringLiteral("quickbar.saveOnClose"), qiv::ui::IDOK);
    answers.answer(context, answer);
    if (closing)
        mine.bar->mainWindowClosing();
    else
        QTest::mouseClick(mine.toggle, Qt::LeftButton);
    QCOMPARE(answers.askedContexts().constLast(), context);
    const qiv::ui::Question &asked = answers.asked().constLast();
    // The captions as the user reads them, in order, so a changed label or an extra button shows
    // at closing.
    QStringList offered;
    for (int id : asked.buttons)
        offered << qiv::ui::buttonCaption(asked, id);
    if (closing) {
        QCOMPARE(offered, (QStringList{QStringLiteral("覆盖"), QStringLiteral("不保存")}));
        QVERIFY2(!asked.text.contains(QStringLiteral("回到编辑")), qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QStringLiteral("按“不保存”：保留其他程序保存的版本")), qPrintable(asked.text));
    } else {
        QVERIFY(offered.contains(QStringLiteral("取消")));
        QVERIFY2(asked.text.contains(QStringLiteral("回到编辑中")), qPrintable(asked.text));
        // Cancel keeps edit mode and the unsaved button 甲, while the database goes on holding 乙.
        QVERIFY(mine.bar->editMode());
        QCOMPARE(mine.buttons().size(), 1);
    }
    // A fresh panel reads what is really stored, so the hint 甲 or 乙 tells whose bar the answer let
    // through.
    Panel after(host());
    after.bar->LoadQuickButtons();
    QCOMPARE(after.buttons().size(), 1);
    QCOMPARE(after.buttons().constFirst()->Hint(), stored);
}

void tst_QuickButtonBar::embeddedModeReleasesToggleWithoutStoring()
{
    Panel panel(host());
    enterEditMode(panel);
    makeButton(panel, 1, QStringLiteral("甲"));
    // Ends edit mode without a click on the toggle, so the button just made is not written to the
    // database.
    panel.bar->releaseEditToggle();
    QVERIFY(!panel.bar->editMode());
    QVERIFY(!panel.toggle->isEnabled());
    QVERIFY(!panel.bar->mask());
    QVERIFY(storedBar().isNull());
    // Nothing to ask at closing once edit mode is over.
    panel.bar->mainWindowClosing();
    // The release also disabled the toggle; this call makes it usable again.
    panel.bar->setEditToggleEnabled(true);
    QVERIFY(panel.toggle->isEnabled());
}

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it for the program to link.
QTEST_MAIN(tst_QuickButtonBar)
#include "tst_QuickButtonBar.moc"
