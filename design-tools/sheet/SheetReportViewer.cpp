/*
 * Builds a dialog with an optional note line over a read-only grid, loaded while the dialog is
 * constructed.
 */
#include "design-tools/sheet/SheetReportViewer.h"

#include "design-tools/sheet/SheetGrid.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qiv::designtools {

SheetReportViewer::SheetReportViewer(const QString &caption, const QString &fileName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SheetReportViewer"));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(this);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setWordWrap(true);
    // Hidden until setNote is given a text, so a viewer without a note has no gap above the grid.
    m_note->hide();
    layout->addWidget(m_note);
    m_grid = new SheetGrid(this);
    m_grid->setReadOnly(true);
    // A failed load throws out of the constructor. The widgets made so far are children of this
    // dialog, so the base class deletes them.
    m_grid->loadFile(fileName);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Sized in characters and text lines, so the dialog grows with the user's font.
    resize(fontMetrics().averageCharWidth() * 120, fontMetrics().height() * 36);
}

void SheetReportViewer::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

QString SheetReportViewer::note() const
{
    return m_note->text();
}

} // namespace qiv::designtools
