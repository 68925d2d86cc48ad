/*
 * Makes and places the title label of a form page.
 */
#include "shell/entryform/FormTitleLabel.h"

#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/TFont.h"

namespace qiv::shell {

QLabel *makeFormTitleLabel(QWidget *stage, const QString &text)
{
    auto *label = new TLabel(stage);
    TFont *font = label->Font();
    font->SetSize(10);
    font->SetStyle(TFont::fsBold);
    font->SetColor(0x800000);
    label->setProperty("Tag", 100);
    label->SetCaption(text);
    label->adjustSize();
    label->show();
    centreFormTitleLabel(label, stage);
    return label;
}

void centreFormTitleLabel(QLabel *label, const QWidget *stage)
{
    // On a stage 400 wide a label 100 wide goes to x = 150; one wider than the stage starts at 0,
    // keeping its beginning in view.
    if (label && stage)
        label->move(qMax(0, (stage->width() - label->width()) / 2), 20);
}

} // namespace qiv::shell
