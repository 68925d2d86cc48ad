/*
 * Tests a tree view control from the outside: its stream format, node operations, confirmations,
 * listener messages, searches, mouse and keyboard handling, and teardown. Most tests build the
 * same five-node sample, act on it, and compare the tree with a one-line text form of its shape.
 * Questions the view would put to the user are answered by a ScriptedAnswers object, which must be
 * given its replies before the action that asks; it also records what was asked, so a test can
 * prove that no question came up. Loading and saving go through in-memory buffers, and a stored
 * golden file pins the exact bytes. Mouse tests need a view that is really on screen, because they
 * aim at the rows' actual positions.
 */
#include "core/CoreClasses.h"
#include "core/TAdvFiler.h"
#include "core/TCustomAdvTreeView.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"
#include "tests/TestPaths.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

using qiv::ui::IDNO;
using qiv::ui::IDOK;
using qiv::ui::IDYES;
using qiv::ui::ScriptedAnswers;

// A cell with data of its own, to show that loading makes the view's class and lets it read.
class TFixNumberCell : public TAdvCell
{
    Q_OBJECT
    Q_CLASSINFO("CellLabel", "数字")
public:
    // Q_INVOKABLE makes the constructor reachable through the meta-object, so an instance can be
    // made from a class that is known only at run time.
    Q_INVOKABLE explicit TFixNumberCell(QObject *parent = nullptr) : TAdvCell(parent) {}
    // Store and Load must stay mirror images: the stream carries on right after the cell's data,
    // so reading more or less than was written would shift everything behind it.
    void Store(TWriter &AWriter) override { AWriter.WriteInteger(Value); }
    void Load(TReader &AReader) override { Value = AReader.ReadInteger(); }
    int Value = 0;
};

// A cell that refuses to have its caption edited, used to show that both EditNodeLabel and the
// edit key respect the answer.
class TFixFixedCell : public TAdvCell
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFixFixedCell(QObject *parent = nullptr) : TAdvCell(parent) {}
    bool CanEditLabel() override { return false; }
};

namespace {

// A listener control: records the cell of every selection message it receives.
class Listener : public QObject
{
public:
    // Kept as bare pointers and used only for comparison; a cell may be gone by the time a test
    // looks at the list. A null entry means the message carried no cell.
    QList<TAdvCell *> cells;

protected:
    bool event(QEvent *e) override
    {
        // The type check is what makes the static_cast below valid. Other events go on to QObject,
        // so the object still behaves normally, and returning true marks the message as handled.
        if (e->type() == TAdvCellSelectEvent::eventType()) {
            cells << static_cast<TAdvCellSelectEvent *>(e)->cell();
            return true;
        }
        return QObject::event(e);
    }
};

// Captions in pre-order with children in parentheses: "A(A1(A11),A2),B".
QString shape(const QList<TAdvNode *> &nodes)
{
    QStringList parts;
    for (TAdvNode *node : nodes) {
        QList<TAdvNode *> children;
        for (int i = 0; i < node->Count(); ++i)
            children << node->Item(i);
        parts << node->Text() + (children.isEmpty() ? QString() : QLatin1Char('(') + shape(children) + QLatin1Char(')'));
    }
    return parts.join(QLatin1Char(','));
}

// Collects the roots by index and leaves the rest to the list overload. An empty tree gives an
// empty string.
QString shape(const TCustomAdvTreeView &view)
{
    QList<TAdvNode *> roots;
    for (int i = 0; i < view.RootCount(); ++i)
        roots << view.Root(i);
    return shape(roots);
}

// Walks the tree in GetNext order and returns the first match, or null if no caption is equal.
// Captions in the sample are unique, so the result is unambiguous there; collapsed nodes are found
// as well.
TAdvNode *nodeByText(const TCustomAdvTreeView &view, const QString &text)
{
    for (TAdvNode *node = view.GetFirstNode(); node; node = node->GetNext()) {
        if (node->Text() == text)
            return node;
    }
    return nullptr;
}

// The buffer is opened for writing only and starts empty, so the result is exactly what one
// SaveToStream call wrote. An exception from the save passes through to the caller.
QByteArray saved(TCustomAdvTreeView &view)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    view.SaveToStream(&buffer);
    return buffer.data();
}

// Takes the bytes by value because QBuffer wants a pointer to an array it may modify; the local
// copy outlives the buffer. Read errors are not caught here, which the damaged-stream test relies
// on.
void load(TCustomAdvTreeView &view, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    view.LoadFromStream(&buffer);
}

QByteArray golden()
{
    QFile file(qiv::test::testDataPath(QStringLiteral("core"), QStringLiteral("advtree-small.bin")));
    // The QTest check macros return without a value and so cannot be used in a function that
    // returns one. qFatal ends the whole run instead, since nothing sensible can be compared
    // without the file.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("golden file missing");
    return file.readAll();
}

// A (A1 (A11), A2), B, quietly built and with fixed keys.
void buildSample(TCustomAdvTreeView &view)
{
    // Batch mode keeps the building from selecting nodes or announcing them, so each test starts
    // with nothing selected and with counters that see only its own actions.
    view.BeginBatch(false);
    TAdvNode *a = view.AddNode(nullptr, TCellClass(), QStringLiteral("A"));
    TAdvNode *a1 = view.AddChildNode(a, TCellClass(), QStringLiteral("A1"));
    view.AddChildNode(a1, TCellClass(), QStringLiteral("A11"));
    view.AddChildNode(a, TCellClass(), QStringLiteral("A2"));
    // AddNode places the new node beside the node it is given, so passing A makes B the second
    // root and not a child of A.
    view.AddNode(a, TCellClass(), QStringLiteral("B"));
    view.EndBatch(false);
    // The keys made by the view depend on the clock, so they are replaced by predictable ones: A11
    // gets "key-A11". Tests can then name a key outright.
    for (TAdvNode *node = view.GetFirstNode(); node; node = node->GetNext())
        node->setKey(QStringLiteral("key-") + node->Text());
}

// A shown view, wide enough that every node has its own row to aim the mouse at.
struct ShownView
{
    TAdvTreeView view;
    // withSample: the sample tree, opened all the way down.
    explicit ShownView(bool withSample = false)
    {
        // Expanding matters for the mouse tests: a node under a collapsed parent has no visible
        // row, and centre() would have nothing to point at.
        if (withSample) {
            buildSample(view);
            view.expandAll();
        }
        view.resize(300, 400);
        // A row's position is only dependable once the window has been laid out and shown, so the
        // constructor waits for exposure. A QTest macro here would leave just the constructor and
        // let the test run on, hence qFatal.
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qFatal("view not exposed");
    }
    // The caption's edit box while a caption is being edited.
    QLineEdit *editor() const { return view.viewport()->findChild<QLineEdit *>(); }
    TAdvNode *node(const char *text) const { return nodeByText(view, QString::fromUtf8(text)); }
    // visualItemRect gives viewport coordinates, which is why the mouse events are sent to the
    // viewport and not to the view itself.
    QPoint centre(TAdvNode *node) const { return view.visualItemRect(node).center(); }
    // Presses on one node and releases on another. A null target aims two pixels above the
    // viewport's bottom edge, straight below the start. The modifiers go only into the release, so
    // a test that passes Shift shows that the view looks at the key when dropping, not when the
    // drag begins.
    void drag(TAdvNode *from, TAdvNode *to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint start = centre(from);
        const QPoint end = to ? centre(to) : QPoint(start.x(), view.viewport()->height() - 2);
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // A short move near the pressed point comes first, so the view sees the pointer leave the
        // start before it arrives over the target.
        QTest::mouseMove(view.viewport(), start + QPoint(0, 5));
        QTest::mouseMove(view.viewport(), end);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, modifiers, end);
    }
};

} // namespace

