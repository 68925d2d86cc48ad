#pragma once

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QString>

namespace qiv::test {

// What the user does, delivered at the event loop's next turn as real key and mouse events to the
// widget that has the focus then, as the window system delivers what was typed while the program
// took no events. Steps are separated by spaces: "Enter", "Escape", "Space", "click", or text
// typed as it stands.
class Typist : public QObject
{
public:
    void queue(const QString &what);

protected:
    bool event(QEvent *event) override;
};

} // namespace qiv::test
