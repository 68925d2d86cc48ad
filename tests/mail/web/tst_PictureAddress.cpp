/*
 * Checks which address a page stores for a picture, given the two paths. A picture in the page's
 * folder or below it gets a relative, percent-encoded address; in the other cases tested it gets a
 * full file address.
 */
#include "mail/web/PictureAddress.h"

#include <QtTest/QTest>

// Where the page and its pictures lie decides the address the page stores.
class tst_PictureAddress : public QObject
{
    Q_OBJECT

private slots:
    void aPictureBesideThePageIsStoredRelative_data();
    void aPictureBesideThePageIsStoredRelative();
};

void tst_PictureAddress::aPictureBesideThePageIsStoredRelative_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("address");
    QTest::newRow("same folder") << "/srv/site/页面.html" << "/srv/site/点.png" << "%E7%82%B9.png";
    QTest::newRow("a folder below") << "/srv/site/a.html" << "/srv/site/img/b c.png" << "img/b%20c.png";
    // Left as they are, # would start a fragment and ? a query, so they become %23 and %3F.
    QTest::newRow("a name with # and ?") << "/srv/site/a.html" << "/srv/site/x#1?.png" << "x%231%3F.png";
    QTest::newRow("the folder above") << "/srv/site/a.html" << "/srv/logo.png" << "file:///srv/logo.png";
    // "/srv/site2" begins with the text "/srv/site" without lying inside that folder, so comparing
    // bare prefixes would go wrong here.
    QTest::newRow("a sibling folder") << "/srv/site/a.html" << "/srv/site2/b.png" << "file:///srv/site2/b.png";
    // Without a local page file there is no folder to be relative to.
    QTest::newRow("a page not yet saved") << "" << "/srv/site/b.png" << "file:///srv/site/b.png";
    QTest::newRow("a page from the web") << "http://a.example/p.html" << "/srv/site/b.png" << "file:///srv/site/b.png";
}

void tst_PictureAddress::aPictureBesideThePageIsStoredRelative()
{
    QFETCH(QString, document);
    QFETCH(QString, picture);
    QFETCH(QString, address);
    QCOMPARE(pictureAddress(document, picture), address);
}

QTEST_MAIN(tst_PictureAddress)
#include "tst_PictureAddress.moc"