// QTest runs the private slots in turn, and a slot named with the ending _data fills the table for
// the test of the same name, which then runs once per row. Renaming one of such a pair means
// renaming the other. Each test makes its own view, so no tree carries over from one to the next.
class tst_TAdvTreeView : public QObject
{
    Q_OBJECT
private slots:
    void streamRoundTripKeepsCaptionsKeysAndShape();
    void emptyStreamGivesEmptyTree();
    void smallTreeHasGoldenBytes();
    void goldenBytesLoadIntoTheirTree();
    void loadedCellsAreOfTheClassSetWhenRegistering();
    void nodeWithMostChildrenRoundTripsWhole();
    void moreChildrenThanTheCountHoldsAreRefusedBeforeWriting();
    void longCaptionIsStoredCutAtCharacterBoundary();
    void damagedStreamRaisesAndKeepsWhatWasRead_data();
    void damagedStreamRaisesAndKeepsWhatWasRead();
    void fileRoundTripAndMissingFileRaises();

    void nodeOperationsPlaceAnnounceAndSelect_data();
    void nodeOperationsPlaceAnnounceAndSelect();
    void emptyCaptionNamesTheCellKind();
    void batchModeSilencesAnnouncingSelectingAndQuestions();
    void nodeKeysHaveTheirFormAndStayUnique_data();
    void nodeKeysHaveTheirFormAndStayUnique();

    void moveAsksWithSuffixAndPlacesNode_data();
    void moveAsksWithSuffixAndPlacesNode();
    void decliningMoveMovesNothingAndFiresNoOnNodeMoved();
    void moveIntoOwnSubtreeIsRefused();

    void deleteAsksAgainForBranches_data();
    void deleteAsksAgainForBranches();
    void deletingLastNodeTellsListenersNoCell();
    void deletedNodeFreesOnlyTheCellItOwns();
    void selectionAndCellChangesReachListeners();

    void searchFromFirstRootFindingNothingAsksNothingAndClearsSelection();
    void wrapAroundIsOfferedAtTheEnd_data();
    void wrapAroundIsOfferedAtTheEnd();
    void searchNodeFullWrapsSilentlyAndKeepsSelectionWhenNothingFound();
    void findNode1MatchesWildcardIgnoringCase();
    void findNode1ReportsNothingFound();
    void findNextNodeRepeatsTheLastSearch();

    void draggingMovesNodeUnderTarget_data();
    void draggingMovesNodeUnderTarget();
    void draggingOntoDescendantIsRefused();
    void droppingOntoParentDoesNothing();
    void needDragCanVetoDragging();
    void rightButtonSelectsAndShowsMenuUnlessVetoed_data();
    void rightButtonSelectsAndShowsMenuUnlessVetoed();
    void enterTogglesExpansion();
    void labelEditingIsGatedByTheCell();
    void committedEditPassesThroughOnEdited();
    void cancelledEditTellsOnEditedWithNoNode();

    void treeViewIsRegisteredUnderItsClassName();
    void confirmOptionsDefaultToDeleteAndMoveByName();
    void imageIndexComesFromTheHandler();
    void destroyingTheViewFreesCellsAndRunsNoHandlers();
    void clearTellsOfEveryNodeWithoutAsking();
};

void tst_TAdvTreeView::streamRoundTripKeepsCaptionsKeysAndShape()
{
    TAdvTreeView source;
    buildSample(source);
    // A short string's length fits in one byte, so it ends at 255 characters; 300 forces the
    // longer form of storing a key.
    source.Root(1)->setKey(QString(300, QLatin1Char('k'))); // a key beyond a short string
    const QByteArray bytes = saved(source);

    TAdvTreeView target;
    load(target, bytes);
    QCOMPARE(shape(target), QStringLiteral("A(A1(A11),A2),B"));
    // Steps through both trees together. The loop runs while either still has a node and the
    // QVERIFY inside demands both, so a missing or extra node fails the test before GetNext could
    // be called on null.
    for (TAdvNode *a = source.GetFirstNode(), *b = target.GetFirstNode(); a || b; a = a->GetNext(), b = b->GetNext()) {
        QVERIFY(a && b);
        QCOMPARE(b->key(), a->key());
        QVERIFY(b->Cell());
        // Loading has to tie node and cell together in both directions: the node knows its cell,
        // and the cell names the node as its parent and counts as linked.
        QCOMPARE(b->Cell()->Parent(), b);
        QVERIFY(b->Cell()->Linked());
    }
    // Saving the loaded tree again must give the same bytes, which would also reveal a difference
    // that the captions and keys do not show.
    QCOMPARE(saved(target), bytes);
}

void tst_TAdvTreeView::emptyStreamGivesEmptyTree()
{
    TAdvTreeView view;
    // The view is filled first so that the test shows loading replaces the old content. Zero bytes
    // are a valid stream here, not a read error, and an empty tree is written as zero bytes again.
    buildSample(view);
    load(view, QByteArray());
    QCOMPARE(view.RootCount(), 0);
    QCOMPARE(saved(view), QByteArray());
}

void tst_TAdvTreeView::smallTreeHasGoldenBytes()
{
    // Built by hand and not with buildSample because the golden file holds its own small tree: a
    // plain caption, a caption outside ASCII, and two short keys beside one of 256 characters, the
    // first length that no longer fits a one-byte count.
    TAdvTreeView view;
    view.BeginBatch(false);
    TAdvNode *a = view.AddNode(nullptr, TCellClass(), QStringLiteral("A"));
    TAdvNode *child = view.AddChildNode(a, TCellClass(), QStringLiteral("中"));
    TAdvNode *b = view.AddNode(nullptr, TCellClass(), QStringLiteral("B"));
    view.EndBatch(false);
    a->setKey(QStringLiteral("K1"));
    child->setKey(QStringLiteral("K2"));
    b->setKey(QString(256, QLatin1Char('k')));
    // Compared as spaced hex so that a failure prints readable bytes instead of raw binary.
    QCOMPARE(saved(view).toHex(' '), golden().toHex(' '));
}

void tst_TAdvTreeView::goldenBytesLoadIntoTheirTree()
{
    TAdvTreeView view;
    load(view, golden());
    QCOMPARE(shape(view), QStringLiteral("A(中),B"));
    QCOMPARE(view.Root(0)->key(), QStringLiteral("K1"));
    QCOMPARE(view.Root(0)->Item(0)->key(), QStringLiteral("K2"));
    QCOMPARE(view.Root(1)->key(), QString(256, QLatin1Char('k')));
}

