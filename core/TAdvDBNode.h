#pragma once

#include "core/NodePayload.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QTreeWidgetItem>

// A node of the node tree: one row of the node table, its caption the node's text. Its image is
// the view's picture number ImageIndex, and SelectedIndex while it is selected.
class TAdvDBNode : public qiv::core::NodePayload, public QTreeWidgetItem
{
    Q_OBJECT

public:
    explicit TAdvDBNode(const QString &Caption = QString());
    ~TAdvDBNode() override;

    QString Text() const { return text(0); }
    void SetText(const QString &Value) { setText(0, Value); }
    TAdvDBNode *Parent() const;
    TAdvDBNode *Item(int Index) const;
    int Count() const { return childCount(); }
    bool HasChildren() const { return childCount() > 0; }
    // Whether Node is one of this node's ancestors.
    bool HasAsParent(const TAdvDBNode *Node) const;
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int Value) { m_imageIndex = Value; }
    int SelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int Value) { m_selectedIndex = Value; }
    // The caption, pictures and the payload of another node; the cell stays its owner's.
    void Assign(const TAdvDBNode &Source);

    QVariant data(int column, int role) const override;
    QString nodeCaption() const override { return text(0); }

private:
    int m_imageIndex = -1;
    int m_selectedIndex = -1;
};
