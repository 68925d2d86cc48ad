#pragma once

#include "platform/widgets/db/GridTypes.h"
#include "platform/widgets/db/NavigatorCore.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class TSeSkinEngine;

namespace qiv::designer {

// What one option set shows: the dialog's caption, its frame's caption (none: no title) and the
// names of its flags, flag k in bit k.
struct FlagSetKind
{
    QString caption;
    QString groupCaption;
    QStringList flags;
};

// The option-set kinds of the designed controls.
const FlagSetKind &buttonOptionsKind();
const FlagSetKind &gridEhOptionsKind();
const FlagSetKind &gridOptionsKind();
const FlagSetKind &navigatorButtonsKind();

} // namespace qiv::designer

// One check box per flag ("CheckBox1" for bit 0 …), laid out in columns, with "确定" and "取消".
// Only "确定" writes the boxes back; bits above the kind's flags are never touched.
class TFlagSetForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFlagSetForm(const qiv::designer::FlagSetKind &kind, QWidget *parent = nullptr);

    void setFlags(quint32 set);
    // The given set with the kind's bits as the boxes show them.
    quint32 flags(quint32 set) const;
    QCheckBox *box(int flag) const { return m_boxes.value(flag); }

    QGroupBox *GroupBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

private:
    QList<QCheckBox *> m_boxes;
};

// Edits the set in place: true, and the set changed, only after "确定". The skin engine is kept
// for the look the forms share; it draws nothing here.
bool editFlagSet(const qiv::designer::FlagSetKind &kind, quint32 &set, TSeSkinEngine *SkinEngine = nullptr,
                 QWidget *parent = nullptr);

bool EditButtonOptions(quint32 &Options, TSeSkinEngine *SkinEngine = nullptr);
bool EditDBGridEhOptions(quint32 &OptionsEh, TSeSkinEngine *SkinEngine = nullptr);
bool EditDBGridOptions(TDBGridOptions &Options, TSeSkinEngine *SkinEngine = nullptr);
bool EditNavigatorButtons(DBNav::TButtonSet &VisibleButtons, TSeSkinEngine *SkinEngine = nullptr);