void tst_TAdvTreeView::loadedCellsAreOfTheClassSetWhenRegistering()
{
    // The stream does not decide the cell class; the loading view does. Source and target must
    // therefore set the same class in OnRegisterCell, or the target's cells would not read the
    // number that the source's cells wrote.
    TAdvTreeView source;
    source.OnRegisterCell = [](TCustomAdvTreeView *Sender) { Sender->SetCellClass(TCellClass::of<TFixNumberCell>()); };
    TAdvNode *n = source.AddNode(nullptr, TCellClass(), QString());
    // No class is passed to AddNode, so the cell comes from the class set in the handler. The
    // empty caption is filled with 新建 plus that class's CellLabel, 数字.
    QCOMPARE(n->Text(), QStringLiteral("新建数字"));
    static_cast<TFixNumberCell *>(n->Cell())->Value = 1234;
    source.AddChildNode(n, TCellClass(), QStringLiteral("child"));
    const QByteArray bytes = saved(source);

    TAdvTreeView target;
    int registered = 0;
    target.OnRegisterCell = [&](TCustomAdvTreeView *Sender) {
        ++registered;
        Sender->SetCellClass(TCellClass::of<TFixNumberCell>());
    };
    load(target, bytes);
    // Registration must have happened by the time the first cell is made, and only once for the
    // whole load, although the tree has two nodes.
    QCOMPARE(registered, 1);
    QCOMPARE(shape(target), QStringLiteral("新建数字(child)"));
    // The cast gives null if the cell is of another class, so the check after it proves the class,
    // and 1234 proves that the cell's own Load ran.
    auto *cell = qobject_cast<TFixNumberCell *>(target.GetFirstNode()->Cell());
    QVERIFY(cell);
    QCOMPARE(cell->Value, 1234);
}

void tst_TAdvTreeView::nodeWithMostChildrenRoundTripsWhole()
{
    // The child count is stored in two bytes, so 65535 is the largest number a node can have. This
    // is the accepted side of the limit; the next test takes the refused side with one more.
    TAdvTreeView view;
    view.BeginBatch(true);
    TAdvNode *parent = view.AddNode(nullptr, TCellClass(), QStringLiteral("P"));
    for (int i = 0; i < 65535; ++i)
        view.AddChildNode(parent, TCellClass(), QString::number(i));
    view.EndBatch(true);
    const QByteArray bytes = saved(view);

    TAdvTreeView target;
    load(target, bytes);
    QCOMPARE(target.RootCount(), 1);
    QCOMPARE(target.GetFirstNode()->Count(), 65535);
    // The last child has index 65534, and its caption is its index, so this shows that nothing was
    // lost or shifted along the way.
    QCOMPARE(target.GetFirstNode()->Item(65534)->Text(), QStringLiteral("65534"));
}

void tst_TAdvTreeView::moreChildrenThanTheCountHoldsAreRefusedBeforeWriting()
{
    TAdvTreeView view;
    view.BeginBatch(true);
    // This root comes ahead of the oversized one and could be written without trouble. It is here
    // so that the check at the end can tell a refusal up front from one halfway through.
    view.AddNode(nullptr, TCellClass(), QStringLiteral("before"));
    TAdvNode *parent = view.AddNode(nullptr, TCellClass(), QStringLiteral("P"));
    for (int i = 0; i < 65536; ++i)
        view.AddChildNode(parent, TCellClass(), QStringLiteral("c"));
    view.EndBatch(true);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        view.SaveToStream(&buffer);
        QFAIL("a count that wraps was written");
    } catch (const EWriteError &e) {
        // 65536 would wrap to 0 in a two-byte count, and the children would then be read back as
        // something else. The message must name the actual number.
        QVERIFY2(e.Message.contains(QStringLiteral("65536")), qPrintable(e.Message));
    }
    // Not even the first root may have been written: the counts are checked over the tree before
    // any output, so a refused save leaves no partial data in the stream.
    QCOMPARE(buffer.size(), 0);
}

void tst_TAdvTreeView::longCaptionIsStoredCutAtCharacterBoundary()
{
    TAdvTreeView view;
    // The character takes two bytes in the stream, and a caption's length is a single byte, at
    // most 255. Since 255 is odd, 127 characters or 254 bytes is the most that fits without
    // splitting one.
    TAdvNode *node = view.AddNode(nullptr, TCellClass(), QString(200, QChar(0x4E2D))); // 400 bytes
    node->setKey(QStringLiteral("K"));
    const QByteArray bytes = saved(view);
    // The stream opens with the caption's length byte, so the first byte shows directly where the
    // cut was made.
    QCOMPARE(quint8(bytes.at(0)), 254); // 127 whole characters; never half of one
    TAdvTreeView target;
    load(target, bytes);
    QCOMPARE(target.GetFirstNode()->Text(), QString(127, QChar(0x4E2D)));
}

void tst_TAdvTreeView::damagedStreamRaisesAndKeepsWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kept");
    // The cuts follow from the layout. A takes bytes 0 to 7: length, letter, a four-byte key entry
    // and a two-byte child count. Its child starts at 8 and takes one byte more, for the two-byte
    // character. Keeping 7 bytes thus splits A's count, and keeping 15 ends right before the
    // child's count. A change to the golden file means working these numbers out again.
    const QByteArray full = golden();
    QTest::newRow("cut in the first child count") << full.left(7) << QStringLiteral("A");
    QTest::newRow("cut before the child's count") << full.left(15) << QStringLiteral("A(中)");
    // B's caption has been read by then but its key is incomplete, so B is not kept. In the first
    // row A's key was whole and only the count was cut, so A stays: a node counts as read once its
    // key is.
    QTest::newRow("cut in the second root's key") << full.left(100) << QStringLiteral("A(中)");
    // Replaces the last two bytes, B's child count, with 5, low byte first, while no children
    // follow. The explicit length 2 is needed because the second byte is zero and would otherwise
    // end the literal.
    QTest::newRow("a count beyond the stream") << full.left(full.size() - 2) + QByteArray("\x05\x00", 2)
                                                << QStringLiteral("A(中),B");
    QByteArray badTag = full;
    // Byte 2 follows A's length byte and its one letter, so it is the byte that tells what kind of
    // string the key is. The load fails before A is complete, and the tree stays empty.
    badTag[2] = 0x7F;
    QTest::newRow("a key of an unknown kind") << badTag << QString();
}

void tst_TAdvTreeView::damagedStreamRaisesAndKeepsWhatWasRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kept);
    TAdvTreeView view;
    // The exception must come out of the load, yet the nodes read before it stay in the view;
    // nothing is rolled back.
    QVERIFY_THROWS_EXCEPTION(EReadError, load(view, bytes));
    QCOMPARE(shape(view), kept);
}

void tst_TAdvTreeView::fileRoundTripAndMissingFileRaises()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tree.bin"));
    TAdvTreeView source;
    buildSample(source);
    source.SaveToFile(path);
    TAdvTreeView target;
    target.LoadFromFile(path);
    QCOMPARE(shape(target), QStringLiteral("A(A1(A11),A2),B"));
    // Opening the file fails before the tree is touched, so the earlier content is still there.
    // That differs from a damaged stream, where loading has already begun.
    QVERIFY_THROWS_EXCEPTION(EFOpenError, target.LoadFromFile(dir.filePath(QStringLiteral("missing.bin"))));
    QCOMPARE(shape(target), QStringLiteral("A(A1(A11),A2),B"));
}

void tst_TAdvTreeView::nodeOperationsPlaceAnnounceAndSelect_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("expectedShape");
    QTest::addColumn<bool>("selects");
    // The operations are all given A1. Add puts N last among A1's siblings, after A2; Insert puts
    // it directly before A1; AddChild puts it last among A1's children, after A11. The NoSelect
    // forms share the shapes and differ only in leaving the selection alone.
    const QString add = QStringLiteral("A(A1(A11),A2,N),B");
    const QString insert = QStringLiteral("A(N,A1(A11),A2),B");
    const QString child = QStringLiteral("A(A1(A11,N),A2),B");
    QTest::newRow("AddNode") << "AddNode" << add << true;
    QTest::newRow("InsertNode") << "InsertNode" << insert << true;
    QTest::newRow("AddChildNode") << "AddChildNode" << child << true;
    QTest::newRow("AddNodeNoSelect") << "AddNodeNoSelect" << add << false;
    QTest::newRow("InsertNodeNoSelect") << "InsertNodeNoSelect" << insert << false;
    QTest::newRow("AddChildNodeNoSelect") << "AddChildNodeNoSelect" << child << false;
    QTest::newRow("AddCellNode") << "AddCellNode" << add << true;
    QTest::newRow("InsertCellNode") << "InsertCellNode" << insert << true;
    QTest::newRow("AddChildCellNode") << "AddChildCellNode" << child << true;
}

