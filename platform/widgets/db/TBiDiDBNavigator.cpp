/*
 * Paints the navigator in a Windows colour value and flips its visible buttons when the mode
 * aligns right to left. Whether the row is flipped is not stored but read back from the button
 * positions, so the layout pass and the mode change both check before flipping. A mode change also
 * exchanges the arrow glyphs, which a layout pass leaves alone.
 */
#include "platform/widgets/db/TBiDiDBNavigator.h"

#include <QtCore/QList>

TBiDiDBNavigator::TBiDiDBNavigator(QWidget *parent) : TDBNavigator(parent)
{
    setColor(m_color);
}

void TBiDiDBNavigator::setColor(int value)
{
    m_color = value;
    QPalette pal = palette();
    // The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255.
    pal.setColor(QPalette::Window, QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
    setPalette(pal);
    setAutoFillBackground(true);
}

namespace {

QList<TNavButton *> visibleButtons(const TBiDiDBNavigator &navigator)
{
    QList<TNavButton *> buttons;
    for (int i = 0; i < qiv::controls::kNavButtonCount; ++i) {
        if (qiv::controls::navButtonVisible(navigator.VisibleButtons(), i))
            buttons << navigator.button(TDBNavigator::TNavigateBtn(i));
    }
    return buttons;
}

} // namespace

bool TBiDiDBNavigator::mirrored() const
{
    const QList<TNavButton *> buttons = visibleButtons(*this);
    return buttons.size() > 1 && buttons.last()->x() < buttons.first()->x();
}

void TBiDiDBNavigator::mirror()
{
    const QList<TNavButton *> buttons = visibleButtons(*this);
    // With an odd count the middle button stays put: of five, 0 swaps with 4 and 1 with 3.
    for (qsizetype i = 0, j = buttons.size() - 1; i < j; ++i, --j) {
        const int left = buttons[i]->x();
        buttons[i]->move(buttons[j]->x(), buttons[i]->y());
        buttons[j]->move(left, buttons[j]->y());
    }
}

void TBiDiDBNavigator::layoutButtons()
{
    TDBNavigator::layoutButtons();
    if (rightToLeftAlignment() && !mirrored())
        mirror();
}

void TBiDiDBNavigator::swapGlyphs(TNavigateBtn a, TNavigateBtn b)
{
    const QImage glyph = GetGlyph(a);
    SetGlyph(a, GetGlyph(b));
    SetGlyph(b, glyph);
}

void TBiDiDBNavigator::SetBiDiMode(TBiDiMode value)
{
    if (value == m_biDiMode)
        return;
    m_biDiMode = value;
    const Qt::LayoutDirection direction = value == bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft;
    for (int i = 0; i < qiv::controls::kNavButtonCount; ++i)
        button(TNavigateBtn(i))->setLayoutDirection(direction);
    // Leaving bdRightToLeft for bdRightToLeftNoAlign flips the row back, while the buttons keep
    // their right-to-left direction.
    if (rightToLeftAlignment() != mirrored()) {
        mirror();
        // Streams carry no glyphs yet, so the exchanged pairs are always the ones on show.
        swapGlyphs(nbFirst, nbLast);
        swapGlyphs(nbPrior, nbNext);
    }
}
