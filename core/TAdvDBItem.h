#pragma once

#include "core/NodePayload.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QTreeWidgetItem>

// An item of the node list: one row of the node table shown as a line of two columns, its
// caption and the caption of its kind. Its image is its view's picture number ImageIndex.
class TAdvDBItem : public qiv::core::NodePayload, public QTreeWidgetItem
{
    Q_OBJECT

public:
    explicit TAdvDBItem(const QString &Caption = QString());
    ~TAdvDBItem() override;

    QString Caption() const { return text(0); }
    void SetCaption(const QString &Value) { setText(0, Value); }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int Value) { m_imageIndex = Value; }
    // The caption, picture, kind caption and the payload of another item; the cell stays its owner's.
    void Assign(const TAdvDBItem &Source);

    QVariant data(int column, int role) const override;
    QString nodeCaption() const override { return text(0); }

private:
    int m_imageIndex = -1;
};