void tst_TAdvTreeView::nodeOperationsPlaceAnnounceAndSelect()
{
    QFETCH(QString, operation);
    QFETCH(QString, expectedShape);
    QFETCH(bool, selects);
    TAdvTreeView view;
    buildSample(view);
    TAdvNode *a1 = nodeByText(view, QStringLiteral("A1"));
    // B is selected beforehand so that there is a selection to keep or to lose; the handler is
    // attached after the sample is built and sees only the operation under test.
    view.SelectNode(nodeByText(view, QStringLiteral("B")));
    QList<TAdvNode *> announced;
    view.OnNewNode = [&](TCustomAdvTreeView *, TAdvNode *Node) { announced << Node; };

    const QString n = QStringLiteral("N");
    const TCellClass none;
    // Made for every row, although only the three CellNode operations hand it to the view. The
    // other entries delete it themselves, and just the chosen entry runs, so it is either adopted
    // or deleted once. A new entry has to do one of the two.
    auto *cell = new TAdvCell;
    cell->SetCaption(n);
    QHash<QString, std::function<TAdvNode *()>> operations{
        {"AddNode", [&] { delete cell; return view.AddNode(a1, none, n); }},
        {"InsertNode", [&] { delete cell; return view.InsertNode(a1, none, n); }},
        {"AddChildNode", [&] { delete cell; return view.AddChildNode(a1, none, n); }},
        {"AddNodeNoSelect", [&] { delete cell; return view.AddNodeNoSelect(a1, none, n); }},
        {"InsertNodeNoSelect", [&] { delete cell; return view.InsertNodeNoSelect(a1, none, n); }},
        {"AddChildNodeNoSelect", [&] { delete cell; return view.AddChildNodeNoSelect(a1, none, n); }},
        {"AddCellNode", [&] { return view.AddCellNode(a1, cell); }},
        {"InsertCellNode", [&] { return view.InsertCellNode(a1, cell, n); }},
        {"AddChildCellNode", [&] { return view.AddChildCellNode(a1, cell, n); }},
    };
    QVERIFY(operations.contains(operation));
    TAdvNode *made = operations.value(operation)();

    QCOMPARE(shape(view), expectedShape);
    // Comparing whole lists checks two things: the handler ran exactly once, and it was given the
    // very node the call returned.
    QCOMPARE(announced, QList<TAdvNode *>{made});
    QCOMPARE(view.GetSelectedNode() == made, selects);
    QVERIFY(made->Cell());
    QCOMPARE(made->Cell()->Parent(), made);
    QVERIFY(made->Cell()->Linked());
    QVERIFY(!made->key().isEmpty());
}

void tst_TAdvTreeView::emptyCaptionNamesTheCellKind()
{
    TAdvTreeView view;
    // The caption is built from 新建 and the cell class's label. The default cell has no label to
    // add, so the second node is named just 新建.
    QCOMPARE(view.AddNode(nullptr, TCellClass::of<TFixNumberCell>(), QString())->Text(), QStringLiteral("新建数字"));
    QCOMPARE(view.AddNode(nullptr, TCellClass(), QString())->Text(), QStringLiteral("新建"));
}

void tst_TAdvTreeView::batchModeSilencesAnnouncingSelectingAndQuestions()
{
    ScriptedAnswers answers; // none queued: any question would end the test
    TAdvTreeView view;
    buildSample(view);
    TAdvNode *b = nodeByText(view, QStringLiteral("B"));
    view.SelectNode(b);
    Listener listener;
    view.AddListener(&listener);
    int announced = 0, moved = 0;
    view.OnNewNode = [&](TCustomAdvTreeView *, TAdvNode *) { ++announced; };
    view.OnNodeMoved = [&](TAdvNode *, TAdvNode *, TNodeAttachMode) { ++moved; };

    view.BeginBatch(true);
    TAdvNode *added = view.AddNode(b, TCellClass(), QStringLiteral("N"));
    // N becomes a child of A, so deleting A next takes five nodes with it: A, A1, A11, A2 and N.
    view.MoveNode(added, nodeByText(view, QStringLiteral("A")), naAddChild);
    QVERIFY(view.DeleteNode(nodeByText(view, QStringLiteral("A"))));
    view.EndBatch(true);

    QCOMPARE(announced, 0);
    // Moving is the exception: OnNodeMoved still runs in batch mode, while OnNewNode stays silent
    // and the selection stays on B.
    QCOMPARE(moved, 1);
    QCOMPARE(view.GetSelectedNode(), b);
    QCOMPARE(shape(view), QStringLiteral("B"));
    QCOMPARE(answers.asked().size(), 0);
    // Deleted nodes still tell the listeners that their cell is gone.
    QCOMPARE(listener.cells, QList<TAdvCell *>(5, nullptr));
}

void tst_TAdvTreeView::nodeKeysHaveTheirFormAndStayUnique_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("key");
    // The fields are year, month, day, hour, minute, second and millisecond. Only the year is
    // padded, to two digits: 2026-01-02 03:04:05.006 gives 26 1 2 3 4 5 6, joined to 26123456.
    // Without padding different times can give the same text, as January 11 and November 1 both
    // contribute 111, so the time alone does not make a key unique.
    QTest::newRow("no leading zeros") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)) << "Menu26123456";
    QTest::newRow("two-digit fields") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 999))
                                      << "Menu991231235958999";
    QTest::newRow("year keeps two digits") << QDateTime(QDate(2005, 11, 1), QTime(0, 0, 0, 0)) << "Menu051110000";
}

void tst_TAdvTreeView::nodeKeysHaveTheirFormAndStayUnique()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, key);
    QCOMPARE(qiv::core::nodeKeyFor(time), key);

    QSet<QString> keys;
    // The optional underscore and number leave room to tell apart keys made at the same time.
    const QRegularExpression form(QStringLiteral("^Menu\\d+(_\\d+)?$"));
    // A loop this fast makes many keys within one millisecond, so the time-based part repeats; the
    // set shrinks below 2000 if any key is given out twice.
    for (int i = 0; i < 2000; ++i) {
        const QString made = qiv::core::newNodeKey();
        QVERIFY2(form.match(made).hasMatch(), qPrintable(made));
        keys.insert(made);
    }
    QCOMPARE(keys.size(), 2000);
    // A key a loaded tree holds is never handed out again.
    const QString now = qiv::core::nodeKeyFor(QDateTime::currentDateTime());
    qiv::core::reserveNodeKey(now);
    QVERIFY(qiv::core::newNodeKey() != now);
}

void tst_TAdvTreeView::moveAsksWithSuffixAndPlacesNode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("expectedShape");
    // The end of the question follows the mode: 下 for the two child modes, 前 for naInsert, and
    // nothing for the two sibling modes. naAddFirst and naInsert give the same shape here only
    // because A1 is already the first child of A.
    QTest::newRow("naAdd") << int(naAdd) << "确实要移动“B”到“A1”吗？" << "A(A1(A11),A2,B)";
    QTest::newRow("naAddFirst") << int(naAddFirst) << "确实要移动“B”到“A1”吗？" << "A(B,A1(A11),A2)";
    QTest::newRow("naAddChild") << int(naAddChild) << "确实要移动“B”到“A1”下吗？" << "A(A1(A11,B),A2)";
    QTest::newRow("naAddChildFirst") << int(naAddChildFirst) << "确实要移动“B”到“A1”下吗？" << "A(A1(B,A11),A2)";
    QTest::newRow("naInsert") << int(naInsert) << "确实要移动“B”到“A1”前吗？" << "A(B,A1(A11),A2)";
}

