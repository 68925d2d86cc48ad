/*
 * Writes components with TWriter into a byte array, loads them into a second form with
 * LoadTemplateProps and compares the result. The damaging tests start from the same good stream
 * and change its bytes, its class name or the receiving form, then expect an exception. The
 * fixture classes stand for the components and their owner, and initTestCase must register them
 * before a stream can be loaded.
 */
#include "core/TemplateProps.h"
#include "platform/text/Exception.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/EFilerError.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtTest/QTest>

// A free dataset as a node form holds it: a few published values and a reference to a sibling.
class TFixtureSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER m_tag)
    Q_PROPERTY(QString TableName MEMBER m_tableName)
    Q_PROPERTY(QObject *Partner READ Partner WRITE SetPartner)
public:
    // Q_INVOKABLE puts the constructor into the meta-object, so an instance can be made without
    // naming the class in code.
    Q_INVOKABLE explicit TFixtureSource(QObject *parent = nullptr) : QObject(parent) {}
    QObject *Partner() const { return m_partner; }
    void SetPartner(QObject *p) { m_partner = p; }

    int m_tag = 0;
    QString m_tableName;
    // A QPointer turns null when the partner is destroyed, so the two siblings may be deleted in
    // either order.
    QPointer<QObject> m_partner;
};

class TFixtureForm : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFixtureForm(QObject *parent = nullptr) : QObject(parent) {}
};

class tst_TemplateProps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void componentsComeBackWithTheirValuesAndReferences();
    void emptyListAddsNothing();
    void streamIsReadFromItsStart();
    void unregisteredClassRaises();
    void nameTheFormUsesRaises();
    void damagedStreamRaises();

private:
    QByteArray templateStream(const QList<QObject *> &components);
    // One free query "Query1" reading the given table.
    QByteArray queryStream(const QString &tableName = {});
};

void tst_TemplateProps::initTestCase()
{
    qiv::vcl::ClassRegistry::global().RegisterClass<TFixtureSource>();
    qiv::vcl::ClassRegistry::global().RegisterClass<TFixtureForm>();
}

QByteArray tst_TemplateProps::templateStream(const QList<QObject *> &components)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    for (QObject *c : components) {
        // The writer takes the component's own parent as root, so a component has to be given its
        // form before it is written.
        writer.SetRoot(c->parent());
        writer.WriteSignature();
        writer.WriteComponent(c);
    }
    // Every component has its own signature, but the end of the list is written once, after the
    // last of them; an empty list would consist of this mark alone.
    writer.WriteListEnd();
    return bytes;
}

QByteArray tst_TemplateProps::queryStream(const QString &tableName)
{
    // The form lives only for this call and deletes the query with it; the returned bytes do not
    // depend on either.
    TFixtureForm designed;
    auto *a = new TFixtureSource(&designed);
    a->setObjectName("Query1");
    a->m_tableName = tableName;
    return templateStream({a});
}

void tst_TemplateProps::componentsComeBackWithTheirValuesAndReferences()
{
    TFixtureForm designed;
    auto *a = new TFixtureSource(&designed);
    a->setObjectName("Query1");
    // A negative number and text outside ASCII show that the values survive the trip unchanged.
    a->m_tag = -9000;
    a->m_tableName = QStringLiteral("客户");
    auto *b = new TFixtureSource(&designed);
    b->setObjectName("Table1");
    b->m_tag = -9000;
    a->SetPartner(b); // refers forward: resolved only after the last record
    QByteArray bytes = templateStream({a, b});

    TFixtureForm form;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    LoadTemplateProps(&form, stream);
    auto *qa = form.findChild<TFixtureSource *>("Query1");
    auto *qb = form.findChild<TFixtureSource *>("Table1");
    QVERIFY(qa && qb);
    QCOMPARE(qa->m_tag, -9000);
    QCOMPARE(qa->m_tableName, QStringLiteral("客户"));
    QCOMPARE(qa->Partner(), qb);
    // The form passed to the loader becomes the parent, and so the owner, of what was read.
    QCOMPARE(qa->parent(), &form);
}

void tst_TemplateProps::emptyListAddsNothing()
{
    // The length is given because without it the constructor stops at the first zero byte and
    // would yield an empty array.
    QByteArray bytes("\0", 1);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TFixtureForm form;
    LoadTemplateProps(&form, stream);
    QVERIFY(form.children().isEmpty());
}

void tst_TemplateProps::streamIsReadFromItsStart()
{
    QByteArray bytes = queryStream();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // The stream stands at its end, where nothing is left to read, so the load succeeds only if it
    // goes back to the start itself.
    stream.seek(bytes.size());
    TFixtureForm form;
    LoadTemplateProps(&form, stream);
    QVERIFY(form.findChild<TFixtureSource *>("Query1"));
}

void tst_TemplateProps::unregisteredClassRaises()
{
    QByteArray bytes = queryStream();
    // Both names have 14 letters, so no byte after the name moves and the class name is the only
    // thing wrong with the stream.
    bytes.replace("TFixtureSource", "TUnknownThing1");
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TFixtureForm form;
    QVERIFY_THROWS_EXCEPTION(EClassNotFound, LoadTemplateProps(&form, stream));
    QVERIFY(!form.findChild<QObject *>("Query1"));
}

void tst_TemplateProps::nameTheFormUsesRaises()
{
    QByteArray bytes = queryStream();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TFixtureForm form;
    (new TFixtureSource(&form))->setObjectName("Query1");
    QVERIFY_THROWS_EXCEPTION(Exception, LoadTemplateProps(&form, stream));
    // The one source left is the form's own, so the component with the taken name was not kept
    // beside it.
    QCOMPARE(form.findChildren<TFixtureSource *>().size(), 1);
}

void tst_TemplateProps::damagedStreamRaises()
{
    const QByteArray whole = queryStream(QStringLiteral("orders"));
    // Tries every shortened stream from one byte up to all but the last byte. The longest one
    // holds nearly everything and must still raise, because its end is incomplete.
    for (int cut = 1; cut < whole.size(); ++cut) {
        QByteArray bytes = whole.left(cut);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TFixtureForm form;
        QVERIFY_THROWS_EXCEPTION(EReadError, LoadTemplateProps(&form, stream));
    }
}

QTEST_GUILESS_MAIN(tst_TemplateProps)
#include "tst_TemplateProps.moc"
