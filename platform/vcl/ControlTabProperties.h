#pragma once

class QObject;
struct QMetaObject;

// TabStop and TabOrder, which every windowed control publishes where its class declares neither:
// TabStop is whether Tab visits the control, TabOrder its place among its parent's controls in
// the order Tab visits them. The place lives in the window's focus chain, which only the widgets
// library can read and move: it gives its two accessors at start-up, and until then neither
// property is published. A place that a stream, the designer or a script gave is remembered, so
// that a stored form keeps it; controls nobody placed keep their creation order.
namespace qiv::vcl {

struct ControlTabOrderAccess
{
    int (*read)(const QObject *control) = nullptr;
    void (*write)(QObject *control, int place) = nullptr;
};

void setControlTabOrderAccess(const ControlTabOrderAccess &access);

// Whether the class publishes the two properties through this file.
bool hasControlTabProperties(const QMetaObject *metaObject);

int controlTabOrder(const QObject *control);
void setControlTabOrder(QObject *control, int place);
// Whether the control's place was given rather than taken from its creation.
bool controlTabOrderGiven(const QObject *control);

bool controlTabStop(const QObject *control);
void setControlTabStop(QObject *control, bool stop);

// A designer that takes the focus from the controls it covers keeps their own focus policy here
// meanwhile: TabStop reads and sets that one, and the designer gives back what it then holds.
// Holding a control held already keeps what it holds; the answer is the policy held.
int holdFocusPolicy(QObject *control, int policy);
int releaseFocusPolicy(QObject *control, int fallback);

} // namespace qiv::vcl