void tst_TAdvTreeView::moveAsksWithSuffixAndPlacesNode()
{
    QFETCH(int, mode);
    QFETCH(QString, question);
    QFETCH(QString, expectedShape);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmMove"), IDYES);
    TAdvTreeView view;
    buildSample(view);
    TAdvNode *b = nodeByText(view, QStringLiteral("B"));
    TAdvNode *a1 = nodeByText(view, QStringLiteral("A1"));
    view.SelectNode(b);
    QList<TAdvNode *> moved;
    view.OnNodeMoved = [&](TAdvNode *FromNode, TAdvNode *ToNode, TNodeAttachMode AMode) {
        moved << FromNode << ToNode;
        // The handler is told the mode that was passed in, not one derived from the resulting
        // position.
        QCOMPARE(int(AMode), mode);
    };

    view.MoveNode(b, a1, TNodeAttachMode(mode));
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, question);
    QCOMPARE(shape(view), expectedShape);
    QCOMPARE(moved, (QList<TAdvNode *>{b, a1}));
    // The node was selected before the move and must still be afterwards, although it was taken
    // out of one place and put into another.
    QCOMPARE(view.GetSelectedNode(), b);
}

void tst_TAdvTreeView::decliningMoveMovesNothingAndFiresNoOnNodeMoved()
{
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmMove"), IDNO);
    TAdvTreeView view;
    buildSample(view);
    int moved = 0;
    view.OnNodeMoved = [&](TAdvNode *, TAdvNode *, TNodeAttachMode) { ++moved; };
    view.MoveNode(nodeByText(view, QStringLiteral("B")), nodeByText(view, QStringLiteral("A1")), naAddChild);
    // The context list shows that the question was really asked, so the unchanged tree is due to
    // the answer and not to a move that never got that far.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("tree.confirmMove")});
    QCOMPARE(shape(view), QStringLiteral("A(A1(A11),A2),B"));
    QCOMPARE(moved, 0);
}

void tst_TAdvTreeView::moveIntoOwnSubtreeIsRefused()
{
    // No reply is queued, so the refusal has to come before the confirmation.
    ScriptedAnswers answers;
    TAdvTreeView view;
    buildSample(view);
    int moved = 0;
    view.OnNodeMoved = [&](TAdvNode *, TAdvNode *, TNodeAttachMode) { ++moved; };
    TAdvNode *a = nodeByText(view, QStringLiteral("A"));
    // Three ways of putting A inside itself: under a grandchild, beside its own child, which would
    // also make A its own parent, and onto itself. Carrying out any of them would cut the branch
    // off from the roots.
    view.MoveNode(a, nodeByText(view, QStringLiteral("A11")), naAddChild);
    view.MoveNode(a, nodeByText(view, QStringLiteral("A2")), naInsert);
    view.MoveNode(a, a, naAddChild);
    QCOMPARE(shape(view), QStringLiteral("A(A1(A11),A2),B"));
    QCOMPARE(answers.asked().size(), 0);
    QCOMPARE(moved, 0);
}

void tst_TAdvTreeView::deleteAsksAgainForBranches_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("replies");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("remaining");
    const QString confirm = QStringLiteral("确实要删除“%1”吗？");
    const QString branch = QStringLiteral("“%1”含有分支，确实要删除吗？");
    // Each row lists its replies and questions in the order they come up. A leaf is asked about
    // once; a node with children gets a second question, but only after yes to the first. The node
    // goes only if the last reply is yes.
    QTest::newRow("leaf, yes") << "A2" << QList<int>{IDYES} << QStringList{confirm.arg("A2")} << true
                               << "A(A1(A11)),B";
    QTest::newRow("leaf, no") << "A2" << QList<int>{IDNO} << QStringList{confirm.arg("A2")} << false
                              << "A(A1(A11),A2),B";
    QTest::newRow("branch, yes twice") << "A1" << QList<int>{IDYES, IDYES}
                                       << QStringList{confirm.arg("A1"), branch.arg("A1")} << true << "A(A2),B";
    QTest::newRow("branch, then no") << "A1" << QList<int>{IDYES, IDNO}
                                     << QStringList{confirm.arg("A1"), branch.arg("A1")} << false
                                     << "A(A1(A11),A2),B";
}

void tst_TAdvTreeView::deleteAsksAgainForBranches()
{
    QFETCH(QString, caption);
    QFETCH(QList<int>, replies);
    QFETCH(QStringList, questions);
    QFETCH(bool, deleted);
    QFETCH(QString, remaining);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmDelete"), replies.at(0));
    // The second reply is queued only where a second question is expected, so one that appears for
    // a leaf would find no answer waiting.
    if (replies.size() > 1)
        answers.answer(QStringLiteral("tree.confirmDeleteBranch"), replies.at(1));
    TAdvTreeView view;
    buildSample(view);
    QStringList gone;
    // The handler reads the caption and key, so it must run while the node is still whole.
    view.OnDeleteNode = [&](TCustomAdvTreeView *, TAdvNode *Node) { gone << Node->Text() + '/' + Node->key(); };

    QCOMPARE(view.DeleteNode(nodeByText(view, caption)), deleted);
    QStringList asked;
    for (const auto &q : answers.asked())
        asked << q.text;
    QCOMPARE(asked, questions);
    QCOMPARE(shape(view), remaining);
    // Children are reported before their parent, so a handler never meets a node whose parent has
    // already been reported.
    if (deleted && caption == QLatin1String("A1"))
        QCOMPARE(gone, (QStringList{"A11/key-A11", "A1/key-A1"}));
}

void tst_TAdvTreeView::deletingLastNodeTellsListenersNoCell()
{
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmDelete"), IDYES);
    TAdvTreeView view;
    TAdvNode *only = view.AddNode(nullptr, TCellClass(), QStringLiteral("only"));
    Listener listener;
    view.AddListener(&listener);
    view.AddListener(&listener); // once only
    QList<QObject *> menuChecks;
    view.OnCheckMenu = [&](QObject *Sender) { menuChecks << Sender; };

    QVERIFY(view.DeleteNode(only));
    QCOMPARE(view.RootCount(), 0);
    QVERIFY(!listener.cells.isEmpty());
    // Every message must be without a cell; how many there are is left open, since both the
    // deletion and the lost selection may send one.
    QCOMPARE(listener.cells.count(nullptr), listener.cells.size());
    QVERIFY(!menuChecks.isEmpty());
    // The menu check must end on null, so that commands which need a node can be switched off once
    // the tree is empty.
    QCOMPARE(menuChecks.last(), nullptr);

    view.RemoveListener(&listener);
    listener.cells.clear();
    // Outside batch mode AddNode selects the new node, which would send a message to a listener
    // still on the list.
    view.AddNode(nullptr, TCellClass(), QStringLiteral("again"));
    QCOMPARE(listener.cells.size(), 0);
}

