#pragma once

#include "shell/entryform/TNodeForm.h"

#include "platform/widgets/std/TExplorerButton.h"

#include <QtCore/QPointer>

// The run form of navigation nodes (template "导航编辑"): a designed page of explorer buttons and
// other controls, without data. A button leads somewhere only through the node's scripts: its
// click runs the script named after it and ".OnClick", which opens nodes. A node without a stored
// layout shows the one button "导航按钮". Stored properties that cannot be read are reported and
// the page opens without them.
class TAPNavigatorForm : public TNodeForm
{
    Q_OBJECT

public:
    static const QString &templateName();

    Q_INVOKABLE TAPNavigatorForm(QWidget *Owner, TCustomDBCell *ACell);
    ~TAPNavigatorForm() override;

    // The page behind the buttons and the button a new node starts with (gone once a stored
    // layout replaces it).
    QWidget *Panel1 = nullptr;
    QPointer<TExplorerButton> btn1;

    // Always 1: there is nothing to prepare.
    int PrepareData() override;
    void FormShow() override;
    // Application, Self, Cell and every named component; no table and no layout procedures.
    QList<qiv::shell::FormScriptObject> scriptObjects() override;
    void DeclareScriptObjects(TIFPSPascalCompiler &ACompiler) override;

protected:
    // Keys reach the focused control unchanged: the page has no Enter walking of its own.
    bool handlePreviewKey(QWidget *AFocus, QKeyEvent *AEvent) override;
    void applyTemplateProps() override;
};
