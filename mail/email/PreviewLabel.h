#pragma once

#include "platform/widgets/std/TStdCtrls.h"

// A value label of the mail preview (sender, recipients, subject): it shows its caption on one
// line, cut with "…" where the caption is wider than the label, and asks its layout for no more
// than a few characters' width, so a caption of any length never widens the window; a caption of
// megabytes is measured by the part one line can show, never whole. Its caption
// stays whole (scripts read it as any TLabel's). No Q_OBJECT of its own: it keeps TLabel's
// meta-object, so the script API and the inspector see the TLabel they know.
class PreviewLabel : public TLabel
{
public:
    explicit PreviewLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
