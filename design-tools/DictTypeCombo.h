#pragma once

#include "platform/data/TFieldDataLink.h"

#include <QtWidgets/QComboBox>

class TDataSource;
class TField;

namespace qiv::designtools {

// The fixed list of forced editor types of the field dictionary editor, bound to one field: it
// shows the field's text (its type name, through the field's text handler) and writes the chosen
// item's text back through the field's text handler, which turns it into a code. The last item is
// empty: no forced type.
class DictTypeCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit DictTypeCombo(QWidget *parent = nullptr);
    ~DictTypeCombo() override;

    void SetDataSource(TDataSource *value) { m_link.SetDataSource(value); }
    void SetDataField(const QString &value) { m_link.SetFieldName(value); }
    TField *Field() const { return m_link.Field(); }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dataChange();
    void updateData();
    void chosen();

    TFieldDataLink m_link;
    bool m_showing = false;
};

} // namespace qiv::designtools