void tst_TAdvTreeView::deletedNodeFreesOnlyTheCellItOwns()
{
    TAdvTreeView view;
    // With no options set the view deletes without asking, so this test needs no scripted answers.
    view.SetConfirmOptions({});
    TAdvNode *owner = view.AddNode(nullptr, TCellClass(), QStringLiteral("owner"));
    TAdvNode *borrower = view.AddNode(nullptr, TCellClass(), QStringLiteral("borrower"));
    QPointer<TAdvCell> owned = owner->Cell();
    QPointer<TAdvCell> replaced = borrower->Cell();
    // On the stack on purpose: if the view deleted this cell together with the borrower, it would
    // be freeing memory that never came from new.
    TAdvCell kept;
    view.AttachCell(borrower, &kept);
    // Attaching a new cell frees the one the node had before, provided the node owned it.
    QVERIFY(replaced.isNull());
    QObject elsewhere;
    // Ownership follows the cell's parent. Once the parent is no longer the node, deleting the
    // node must leave the cell alone.
    kept.SetParent(&elsewhere); // now held by something else

    QVERIFY(view.DeleteNode(owner));
    QVERIFY(owned.isNull());
    QVERIFY(view.DeleteNode(borrower));
    QCOMPARE(kept.Parent(), &elsewhere);
}

void tst_TAdvTreeView::selectionAndCellChangesReachListeners()
{
    TAdvTreeView view;
    buildSample(view);
    Listener listener;
    view.AddListener(&listener);
    QList<QObject *> menuChecks;
    view.OnCheckMenu = [&](QObject *Sender) { menuChecks << Sender; };
    TAdvNode *a2 = nodeByText(view, QStringLiteral("A2"));

    view.SelectNode(a2);
    // Checked without running the event loop, so the message must be delivered before SelectNode
    // returns. The menu check gets the node, while the listeners get its cell.
    QCOMPARE(listener.cells, QList<TAdvCell *>{a2->Cell()});
    QCOMPARE(menuChecks, QList<QObject *>{a2});
    a2->Cell()->Changed();
    QCOMPARE(listener.cells.size(), 2);
    QCOMPARE(listener.cells.last(), a2->Cell());
    // A change in batch mode tells nobody.
    view.BeginBatch(false);
    // Outside a batch the same call has just raised the count from 1 to 2; here it must stay at 2,
    // and EndBatch must not send it later.
    a2->Cell()->Changed();
    view.SelectNode(view.GetFirstNode());
    view.EndBatch(false);
    QCOMPARE(listener.cells.size(), 2);

    // A listener that is gone is skipped.
    auto *shortLived = new Listener;
    view.AddListener(shortLived);
    // Deleted without RemoveListener, so the view itself has to notice that the object is gone.
    // The count then goes from 2 to 3 through the remaining listener alone.
    delete shortLived;
    view.SelectNode(a2);
    QCOMPARE(listener.cells.size(), 3);
}

void tst_TAdvTreeView::searchFromFirstRootFindingNothingAsksNothingAndClearsSelection()
{
    ScriptedAnswers answers;
    TAdvTreeView view;
    buildSample(view);
    view.SelectNode(nodeByText(view, QStringLiteral("A2")));
    const auto never = [](TAdvNode *, const QVariant &) { return false; };
    // Starting at the first root, the search has covered the whole tree when it reaches the end,
    // so there is nothing left to offer a wrap for.
    QCOMPARE(view.SearchNode(view.GetFirstNode(), never, true, QVariant()), nullptr);
    QCOMPARE(answers.asked().size(), 0);
    QCOMPARE(view.GetSelectedNode(), nullptr);
    // Checks Qt's own selection too, so the row must not stay highlighted while the view reports
    // no selected node.
    QVERIFY(view.selectedItems().isEmpty());
}

void tst_TAdvTreeView::wrapAroundIsOfferedAtTheEnd_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<QString>("selected");
    QTest::newRow("yes searches from the top") << int(IDYES) << "A1";
    QTest::newRow("no finds nothing") << int(IDNO) << QString();
}

void tst_TAdvTreeView::wrapAroundIsOfferedAtTheEnd()
{
    QFETCH(int, reply);
    QFETCH(QString, selected);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.searchWrap"), reply);
    TAdvTreeView view;
    buildSample(view);
    const auto isA1 = [](TAdvNode *Node, const QVariant &Param) { return Node->Text() == Param.toString(); };
    // A1 lies before A2, so going forward passes only B and reaches the end. The question then
    // decides whether A1 is reached from the top.
    TAdvNode *found = view.SearchNode(nodeByText(view, QStringLiteral("A2")), isA1, true, QStringLiteral("A1"));
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("已经搜索到结尾，是否从开始查找？"));
    QCOMPARE(found ? found->Text() : QString(), selected);
    QCOMPARE(view.GetSelectedNode(), found);
    // Without FromFirst nothing is offered.
    QCOMPARE(view.SearchNode(nodeByText(view, QStringLiteral("A2")), isA1, false, QStringLiteral("A1")), nullptr);
    QCOMPARE(answers.asked().size(), 1);
}

void tst_TAdvTreeView::searchNodeFullWrapsSilentlyAndKeepsSelectionWhenNothingFound()
{
    ScriptedAnswers answers;
    TAdvTreeView view;
    buildSample(view);
    const auto named = [](TAdvNode *Node, const QVariant &Param) { return Node->Text() == Param.toString(); };
    TAdvNode *b = nodeByText(view, QStringLiteral("B"));
    // From B the match lies only in the part before the start, so finding it proves the wrap; no
    // reply is queued, so it must happen without a question.
    QCOMPARE(view.SearchNodeFull(b, named, QStringLiteral("A11")), nodeByText(view, QStringLiteral("A11")));
    QCOMPARE(view.GetSelectedNode(), nodeByText(view, QStringLiteral("A11")));
    QCOMPARE(view.SearchNodeFull(b, named, QStringLiteral("none")), nullptr);
    // Unlike SearchNode, which clears the selection when it finds nothing, this one leaves it
    // where the last success put it.
    QCOMPARE(view.GetSelectedNode(), nodeByText(view, QStringLiteral("A11")));
    QCOMPARE(answers.asked().size(), 0);
}

void tst_TAdvTreeView::findNode1MatchesWildcardIgnoringCase()
{
    ScriptedAnswers answers;
    TAdvTreeView view;
    buildSample(view);
    // The question mark stands for exactly one character, so A11 fits and A1 is too short; the
    // small letter shows that case is ignored.
    view.SetSearchText(QStringLiteral("a?1"));
    view.FindNode1(nodeByText(view, QStringLiteral("A1")));
    QCOMPARE(view.GetSelectedNode(), nodeByText(view, QStringLiteral("A11")));
    // The node passed is itself skipped; with none the search starts at the top.
    view.SetSearchText(QStringLiteral("a*"));
    view.FindNode1(nullptr);
    QCOMPARE(view.GetSelectedNode(), nodeByText(view, QStringLiteral("A")));
    QCOMPARE(answers.asked().size(), 0);
}

void tst_TAdvTreeView::findNode1ReportsNothingFound()
{
    ScriptedAnswers answers;
    // Two replies are needed: the search from A2 reaches the end and is allowed to go on from the
    // top, and only when that fails too is the user told.
    answers.answer(QStringLiteral("tree.searchWrap"), IDYES);
    answers.answer(QStringLiteral("tree.notFound"), IDOK);
    TAdvTreeView view;
    buildSample(view);
    view.SetSearchText(QStringLiteral("z*"));
    view.FindNode1(nodeByText(view, QStringLiteral("A2")));
    QCOMPARE(answers.askedContexts(), (QStringList{"tree.searchWrap", "tree.notFound"}));
    QCOMPARE(answers.asked().last().text, QStringLiteral("\"z*\" 没有找到"));
    QCOMPARE(view.GetSelectedNode(), nullptr);
}

