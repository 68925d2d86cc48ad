/*
 * Edits a list of strings as plain text, one string per line. Strings are joined with line breaks
 * on the way into the memo, and memoLines splits the text again for both saving and accepting.
 * Loading replaces only the memo's content, so the caller's list changes solely when
 * EditStringsProperty sees the dialog accepted.
 */
#include "designer/editors/Tf_StrListEd.h"

#include "designer/editors/EditorButtons.h"
#include "designer/editors/EditorFiles.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kTextFileFilter = QStringLiteral("Text Files (*.txt *.TXT);;All Files (*)");

} // namespace

// Empty text gives no lines at all, while a single line break gives one empty line. "a\nb\n" gives
// a and b; "a\n\n" gives a and one empty line, since only the last empty piece is dropped.
QStringList memoLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

Tf_StrListEd::Tf_StrListEd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_StrListEd"));
    setWindowTitle(QStringLiteral("String List Editor"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    using qiv::designer::editorButton;
    BitBtn1 = editorButton(this, QStringLiteral("OK"), "BitBtn1");
    BitBtn2 = editorButton(this, QStringLiteral("Cancel"), "BitBtn2");
    BitBtn3 = editorButton(this, QStringLiteral("Save"), "BitBtn3");
    BitBtn4 = editorButton(this, QStringLiteral("Load"), "BitBtn4");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(qiv::designer::buttonRow({BitBtn4, BitBtn3}, {BitBtn1, BitBtn2}));
    const QFontMetrics fm(font());
    resize(qMax(382, fm.averageCharWidth() * 50), qMax(268, fm.lineSpacing() * 14));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
}

// A list that ends in an empty string loses it on the way back: a and "" become "a\n", which
// lines() reads as a alone.
void Tf_StrListEd::setLines(const QStringList &lines)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList Tf_StrListEd::lines() const
{
    return memoLines(Memo1->toPlainText());
}

void Tf_StrListEd::BitBtn3Click()
{
    if (const auto file = qiv::designer::chooseFileToSave(this, QStringLiteral("Save Text"), kTextFileFilter, QStringLiteral("txt")))
        qiv::designer::writeLines(this, *file, lines());
}

void Tf_StrListEd::BitBtn4Click()
{
    const auto file = qiv::designer::chooseFileToOpen(this, QStringLiteral("Open Text"), kTextFileFilter);
    if (!file)
        return;
    // When readLines returns nothing, the memo keeps its text.
    if (const auto read = qiv::designer::readLines(this, *file))
        setLines(*read);
}

bool EditStringsProperty(QStringList &Lines, QWidget *parent)
{
    Tf_StrListEd form(parent);
    form.setLines(Lines);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted)
        return false;
    Lines = form.lines();
    return true;
}
