/*
 * Builds the push buttons and button rows of the editors, with a stretch that keeps the two groups
 * of a row apart.
 */
#include "designer/editors/EditorButtons.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace qiv::designer {

QPushButton *editorButton(QWidget *owner, const QString &text, const char *name)
{
    auto *button = new QPushButton(text, owner);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// The row is returned without a parent, so the caller has to put it into a layout.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : left)
        row->addWidget(w);
    row->addStretch();
    for (QWidget *w : right)
        row->addWidget(w);
    return row;
}

} // namespace qiv::designer