void tst_TAdvTreeView::findNextNodeRepeatsTheLastSearch()
{
    ScriptedAnswers answers;
    TAdvTreeView view;
    buildSample(view);
    view.SelectNode(view.GetFirstNode());
    // Without an earlier search the call does nothing: no question, and the selection stays on A.
    view.FindNextNode(true); // nothing stored yet
    QCOMPARE(view.GetSelectedNode(), view.GetFirstNode());

    view.SetSearchText(QStringLiteral("A1*"));
    view.FindNode1(nullptr);
    QCOMPARE(view.GetSelectedNode(), nodeByText(view, QStringLiteral("A1")));
    // The pattern fits A1 and A11, and the search goes on from the selected node, so the second
    // call steps from A1 to A11.
    view.FindNextNode(true);
    QCOMPARE(view.GetSelectedNode(), nodeByText(view, QStringLiteral("A11")));
    // Queued only now because the third step is the first to run off the end: after A11 come A2
    // and B, neither of which fits. Had an earlier step asked, no reply would have been waiting.
    answers.answer(QStringLiteral("tree.searchWrap"), IDYES);
    view.FindNextNode(true);
    QCOMPARE(view.GetSelectedNode(), nodeByText(view, QStringLiteral("A1")));
}

void tst_TAdvTreeView::draggingMovesNodeUnderTarget_data()
{
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("expectedShape");
    QTest::addColumn<QString>("question");
    // A plain drop makes the node the target's last child, and Shift at the drop puts it before
    // the target instead. The question's ending, 下 or 前, shows which of the two was chosen.
    QTest::newRow("as last child") << false << "A(A1(A11),A2(B))" << "确实要移动“B”到“A2”下吗？";
    QTest::newRow("before, with Shift") << true << "A(A1(A11),B,A2)" << "确实要移动“B”到“A2”前吗？";
}

void tst_TAdvTreeView::draggingMovesNodeUnderTarget()
{
    QFETCH(bool, shift);
    QFETCH(QString, expectedShape);
    QFETCH(QString, question);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmMove"), IDYES);
    ShownView shown(true);
    int moved = 0;
    shown.view.OnNodeMoved = [&](TAdvNode *, TAdvNode *, TNodeAttachMode) { ++moved; };
    shown.drag(shown.node("B"), shown.node("A2"),
               shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(shape(shown.view), expectedShape);
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, question);
    QCOMPARE(moved, 1);
}

