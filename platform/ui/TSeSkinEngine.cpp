#include "platform/ui/TSeSkinEngine.h"

TSeSkinEngine::TSeSkinEngine(QObject *parent) : QObject(parent) {}
