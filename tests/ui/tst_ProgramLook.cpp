#include "platform/ui/ProgramLook.h"

#include <QtCore/QLocale>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

class tst_ProgramLook : public QObject
{
    Q_OBJECT
private slots:
    void programFontIsTheCjkFaceAtItsPixelSize();
    void testProgramsStartWithTheProgramLook();
    void chineseLocaleNamesDaysAndMonths();
};

void tst_ProgramLook::programFontIsTheCjkFaceAtItsPixelSize()
{
    const QFont font = qiv::ui::programFont();
    // The face is there (fonts-wqy-microhei), not a fallback under its name.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei"));
    QCOMPARE(QFontInfo(font).pixelSize(), 12);
}

void tst_ProgramLook::testProgramsStartWithTheProgramLook()
{
    // The shared test start-up ran before this test: a widget made now measures in the program's
    // font and speaks Chinese, as in the program.
    QLabel label(QStringLiteral("2024年"));
    QCOMPARE(QFontInfo(label.font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
    QCOMPARE(label.font().pixelSize(), 12);
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
}

void tst_ProgramLook::chineseLocaleNamesDaysAndMonths()
{
    QCOMPARE(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    QCOMPARE(QLocale().monthName(12, QLocale::LongFormat), QStringLiteral("十二月"));
}

QTEST_MAIN(tst_ProgramLook)
#include "tst_ProgramLook.moc"