void tst_TAdvTreeView::draggingOntoDescendantIsRefused()
{
    ScriptedAnswers answers;
    ShownView shown(true);
    const QPoint start = shown.centre(shown.node("A"));
    const QPoint over = shown.centre(shown.node("A11"));
    QTest::mousePress(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(shown.view.viewport(), start + QPoint(0, 5));
    QTest::mouseMove(shown.view.viewport(), over);
    // The pointer shape tells the user before the drop that it would be refused. It is worked out
    // anew on each move, so passing over B, a valid target, must bring the normal drag pointer
    // back.
    QCOMPARE(shown.view.viewport()->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseMove(shown.view.viewport(), shown.centre(shown.node("B")));
    QCOMPARE(shown.view.viewport()->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseMove(shown.view.viewport(), over);
    // Released over the forbidden target: the drop must be ignored before a question is asked.
    QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, over);
    QCOMPARE(shape(shown.view), QStringLiteral("A(A1(A11),A2),B"));
    QCOMPARE(answers.asked().size(), 0);
}

void tst_TAdvTreeView::droppingOntoParentDoesNothing()
{
    ScriptedAnswers answers;
    ShownView shown(true);
    int dropped = 0;
    shown.view.OnDragDrop = [&](TCustomAdvTreeView *, QObject *, int, int) { ++dropped; };
    // A11 is already a child of A1, and A2 is dropped onto itself. Neither would change anything,
    // so not even the drop handler is told.
    shown.drag(shown.node("A11"), shown.node("A1"));
    shown.drag(shown.node("A2"), shown.node("A2"));
    QCOMPARE(dropped, 0);
    shown.drag(shown.node("A11"), shown.node("B"));
    QCOMPARE(dropped, 1); // the owner's drop handler replaces the move
    QCOMPARE(shape(shown.view), QStringLiteral("A(A1(A11),A2),B"));
    QCOMPARE(answers.asked().size(), 0);
}

void tst_TAdvTreeView::needDragCanVetoDragging()
{
    ScriptedAnswers answers;
    ShownView shown(true);
    int asked = 0;
    // AllowDrag is passed by reference and the handler's answer is read back from it. With false,
    // the remaining moves and the release must not turn into a move.
    shown.view.OnNeedDrag = [&](TCustomAdvTreeView *, bool &AllowDrag) {
        ++asked;
        AllowDrag = false;
    };
    shown.drag(shown.node("B"), shown.node("A2"));
    QVERIFY(asked > 0);
    QCOMPARE(shape(shown.view), QStringLiteral("A(A1(A11),A2),B"));
    QCOMPARE(answers.asked().size(), 0);
}

void tst_TAdvTreeView::rightButtonSelectsAndShowsMenuUnlessVetoed_data()
{
    QTest::addColumn<bool>("allow");
    QTest::newRow("shown") << true;
    QTest::newRow("vetoed") << false;
}

void tst_TAdvTreeView::rightButtonSelectsAndShowsMenuUnlessVetoed()
{
    QFETCH(bool, allow);
    ShownView shown;
    // Filled after showing and left collapsed; that is enough here, since B is a root and has a
    // row of its own.
    buildSample(shown.view);
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    shown.view.SetPopupMenu(&menu);
    TAdvNode *asked = nullptr;
    shown.view.OnNeedShowMenu = [&](TCustomAdvTreeView *, TAdvNode *AItem, bool &AllowShow) {
        asked = AItem;
        AllowShow = allow;
    };
    TAdvNode *b = shown.node("B");
    // The checks stand between press and release, so the press alone must select the node, ask the
    // handler and open the menu. It also has to return while the menu is open, or the lines below
    // would not be reached.
    QTest::mousePress(shown.view.viewport(), Qt::RightButton, Qt::NoModifier, shown.centre(b));
    QCOMPARE(shown.view.GetSelectedNode(), b);
    QCOMPARE(asked, b);
    QCOMPARE(menu.isVisible(), allow);
    menu.close();
    QTest::mouseRelease(shown.view.viewport(), Qt::RightButton, Qt::NoModifier, shown.centre(b));
}

void tst_TAdvTreeView::enterTogglesExpansion()
{
    ShownView shown;
    buildSample(shown.view);
    TAdvNode *a = shown.view.GetFirstNode();
    shown.view.SelectNode(a);
    QVERIFY(!a->Expanded());
    QTest::keyClick(&shown.view, Qt::Key_Return);
    QVERIFY(a->Expanded());
    // The keypad's Enter has a key code of its own in Qt, so both are tried: one opens the node
    // and the other closes it again.
    QTest::keyClick(&shown.view, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!a->Expanded());
}

void tst_TAdvTreeView::labelEditingIsGatedByTheCell()
{
    ShownView shown;
    TAdvNode *fixed = shown.view.AddNode(nullptr, TCellClass::of<TFixFixedCell>(), QStringLiteral("fixed"));
    TAdvNode *free = shown.view.AddNode(nullptr, TCellClass(), QStringLiteral("free"));
    // Adds a node with no cell at all. There is no cell to give permission, so its caption cannot
    // be edited either.
    TAdvNode *bare = shown.view.AddCellNode(nullptr, nullptr);
    QVERIFY(!shown.view.EditNodeLabel(fixed));
    QVERIFY(!shown.view.EditNodeLabel(bare));
    QCOMPARE(shown.editor(), nullptr);
    // The edit key asks the cell too.
    shown.view.SelectNode(fixed);
    QTest::keyClick(&shown.view, Qt::Key_F2);
    QCOMPARE(shown.editor(), nullptr);
    QVERIFY(shown.view.EditNodeLabel(free));
    QVERIFY(shown.editor());
}

void tst_TAdvTreeView::committedEditPassesThroughOnEdited()
{
    ShownView shown;
    TAdvNode *node = shown.view.AddNode(nullptr, TCellClass(), QStringLiteral("old"));
    QList<TAdvNode *> edited;
    shown.view.OnEdited = [&](TCustomAdvTreeView *, TAdvNode *Node, QString &S) {
        edited << Node;
        // The text comes by reference, so what the handler leaves in it becomes the caption: "
        // new  " is stored as "new".
        S = S.trimmed();
    };
    QVERIFY(shown.view.EditNodeLabel(node));
    QLineEdit *editor = shown.editor();
    QVERIFY(editor);
    editor->setText(QStringLiteral("  new  "));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits on Return through a queued call, so the handler runs only when
    // events are processed; the check therefore waits for it instead of looking once.
    QTRY_COMPARE(edited, QList<TAdvNode *>{node});
    QCOMPARE(node->Text(), QStringLiteral("new"));
}

void tst_TAdvTreeView::cancelledEditTellsOnEditedWithNoNode()
{
    ShownView shown;
    TAdvNode *node = shown.view.AddNode(nullptr, TCellClass(), QStringLiteral("old"));
    QList<QPair<TAdvNode *, QString>> edited;
    shown.view.OnEdited = [&](TCustomAdvTreeView *, TAdvNode *Node, QString &S) { edited.append({Node, S}); };
    QVERIFY(shown.view.EditNodeLabel(node));
    QLineEdit *editor = shown.editor();
    QVERIFY(editor);
    editor->setText(QStringLiteral("changed"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // A cancelled edit still calls the handler once, with a null node and empty text, not with the
    // typed text. A handler must therefore test the node before using it.
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.first().first, nullptr);
    QCOMPARE(edited.first().second, QString());
    QCOMPARE(node->Text(), QStringLiteral("old"));
}

void tst_TAdvTreeView::treeViewIsRegisteredUnderItsClassName()
{
    qiv::vcl::ClassRegistry registry;
    qiv::core::registerCoreClasses(registry);
    const auto *entry = registry.FindClass(u"TAdvTreeView");
    QVERIFY(entry);
    QWidget parent;
    // The factory gives the object a parent, and the unique_ptr owns it as well. Being declared
    // after the parent, it is destroyed first and takes itself off the parent's list, so the view
    // is deleted only once.
    std::unique_ptr<QObject> made(entry->factory(&parent));
    QVERIFY(qobject_cast<TAdvTreeView *>(made.get()));
}

void tst_TAdvTreeView::confirmOptionsDefaultToDeleteAndMoveByName()
{
    TAdvTreeView view;
    // Goes through the meta-object because the names themselves matter here: options written as
    // text only work if the property and its flag names keep their spelling.
    const QMetaProperty property =
        view.metaObject()->property(view.metaObject()->indexOfProperty("ConfirmOptions"));
    QVERIFY(property.isValid());
    const QMetaEnum options = property.enumerator();
    QCOMPARE(options.keyCount(), 4);
    QCOMPARE(QByteArray(options.valueToKeys(property.read(&view).toInt())), QByteArray("coDelete1|coMove1"));
    QVERIFY(property.write(&view, options.keysToValue("coAdd1|coCopy1")));
    QCOMPARE(view.ConfirmOptions(), TCustomAdvTreeView::coAdd1 | TCustomAdvTreeView::coCopy1);
}

void tst_TAdvTreeView::imageIndexComesFromTheHandler()
{
    TAdvTreeView view;
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    view.Images = {QIcon(red), QIcon(blue)};
    TAdvNode *first = view.AddNode(nullptr, TCellClass(), QStringLiteral("first"));
    TAdvNode *second = view.AddNode(nullptr, TCellClass(), QStringLiteral("second"));
    // Without a handler there is no picture, even though Images is already filled.
    QVERIFY(first->data(0, Qt::DecorationRole).isNull());
    view.OnGetImageIndex = [&](TCustomAdvTreeView *, TAdvNode *Node) -> int {
        // Thrown from within a data() call, where Qt does not expect exceptions, so the view has
        // to catch it itself.
        if (Node == second)
            throw Exception(QStringLiteral("no image"));
        return 1;
    };
    // Index 1 is the second entry, the blue one. A pixel from the middle is enough to tell the two
    // icons apart.
    const QImage shown = first->data(0, Qt::DecorationRole).value<QIcon>().pixmap(8, 8).toImage();
    QCOMPARE(shown.pixelColor(4, 4), QColor(Qt::blue));
    QVERIFY(second->data(0, Qt::DecorationRole).isNull()); // a failing handler costs the picture only
}

void tst_TAdvTreeView::destroyingTheViewFreesCellsAndRunsNoHandlers()
{
    // Declared outside the inner block so that they outlive the view and can still be looked at
    // after its destructor has run.
    Listener listener;
    QPointer<TAdvCell> cell;
    int handled = 0;
    {
        TAdvTreeView view;
        buildSample(view);
        view.AddListener(&listener);
        view.SelectNode(view.GetFirstNode());
        // Drops the message that selecting the first node has just sent, so that whatever is in
        // the list later came from the destructor.
        listener.cells.clear();
        cell = nodeByText(view, QStringLiteral("A11"))->Cell();
        view.OnDeleteNode = [&](TCustomAdvTreeView *, TAdvNode *) { ++handled; };
        view.OnChange = [&](TCustomAdvTreeView *, TAdvNode *) { ++handled; };
        view.OnCheckMenu = [&](QObject *) { ++handled; };
    }
    // The cell belonged to a node two levels down, so its end shows that the whole tree was freed.
    // Unlike Clear, destruction tells nobody, since handlers could otherwise reach into a
    // half-destroyed view.
    QVERIFY(cell.isNull());
    QCOMPARE(handled, 0);
    QCOMPARE(listener.cells.size(), 0);
}

void tst_TAdvTreeView::clearTellsOfEveryNodeWithoutAsking()
{
    ScriptedAnswers answers;
    TAdvTreeView view;
    buildSample(view);
    QStringList gone;
    view.OnDeleteNode = [&](TCustomAdvTreeView *, TAdvNode *Node) { gone << Node->Text(); };
    view.Clear();
    // The exact reverse of the walking order A, A1, A11, A2, B: the last root goes first, and
    // children go before their parent. Deleting is among the default confirm options, yet Clear
    // does not ask.
    QCOMPARE(gone, (QStringList{"B", "A2", "A11", "A1", "A"}));
    QCOMPARE(view.RootCount(), 0);
    QCOMPARE(answers.asked().size(), 0);
}

// Supplies a main function with the application object that widgets need. The include after it
// brings in the meta-object code for the Q_OBJECT classes defined in this source file, which would
// not link without it.
QTEST_MAIN(tst_TAdvTreeView)
#include "tst_TAdvTreeView.moc"
