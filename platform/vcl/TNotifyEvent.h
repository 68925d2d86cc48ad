#pragma once

#include <functional>

class QObject;

// A VCL notify event: one handler, called with the object that fires it; empty means unassigned.
using TNotifyEvent = std::function<void(QObject *Sender)>;
