#include "platform/ui/ProgramLook.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtGui/QAbstractFileIconProvider>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>

class tst_ProgramLook : public QObject
{
    Q_OBJECT
private slots:
    void programFontIsTheCjkFaceAtItsPixelSize();
    void testProgramsStartWithTheProgramLook();
    void chineseLocaleNamesDaysAndMonths();
    void qtsOwnTextsAreChinese_data();
    void qtsOwnTextsAreChinese();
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

void tst_ProgramLook::qtsOwnTextsAreChinese_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chinese");
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QTest::newRow("button box") << buttons.button(QDialogButtonBox::Cancel)->text() << QStringLiteral("取消");
    QTest::newRow("file dialog") << QCoreApplication::translate("QFileDialog", "File &name:") << QStringLiteral("文件名称(&N)：");
    // Texts the installed catalogue lacks: a folder in the file dialog's list.
    const QAbstractFileIconProvider icons;
    QTest::newRow("folder type") << icons.type(QFileInfo(QDir::tempPath())) << QStringLiteral("文件夹");
}

void tst_ProgramLook::qtsOwnTextsAreChinese()
{
    QFETCH(QString, shown);
    QFETCH(QString, chinese);
    QCOMPARE(shown, chinese);
}

QTEST_MAIN(tst_ProgramLook)
#include "tst_ProgramLook.moc"
