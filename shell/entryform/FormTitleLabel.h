#pragma once

class QLabel;
class QString;
class QWidget;

namespace qiv::shell {

// The title over a form page that has no designed layout: the caption, bold and navy, 20 pixels
// from the top and centred. It is a label of the layout's own class, so that the first layout the
// administrator stores keeps it like any control placed there.
QLabel *makeFormTitleLabel(QWidget *stage, const QString &text);
void centreFormTitleLabel(QLabel *label, const QWidget *stage);

} // namespace qiv::shell
