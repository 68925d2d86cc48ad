#pragma once

#include "designer/editors/TTreeViewEditFrm.h"

// The items editor of list views: a flat list of captions with their picture numbers. Each item
// keeps the texts of its further columns, which this editor does not show, through "OK".
class TListViewEditorFrm : public TTreeViewEditFrm
{
    Q_OBJECT
public:
    explicit TListViewEditorFrm(QWidget *parent = nullptr);

    void setItems(const QList<qiv::designer::ListItemData> &items);
    QList<qiv::designer::ListItemData> items() const;
};

// The list view's items after "OK", or nothing after "Cancel".
std::optional<QList<qiv::designer::ListItemData>> EditListViewItems(const QList<qiv::designer::ListItemData> &Items,
                                                                   QWidget *parent = nullptr);
