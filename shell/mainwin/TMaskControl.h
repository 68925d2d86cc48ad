#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// The see-through cover of the quick button selected in the bar's edit mode: it draws nothing,
// takes the clicks and keys meant for the button (so the button does not run its node while it
// is being edited) and remembers which button it covers.
class TMaskControl : public QWidget
{
    Q_OBJECT

public:
    explicit TMaskControl(QWidget *parent = nullptr);

    QWidget *covered() const { return m_covered; }
    void cover(QWidget *button);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointer<QWidget> m_covered;
};
