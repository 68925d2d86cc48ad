#pragma once

#include "designer/inspector/MultiPropRules.h"
#include "designer/inspector/TCustomInspector.h"

// An inspector for the tests: it lists its SelfProps ("Name|Caption" lines) and counts the
// refreshes it is asked for.
class TTestInspector : public TCustomInspector
{
public:
    using TCustomInspector::TCustomInspector;
    void CallPropEditor(const QString &, QString &) override {}
    void UpdateProps() override { ++updates; }
    void ShowWindow() override {}
    void ActiveChanged() override {}
    void GetPropNames(QStringList &Names, QStringList &Captions) override { SplitPropList(SelfProps(), Names, Captions); }
    int updates = 0;
};
