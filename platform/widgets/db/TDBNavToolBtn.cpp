/*
 * Implements a tool button that carries out one dataset function and follows the dataset through
 * its own data link. The link's three notices arrive at activeChanged, dataChanged and
 * editingChanged, which set the enabled state according to m_function. A press goes the other way,
 * through Click and its handlers to perform, which hands the link and the function to the shared
 * navigator code.
 */
#include "platform/widgets/db/TDBNavToolBtn.h"

#include "platform/widgets/db/NavImages.h"
#include "platform/widgets/db/NavigatorCore.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/Guarded.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

namespace {

struct FunctionInfo
{
    const char16_t *hint;
    const char *glyph;
};

// In the order of TNavigateBtn.
constexpr FunctionInfo kFunctions[] = {
    {u"最前", "Primero"}, {u"前面", "Anterior"}, {u"后面", "Siguiente"}, {u"最后", "Ultimo"},
    {u"插入", "Nuevo"},   {u"删除", "Eliminar"}, {u"编辑", "Editar"},    {u"保存", "Ok"},
    {u"取消", "Cancelar"}, {u"刷新", "Refrescar"},
};
// Checks only the count: a function added to TNavigateBtn in the middle needs its row at the same
// place, because the enum value is used directly as the index.
static_assert(std::size(kFunctions) == TDBNavToolBtn::nbRefresh + 1);

} // namespace

void TMyNavDataLink::ActiveChanged()
{
    if (m_button)
        m_button->activeChanged();
}

void TMyNavDataLink::DataSetChanged()
{
    if (m_button)
        m_button->dataChanged();
}

void TMyNavDataLink::EditingChanged()
{
    if (m_button)
        m_button->editingChanged();
}

TDBNavToolBtn::TDBNavToolBtn(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setEnabled(false);
    resize(53, 43);
    SetBtnFunction(nbFirst);
    // Click lets dataset errors out, so a press runs it through guarded instead of letting them
    // escape into Qt's signal delivery.
    connect(this, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { Click(); }); });
}

TDBNavToolBtn::~TDBNavToolBtn()
{
    // The link is a member and outlives this body, so its pointer back is cleared first; a notice
    // sent while the link is torn down then finds no button.
    m_link.dropButton();
}

QString TDBNavToolBtn::functionHint(TNavigateBtn function)
{
    return QString::fromUtf16(kFunctions[function].hint);
}

QString TDBNavToolBtn::functionGlyph(TNavigateBtn function)
{
    return QString::fromLatin1(kFunctions[function].glyph);
}

void TDBNavToolBtn::SetBtnFunction(TNavigateBtn value)
{
    m_function = value;
    m_glyphName = functionGlyph(value);
    // The glyph is not streamed with the button, so it is loaded here at run time as well.
    const QImage glyph = qiv::controls::navImage(m_glyphName);
    // When no image is found the button keeps the icon it had.
    if (!glyph.isNull())
        setIcon(QIcon(QPixmap::fromImage(glyph)));
    setToolTip(functionHint(value));
}

void TDBNavToolBtn::SetDataSource(TDataSource *value)
{
    m_link.SetDataSource(value);
    activeChanged();
}

void TDBNavToolBtn::activeChanged()
{
    if (!m_link.Active()) {
        setEnabled(false);
        return;
    }
    // The ten functions are split between these two methods without overlap, so both must run to
    // settle whichever one the button has.
    dataChanged();
    editingChanged();
}

void TDBNavToolBtn::dataChanged()
{
    TDataSet *dataSet = m_link.DataSet();
    if (!m_link.Active() || !dataSet)
        return;
    switch (m_function) {
    case nbFirst:
    case nbPrior:
        setEnabled(!dataSet->Bof());
        break;
    case nbNext:
    case nbLast:
        setEnabled(!dataSet->Eof());
        break;
    case nbDelete:
        // Bof and Eof together mean there is no record to delete; at the first of several records
        // only Bof is true and the button stays enabled.
        setEnabled(dataSet->CanModify() && !(dataSet->Bof() && dataSet->Eof()));
        break;
    default:
        break;
    }
}

void TDBNavToolBtn::editingChanged()
{
    TDataSet *dataSet = m_link.DataSet();
    if (!m_link.Active() || !dataSet)
        return;
    const bool canModify = dataSet->CanModify();
    switch (m_function) {
    case nbInsert:
    case nbRefresh:
        setEnabled(canModify);
        break;
    case nbEdit:
        // Edit and the Post/Cancel pair exclude each other: on a modifiable dataset, starting to
        // edit disables Edit and enables the other two.
        setEnabled(canModify && !m_link.Editing());
        break;
    case nbPost:
    case nbCancel:
        setEnabled(canModify && m_link.Editing());
        break;
    default:
        break;
    }
}

void TDBNavToolBtn::Click()
{
    if (OnClick)
        OnClick(this);
    bool operate = true;
    if (BeforeAction)
        BeforeAction(operate, this);
    if (operate)
        perform();
    if (AfterAction)
        AfterAction(this);
}

void TDBNavToolBtn::perform()
{
    qiv::controls::performNavAction(this, m_link, m_function, m_confirmDelete,
                                    QStringLiteral("navtoolbtn.confirmDelete"), QStringLiteral("真要删除这条记录吗?"));
}
