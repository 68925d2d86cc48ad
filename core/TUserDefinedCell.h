#pragma once

#include "core/TTableCell.h"

#include <QtCore/QStringList>

enum TUserCellType : quint8 { ct_Web = 0, ct_Navigator = 1, ct_Null = 2, ct_EMail = 3, ct_Unknow = 4 };

// The cell of web-browser, navigation, empty-form and e-mail nodes: a table cell whose form need
// not have a table, with the addresses a browser form offers and the kind of node it serves.
class TUserDefinedCell : public TTableCell
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TUserDefinedCell(QObject *parent = nullptr);
    ~TUserDefinedCell() override;

    TUserCellType CELLTYPE() const { return m_cellType; }
    void SetCELLTYPE(TUserCellType Value);
    QStringList URLLIST;

    // Only an empty entry form lays out the fields; the other kinds make their own forms.
    void CreateControlsAt(QWidget *AParent) override;
    // By kind: the web addresses, or the kind's form in design mode, or for an empty entry form on
    // a table the cell design dialog. The skin engine is the program's; the argument is not used.
    // True whenever the cell was changed (addresses confirmed, template given, layout or events
    // designed), so that the caller stores it with the node.
    bool Design(TSeSkinEngine *ASkinEngine) override;
    virtual bool DesignNullForm(TSeSkinEngine *ASkinEngine);
    // The variant scripts call; the flag makes no difference.
    using TTableCell::GetSupportedEventNames;
    void GetSupportedEventNames(QStringList &AList, bool IncludeDBEvent);

    void Store(TWriter &AWriter) override;
    void Load(TReader &AReader) override;

private:
    // Gives the template its default when it has none, then runs the form in design mode; true
    // when either changed the cell.
    bool runDesignForm(const QString &ADefaultTemplate);

    TUserCellType m_cellType = ct_Unknow;
};
