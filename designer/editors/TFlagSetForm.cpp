/*
 * Edits a set of flags, held as the bits of an integer, in a modal dialog with one check box per
 * flag. A kind supplies the captions and the flag names, and a name's position in its list is the
 * bit it stands for. editFlagSet builds the form from a kind, loads the caller's bits into the
 * boxes, runs the dialog and merges the boxes back once it is accepted. The wrappers at the end
 * turn a control's own option type into plain bits and back around that call.
 */
#include "designer/editors/TFlagSetForm.h"

#include "designer/editors/EditorButtons.h"
#include "platform/ui/QtWork.h"
#include <QtCore/QMetaEnum>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qiv::designer {

namespace {

// Key i lands at position i and so becomes bit i, which holds only while the enum's values run 0,
// 1, 2 … without gaps.
QStringList enumNames(const QMetaEnum &e)
{
    QStringList names;
    for (int i = 0; i < e.keyCount(); ++i)
        names << QString::fromLatin1(e.key(i));
    return names;
}

} // namespace

const FlagSetKind &buttonOptionsKind()
{
    // The order is the bit layout: boMonoDisplay is bit 0 and boNoDepress bit 7, so inserting or
    // moving a name changes what existing sets mean.
    static const FlagSetKind kind{QStringLiteral("设置Options"), QString(),
                                  {QStringLiteral("boMonoDisplay"), QStringLiteral("boIconOnly"),
                                   QStringLiteral("boPopupMark"), QStringLiteral("boShowBevel"),
                                   QStringLiteral("boShowDownPattern"), QStringLiteral("boTransparent"),
                                   QStringLiteral("boWordWrap"), QStringLiteral("boNoDepress")}};
    return kind;
}

const FlagSetKind &gridEhOptionsKind()
{
    // Fifteen names cover bits 0 to 14; dghRowHighlight, for instance, is 0x4000.
    static const FlagSetKind kind{
        QStringLiteral("设置DBGridEhOptions"), QStringLiteral("DBGridEhOptions"),
        {QStringLiteral("dghFixed3D"), QStringLiteral("dghFrozen3D"), QStringLiteral("dghFooter3D"),
         QStringLiteral("dghData3D"), QStringLiteral("dghResizeWholeRightPart"), QStringLiteral("dghHighlightFocus"),
         QStringLiteral("dghClearSelection"), QStringLiteral("dghFitRowHeightToText"),
         QStringLiteral("dghAutoSortMarking"), QStringLiteral("dghMultiSortMarking"), QStringLiteral("dghEnterAsTab"),
         QStringLiteral("dghTraceColSizing"), QStringLiteral("dghIncSearch"), QStringLiteral("dghPreferIncSearch"),
         QStringLiteral("dghRowHighlight")}};
    return kind;
}

const FlagSetKind &gridOptionsKind()
{
    // The grid's own option names, in their ordinals: the same list the layouts store.
    static const FlagSetKind kind{QStringLiteral("设置DBGridOptions"), QString(),
                                  enumNames(QMetaEnum::fromType<DBGrids::TDBGridOption>())};
    return kind;
}

const FlagSetKind &navigatorButtonsKind()
{
    static const FlagSetKind kind{QStringLiteral("设置导航条按钮"), QStringLiteral("VisibleButtons"),
                                  {QStringLiteral("nbFirst"), QStringLiteral("nbPrior"), QStringLiteral("nbNext"),
                                   QStringLiteral("nbLast"), QStringLiteral("nbInsert"), QStringLiteral("nbDelete"),
                                   QStringLiteral("nbEdit"), QStringLiteral("nbPost"), QStringLiteral("nbCancel"),
                                   QStringLiteral("nbRefresh")}};
    return kind;
}

} // namespace qiv::designer

TFlagSetForm::TFlagSetForm(const qiv::designer::FlagSetKind &kind, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(kind.caption);
    GroupBox1 = new QGroupBox(kind.groupCaption, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    // Columns of at most eight boxes; the numbers still follow the flag order, down each column.
    const int rows = 8;
    for (int k = 0; k < kind.flags.size(); ++k) {
        auto *box = new QCheckBox(kind.flags.at(k), GroupBox1);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
        // Flag 9 goes to row 1 of column 1, as 9 % 8 = 1 and 9 / 8 = 1, and its box is named
        // CheckBox10.
        grid->addWidget(box, k % rows, k / rows);
        // The index in m_boxes is the bit number that setFlags and flags rely on; GroupBox1 owns
        // the boxes.
        m_boxes.append(box);
    }
    BitBtn1 = qiv::designer::editorButton(this, QStringLiteral("确定"), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = qiv::designer::editorButton(this, QStringLiteral("取消"), "BitBtn2");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(qiv::designer::buttonRow({}, {BitBtn1, BitBtn2}));
    // Both buttons just end exec with a result; copying the bits is left to editFlagSet.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFlagSetForm::setFlags(quint32 set)
{
    // Boxes whose bit is clear are unchecked too, so no earlier state survives. The shift limits a
    // kind to 32 flags.
    for (int k = 0; k < m_boxes.size(); ++k)
        m_boxes.at(k)->setChecked(set & (1u << k));
}

// Starts from the given set and overwrites the bits that have a box: with eight boxes and just the
// first checked, 0x1FF becomes 0x101.
quint32 TFlagSetForm::flags(quint32 set) const
{
    for (int k = 0; k < m_boxes.size(); ++k) {
        if (m_boxes.at(k)->isChecked())
            set |= 1u << k;
        else
            set &= ~(1u << k);
    }
    return set;
}

bool editFlagSet(const qiv::designer::FlagSetKind &kind, quint32 &set, TSeSkinEngine *SkinEngine, QWidget *parent)
{
    Q_UNUSED(SkinEngine);
    TFlagSetForm form(kind, parent);
    form.setFlags(set);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (form.exec() != QDialog::Accepted)
        return false;
    // The caller's value goes in again as the base, so bits without a box survive.
    set = form.flags(set);
    return true;
}

bool EditButtonOptions(quint32 &Options, TSeSkinEngine *SkinEngine)
{
    // The explorer button's set is one byte wide.
    quint32 set = Options & 0xFFu;
    if (!editFlagSet(qiv::designer::buttonOptionsKind(), set, SkinEngine))
        return false;
    // Puts the edited byte back under the untouched upper bits: 0x1203 with bit 2 added becomes
    // 0x1207.
    Options = (Options & ~0xFFu) | (set & 0xFFu);
    return true;
}

bool EditDBGridEhOptions(quint32 &OptionsEh, TSeSkinEngine *SkinEngine)
{
    return editFlagSet(qiv::designer::gridEhOptionsKind(), OptionsEh, SkinEngine);
}

bool EditDBGridOptions(TDBGridOptions &Options, TSeSkinEngine *SkinEngine)
{
    // The dialog works on a plain copy, so Options keeps its value when the edit is cancelled.
    quint32 set = Options.bits();
    if (!editFlagSet(qiv::designer::gridOptionsKind(), set, SkinEngine))
        return false;
    Options = TDBGridOptions::fromBits(set);
    return true;
}

bool EditNavigatorButtons(DBNav::TButtonSet &VisibleButtons, TSeSkinEngine *SkinEngine)
{
    // The bits are handled unsigned while they are edited and cast back to int for fromInt.
    quint32 set = quint32(VisibleButtons.toInt());
    if (!editFlagSet(qiv::designer::navigatorButtonsKind(), set, SkinEngine))
        return false;
    VisibleButtons = DBNav::TButtonSet::fromInt(int(set));
    return true;
}
