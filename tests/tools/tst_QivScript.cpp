#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool on a script file (UTF-8, as scripts kept in a source tree are) with no terminal
// on standard input.
ToolRun runTool(QStringList options, const QByteArray &script)
{
    ToolRun run;
    const QString tool = qEnvironmentVariable("QIV_SCRIPT_TOOL");
    if (tool.isEmpty()) {
        run.err = "QIV_SCRIPT_TOOL names the qiv-script program";
        return run;
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("script.pas")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) {
        run.err = "cannot write the script file";
        return run;
    }
    file.write(script);
    file.close();
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(tool, options << file.fileName());
    if (!p.waitForFinished() || p.exitStatus() != QProcess::NormalExit) {
        run.err = "the tool did not end normally: " + p.readAllStandardError();
        return run;
    }
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

} // namespace

// The command-line runner as a shell sees it: what the script writes on standard output, the
// compiler's and the run's errors on standard error, and the exit code.
class tst_QivScript : public QObject
{
    Q_OBJECT
private slots:
    void errorsGoToStandardError_data();
    void errorsGoToStandardError();
    void scriptsMeetWhatTheProgramInstalls_data();
    void scriptsMeetWhatTheProgramInstalls();
};

void tst_QivScript::errorsGoToStandardError_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("ran") << QStringList() << QByteArray("begin WriteLn('hello') end.") << 0 << QByteArray("hello\n")
                         << QByteArray();
    QTest::newRow("run-time error") << QStringList()
                                    << QByteArray("var n: Integer;\nbegin\n  WriteLn('before');\n  n := 1 div n;\nend.")
                                    << 2 << QByteArray("before\n")
                                    << QByteArray("Runtime Error: divide by Zero at [4:10]\n");
    QTest::newRow("compile error") << QStringList() << QByteArray("begin\n  WriteLn(x)\nend.") << 1 << QByteArray()
                                   << QByteArray("[Error] (2:11): Unknown identifier 'x'\n");
    QTest::newRow("checked") << QStringList{QStringLiteral("--check")} << QByteArray("begin WriteLn('hello') end.")
                             << 0 << QByteArray("OK\n") << QByteArray();
    QTest::newRow("check fails") << QStringList{QStringLiteral("--check")} << QByteArray("begin x end.") << 1
                                 << QByteArray() << QByteArray("[Error] (1:7): Unknown identifier 'x'\n");
}

void tst_QivScript::errorsGoToStandardError()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const ToolRun run = runTool(options, script);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
}

void tst_QivScript::scriptsMeetWhatTheProgramInstalls_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("timer, edit and label on a form")
        << QByteArray("var T: TTimer; E: TEdit; L: TLabel; F: TForm;\n"
                      "begin\n"
                      "  F := TForm.Create(nil);\n"
                      "  T := TTimer.Create(F); T.Interval := 250; T.Enabled := False;\n"
                      "  WriteLn(T.Enabled, ' ', T.Interval);\n"
                      "  E := TEdit.Create(F); E.Parent := F; E.Text := '文本';\n"
                      "  L := TLabel.Create(F); L.Parent := F; L.Caption := '标签';\n"
                      "  WriteLn(E.Text, L.Caption, ' ', F.ComponentCount);\n"
                      "  F.Free;\n"
                      "end.")
        << 0 << QByteArray("FALSE 250\n文本标签 3\n") << QByteArray();
    QTest::newRow("controls inside a container go once with their owner's DestroyComponents")
        << QByteArray("var F: TForm; P: TPanel; E: TEdit;\n"
                      "begin\n"
                      "  F := TForm.Create(nil);\n"
                      "  P := TPanel.Create(F); P.Parent := F;\n"
                      "  E := TEdit.Create(F); E.Parent := P; E := TEdit.Create(F); E.Parent := P;\n"
                      "  F.DestroyComponents;\n"
                      "  WriteLn(F.ComponentCount, ' ', F.ControlCount);\n"
                      "  F.Free;\n"
                      "end.")
        << 0 << QByteArray("0 0\n") << QByteArray();
    QTest::newRow("a message is written on the terminal")
        << QByteArray("begin ShowMessage('你好'); WriteLn('after') end.") << 0 << QByteArray("after\n")
        << QByteArray("qiv-script：你好\n");
    QTest::newRow("a question nobody can answer stops the script")
        << QByteArray("begin\n  if MessageDlg('继续吗？', mtConfirmation, [mbYes, mbNo], 0) = mrYes then WriteLn('yes');\n"
                      "  WriteLn('after')\nend.")
        << 2 << QByteArray()
        << QByteArray("Runtime Error: Exception: 无法回答“继续吗？”：没有图形界面，标准输入也不是终端 at [2:6]\n");
    QTest::newRow("a grid column's footer formula")
        << QByteArray("var D: TClientDataSet; S: TDataSource; G: TQivDBGrid; C: TQivColumn;\n"
                      "begin\n"
                      "  D := TClientDataSet.Create(nil); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
                      "  S := TDataSource.Create(nil); S.DataSet := D;\n"
                      "  G := TQivDBGrid.Create(nil); G.DataSource := S;\n"
                      "  C := TQivColumn(G.ColumnByField('n'));\n"
                      "  C.FooterFormula.Text := 'begin Result(''合计''); end';\n"
                      "  WriteLn(C.FooterString);\n"
                      "  G.Free; S.Free; D.Free;\n"
                      "end.")
        << 0 << QByteArray("合计\n") << QByteArray();
    QTest::newRow("a base class makes a control of its own")
        << QByteArray("var C: TControl;\nbegin\n  C := TControl.Create(nil);\n  C.Visible := True;\n  WriteLn(C.Visible);\n  C.Free;\nend.")
        << 0 << QByteArray("TRUE\n") << QByteArray();
}

// The tool installs what the program installs before its first script: the control classes a
// script makes are the program's, their formulas find the expression language's functions, a
// message goes to the terminal, and what has no counterpart here fails in words.
void tst_QivScript::scriptsMeetWhatTheProgramInstalls()
{
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const ToolRun run = runTool({}, script);
    QCOMPARE(QString::fromUtf8(run.err), QString::fromUtf8(err));
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(out));
    QCOMPARE(run.exitCode, exitCode);
}

QTEST_GUILESS_MAIN(tst_QivScript)
#include "tst_QivScript.moc"
