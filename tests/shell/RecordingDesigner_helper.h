/*
 * Takes the place of a real form designer and notes each request as a word in one list, with
 * startDesign() reporting success.
 */
#pragma once

#include "shell/entryform/NodeFormDesigner.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// A designer that only records being asked.
class TRecordingDesigner : public qiv::shell::NodeFormDesigner
{
public:
    bool startDesign(TNodeForm &, TDsnStage &) override
    {
        calls << QStringLiteral("start");
        return true;
    }
    void endDesign(TNodeForm &, TDsnStage &) override { calls << QStringLiteral("end"); }
    void toggleInspector(TNodeForm &) override { calls << QStringLiteral("inspector"); }
    // Shared by all instances, so entries stay until a test clears them.
    static inline QStringList calls;
};
